// The launcher `corvant --install-launcher` writes: read back the way a
// desktop reads a Desktop Entry file, so a game whose name or folder holds
// spaces, quotes, `$` or `%` still starts the right program on the right game.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>
#include <optional>

#include "runtime/config.h"
#include "runtime/desktoplauncher.h"
#include "support/gamefolder.h"

using namespace corvant;
using corvant::test::GameFolder;

namespace {

// The string escapes of a value: \s \n \t \r \\.
QString unescape(const QString& value) {
  QString out;
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    const QChar next = value[++i];
    if (next == QLatin1Char('s')) out += QLatin1Char(' ');
    else if (next == QLatin1Char('n')) out += QLatin1Char('\n');
    else if (next == QLatin1Char('t')) out += QLatin1Char('\t');
    else if (next == QLatin1Char('r')) out += QLatin1Char('\r');
    else out += next;
  }
  return out;
}

// An Exec value split into its arguments as a launcher does it: string
// escapes first, then field codes ("%%" is "%"; any other code is a fault
// here, since the launcher passes none), then the quoting. Empty when the
// value breaks a rule (a reserved character outside quotes, an open quote).
std::optional<QStringList> execArguments(const QString& exec) {
  const QString value = unescape(exec);
  QString expanded;
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (value[i] != QLatin1Char('%')) {
      expanded += value[i];
    } else if (i + 1 < value.size() && value[i + 1] == QLatin1Char('%')) {
      expanded += QLatin1Char('%');
      ++i;
    } else {
      return std::nullopt;
    }
  }
  static const QString reserved = QStringLiteral("\t\n\"'\\><~|&;$*?#()`");
  QStringList args;
  QString current;
  bool inArgument = false, quoted = false;
  for (qsizetype i = 0; i < expanded.size(); ++i) {
    const QChar c = expanded[i];
    if (quoted) {
      if (c == QLatin1Char('"')) {
        quoted = false;
      } else if (c == QLatin1Char('\\') && i + 1 < expanded.size() && QStringLiteral("\"`$\\").contains(expanded[i + 1])) {
        current += expanded[++i];
      } else if (c == QLatin1Char('\\') || c == QLatin1Char('`') || c == QLatin1Char('$')) {
        return std::nullopt;  // these must be escaped inside quotes
      } else {
        current += c;
      }
    } else if (c == QLatin1Char(' ')) {
      if (inArgument) args << current;
      current.clear();
      inArgument = false;
    } else if (c == QLatin1Char('"') && !inArgument) {
      quoted = inArgument = true;
    } else if (reserved.contains(c)) {
      return std::nullopt;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (quoted) return std::nullopt;
  if (inArgument) args << current;
  return args;
}

std::map<QString, QString> readEntry(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
  EXPECT_EQ(lines.value(0), QStringLiteral("[Desktop Entry]"));
  std::map<QString, QString> keys;
  for (const QString& line : lines.mid(1)) {
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    EXPECT_GT(eq, 0) << line.toStdString();
    EXPECT_FALSE(keys.count(line.left(eq))) << "twice: " << line.toStdString();
    keys[line.left(eq)] = line.mid(eq + 1);
  }
  return keys;
}

QStringList filesUnder(const QString& folder) {
  QStringList found;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) found << it.next();
  found.sort();
  return found;
}

// A picture wider than tall with a magenta band at the top.
void writeOpeningPicture(const GameFolder& game, const QString& name) {
  QImage picture(300, 150, QImage::Format_RGB32);
  picture.fill(QColor(20, 120, 40));
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, 0xFFFF00FF);
  ASSERT_TRUE(picture.save(game.path() + name, "PNG"));
}

