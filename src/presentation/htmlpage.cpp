/*
 * Builds the game's HTML page as a list of lines in the game state's page buffer. rebuildPage
 * refills the buffer with a head and a body styled from the text settings, and records the closing
 * tags of the styles it opens. convertMessage appends a message's lines, and completePage appends
 * the closers and end tags and records the length, so pageChangedSinceCompleted reports whether
 * lines were added since. pageFileText joins the lines for the page file, inlineElement turns one
 * piece into a link, picture or register value, and scriptFromAddress takes the script back out of
 * a clicked "Scp=" address.
 */
#include "presentation/htmlpage.h"

#include "runtime/gamestate.h"
#include "runtime/textsettings.h"
#include "text/numbers.h"
#include "text/strings.h"

namespace corvant::html {
namespace {

const char* const kMeta = "<meta http-equiv=\"X-UA-Compatible\" content=\"ie=edge\">";

std::string title(const GameState& s) { return "<title>Corvant: " + s.saveName() + "</title>"; }

// Matches the extension anywhere in the text, not only at its end.
bool namesPicture(const std::string& s) {
  return text::contains(s, ".gif") || text::contains(s, ".jpg") || text::contains(s, ".png");
}

// "@label|target|" at the start of `rest`: the anchor, and how much of
// `rest` it used. Nothing when the second "|" is missing.
std::optional<std::pair<std::string, size_t>> linkAt(const GameState& s, const std::string& rest) {
  // Example: "@door|room2| more" gives bar 5 and end 11, so the label is "door", the target is
  // "room2" and 12 characters are used.
  if (rest.empty() || rest[0] != '@') return std::nullopt;
  const size_t bar = rest.find('|');
  if (bar == std::string::npos) return std::nullopt;
  const size_t end = rest.find('|', bar + 1);
  if (end == std::string::npos) return std::nullopt;
  const std::string label = rest.substr(1, bar - 1), target = rest.substr(bar + 1, end - bar - 1);
  // Picture links point into a folder named after the save, next to the
  // page file.
  std::string anchor = namesPicture(label)
                           ? "<a href=Scp=" + target + "><img src=" + s.saveName() + "/" + label + " border=0></a>"
                           : "<a href=Scp=" + target + ">" + label + "</a>";
  return std::make_pair(std::move(anchor), end + 1);
}

// Nothing for text that is not an integer, for a negative number, or for one at or past the size
// of the registers list.
std::optional<int> registerNumber(const GameState& s, const std::string& p) {
  const auto n = text::parseInt(p);
  if (!n || *n < 0 || static_cast<size_t>(*n) >= s.registers.size()) return std::nullopt;
  return n;
}

std::string pictureElement(const GameState& s, const std::string& file, const std::string& width,
                           const std::string& height, const std::string& align) {
  // The file name gets the file base in front; each attribute is added only when its text is not
  // empty.
  std::string e = "<img src=" + s.paths.fileBase + file;
  if (!width.empty()) e += " width=" + width;
  if (!height.empty()) e += " height=" + height;
  if (!align.empty()) e += " align=" + align;
  return e + " border=0>";
}

}  // namespace

void rebuildPage(GameState& s) {
  const TextSettings& t = s.text;
  // A length of 0 makes pageChangedSinceCompleted true once the head lines are in, until
  // completePage runs.
  s.page.buffer.clear();
  s.page.styleCloser.clear();
  s.page.completedLength = 0;
  std::string opening;
  // The comma operator adds each set style's opening tag and also its closer, which completePage
  // appends to end the page.
  if (t.bold) opening += "<b>", s.page.styleCloser += "</b>";
  if (t.italic) opening += "<em>", s.page.styleCloser += "</em>";
  if (t.underline) opening += "<u>", s.page.styleCloser += "</u>";
  s.page.buffer = {
      "<!DOCTYPE html>",
      "<head>",
      title(s),
      kMeta,
      "</head>",
      "<body bgcolor=#" + t.backgroundColour + " text=#" + t.textColour + " link=#" + t.linkColour + " vlink=#" +
          t.visitedColour + " alink=#" + t.visitedColour,
      " alink=#FFFF00 leftmargin=10 topmargin=0 marginwidth=0 marginheight=0 >",
      "<div style=\"margin-right:10px;\">",
      "<font face=\"" + t.fontFace + "\" color=#" + t.textColour + " style=\"font-size:" +
          std::to_string(TextSettings::pixelSize(t.fontSize)) + "px; \">" + opening,
  };
}

void completePage(GameState& s) {
  // The closers are pushed only when some style was opened.
  if (!s.page.styleCloser.empty()) s.page.buffer.push_back(s.page.styleCloser);
  for (const char* line : {"</font></div>", "</html>", "</body>"}) s.page.buffer.emplace_back(line);
  // Lines appended after this point make the buffer longer than this length.
  s.page.completedLength = s.page.buffer.size();
}

bool pageChangedSinceCompleted(const GameState& s) { return s.page.buffer.size() != s.page.completedLength; }

std::string pageFileText(const GameState& s) {
  std::string out;
  // Every line ends with CRLF, the last one too.
  for (const std::string& line : s.page.buffer) out += line + "\r\n";
  return out;
}

std::string blankPage(const GameState& s, const std::string& colour) {
  return "<!DOCTYPE html><head>" + title(s) + kMeta + "</head><body  bgcolor=#" + colour +
         " text=#FFFF00 link=#FFFF00 vlink=#FFFF00 alink=#FFFF00 leftmargin=0 topmargin=0 marginwidth=0 "
         "marginheight=0 ></body></html>";
}

void convertMessage(GameState& s, const std::string& message) {
  // Example: "a \xA7b c" pushes "a <br>" at the sign, then collects "b " and, after the loop, "c",
  // pushing "b c" as the final line.
  std::string rest = text::trim(message);
  std::string line;
  // The loop runs only while a space is left; the last word, which has none, is added after it.
  while (rest.find(' ') != std::string::npos) {
    // A link at the front is used whole and adds its anchor with no space after it.
    if (auto link = linkAt(s, rest)) {
      line += link->first;
      rest.erase(0, link->second);
      continue;
    }
    // Each such sign at the front closes the current line with "<br>" and starts a new one.
    while (!rest.empty() && rest[0] == '\xA7') {
      rest.erase(0, 1);
      s.page.buffer.push_back(line + "<br>");
      line.clear();
    }
    const size_t blank = rest.find(' ');
    // Once the signs are removed, no space may be left, and the loop ends.
    if (blank == std::string::npos) break;
    const std::string word = rest.substr(0, blank + 1);
    rest.erase(0, blank + 1);
    // A word holding "<br>" starts a new line: the line so far is pushed before the word.
    if (text::contains(word, "<br>")) {
      s.page.buffer.push_back(line);
      line.clear();
    }
    line += word;
  }
  line += rest;
  s.page.buffer.push_back(line);
}

std::string inlineElement(const GameState& s, const std::string& piece) {
  // The first character is dropped; the kind runs to the first comma, or is the whole rest when
  // there is none.
  const std::string body = piece.substr(1);
  const size_t comma = body.find(',');
  const std::string kind = body.substr(0, comma);
  // Up to nine comma-separated values go into p[1] to p[9]; p[0] and any value not given stay
  // empty, and text after a tenth comma is dropped.
  std::vector<std::string> p(10);
  if (comma != std::string::npos) {
    size_t from = comma + 1;
    for (int i = 1; i <= 9; ++i) {
      const size_t next = body.find(',', from);
      p[static_cast<size_t>(i)] = body.substr(from, next == std::string::npos ? std::string::npos : next - from);
      if (next == std::string::npos) break;
      from = next + 1;
    }
  }
  const std::string& base = s.paths.fileBase;
  // Example: "xlnk,room2,Go" gives "<a href= " plus the file base plus "Scp=room2>Go</a>".
  if (kind == "lnk") return "<a href= " + base + "Scp=" + p[1] + ">" + p[2] + "</a>";
  if (kind == "shp") return pictureElement(s, p[1], p[2], p[3], p[4]);
  if (kind == "fig") return "<a href= " + base + "Scp=" + p[2] + ">" + pictureElement(s, p[1], p[3], p[4], p[5]) + "</a>";
  if (kind == "url" || kind == "web") return "<a href= " + p[1] + " target=_blank>" + p[2] + "</a>";
  if (kind == "reg?") {
    const auto n = registerNumber(s, p[1]);
    return n ? s.registers[static_cast<size_t>(*n)] : std::string();
  }
  // Gives the register as money, or an empty string when there is no such register or its value is
  // not a decimal number.
  if (kind == "reg$") {
    const auto n = registerNumber(s, p[1]);
    if (!n) return {};
    const auto value = text::parseDecimal(s.registers[static_cast<size_t>(*n)]);
    return value ? text::formatMoney(*value) : std::string();
  }
  // A kind that is itself a register number, such as "x5", gives that register's value; any other
  // kind gives an empty string.
  if (const auto n = registerNumber(s, kind)) return s.registers[static_cast<size_t>(*n)];
  return {};
}

std::optional<std::string> scriptFromAddress(const std::string& address) {
  const size_t at = address.find("Scp=");
  if (at == std::string::npos) return std::nullopt;
  std::string script = address.substr(at + 4);
  // Example: "...Scp=room2" gives "room2", but a script part holding ".htm" gives nothing.
  if (text::contains(script, ".htm")) return std::nullopt;
  return script;
}

}  // namespace corvant::html
