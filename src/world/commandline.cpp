#include "world/commandline.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "engine/driver.h"
#include "engine/guard.h"
#include "engine/params.h"
#include "runtime/scripterror.h"
#include "engine/scriptfiles.h"
#include "presentation/clicksound.h"
#include "presentation/stageinput.h"
#include "presentation/textmode.h"
#include "engine/runtime.h"
#include "text/cp1252.h"
#include "text/strings.h"
#include "engine/keys.h"

namespace corvant {
namespace {

// The accented small letters a typed command may hold and their capitals;
// "\xE8" and the other letters not listed stay as they are, because the
// vocabularies games ship were written against exactly this table.
constexpr struct {
  char small, capital;
} kAccented[] = {
    {'\xE0', '\xC0'}, {'\xE1', '\xC1'}, {'\xE2', '\xC2'}, {'\xE3', '\xC3'}, {'\xE7', '\xC7'},
    {'\xE9', '\xC9'}, {'\xEA', '\xCA'}, {'\xED', '\xCD'}, {'\xF3', '\xD3'}, {'\xF4', '\xD4'},
    {'\xF5', '\xD5'}, {'\xFA', '\xDA'}, {'\xFC', '\xDC'}, {'\xF1', '\xD1'},
};

std::string vocabularyFileName(const GameState& s) {
  return s.vocabularyScript + (s.config.at(cfg::kScrambled) == "x" ? ".scx" : ".scp");
}

// The register's text for the box's lines. Lines are joined with " \xA7",
// the marker the box splits on when it opens, so a register never takes a
// line break: the saved register file holds one register per line.
std::string boxValue(const QString& plain) {
  QStringList lines = plain.split(QLatin1Char('\n'));
  // A last line break does not start another line.
  if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
  std::string value;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (i > 0) value += " \xA7";
    value += text::fromQString(lines[i]);
  }
  return value;
}

}  // namespace

std::string normaliseCommand(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
      continue;
    }
    for (const auto& a : kAccented) {
      if (c == a.small) {
        c = a.capital;
        break;
      }
    }
  }
  return out;
}

CommandWords commandWords(const std::string& command) {
  const size_t blank = command.find(' ');
  if (blank == std::string::npos) return {command, {}};
  const size_t next = command.find(' ', blank + 1);
  return {command.substr(0, blank),
          command.substr(blank + 1, next == std::string::npos ? std::string::npos : next - blank - 1)};
}

std::string commandSuggestions(const std::vector<std::string>& vocabulary, const CommandWords& words) {
  std::string out;
  int count = 0;
  for (const std::string& line : vocabulary) {
    const size_t bar = line.find('|');
    // No "|" or "|" first: an empty word, nothing to offer.
    if (bar == std::string::npos || bar == 0) continue;
    const std::string_view word = std::string_view(line).substr(0, bar);
    if (word[0] == '/') continue;  // hidden commands stay hidden
    // An empty first word (a line of blanks) is found in no word.
    if (words.first.empty() || !text::contains(word, words.first)) continue;
    if (!words.second.empty() && !text::contains(word, words.second)) continue;
    out.append(word);
    out += "\r\n";
    if (++count == kMaxSuggestions) break;
  }
  return out;
}

std::vector<std::string> readVocabulary(const Runtime& rt) {
  auto lines = loadScriptLines(rt.state, rt.state.vocabularyScript);
  if (!lines) throw ScriptError("The command vocabulary " + vocabularyFileName(rt.state) + " does not exist");
  return std::move(*lines);
}

std::string lookUpCommand(const Runtime& rt, const std::string& command) {
  return vocabularyLookup(readVocabulary(rt), command).value_or(std::string());
}

std::string rememberCommand(Runtime& rt, const std::string& typed) {
  InputState& in = rt.state.input;
  in.lastCommand = normaliseCommand(text::trim(typed));
  CommandWords words = commandWords(in.lastCommand);
  in.firstWord = std::move(words.first);
  in.secondWord = std::move(words.second);
  return in.lastCommand;
}

