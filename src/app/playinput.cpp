/*
 * Parses the headless input file into PlayInput records. parsePlayScript strips a leading byte
 * order mark, splits the text on LF and drops each line's CR, then hands every line to
 * parsePlayLine. That splits the line on blanks and dispatches on the first word to one parser per
 * input kind. Each parser checks the word count and ranges and returns either an input or a
 * message, and the first message ends the script with its line number.
 */
#include "app/playinput.h"

#include <QKeySequence>
#include <QRegularExpression>

namespace corvant {
namespace {

using Kind = PlayInput::Kind;

// A whole number from 0 to `max`, written with digits only.
std::optional<int> count(const QString& word, int max) {
  // Digits only, so a sign that toInt would accept, as in "+5" or "-1", is refused.
  static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
  if (!digits.match(word).hasMatch()) return std::nullopt;
  bool ok = false;
  const int n = word.toInt(&ok);
  // toInt fails on numbers beyond int, such as "99999999999", so ok catches overflow that the
  // digit pattern lets through.
  if (!ok || n > max) return std::nullopt;
  return n;
}

PlayLine bad(const QString& error) { return {std::nullopt, error}; }

PlayLine wait(const QStringList& words) {
  // A wrong word count leaves ms empty, which gives the same message as a bad number.
  const auto ms = words.size() == 2 ? count(words[1], kMaxWaitMs) : std::nullopt;
  if (!ms)
    return bad(QStringLiteral("expected 'wait MS', MS a whole number of milliseconds from 0 to %1").arg(kMaxWaitMs));
  PlayInput in;
  in.kind = Kind::Wait;
  in.waitMs = *ms;
  return {in, {}};
}

PlayLine click(const QStringList& words) {
  // Coordinates are allowed up to 2^20 here; clickAt later checks them against the component's
  // real size.
  constexpr int kMaxCoordinate = 1 << 20;
  const auto x = words.size() == 4 ? count(words[2], kMaxCoordinate) : std::nullopt;
  const auto y = words.size() == 4 ? count(words[3], kMaxCoordinate) : std::nullopt;
  if (!x || !y) return bad(QStringLiteral("expected 'click SURFACE X Y', X and Y whole numbers from 0"));
  PlayInput in;
  in.kind = Kind::Click;
  in.surface = words[1];
  in.at = QPoint(*x, *y);
  return {in, {}};
}

std::optional<QKeyCombination> keyNamed(const QString& name) {
  const QKeySequence sequence = QKeySequence::fromString(name, QKeySequence::PortableText);
  // Only one recognised key is accepted: a sequence of several keys such as "A, B" or a name Qt
  // does not know is refused.
  if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown || sequence[0].key() == 0) return std::nullopt;
  return sequence[0];
}

PlayLine notAKey(const QString& name) {
  return bad(QStringLiteral("'%1' is not a key name (Enter, Escape, Left, F1, A, Space, Ctrl+S...)").arg(name));
}

PlayLine key(const QStringList& words) {
  if (words.size() != 2) return bad(QStringLiteral("expected 'key NAME', NAME one key such as Enter or Ctrl+S"));
  const auto combination = keyNamed(words[1]);
  if (!combination) return notAKey(words[1]);
  PlayInput in;
  in.kind = Kind::Key;
  in.key = *combination;
  return {in, {}};
}

PlayLine hold(const QStringList& words) {
  const auto ms = words.size() == 3 ? count(words[2], kMaxWaitMs) : std::nullopt;
  if (!ms)
    return bad(QStringLiteral("expected 'hold NAME MS', NAME one key such as Left and MS a whole number of "
                              "milliseconds from 0 to %1")
                   .arg(kMaxWaitMs));
  const auto combination = keyNamed(words[1]);
  if (!combination) return notAKey(words[1]);
  PlayInput in;
  in.kind = Kind::Hold;
  in.key = *combination;
  in.waitMs = *ms;
  return {in, {}};
}

// Everything after "type" and the one blank that follows it.
PlayLine type(const QString& line) {
  // The text begins five characters after the first "type", past the word and one blank, so "type
  // hi" keeps " hi" with its leading blank; a bare "type" gives empty text and is refused.
  const QString rest =
      line.trimmed() == QLatin1String("type") ? QString() : line.mid(line.indexOf(QLatin1String("type")) + 5);
  if (rest.isEmpty()) return bad(QStringLiteral("expected 'type TEXT', TEXT not empty"));
  PlayInput in;
  in.kind = Kind::Type;
  in.text = rest;
  return {in, {}};
}

}  // namespace

const char* inputKindName(PlayInput::Kind kind) {
  switch (kind) {
    case Kind::Wait: return "wait";
    case Kind::Click: return "click";
    case Kind::Key: return "key";
    case Kind::Type: return "type";
    case Kind::Hold: return "hold";
  }
  return "input";
}

PlayLine parsePlayLine(const QString& line) {
  static const QRegularExpression blanks(QStringLiteral("[ \t]+"));
  const QStringList words = line.split(blanks, Qt::SkipEmptyParts);
  // Once blanks are skipped, a first word starting with # marks a comment; blank and comment lines
  // give neither an input nor an error.
  if (words.isEmpty() || words[0].startsWith('#')) return {};
  const QString& word = words[0];
  if (word == QLatin1String("wait")) return wait(words);
  if (word == QLatin1String("click")) return click(words);
  if (word == QLatin1String("key")) return key(words);
  // type takes the whole line, because splitting it on blanks would lose the blanks inside its
  // text.
  if (word == QLatin1String("type")) return type(line);
  if (word == QLatin1String("hold")) return hold(words);
  return bad(QStringLiteral("'%1' is not an input; the inputs are wait, click, key, type and hold").arg(word));
}

PlayScript parsePlayScript(const QString& text) {
  PlayScript script;
  // Some editors begin a UTF-8 file with a byte order mark.
  const QStringList lines = (text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text).split('\n');
  for (int i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    // Drops the CR of a CR LF line end.
    if (line.endsWith('\r')) line.chop(1);
    PlayLine parsed = parsePlayLine(line);
    if (!parsed.error.isEmpty()) {
      script.error = parsed.error;
      // errorLine counts from 1, and the inputs parsed before the bad line stay in the script.
      script.errorLine = i + 1;
      return script;
    }
    if (!parsed.input) continue;
    parsed.input->line = i + 1;
    script.inputs.push_back(*parsed.input);
  }
  return script;
}

}  // namespace corvant