TEST(DesktopLauncher, ExecArgumentsSurviveTheDesktopEntryRules) {
  const QStringList odd = {
      QStringLiteral("/games/plain/castle.ini"),
      QStringLiteral("/games/two words/castle.ini"),
      QStringLiteral("/games/it's/castle.ini"),
      QStringLiteral("/games/say \"hi\"/castle.ini"),
      QStringLiteral("/games/back\\slash/castle.ini"),
      QStringLiteral("/games/$HOME `id`/castle.ini"),
      QStringLiteral("/games/100% %f %u/castle.ini"),
      QStringLiteral("/games/semi;colon & (more) | <x> ~ * ? #/castle.ini"),
      QStringLiteral("/games/tab\there/castle.ini"),
      QStringLiteral("/games/Aventura à noite/castelo.ini"),
  };
  for (const QString& argument : odd) {
    const QStringList argv = {QStringLiteral("/opt/corvant dir/bin/corvant"), argument};
    const QString exec = launcher::execValue(argv);
    EXPECT_FALSE(exec.contains(QLatin1Char('\n')));
    const auto back = execArguments(exec);
    ASSERT_TRUE(back) << exec.toStdString();
    EXPECT_EQ(*back, argv) << exec.toStdString();
  }
  // Plain arguments stay as they are.
  EXPECT_EQ(launcher::execValue({"/usr/bin/corvant", "/games/castle/castle.ini"}),
            QStringLiteral("/usr/bin/corvant /games/castle/castle.ini"));
}

TEST(DesktopLauncher, StartsTheGameWithThisProgramAndItsOpeningPictureAsIcon) {
  GameFolder game("Old Tales $1 100%");
  const std::string name = "Castle \"Dusk\"";
  game.writeConfig(name, {{cfg::kOpeningPicture, "front.png"}});
  writeOpeningPicture(game, QStringLiteral("front.png"));
  const QStringList before = filesUnder(game.path());
  QTemporaryDir data;
  const QString program = QStringLiteral("/opt/corvant's/corvant");

  const launcher::Installed done =
      launcher::installLauncher(game.path(), QString::fromStdString(name), program, data.path());
  ASSERT_TRUE(done.error.isEmpty()) << done.error.toStdString();
  EXPECT_TRUE(done.note.isEmpty()) << done.note.toStdString();
  EXPECT_EQ(QFileInfo(done.desktopFile).absolutePath(), data.path() + "/applications");
  // A desktop file id: letters, digits, '-' and '_' before ".desktop".
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^corvant-[A-Za-z0-9_-]+\\.desktop$"))
                  .match(QFileInfo(done.desktopFile).fileName())
                  .hasMatch())
      << done.desktopFile.toStdString();

  auto keys = readEntry(done.desktopFile);
  EXPECT_EQ(keys["Type"], "Application");
  EXPECT_EQ(unescape(keys["Name"]), QString::fromStdString(name));
  EXPECT_EQ(unescape(keys["TryExec"]), program);
  EXPECT_EQ(keys["Terminal"], "false");
  EXPECT_TRUE(keys["Categories"].split(';').contains("Game"));
  const auto argv = execArguments(keys["Exec"]);
  ASSERT_TRUE(argv) << keys["Exec"].toStdString();
  EXPECT_EQ(*argv, QStringList({program, QDir(game.path()).absoluteFilePath(QString::fromStdString(name) + ".ini")}));
  EXPECT_EQ(unescape(keys["Path"]), QDir(game.path()).absolutePath());

  // The icon: the opening picture fitted into a square, centred, with the
  // margins and its magenta see-through.
  const QString icon = unescape(keys["Icon"]);
  EXPECT_EQ(icon, done.iconFile);
  EXPECT_TRUE(icon.startsWith(data.path() + "/icons/")) << icon.toStdString();
  // Where the running game looks for its window icon.
  EXPECT_EQ(launcher::launcherIconPath(data.path(), launcher::launcherId(game.path(), QString::fromStdString(name))),
            icon);
  const QImage image(icon);
  ASSERT_FALSE(image.isNull()) << icon.toStdString();
  EXPECT_EQ(image.size(), QSize(256, 256));
  EXPECT_EQ(qAlpha(image.pixel(128, 10)), 0) << "the margin above the picture";
  EXPECT_EQ(qAlpha(image.pixel(128, 80)), 0) << "the magenta band";
  EXPECT_EQ(image.pixelColor(128, 160), QColor(20, 120, 40));
  EXPECT_EQ(qAlpha(image.pixel(128, 250)), 0) << "the margin below the picture";

  // Nothing was written into the game folder, and installing again replaces
  // the launcher instead of adding a second one.
  EXPECT_EQ(filesUnder(game.path()), before);
  const launcher::Installed again =
      launcher::installLauncher(game.path(), QString::fromStdString(name), program, data.path());
  EXPECT_EQ(again.desktopFile, done.desktopFile);
  EXPECT_EQ(filesUnder(data.path()), QStringList({done.desktopFile, done.iconFile}));
}

