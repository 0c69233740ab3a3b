/*
 * A text block is gathered from its opening line up to the line holding the closing apostrophe.
 * Markers in each line are substituted, and the whole block is written as one text. The driver's
 * line index moves past the block, and the interpreter chains on to the next line.
 */
#include "presentation/textblock.h"

#include "engine/commandgroups.h"
#include "engine/commandtable.h"
#include "engine/linesyntax.h"
#include "runtime/scripterror.h"
#include "presentation/htmlpage.h"
#include "presentation/textoutput.h"
#include "engine/runtime.h"
#include "text/strings.h"

namespace corvant {

void runTextBlock(Runtime& rt, const std::string& firstLine) {
  GameState& s = rt.state;
  // The opening apostrophe is dropped. If this line already holds a second apostrophe, the loop is
  // skipped and the block ends here.
  std::string piece = substituteAllMarkers(std::string_view(firstLine).substr(1), s.modelo.model());
  std::string collected;
  while (piece.find('\'') == std::string::npos) {
    if (!piece.empty() && piece[0] == '#' && s.modelo == ScreenModel::Html) piece = html::inlineElement(s, piece);
    // Lines are joined with one blank each: "'Hello" followed by "world'" gives "Hello world".
    collected += piece + " ";
    ++s.driver.lineIndex;
    if (static_cast<size_t>(s.driver.lineIndex) >= s.driver.lines.size())
      throw ScriptError("A text block is not closed: the script ends before the closing apostrophe");
    piece = substituteAllMarkers(text::trim(s.driver.lines[static_cast<size_t>(s.driver.lineIndex)]), s.modelo.model());
  }
  // Anything after the closing apostrophe is left out of the text, though the trace keeps the
  // whole line.
  collected += piece.substr(0, piece.find('\''));
  writeText(rt, collected);
  rt.interp.trace += piece;
  // The line after the block is interpreted at once; after a block closed on
  // the last line the script ends.
  ++s.driver.lineIndex;
  rt.interp.chainNext = true;
}

void registerTextBlock(CommandTable& table) { table.setTextBlockHandler(runTextBlock); }

}  // namespace corvant
