/*
 * Checks a game folder without running the game. The steps are: find the configuration, read every
 * plain and scrambled script, work out which scripts speak the mini-game dialect, then walk every
 * command line through the reference tables. That walk checks command words, labels, named scripts
 * and files. The configuration, register files, object list and records, and vocabularies are
 * checked after it. All lookups go through GameFiles, which matches names the way the runtime
 * does. A name found only by ignoring case or reading "\" as "/" gives a warning and, usually, a
 * CaseFix entry that applyFixes can write back into the file. Diagnostics are sorted by file and
 * line before they are returned.
 */
#include "check/checker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "check/references.h"
#include "engine/commandtable.h"
#include "engine/linesyntax.h"
#include "engine/scriptfiles.h"
#include "minigame/interpreter.h"
#include "presentation/pictures.h"
#include "presentation/textbox.h"
#include "runtime/config.h"
#include "runtime/files.h"
#include "runtime/scripterror.h"
#include "text/cp1252.h"
#include "text/strings.h"

namespace corvant::check {
namespace {

// The configuration's line count, indexes 0 to 109.
constexpr int kConfigLines = 110;
// Lines per object: key, name, description, location, picture and three tags.
constexpr int kObjectRecordLines = 8;

std::string ticked(const std::string& s) { return "`" + s + "`"; }

// Optional leading '-', then at least one digit and nothing else. "-12" passes, while "-", "",
// "+5", " 5" and "1.5" fail, so callers trim first.
bool isNumber(const std::string& s) {
  if (s.empty()) return false;
  size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  for (; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// A parameter whose value is only known when the game runs: a register read
// with "#", a named register "$", or a script alias ("@norte", "xvlt").
bool isRunTimeValue(const std::string& v) {
  return !v.empty() && (v[0] == '#' || v[0] == '$' || v[0] == '@' || v == "xvlt");
}

// A plain substring test: any value holding "http" or "://" counts as an address.
bool isWebAddress(const std::string& v) { return text::contains(v, "http") || text::contains(v, "://"); }

// The files of the game folder, looked up the way the runtime looks them up:
// exactly first, then each folder step without regard to case, "\" read as
// "/".
class GameFiles {
 public:
  // OtherCase outranks Separators when a name needs both.
  enum class Match { Missing, Exact, OtherCase, Separators };
  struct Found {
    Match match = Match::Missing;
    std::string onDisk;  // the name as the folder spells it
  };

  explicit GameFiles(QString root) : root_(std::move(root)) {}

  // Walks the name one folder step at a time. At each step an exact entry wins; otherwise the
  // first entry that is equal ignoring case is taken and OtherCase is noted. Example:
  // "Pics\Cave.PNG" with "pics/cave.png" on disk gives OtherCase and onDisk "pics/cave.png". Empty
  // and "." steps are skipped, and ".." gives Missing. The final step has to be a file: a folder
  // or a trailing "/" gives Missing.
  Found find(const std::string& name) const {
    if (name.empty()) return {};
    std::string normal = name;
    std::replace(normal.begin(), normal.end(), '\\', '/');
    const bool backslashes = normal != name;
    QString folder;  // relative to the root, ending in "/" or empty
    bool otherCase = false;
    const QStringList parts = text::toQString(normal).split(QLatin1Char('/'));
    for (int i = 0; i < parts.size(); ++i) {
      const QString& part = parts[i];
      if (part.isEmpty() || part == QLatin1String(".")) continue;
      if (part == QLatin1String("..")) return {};  // nothing outside the folder counts
      const QStringList& names = entries(folder);
      QString found;
      if (names.contains(part)) {
        found = part;
      } else {
        for (const QString& e : names)
          if (e.compare(part, Qt::CaseInsensitive) == 0) {
            found = e;
            otherCase = true;
            break;
          }
      }
      if (found.isEmpty()) return {};
      // The "/" is added only between steps, so on success folder is the file's relative path.
      folder += found + (i + 1 < parts.size() ? QStringLiteral("/") : QString());
    }
    if (folder.isEmpty() || !QFileInfo(root_ + folder).isFile()) return {};
    const std::string onDisk = text::fromQString(folder);
    if (otherCase) return {Match::OtherCase, onDisk};
    if (backslashes) return {Match::Separators, onDisk};
    return {Match::Exact, onDisk};
  }

  // The top-level files whose name ends in `suffix`, ignoring case, sorted.
  QStringList withSuffix(const QString& suffix) const {
    QStringList out;
    for (const QString& e : entries({}))
      if (e.endsWith(suffix, Qt::CaseInsensitive) && QFileInfo(root_ + e).isFile()) out << e;
    out.sort();
    return out;
  }

  // A plain join with no lookup; callers pass the onDisk spelling from find.
  QString path(const std::string& relative) const { return root_ + text::toQString(relative); }

 private:
  // Each folder is listed once and then served from the cache, so files that appear later in the
  // run are not seen. Hidden entries are included.
  const QStringList& entries(const QString& folder) const {
    auto it = cache_.find(folder);
    if (it == cache_.end()) {
      QDir dir(root_ + folder);
      it = cache_.emplace(folder, dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)).first;
    }
    return it->second;
  }

  QString root_;
  // Mutable so that find and withSuffix stay const while filling the cache. The key is the folder
  // relative to the root.
  mutable std::map<QString, QStringList> cache_;
};

enum class Dialect { Main, MiniGame };

struct ScriptFile {
  // The file name with its four-character extension chopped off, as spelled on disk.
  std::string name;  // without extension
  std::string file;  // as on disk, with extension
  // True for ".scx" files. Their lines are stored already unscrambled.
  bool scrambled = false;
  std::vector<std::string> lines;
};

// One use of a name in a script line: the command word itself, or one of its
// parameters as the reference table describes it.
struct Use {
  int line = 0;  // 1-based
  std::string word;
  bool isWord = false;  // the command word (or an embedded one)
  // Used only when isWord is false. A word use carries File and its own word as value.
  Ref kind = Ref::File;
  std::string value;
};

using UseSink = std::function<void(const Use&)>;

// Built once, on first use, from the full registration.
const CommandTable& mainCommands() {
  static const CommandTable table = [] {
    CommandTable t;
    registerAllCommands(t);
    return t;
  }();
  return table;
}

const CommandTable& commandsOf(Dialect d) { return d == Dialect::Main ? mainCommands() : miniGameCommands(); }
const std::vector<RefRow>& referencesOf(Dialect d) {
  return d == Dialect::Main ? mainReferences() : miniGameReferences();
}

// The words of the floating windows' command that take no picture.
bool isWindowKeyword(const std::string& s) {
  // Any other non-empty subcommand of the window command is taken as a picture name.
  static const std::set<std::string> words = {
      "on",  "off",   "foco", "top",     "travar", "lock",    "destravar", "unlock", "ontop", "notopo", "align",
      "sty", "style", "zrk",  "refresh", "timeon", "timeoff", "clear",     "lnk",    "link",  "tic",    "prt"};
  return words.count(s) > 0;
}

// The targets of the "@label|target|" links in a text.
void linkTextUses(int line, const std::string& word, const std::string& text, const UseSink& sink) {
  // Only tokens that start with '@' and hold a '|' count. The target is everything after the first
  // '|' minus one trailing '|', so "@a coin|coin|" names "coin".
  for (const std::string& token : textBoxTokens(text)) {
    const size_t bar = token.find('|');
    if (token.empty() || token[0] != '@' || bar == std::string::npos) continue;
    std::string target = token.substr(bar + 1);
    if (!target.empty() && target.back() == '|') target.pop_back();  // a link ending the text
    sink({line, word, false, Ref::LinkTarget, target});
  }
}

// Calls `sink` for the command word and each reference of one command.
void commandUses(Dialect dialect, int line, const std::string& word, const std::vector<std::string>& params,
                 const UseSink& sink, int depth = 0) {
  // A word that is itself a run-time value is skipped. Every word passed on is non-empty, which
  // checkWord relies on.
  if (word.empty() || isRunTimeValue(word)) return;
  // The command word always goes out first, as a use of its own, before any parameters.
  sink({line, word, true, Ref::File, word});
  const std::vector<ParamRef>* refs = findReferences(referencesOf(dialect), word);
  if (!refs) return;
  // Parameters are 1-based in the reference rows. A number outside the given parameters reads as
  // empty, which checkUse then ignores.
  auto param = [&](int n) -> std::string {
    return n >= 1 && static_cast<size_t>(n) <= params.size() ? params[static_cast<size_t>(n - 1)] : std::string();
  };
  for (const ParamRef& ref : *refs) {
    if (ref.kind == Ref::Command) {
      // A condition that carries a command: its word, then its parameters.
      if (depth > 2) continue;
      std::vector<std::string> rest;
      // The nested command's parameters are those after it: with ref.param 2, params[2] onwards,
      // which are parameters 3 and on.
      for (size_t i = static_cast<size_t>(ref.param); i < params.size(); ++i) rest.push_back(params[i]);
      commandUses(dialect, line, param(ref.param), rest, sink, depth + 1);
    } else if (ref.kind == Ref::WindowCommand) {
      const std::string sub = param(ref.param);
      // The subcommand word decides which fixed parameter numbers (3 and 4) are read, whatever
      // ref.param says.
      if (sub == "timeon") {
        sink({line, word, false, Ref::Script, param(3)});
      } else if (sub == "lnk" || sub == "link" || sub == "tic" || sub == "prt") {
        sink({line, word, false, Ref::PictureIfNamed, param(3)});
        std::string target = param(4);
        if (!target.empty() && target[0] == '*') target.erase(0, 1);  // "*" asks for a fresh run
        sink({line, word, false, Ref::LinkTarget, target});
      } else if (!sub.empty() && !isWindowKeyword(sub)) {
        sink({line, word, false, Ref::PictureIfNamed, sub});
      }
    } else if (ref.kind == Ref::LinkText) {
      linkTextUses(line, word, param(ref.param), sink);
    } else if (ref.kind == Ref::ViewerCommand) {
      const std::string sub = param(ref.param);
      // The viewer's subcommand chooses the positions: 6 and 7 are pictures and 8 is a link
      // target.
      if (sub == "img" || sub == "fig") {
        sink({line, word, false, Ref::PictureIfNamed, param(6)});
        sink({line, word, false, Ref::PictureIfNamed, param(7)});
        sink({line, word, false, Ref::LinkTarget, param(8)});
      } else if (sub == "txt" || sub == "lnk") {
        sink({line, word, false, Ref::LinkTarget, param(8)});
      } else if (sub == "000" || sub == "090" || sub == "180" || sub == "360") {
        sink({line, word, false, Ref::PictureIfNamed, param(6)});
        sink({line, word, false, Ref::PictureIfNamed, param(7)});
      }
    } else {
      sink({line, word, false, ref.kind, param(ref.param)});
    }
  }
}

// Trailing empty parameters are dropped and inner ones kept: {"a","","b","",...} gives
// {"a","","b"}. A nested command therefore sees only what was written.
std::vector<std::string> paramsOf(const std::array<std::string, 9>& params) {
  std::vector<std::string> out(params.begin(), params.end());
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

// Every use in a script's command lines. Lines inside text blocks are text,
// not commands; the mini-game's dialect has no text blocks.
void scriptUses(const ScriptFile& script, Dialect dialect, const UseSink& sink) {
  for (size_t i = 0; i < script.lines.size(); ++i) {
    const int line = static_cast<int>(i) + 1;
    if (dialect == Dialect::MiniGame) {
      // Only lines the splitter marks as commands are walked; others are skipped.
      const MiniGameSplitLine split = splitMiniGameLine(script.lines[i]);
      if (split.command) commandUses(dialect, line, split.word, paramsOf(split.params), sink);
      continue;
    }
    const ClassifiedLine c = classifyLine(script.lines[i]);
    if (c.kind == LineKind::TextBlock) {
      // The block's text, piece by piece, up to the closing apostrophe; the
      // links in it are clickable on the page and the screen.
      std::string piece = c.text.substr(1);
      size_t j = i;
      while (piece.find('\'') == std::string::npos) {
        linkTextUses(static_cast<int>(j) + 1, "'", piece, sink);
        if (++j == script.lines.size()) break;
        piece = text::trim(script.lines[j]);
      }
      // The closing line is scanned only up to its apostrophe. An unclosed block reaches the end
      // and scans nothing more.
      if (j < script.lines.size()) linkTextUses(static_cast<int>(j) + 1, "'", piece.substr(0, piece.find('\'')), sink);
      // The for loop's ++i then resumes on the line after the block.
      i = j;  // the closing line is text too; an unclosed block runs to the end
      continue;
    }
    if (c.kind != LineKind::Command) continue;
    const CommandSplit split = splitRaw(c.text);
    commandUses(dialect, line, split.word, paramsOf(split.params), sink);
  }
}

class Checker {
 public:
  // root_ is declared before files_, so it is set in time for files_ to be built from it.
  Checker(const QString& folder, std::string gameName)
      : root_(QDir(folder).absolutePath() + "/"), files_(root_), gameName_(std::move(gameName)) {}

  // The order matters: findMiniGameScripts and findVocabularies need scripts_, and checkScript
  // needs both sets. Vocabulary files are not checked as scripts here; checkVocabulary reads them
  // as word lists instead.
  Report run() {
    if (!QFileInfo(root_).isDir()) {
      add(text::fromQString(root_), 1, Severity::Error, "not a folder");
      return finish();
    }
    // Without a game name every other check would look for the wrong files.
    if (!findGame()) return finish();
    readConfig();
    readScripts();
    findMiniGameScripts();
    findVocabularies();
    for (const ScriptFile& s : scripts_)
      if (!vocabularies_.count(s.file)) checkScript(s);
    checkConfig();
    checkRegisterFiles();
    checkObjects();
    checkVocabulary();
    return finish();
  }

 private:
  void add(const std::string& file, int line, Severity s, const std::string& message) {
    report_.diagnostics.push_back({file, line, s, message});
  }

  // Stable, so diagnostics on the same line keep the order they were added in. report_ is moved
  // out, so a Checker serves one run.
  Report finish() {
    std::stable_sort(
        report_.diagnostics.begin(), report_.diagnostics.end(),
        [](const Diagnostic& a, const Diagnostic& b) { return a.file != b.file ? a.file < b.file : a.line < b.line; });
    return std::move(report_);
  }

  bool findGame() {
    if (gameName_.empty()) {
      const QStringList inis = files_.withSuffix(QStringLiteral(".ini"));
      // Without a name exactly one ".ini" must exist. The name comes from its disk spelling, minus
      // the four characters of ".ini".
      if (inis.size() != 1) {
        add(".", 1, Severity::Error,
            inis.isEmpty() ? "no configuration file (game name + \".ini\") in the game folder"
                           : "several configuration files; name the game with --game");
        return false;
      }
      gameName_ = text::fromQString(inis.front().chopped(4));
    }
    // As written here. readConfig swaps in the disk spelling once the file is found.
    iniFile_ = gameName_ + ".ini";
    return true;
  }

  std::optional<std::vector<std::string>> readFile(const std::string& name) {
    return files::readLines(files_.path(name));
  }

  void readConfig() {
    const GameFiles::Found ini = files_.find(iniFile_);
    if (ini.match == GameFiles::Match::Missing) {
      add(iniFile_, 1, Severity::Error, "the configuration file does not exist");
      return;
    }
    iniFile_ = ini.onDisk;
    // On failure config_ stays empty, and config() then reads every index as "".
    if (auto lines = readFile(iniFile_)) config_ = *lines;
    else add(iniFile_, 1, Severity::Error, "the configuration file cannot be read");
  }

  // Indexes past the end, and negative ones cast to a huge size, read as empty.
  std::string config(int index) const {
    return static_cast<size_t>(index) < config_.size() ? config_[static_cast<size_t>(index)] : std::string();
  }
  bool scrambled() const { return config(cfg::kScrambled) == "x"; }

  void readScripts() {
    // Plain scripts first, then scrambled ones, each group sorted by GameFiles.
    for (const QString& suffix : {QStringLiteral(".scp"), QStringLiteral(".scx")}) {
      for (const QString& f : files_.withSuffix(suffix)) {
        ScriptFile s;
        s.file = text::fromQString(f);
        s.name = text::fromQString(f.chopped(4));
        s.scrambled = suffix == QLatin1String(".scx");
        auto lines = readFile(s.file);
        if (!lines) {
          add(s.file, 1, Severity::Error, "cannot be read");
          continue;
        }
        if (s.scrambled) {
          try {
            s.lines = unscramble(*lines);
          } catch (const ScriptError& e) {
            add(s.file, firstBadScrambledLine(*lines), Severity::Error,
                std::string("cannot be unscrambled: ") + e.what());
            continue;
          }
        } else {
          s.lines = std::move(*lines);
        }
        scripts_.push_back(std::move(s));
      }
    }
  }

  // A line counts as bad when its length is not a multiple of three or it holds a non-digit.
  static int firstBadScrambledLine(const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string& l = lines[i];
      if (l.size() % 3 != 0 || !std::all_of(l.begin(), l.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return static_cast<int>(i) + 1;
    }
    return 1;
  }

  // Matches the exact on-disk file name.
  const ScriptFile* scriptNamed(const std::string& onDiskFile) const {
    for (const ScriptFile& s : scripts_)
      if (s.file == onDiskFile) return &s;
    return nullptr;
  }

  // Scripts opened by `pelvaro=`, and those they name, speak the mini-game's
  // dialect.
  void findMiniGameScripts() {
    std::vector<std::string> pending;
    auto reach = [&](const std::string& name) {
      if (name.empty() || isRunTimeValue(name) || name == "off") return;
      const GameFiles::Found f = files_.find(scriptName(name) + ".scp");
      if (f.match != GameFiles::Match::Missing && miniGame_.insert(f.onDisk).second) pending.push_back(f.onDisk);
    };
    for (const ScriptFile& s : scripts_) {
      scriptUses(s, Dialect::Main, [&](const Use& u) {
        if (u.kind == Ref::MiniScript && !u.isWord) reach(u.value);
      });
    }
    while (!pending.empty()) {
      const std::string file = pending.back();
      pending.pop_back();
      const ScriptFile* s = scriptNamed(file);
      if (!s) continue;
      scriptUses(*s, Dialect::MiniGame, [&](const Use& u) {
        if (u.isWord) return;
        if (u.kind == Ref::Script || u.kind == Ref::LabelOrScript || u.kind == Ref::LinkTarget) {
          if (!u.value.empty() && u.value[0] != ':') reach(u.value);
        }
      });
    }
  }

  // The address part as readLinkAddress returns it. The link parameters it fills are dropped.
  static std::string scriptName(const std::string& value) {
    LinkParams ignored;
    return readLinkAddress(value, ignored);
  }

  // The scrambled copy is mapped to its ".scp" name and looked up on disk, so the name matches the
  // spelling stored in miniGame_.
  Dialect dialectOf(const ScriptFile& s) const {
    // A scrambled copy speaks the dialect of its plain script.
    const std::string plain = s.scrambled ? s.name + ".scp" : s.file;
    const GameFiles::Found f = files_.find(plain);
    return miniGame_.count(f.match == GameFiles::Match::Missing ? plain : f.onDisk) ? Dialect::MiniGame : Dialect::Main;
  }

  void checkScript(const ScriptFile& s) {
    const Dialect dialect = dialectOf(s);
    // The mini-game dialect has no text blocks.
    if (dialect == Dialect::Main) checkTextBlocks(s);
    scriptUses(s, dialect, [&](const Use& u) { checkUse(s, dialect, u); });
  }

  void checkTextBlocks(const ScriptFile& s) {
    for (size_t i = 0; i < s.lines.size(); ++i) {
      const ClassifiedLine c = classifyLine(s.lines[i]);
      // An opening line whose closing apostrophe lies beyond its first character is a one-line
      // block.
      if (c.kind != LineKind::TextBlock || c.text.find('\'', 1) != std::string::npos) continue;
      size_t j = i + 1;
      while (j < s.lines.size() && s.lines[j].find('\'') == std::string::npos) ++j;
      if (j == s.lines.size()) {
        add(s.file, static_cast<int>(i) + 1, Severity::Error,
            "text block is not closed: no later line holds the closing \"'\"");
        // One report is enough: the open block swallows the rest of the file.
        return;  // everything after it is text
      }
      i = j;
    }
  }

  void checkUse(const ScriptFile& s, Dialect dialect, const Use& u) {
    // Empty and run-time values cannot be checked without running the game.
    if (u.isWord) return checkWord(s, dialect, u);
    if (u.value.empty() || isRunTimeValue(u.value)) return;
    switch (u.kind) {
      case Ref::Label: return checkLabel(s, u, u.value);
      case Ref::LabelLink: return checkLabel(s, u, scriptName(u.value));
      case Ref::LabelOrScript:
        // A leading ':' marks a label; anything else names a script.
        if (u.value[0] == ':') return checkLabel(s, u, u.value.substr(1));
        return checkScriptRef(s.file, u.line, u.word, scriptName(u.value), true);
      case Ref::LabelOrScpFile:
        if (text::contains(u.value, ".scp")) return checkScriptRef(s.file, u.line, u.word, u.value, true);
        return checkLabel(s, u, u.value);
      case Ref::Script:
      case Ref::MiniScript:
        if (u.value == "off" && u.kind == Ref::MiniScript) return;
        return checkScriptRef(s.file, u.line, u.word, scriptName(u.value), true);
      case Ref::RunScript:
        // In the main dialect this starts a fresh run, which reads the ".scx" in a scrambled game.
        // In the mini-game dialect only the ".scp" is read.
        return checkScriptRef(s.file, u.line, u.word, scriptName(u.value), dialect == Dialect::MiniGame);
      case Ref::LinkTarget: {
        if (isWebAddress(u.value) || text::contains(u.value, ".htm")) return;
        const std::string target = scriptName(u.value);
        // A target that resolves to ":label" jumps within this script.
        if (!target.empty() && target[0] == ':') return checkLabel(s, u, target.substr(1));
        return checkScriptRef(s.file, u.line, u.word, target, dialect == Dialect::MiniGame);
      }
      case Ref::Picture: return checkFile(s.file, u.line, u.value, "picture");
      case Ref::PictureIfNamed:
        // A value namesPicture accepts is checked as a picture. One it accepts only after
        // lower-casing gets a warning, since the runtime takes it as text.
        if (namesPicture(u.value)) return checkFile(s.file, u.line, u.value, "picture");
        // The runtime knows a picture by its extension written in lower case.
        if (namesPicture(QString::fromLatin1(u.value).toLower().toLatin1().toStdString()))
          add(s.file, u.line, Severity::Warning,
              ticked(u.value) + ": taken as a text, not a picture: the extension must be written in lower case");
        return;
      case Ref::Sound:
        if (u.value != "off") checkFile(s.file, u.line, u.value, "sound");
        return;
      // The command adds ".wav", so the file looked for is the stem plus ".wav", while the line
      // holds only the stem.
      case Ref::SoundStem: return checkFile(s.file, u.line, u.value + ".wav", "sound", u.value);
      case Ref::Media: {
        static const std::set<std::string> controls = {"off", "stop", "close", "pause", "cont", "forward", "reverse"};
        if (controls.count(u.value) || isWebAddress(u.value)) return;
        return checkFile(s.file, u.line, u.value, "music or video file");
      }
      case Ref::FontFile: return checkFile(s.file, u.line, u.value, "font file");
      case Ref::File:
        // A value without a dot is not taken for a file name.
        if (u.value.find('.') != std::string::npos && !isNumber(u.value)) checkFile(s.file, u.line, u.value, "file");
        return;
      case Ref::Command:
      case Ref::WindowCommand:
      case Ref::ViewerCommand:
      case Ref::LinkText: return;
    }
  }

  void checkWord(const ScriptFile& s, Dialect dialect, const Use& u) {
    const CommandTable& table = commandsOf(dialect);
    if (table.find(u.word)) return;
    std::string message = ticked(u.word) + ": unknown command";
    if (dialect == Dialect::MiniGame) message += " in the mini-game";
    // Most words come with and without "=": a missing or extra one is the
    // likeliest slip, closer than any other word at the same distance.
    std::string near;
    // Adding or dropping a trailing '=' is tried before any edit-distance search.
    if (u.word.back() == '=' && table.find(u.word.substr(0, u.word.size() - 1)))
      near = u.word.substr(0, u.word.size() - 1);
    else if (table.find(u.word + "=")) near = u.word + "=";
    else near = nearestWord(table.words(), u.word);
    if (!near.empty()) message += "; did you mean " + ticked(near) + "?";
    add(s.file, u.line, Severity::Error, message);
  }

  // The closest of `words`, when it is close enough to be a slip of the
  // fingers; empty otherwise.
  static std::string nearestWord(const std::vector<std::string>& words, const std::string& word) {
    std::string best;
    // A candidate must be strictly closer than this bound. For "pegobj" (6 letters) the bound is
    // 3, so distances up to 2 qualify. On ties the earliest word wins.
    size_t bestDistance = std::max<size_t>(2, word.size() / 3) + 1;
    for (const std::string& w : words) {
      const size_t d = editDistance(w, word);
      if (d < bestDistance) {
        bestDistance = d;
        best = w;
      }
    }
    return best;
  }

  void checkLabel(const ScriptFile& s, const Use& u, const std::string& label) {
    if (label.empty() || isRunTimeValue(label)) return;
    if (findLabel(s.lines, label)) return;
    std::string message = ticked(label) + ": no label " + ticked(":" + label) + " in " + s.file;
    // When the label exists without its colon, the hint names that slip instead of a near label.
    if (label[0] == ':' && findLabel(s.lines, label.substr(1))) {
      message += "; " + ticked(u.word) + " takes the label without its colon: " + ticked(label.substr(1));
    } else {
      std::vector<std::string> labels;
      for (const std::string& l : s.lines) {
        const std::string t = text::trim(l);
        // Candidates are the script's lines that start with ':' once trimmed, without the colon.
        if (!t.empty() && t[0] == ':') labels.push_back(t.substr(1));
      }
      const std::string near = nearestWord(labels, label);
      if (!near.empty()) message += "; did you mean " + ticked(near) + "?";
    }
    add(s.file, u.line, Severity::Error, message);
  }

  // A script named by `word`: `plainOnly` when the runtime reads its ".scp"
  // (script, gosub, timers, the mini-game), otherwise it is started as a fresh
  // run, which reads the ".scx" in a scrambled game.
  void checkScriptRef(const std::string& file, int line, const std::string& word, const std::string& name,
                      bool plainOnly) {
    if (name.empty() || isRunTimeValue(name)) return;
    // Only a fresh run in a scrambled game reads ".scx".
    const bool wantScx = !plainOnly && scrambled();
    const std::string wanted = name + (wantScx ? ".scx" : ".scp");
    const std::string other = name + (wantScx ? ".scp" : ".scx");
    const GameFiles::Found f = files_.find(wanted);
    if (f.match == GameFiles::Match::Missing) {
      std::string message = ticked(name) + ": no script " + ticked(wanted);
      // When only the other extension exists, the message says why it is not found.
      if (files_.find(other).match != GameFiles::Match::Missing)
        message += wantScx ? " (the game is scrambled and reads the \".scx\" file; only " + ticked(other) + " exists)"
                           : " (" + ticked(word) + " reads the \".scp\" file; only " + ticked(other) + " exists)";
      add(file, line, Severity::Error, message);
      return;
    }
    nameMatch(file, line, name, f, ".scx", "script");
  }

  // A file the game reads: `written` is how the line writes the name, which
  // a fix replaces; `name` is the file looked for.
  void checkFile(const std::string& file, int line, const std::string& name, const std::string& what,
                 std::string written = {}) {
    if (written.empty()) written = name;
    const GameFiles::Found f = files_.find(name);
    if (f.match == GameFiles::Match::Missing) {
      add(file, line, Severity::Error, ticked(name) + ": " + what + " not found");
      return;
    }
    // The number of characters the command adds. For the stem "Boom" looked up as "Boom.wav" it is
    // 4, so onDisk "boom.wav" becomes "boom" and is compared with "Boom".
    const size_t extension = name.size() - written.size();  // what the command adds, e.g. ".wav"
    GameFiles::Found asWritten = f;
    asWritten.onDisk = f.onDisk.substr(0, f.onDisk.size() - extension);
    nameMatch(file, line, written, asWritten, {}, what);
  }

  // Warns about a name found only by ignoring case or reading "\" as "/",
  // and records the fix.
  void nameMatch(const std::string& file, int line, const std::string& written, GameFiles::Found f,
                 const std::string& scriptExtension, const std::string& what) {
    if (f.match == GameFiles::Match::Exact) return;
    // Scripts are written without their extension, so the four extension characters are cut from
    // onDisk. A match that differs only in the extension's case, like "cave.SCP" for "cave", then
    // counts as equal and no warning is given.
    if (!scriptExtension.empty() || what == "script") f.onDisk = f.onDisk.substr(0, f.onDisk.size() - 4);
    if (f.onDisk == written) return;
    if (f.match == GameFiles::Match::OtherCase)
      add(file, line, Severity::Warning,
          ticked(written) + ": the " + what + " is " + ticked(f.onDisk) +
              "; letter case differs, which breaks on case-sensitive hosts and servers");
    else
      add(file, line, Severity::Warning,
          ticked(written) + ": \"\\\" separators break on other hosts and servers; write " + ticked(f.onDisk));
    // One rewrite of a line changes every place the name stands on it.
    const bool known = std::any_of(report_.fixes.begin(), report_.fixes.end(), [&](const CaseFix& x) {
      return x.file == file && x.line == line && x.written == written;
    });
    if (!known) report_.fixes.push_back({file, line, written, f.onDisk});
  }

  void checkConfig() {
    // readConfig already reported a missing file. An unreadable one still goes on, with zero
    // lines.
    if (config_.empty() && files_.find(iniFile_).match == GameFiles::Match::Missing) return;
    const int n = static_cast<int>(config_.size());
    if (n < kConfigLines)
      add(iniFile_, std::max(n, 1), Severity::Error,
          "the configuration has " + std::to_string(n) + " lines; it needs all 110 (indexes 0 to 109)");
    else if (n > kConfigLines)
      add(iniFile_, kConfigLines + 1, Severity::Warning,
          "the configuration has " + std::to_string(n) + " lines; lines after the 110th are never read");
    for (int index : {cfg::kRegisterCount, cfg::kWidth, cfg::kHeight})
      if (index < n && !isNumber(text::trim(config(index))))
        add(iniFile_, index + 1, Severity::Error,
            "index " + std::to_string(index) + " must be a whole number, not " + ticked(config(index)));

    // The game starts with "start", whatever index 6 says.
    if (files_.find("start.scp").match == GameFiles::Match::Missing &&
        files_.find("start.scx").match == GameFiles::Match::Missing)
      add(iniFile_, 1, Severity::Error, "the game has neither start.scp nor start.scx; it ends before it begins");
    for (int index : {cfg::kIniScp, cfg::kScript, cfg::kRetScp, cfg::kNotUnderstoodScript})
      if (index < n) checkScriptRef(iniFile_, index + 1, "index " + std::to_string(index), config(index), false);
    for (int index : {cfg::kOpeningPicture, cfg::kWindowPicture, cfg::kScreenPicture, cfg::kPanelPicture})
      if (index < n && !config(index).empty()) checkFile(iniFile_, index + 1, config(index), "picture");
    // The backdrop setting is checked as a file only when it names a picture.
    if (namesPicture(config(cfg::kBackdrop)))
      checkFile(iniFile_, cfg::kBackdrop + 1, config(cfg::kBackdrop), "picture");
    if (const std::string base = config(cfg::kEndButtonPicture); !base.empty()) {
      // The line holds the base name only; a fix of case is the author's.
      const size_t fixes = report_.fixes.size();
      checkFile(iniFile_, cfg::kEndButtonPicture + 1, "U-" + base, "picture of the end button");
      checkFile(iniFile_, cfg::kEndButtonPicture + 1, "D-" + base, "pressed picture of the end button");
      // The entries for the "U-" and "D-" names are discarded, since the line holds only the base
      // name.
      report_.fixes.resize(fixes);
    }
    if (const std::string music = config(cfg::kOpeningMusicFile); !music.empty())
      checkFile(iniFile_, cfg::kOpeningMusicFile + 1, music, "music file");
  }

  int registerCount() const {
    const std::string v = text::trim(config(cfg::kRegisterCount));
    // When the setting is not a number, 250 is used.
    return isNumber(v) ? std::stoi(v) : 250;
  }

  void checkRegisterFiles() {
    // Registers run from 0 to the count, so a count of 250 needs 251 lines.
    const int wanted = registerCount() + 1;
    const std::string rgs = gameName_ + ".rgs";
    const GameFiles::Found r = files_.find(rgs);
    if (r.match == GameFiles::Match::Missing) {
      add(rgs, 1, Severity::Error, "the registers file does not exist; the game cannot be loaded without it");
    } else if (auto lines = readFile(r.onDisk); lines && static_cast<int>(lines->size()) < wanted) {
      add(r.onDisk, std::max<int>(static_cast<int>(lines->size()), 1), Severity::Error,
          "has " + std::to_string(lines->size()) + " registers; the register count (index 5) asks for " +
              std::to_string(wanted) + " (0 to " + std::to_string(wanted - 1) + ")");
    }
    const GameFiles::Found names = files_.find(gameName_ + ".nrg");
    if (names.match == GameFiles::Match::Missing) return;
    auto lines = readFile(names.onDisk);
    if (!lines) return;
    const int count = static_cast<int>(lines->size());
    // A shorter names file is an error and a longer one a warning. The warning points at the first
    // name that is never used.
    if (count < wanted)
      add(names.onDisk, std::max(count, 1), Severity::Error,
          "has " + std::to_string(count) + " register names for " + std::to_string(wanted) +
              " registers; a shorter file is replaced by empty names when the game loads");
    else if (count > wanted)
      add(names.onDisk, wanted + 1, Severity::Warning,
          "has " + std::to_string(count) + " register names for " + std::to_string(wanted) +
              " registers; the names after register " + std::to_string(wanted - 1) + " are never used");
  }

  void checkObjects() {
    const std::string obz = gameName_ + ".obz";
    const GameFiles::Found list = files_.find(obz);
    if (list.match == GameFiles::Match::Missing) {
      add(obz, 1, Severity::Error, "the object list does not exist; the game cannot be loaded without it");
      return;
    }
    std::vector<std::string> keys;
    // Empty lines of the list are dropped, so they name no object.
    if (auto lines = readFile(list.onDisk))
      for (const std::string& l : *lines)
        if (!l.empty()) keys.push_back(l);
    for (size_t i = 0; i < keys.size(); ++i) {
      const int line = static_cast<int>(i) + 1;
      const std::string& key = keys[i];
      const std::string objFile = key + ".obj";
      const GameFiles::Found obj = files_.find(objFile);
      if (obj.match == GameFiles::Match::Missing) {
        add(list.onDisk, line, Severity::Error,
            ticked(key) + ": no object file " + ticked(objFile) + "; resetting the objects needs it");
      } else if (auto record = readFile(obj.onDisk)) {
        if (record->size() < kObjectRecordLines)
          add(obj.onDisk, std::max<int>(static_cast<int>(record->size()), 1), Severity::Error,
              "has " + std::to_string(record->size()) +
                  " lines; an object file holds 8 (key, name, description, "
                  "location, picture, three tags)");
        else {
          // The first record line is the key and must equal the file name.
          if ((*record)[0] != key)
            add(obj.onDisk, 1, Severity::Warning, "the key " + ticked((*record)[0]) + " differs from the file name");
          if (!(*record)[4].empty()) checkFile(obj.onDisk, 5, (*record)[4], "picture");
        }
      }
      // Clicking an object in a listing or a picture grid runs its key. The
      // key is also what the records and the scripts know the object by, so
      // a difference of case is reported but not rewritten here.
      const size_t fixes = report_.fixes.size();
      // The key is looked up as a script started by a fresh run; the entries this adds are then
      // dropped.
      checkScriptRef(list.onDisk, line, "object", key, false);
      report_.fixes.resize(fixes);
    }
    const std::string obx = gameName_ + ".obx";
    const GameFiles::Found records = files_.find(obx);
    if (records.match == GameFiles::Match::Missing) {
      add(obx, 1, Severity::Error, "the object records do not exist; the game cannot be loaded without them");
      return;
    }
    auto lines = readFile(records.onDisk);
    if (!lines) return;
    const size_t wanted = keys.size() * kObjectRecordLines;
    if (lines->size() < wanted)
      add(records.onDisk, std::max<int>(static_cast<int>(lines->size()), 1), Severity::Error,
          "has " + std::to_string(lines->size()) + " lines for " + std::to_string(keys.size()) +
              " objects; each object needs 8");
    for (size_t i = 4; i < lines->size() && i < wanted; i += kObjectRecordLines)
      if (!(*lines)[i].empty()) checkFile(records.onDisk, static_cast<int>(i) + 1, (*lines)[i], "picture");
  }

  // The vocabularies of the command line (index 17 and those `scriptcmd=`
  // names) are word lists, never run: their files are checked as such.
  void findVocabularies() {
    // Within this method, `add` is this lambda and not the diagnostic method. A vocabulary found
    // as both ".scp" and ".scx" is recorded under both names.
    auto add = [&](const std::string& name) {
      if (name.empty() || isRunTimeValue(name)) return;
      for (const char* extension : {".scp", ".scx"})
        if (const GameFiles::Found f = files_.find(name + extension); f.match != GameFiles::Match::Missing)
          vocabularies_.insert(f.onDisk);
    };
    add(config(cfg::kVocabularyScript));
    // Mini-game scripts are not searched. Any parameter of the three vocabulary commands is taken
    // as a vocabulary name.
    for (const ScriptFile& s : scripts_)
      if (!miniGame_.count(s.file))
        scriptUses(s, Dialect::Main, [&](const Use& u) {
          if (!u.isWord && (u.word == "scriptcmd=" || u.word == "scpcmd=" || u.word == "defcom=")) add(u.value);
        });
  }

  void checkVocabulary() {
    const std::string name = config(cfg::kVocabularyScript);
    // Checked as a script reference, so the vocabulary itself must exist.
    if (!name.empty()) checkScriptRef(iniFile_, cfg::kVocabularyScript + 1, "the vocabulary", name, false);
    for (const std::string& file : vocabularies_)
      if (const ScriptFile* vocabulary = scriptNamed(file)) checkVocabularyLines(*vocabulary);
  }

  void checkVocabularyLines(const ScriptFile& v) {
    const ScriptFile* vocabulary = &v;
    const GameFiles::Found f{GameFiles::Match::Exact, v.file};
    for (size_t i = 0; i < vocabulary->lines.size(); ++i) {
      const int line = static_cast<int>(i) + 1;
      const std::string& l = vocabulary->lines[i];
      if (text::trim(l).empty()) continue;
      // Each non-blank line is "word|script". Blank lines are allowed.
      const size_t bar = l.find('|');
      if (bar == std::string::npos) {
        add(f.onDisk, line, Severity::Error, "vocabulary line without \"|\": write word|script");
        continue;
      }
      std::string word = text::trim(std::string_view(l).substr(0, bar));
      const std::string target = text::trim(std::string_view(l).substr(bar + 1));
      // An optional leading '/' is not part of the word.
      if (!word.empty() && word[0] == '/') word.erase(0, 1);
      // Typed commands are turned to upper case before they are looked up.
      if (std::any_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        add(f.onDisk, line, Severity::Warning,
            ticked(word) + ": typed commands are looked up in upper case, so this word never matches");
      // An empty target makes checkScriptRef return without a report.
      checkScriptRef(f.onDisk, line, "the vocabulary", target, false);
    }
  }

  QString root_;
  GameFiles files_;
  std::string gameName_;
  std::string iniFile_;
  std::vector<std::string> config_;
  std::vector<ScriptFile> scripts_;
  std::set<std::string> miniGame_;      // ".scp" files as on disk
  // Files named here are read as word lists, not as scripts.
  std::set<std::string> vocabularies_;  // likewise, ".scp" and ".scx"
  // Collects diagnostics and CaseFix entries until finish moves it out.
  Report report_;
};

// Replaces `from` where it stands as a whole parameter (between the line's
// start or end, a blank, a comma, "&" or "|"), so "Cave" does not touch
// "Caves.png". False when there was no such place.
bool replaceWhole(QByteArray& line, const QByteArray& from, const QByteArray& to) {
  // The line's start and end count as boundaries. '\r' does too, so a name at the end of a CRLF
  // line still matches.
  auto boundary = [&](qsizetype at) {
    if (at < 0 || at >= line.size()) return true;
    const char c = line[at];
    return c == ' ' || c == ',' || c == '&' || c == '|' || c == '\r' || c == '\t';
  };
  bool any = false;
  // In "show Cave,Caves.png", replacing "Cave" changes position 5, between a blank and a comma.
  // "Caves" is left, since 's' is no boundary.
  for (qsizetype at = line.indexOf(from); at >= 0; at = line.indexOf(from, at)) {
    if (boundary(at - 1) && boundary(at + from.size())) {
      line.replace(at, from.size(), to);
      // The search resumes after the inserted text, so a replacement that contains `from` is not
      // matched again.
      at += to.size();
      any = true;
    } else {
      at += 1;
    }
  }
  return any;
}

std::string severityWord(Severity s) { return s == Severity::Error ? "error" : "warning"; }

// Diagnostics and names are kept as stored; this converts them through text::toQString to UTF-8
// for output.
std::string utf8(const std::string& cp1252) { return text::toQString(cp1252).toUtf8().toStdString(); }

}  // namespace

bool Report::hasErrors() const {
  // Warnings alone do not count.
  return std::any_of(diagnostics.begin(), diagnostics.end(),
                     [](const Diagnostic& d) { return d.severity == Severity::Error; });
}

// A fresh Checker for every call, since run moves its report out.
Report checkGame(const QString& folder, const std::string& gameName) { return Checker(folder, gameName).run(); }

std::string format(const Diagnostic& d) {
  return utf8(d.file) + ":" + std::to_string(d.line) + ": " + severityWord(d.severity) + ": " + utf8(d.message);
}

std::string format(const CaseFix& f) {
  return utf8(f.file) + ":" + std::to_string(f.line) + ": fix: " + utf8(ticked(f.written)) + " -> " +
         utf8(ticked(f.onDisk));
}

std::vector<Diagnostic> applyFixes(const QString& folder, const std::vector<CaseFix>& fixes) {
  std::vector<Diagnostic> failed;
  // Canonical, so the prefix test below compares resolved paths.
  const QString root = QFileInfo(folder).canonicalFilePath() + "/";
  std::map<std::string, std::vector<const CaseFix*>> byFile;
  // Entries are grouped per file, so each file is read and written once. Files are handled in name
  // order.
  for (const CaseFix& f : fixes) byFile[f.file].push_back(&f);
  for (const auto& [file, list] : byFile) {
    auto fail = [&, &file = file](int line, const std::string& why) {
      failed.push_back({file, line, Severity::Error, why});
    };
    const QString path = root + text::toQString(file);
    const QFileInfo info(path);
    // Never write through a link that leads out of the game folder.
    if (!info.canonicalFilePath().startsWith(root)) {
      fail(list.front()->line, "not changed: the file lies outside the game folder");
      continue;
    }
    // Rewriting the scrambled text would not reach the plain script, so every entry for the file
    // is refused.
    if (file.size() > 4 &&
        QString::fromStdString(file.substr(file.size() - 4)).compare(".scx", Qt::CaseInsensitive) == 0) {
      for (const CaseFix* f : list) fail(f->line, "not changed: scrambled; fix the plain script and scramble it again");
      continue;
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
      fail(list.front()->line, "not changed: cannot be read");
      continue;
    }
    // Lines are split on LF and keep their CR, so the file's line ends stay
    // as they were.
    QList<QByteArray> lines = in.readAll().split('\n');
    in.close();
    bool changed = false;
    for (const CaseFix* f : list) {
      const qsizetype i = f->line - 1;
      const QByteArray from = QByteArray::fromStdString(f->written), to = QByteArray::fromStdString(f->onDisk);
      // The line must still exist and hold the text as a whole parameter. Otherwise that entry
      // alone is refused and the rest go on.
      if (i < 0 || i >= lines.size() || !lines[i].contains(from)) {
        fail(f->line, "not changed: " + ticked(f->written) + " is no longer on this line");
        continue;
      }
      if (!replaceWhole(lines[i], from, to)) {
        fail(f->line, "not changed: " + ticked(f->written) + " is no longer on this line");
        continue;
      }
      changed = true;
    }
    // A file where nothing changed is not written at all.
    if (!changed) continue;
    // QSaveFile writes to a temporary file and replaces the original only on commit, so a failed
    // write leaves the old file in place.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(lines.join('\n')) < 0 || !out.commit())
      fail(list.front()->line, "not changed: cannot be written");
  }
  return failed;
}

// Edit distance (insertions, deletions, substitutions) with one row. diagonal keeps the previous
// row's value at j - 1. For example "soltaobj" and "soltobj" are 1 apart.
size_t editDistance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

}  // namespace corvant::check