TEST(DesktopLauncher, EachGameFolderKeepsOneLauncher) {
  GameFolder first, second;
  first.writeConfig("castle");
  second.writeConfig("castle");
  QTemporaryDir data;
  const auto a = launcher::installLauncher(first.path(), "castle", "/usr/bin/corvant", data.path());
  const auto b = launcher::installLauncher(second.path(), "castle", "/usr/bin/corvant", data.path());
  ASSERT_TRUE(a.error.isEmpty() && b.error.isEmpty());
  EXPECT_NE(a.desktopFile, b.desktopFile);
  EXPECT_TRUE(QFile::exists(a.desktopFile));
  EXPECT_TRUE(QFile::exists(b.desktopFile));
  // The first game again, through a link to its folder: still its launcher.
  const QString link = second.outer() + "link";
  ASSERT_TRUE(QFile::link(QDir(first.path()).absolutePath(), link));
  const auto viaLink = launcher::installLauncher(link, "castle", "/usr/bin/corvant", data.path());
  EXPECT_EQ(viaLink.desktopFile, a.desktopFile);
  // The running game names its launcher by the same id, from either path.
  for (const QString& folder : {first.path(), link}) {
    const QString id = launcher::launcherId(folder, "castle");
    EXPECT_EQ(data.path() + "/applications/" + id + ".desktop", a.desktopFile);
  }
}

TEST(DesktopLauncher, WithoutAnOpeningPictureTheLauncherShowsCorvantsIcon) {
  GameFolder game;
  QTemporaryDir data;
  // First with a picture, then the author removes it from the configuration:
  // the earlier icon goes and the program's own is used.
  game.writeConfig("castle", {{cfg::kOpeningPicture, "front.png"}});
  writeOpeningPicture(game, QStringLiteral("front.png"));
  const auto withPicture = launcher::installLauncher(game.path(), "castle", "/usr/bin/corvant", data.path());
  ASSERT_FALSE(withPicture.iconFile.isEmpty());

  struct Case {
    const char* picture;
    const char* note;
  } cases[] = {{"", "names no opening picture"}, {"missing.png", "missing.png"}, {"broken.png", "broken.png"}};
  game.writeRaw("broken.png", "not a picture");
  for (const Case& c : cases) {
    game.writeConfig("castle", {{cfg::kOpeningPicture, c.picture}});
    const auto done = launcher::installLauncher(game.path(), "castle", "/usr/bin/corvant", data.path());
    ASSERT_TRUE(done.error.isEmpty()) << c.picture;
    EXPECT_TRUE(done.iconFile.isEmpty()) << c.picture;
    EXPECT_TRUE(done.note.contains(QLatin1String(c.note))) << done.note.toStdString();
    EXPECT_EQ(readEntry(done.desktopFile)["Icon"], "corvant") << c.picture;
    EXPECT_FALSE(QFile::exists(withPicture.iconFile)) << c.picture;
  }
}

TEST(DesktopLauncher, AFolderWithoutTheGamesConfigurationWritesNothing) {
  GameFolder game;
  game.writeConfig("other");
  QTemporaryDir data;
  const auto done = launcher::installLauncher(game.path(), "castle", "/usr/bin/corvant", data.path());
  EXPECT_TRUE(done.error.contains(QLatin1String("castle.ini"))) << done.error.toStdString();
  EXPECT_TRUE(done.desktopFile.isEmpty());
  EXPECT_TRUE(filesUnder(data.path()).isEmpty());
}

TEST(DesktopLauncher, TheDataFolderIsXdgDataHomeWhenAbsolute) {
  const QByteArray saved = qgetenv("XDG_DATA_HOME");
  const bool had = qEnvironmentVariableIsSet("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", "/somewhere/data/");
  EXPECT_EQ(launcher::userDataHome(), QStringLiteral("/somewhere/data"));
  // A relative value is ignored, as the base directory rules say.
  qputenv("XDG_DATA_HOME", "relative/data");
  EXPECT_EQ(launcher::userDataHome(), QDir::homePath() + "/.local/share");
  qunsetenv("XDG_DATA_HOME");
  EXPECT_EQ(launcher::userDataHome(), QDir::homePath() + "/.local/share");
  if (had) qputenv("XDG_DATA_HOME", saved);
}

}  // namespace
