// Script lines as the driver reads them: each line classified, a command
// split into its word and parameters with register references read, the
// marker characters of text blocks, link addresses and colour strings, and
// the line list's label index.
#include <optional>
#include <string>
#include <vector>

#include "engine/linelist.h"
#include "engine/linesyntax.h"
#include "fuzzsupport.h"
#include "runtime/gamestate.h"
#include "runtime/linktable.h"
#include "runtime/scripterror.h"
#include "text/strings.h"

using namespace corvant;

namespace {

// A few registers whose texts hold references of their own, so that reading
// a reference can meet another one.
const std::vector<std::string> kRegisters = {"0", "#2", "abc", "#1", "", "12", "FF00FF", "x#3y", "-1", "999999"};
const int kRegisterCount = static_cast<int>(kRegisters.size()) - 1;

void tryColour(std::string_view text) {
  try {
    colourToRgb(colourValue(text));
  } catch (const ScriptError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = fuzz::asText(data, size);
  const std::vector<std::string> lines = text::splitLines(input);
  for (const std::string& line : lines) {
    const ClassifiedLine c = classifyLine(line);
    if (c.kind == LineKind::Command) {
      const CommandSplit raw = splitRaw(c.text);
      try {
        splitCommand(c.text, kRegisters, kRegisterCount);
      } catch (const ScriptError&) {
      }
      for (std::string param : raw.params) {
        try {
          readRegisterReference(param, raw.word, kRegisters, kRegisterCount);
        } catch (const ScriptError&) {
        }
      }
      linkGroupByWord(raw.word);
    }
    if (c.kind == LineKind::TextBlock) {
      substituteAllMarkers(c.text, std::nullopt);
      for (ScreenModel m :
           {ScreenModel::Text, ScreenModel::Picture, ScreenModel::Html, ScreenModel::Scrolling, ScreenModel::Monitor})
        substituteAllMarkers(c.text, m);
    }
    LinkParams link;
    readLinkAddress(line, link);
    tryColour(line);
  }
  // The list the driver runs: every line parsed, labels found by name.
  LineList list(lines);
  for (size_t i = 0; i < list.size(); ++i) list.parsed(i);
  for (const std::string& line : lines) list.findLabel(text::trim(line));
  return 0;
}
