/*
 * Writes text onto the text-mode page MsgMd0 in the way the screen's text effect asks. An empty
 * effect types one character at a time with the typing delay. "direto"/"direct" adds the text at
 * once on a new line. "scrollup" adds it wrapped line by line, dropping the top line once the page
 * is full, and "down"/"botton" puts it at the bottom of a full page. pageLineCount and
 * displayLines give the page's height in lines and the wrapped lines.
 */
#include "presentation/textmode.h"

#include <QFontMetrics>

#include "stage/stage.h"
#include "engine/runtime.h"
#include "runtime/textsettings.h"
#include "text/cp1252.h"

namespace corvant {
namespace {


void appendAtEnd(TextArea& page, const QString& s) { page.insertAtEnd(s); }

// Every text written goes on a line of its own, after what the page holds.
void startLine(TextArea& page) {
  if (!page.isEmpty()) appendAtEnd(page, QStringLiteral("\n"));
}

QStringList pageLines(const TextArea& page) {
  if (page.isEmpty()) return {};
  return page.toPlainText().split(QLatin1Char('\n'));
}

// Shows the last line, as a page that keeps its text at the bottom should.
void showEnd(TextArea& page) { page.scrollToEnd(); }

}  // namespace

QString forDisplay(const std::string& text) {
  QString s = text::toQString(text);
  // The "\r\n" pairs are replaced first; the other order would turn each pair into two newlines.
  s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

int pageLineCount(const TextArea& page) {
  const int points = page.font().pointSize() > 0 ? page.font().pointSize() : 10;
  return std::max(1, page.height() / TextSettings::pixelSize(points));
}

// Wraps greedily at spaces. A word wider than the page stays whole on its own line, and an empty
// paragraph gives an empty line. If "aa bb" fits but "aa bb cc" does not, "aa bb cc" gives "aa bb"
// and "cc".
std::vector<std::string> displayLines(const TextArea& page, const std::string& text) {
  const QFontMetrics metrics(page.font());
  const int width = std::max(1, page.textWidth());
  std::vector<std::string> out;
  for (const QString& paragraph : forDisplay(text).split(QLatin1Char('\n'))) {
    QString line;
    for (const QString& word : paragraph.split(QLatin1Char(' '))) {
      const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
      if (!line.isEmpty() && metrics.horizontalAdvance(candidate) > width) {
        out.push_back(text::fromQString(line));
        line = word;
      } else {
        line = candidate;
      }
    }
    out.push_back(text::fromQString(line));
  }
  return out;
}

void textModeOutput(Runtime& rt, const std::string& text) {
  TextArea& page = rt.stage.MsgMd0;
  const std::string& effect = rt.state.screen.textEffect;
  const int delay = rt.state.typingDelay;
  rt.pumpEvents();
  if (effect.empty()) {
    startLine(page);
    // The page is repainted after each character. Quitting stops the text partway, leaving what
    // was already typed.
    for (const QChar c : forDisplay(text)) {
      appendAtEnd(page, QString(c));
      page.repaintNow();
      if (delay > 0) rt.host.sleepMs(delay);
      if (rt.host.quitting()) break;
    }
    return;
  }
  if (effect == "direto" || effect == "direct") {
    startLine(page);
    return appendAtEnd(page, forDisplay(text));
  }
  const int lines = pageLineCount(page);
  if (effect == "scrollup") {
    QStringList shown = pageLines(page);
    while (shown.size() < lines - 1) shown.append(QString());
    for (const std::string& line : displayLines(page, text)) {
      if (shown.size() >= lines) shown.removeFirst();
      shown.append(text::toQString(line));
      page.setPlainText(shown.join(QLatin1Char('\n')));
      showEnd(page);
      page.repaintNow();
      if (delay > 0) rt.host.sleepMs(delay);
      if (rt.host.quitting()) break;
    }
    return;
  }
  if (effect == "down" || effect == "botton") {
    QStringList shown = pageLines(page);
    // New lines are added without delay, empty lines fill the top up to the page's height, and the
    // oldest lines are dropped beyond it, so the text ends at the bottom.
    shown.append(forDisplay(text).split(QLatin1Char('\n')));
    while (shown.size() < lines) shown.prepend(QString());
    while (shown.size() > lines) shown.removeFirst();
    page.setPlainText(shown.join(QLatin1Char('\n')));
    showEnd(page);
  }
}

}  // namespace corvant