void runTypedCommand(Runtime& rt, const std::string& typed, const std::function<void()>& emptyLine) {
  GameState& s = rt.state;
  // The text-mode page starts each answer empty, unless text scrolls up
  // through it.
  auto clearPage = [&] {
    if (s.modelo == ScreenModel::Text && s.screen.textEffect != "scrollup") rt.stage.MsgMd0.clear();
  };
  if (typed.empty()) {
    // Enter alone repeats the description of the place.
    clearPage();
    if (!s.posic.empty()) freshRun(rt, s.posic);
    return;
  }
  const std::string command = rememberCommand(rt, typed);
  const std::vector<std::string> vocabulary = readVocabulary(rt);
  const std::string script = vocabularyLookup(vocabulary, command).value_or(std::string());
  if (emptyLine) emptyLine();
  if (s.modelo == ScreenModel::Text) {
    clearPage();
    if (!script.empty()) return freshRun(rt, script);
    const std::string suggestions = commandSuggestions(vocabulary, {s.input.firstWord, s.input.secondWord});
    if (suggestions.empty()) return textModeOutput(rt, s.config.at(cfg::kNotUnderstoodText));
    return textModeOutput(rt, s.config.at(cfg::kSuggestionsHeading) + "\r\n\r\n" + suggestions);
  }
  if (!script.empty()) return freshRun(rt, script);
  if (s.modelo == ScreenModel::Picture) {
    rt.stage.Msg.setPlainText(forDisplay(s.config.at(cfg::kNotUnderstoodText)));
  } else if (s.modelo == ScreenModel::Html) {
    // A game that names no such script gets nothing, rather than a run of
    // whatever the line list still holds.
    const std::string missing = s.config.at(cfg::kNotUnderstoodScript);
    if (!missing.empty()) freshRun(rt, missing);
  }
}

void runMonitorCommand(Runtime& rt, const std::string& typed, const std::function<void()>& emptyBox) {
  GameState& s = rt.state;
  if (typed.empty()) {
    if (!s.posic.empty()) freshRun(rt, s.posic);
    return;
  }
  const std::string script = lookUpCommand(rt, rememberCommand(rt, typed));
  if (emptyBox) emptyBox();
  reg(rt, s.input.inputRegister) = script;
  if (!script.empty()) return freshRun(rt, script);
  if (!s.input.followUpScript.empty()) freshRun(rt, s.input.followUpScript);
}

std::vector<std::string> splitBoxLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string current;
  for (char c : text) {
    if (c == '\xA7' && !current.empty()) {
      lines.push_back(text::trim(current));
      current.clear();
      continue;
    }
    current += c;
  }
  if (!current.empty()) lines.push_back(text::trim(current));
  return lines;
}

void hideInputBoxes(Runtime& rt) {
  rt.state.input.viewerMark = false;
  rt.state.input.viewerTop = 0;
  rt.stage.InputReg.hide();
  rt.stage.monitor.Inpt4.hide();
}

void enterOnCommandLine(Runtime& rt) {
  const std::string typed = text::fromQString(rt.stage.Input.text());
  runGuarded(rt, [&] { runTypedCommand(rt, typed, [&rt] { rt.stage.Input.clear(); }); });
}

void commandLineKeyReleased(Runtime& rt, int qtKey) {
  GameState& s = rt.state;
  LineInput& line = rt.stage.Input;
  auto typeStored = [&](int index) {
    line.setText(text::toQString(s.config.at(index)));
    enterOnCommandLine(rt);
  };
  switch (qtKey) {
    case Qt::Key_F1: return typeStored(cfg::kKeyF1Text);
    case Qt::Key_F2: return typeStored(cfg::kKeyF2Text);
    case Qt::Key_F3:
      // Brought back for editing; Enter runs it.
      if (!s.input.lastCommand.empty()) line.setText(text::toQString(s.input.lastCommand));
      return;
    case Qt::Key_F4: return typeStored(cfg::kKeyF4Text);
    default: break;
  }
  const std::optional<Direction> dir = arrowDirection(qtKey);
  if (!dir) {
    if (isEnterKey(qtKey)) enterOnCommandLine(rt);
    return;
  }
  // The picture viewer owns the arrows while it runs.
  if (!s.viewerMode.empty()) return;
  const std::string exit = s.exits[static_cast<size_t>(*dir)];
  if (exit.empty()) return;
  line.clear();
  runGuarded(rt, [&] { freshRun(rt, exit); });
}

void confirmInputBox(Runtime& rt, bool multiLine) {
  TextArea& box = rt.stage.InputReg;
  if (multiLine) box.setWraps(false);
  const std::string value = boxValue(box.toPlainText());
  const int target = rt.state.input.inputRegister;
  const std::string script = rt.state.input.followUpScript;
  // Closed first: a register that cannot take the answer must not leave a
  // box that can never be confirmed.
  box.hide();
  rt.state.input.viewerMark = false;
  rt.state.input.viewerTop = 0;
  runGuarded(rt, [&] {
    reg(rt, target) = value;
    if (!script.empty()) freshRun(rt, script);
  });
}

}  // namespace corvant
