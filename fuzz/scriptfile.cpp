// Script files as the runtime reads them: a plain script, the same bytes as a
// scrambled one (the unscrambler), its labels, and the command vocabulary
// (a script of "word|script" lines). Also that unscrambling a scrambled
// script gives back each line of the plain one.
#include <string>
#include <vector>

#include "engine/linelist.h"
#include "engine/scriptfiles.h"
#include "fuzzsupport.h"
#include "runtime/config.h"
#include "runtime/gamestate.h"
#include "runtime/scripterror.h"
#include "text/strings.h"

using namespace corvant;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = fuzz::asText(data, size);
  const QString folder = fuzz::scratchFolder();
  fuzz::writeFile(folder, "fuzzed.scp", input);
  fuzz::writeFile(folder, "fuzzed.scx", input);

  GameState plain;
  plain.paths.adventureFolder = folder;
  const auto lines = loadScriptLines(plain, "fuzzed");
  if (!lines) abort();  // the file was just written
  LineList list;
  if (!readScript(plain, "fuzzed", ScriptSource::PlainOnly, list)) abort();
  for (size_t i = 0; i < list.size(); ++i) list.parsed(i);
  listLabels(*lines);
  for (const std::string& line : *lines) {
    const std::string t = text::trim(line);
    if (t.starts_with(':')) {
      findLabel(*lines, t.substr(1));
      labelReferences(*lines, t);
    }
    // Every word the vocabulary holds, and the line itself, looked up.
    vocabularyLookup(*lines, t.substr(0, t.find('|')));
    vocabularyLookup(*lines, line);
  }

  GameState scrambled;
  scrambled.paths.adventureFolder = folder;
  scrambled.config.set(cfg::kScrambled, "x");
  try {
    loadScriptLines(scrambled, "fuzzed");
  } catch (const ScriptError&) {
    // A damaged scrambled script fails the run.
  }

  // Scrambling and unscrambling keeps every byte of every line; the
  // unscrambler ends each line with a blank.
  const std::vector<std::string> back = unscramble(scramble(*lines));
  if (back.size() != lines->size()) abort();
  for (size_t i = 0; i < back.size(); ++i)
    if (back[i] != (*lines)[i] + " ") abort();
  return 0;
}
