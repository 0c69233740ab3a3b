#include "runtime/desktoplauncher.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <exception>

#include "imaging/picture.h"
#include "runtime/config.h"
#include "runtime/files.h"
#include "text/cp1252.h"

namespace corvant::launcher {
namespace {

constexpr int kIconSide = 256;

// The characters that make an Exec argument need quotes.
bool reserved(QChar c) {
  static const QString chars = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  return chars.contains(c);
}

// A file name of [A-Za-z0-9_-] only, as desktop file ids want: the game's
// name for people reading the folder, and a digest of where its
// configuration lies to keep two games of one name apart.
QString idOf(const QString& gameName, const QString& configuration) {
  QString readable;
  for (const QChar c : gameName) {
    const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                       (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                       (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-');
    readable += plain ? c : QLatin1Char('_');
  }
  const QByteArray digest = QCryptographicHash::hash(QFile::encodeName(configuration), QCryptographicHash::Sha1);
  return QStringLiteral("corvant-") + readable.left(40) + QLatin1Char('-') +
         QString::fromLatin1(digest.toHex().left(10));
}

// The opening picture as a square icon: scaled to fit, centred, magenta and
// the margins see-through. Empty, with `why` set, when there is none.
QImage openingIcon(const QString& gameFolder, const std::string& picture, QString& why) {
  if (picture.empty()) {
    why = QStringLiteral("the game names no opening picture");
    return {};
  }
  const QString path = files::resolve(files::join(gameFolder + QLatin1Char('/'), picture));
  QImage image;
  try {
    if (!imaging::loadPictureFile(text::toQString(picture), path, image)) image = QImage();
  } catch (const std::exception&) {
    image = QImage();
  }
  if (image.isNull()) {
    why = QStringLiteral("the opening picture %1 cannot be read").arg(QDir::toNativeSeparators(path));
    return {};
  }
  image = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] & 0xFFFFFF) == (imaging::kTransparentColour & 0xFFFFFF)) line[x] = 0;
  }
  const QImage scaled = image.scaled(kIconSide, kIconSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QImage icon(kIconSide, kIconSide, QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  const int left = (kIconSide - scaled.width()) / 2, top = (kIconSide - scaled.height()) / 2;
  for (int y = 0; y < scaled.height(); ++y) {
    const QRgb* from = reinterpret_cast<const QRgb*>(scaled.constScanLine(y));
    std::copy(from, from + scaled.width(), reinterpret_cast<QRgb*>(icon.scanLine(top + y)) + left);
  }
  return icon;
}

// Writes through a temporary that replaces the file only when complete.
QString writeFile(const QString& path, const QByteArray& bytes) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return QStringLiteral("cannot create its folder");
  return QString::fromStdString(files::writeBytes(path, bytes.toStdString()));
}

}  // namespace

QString quoteExecArgument(const QString& argument) {
  if (!argument.isEmpty() && std::none_of(argument.begin(), argument.end(), reserved)) return argument;
  QString quoted = QStringLiteral("\"");
  for (const QChar c : argument) {
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
      quoted += QLatin1Char('\\');
    quoted += c;
  }
  return quoted + QLatin1Char('"');
}

QString escapeValue(const QString& value) {
  QString out;
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value[i];
    if (c == QLatin1Char('\\')) out += QStringLiteral("\\\\");
    else if (c == QLatin1Char('\n')) out += QStringLiteral("\\n");
    else if (c == QLatin1Char('\t')) out += QStringLiteral("\\t");
    else if (c == QLatin1Char('\r')) out += QStringLiteral("\\r");
    else if (c == QLatin1Char(' ') && i == 0) out += QStringLiteral("\\s");
    else out += c;
  }
  return out;
}

QString execValue(const QStringList& arguments) {
  QStringList quoted;
  for (const QString& a : arguments) quoted << quoteExecArgument(a);
  return escapeValue(quoted.join(QLatin1Char(' '))).replace(QLatin1Char('%'), QStringLiteral("%%"));
}

QString userDataHome() {
  const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
  // Relative paths are to be ignored, by the base directory rules.
  if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return QDir::cleanPath(xdg);
  return QDir::homePath() + QStringLiteral("/.local/share");
}

QString launcherId(const QString& gameFolder, const QString& gameName) {
  const QString configuration = QDir(QDir(gameFolder).absolutePath()).filePath(gameName + QStringLiteral(".ini"));
  // The same game reached through a link or another spelling keeps one
  // launcher.
  const QString real = QFileInfo(files::resolve(configuration)).canonicalFilePath();
  return idOf(gameName, real.isEmpty() ? configuration : real);
}

QString launcherIconPath(const QString& dataHome, const QString& id) {
  const QString size = QString::number(kIconSide);
  return dataHome + "/icons/hicolor/" + size + 'x' + size + "/apps/" + id + ".png";
}

Installed installLauncher(const QString& gameFolder, const QString& gameName, const QString& program,
                          const QString& dataHome) {
  Installed result;
  const QString folder = QDir(gameFolder).absolutePath();
  const QString configuration = QDir(folder).filePath(gameName + QStringLiteral(".ini"));
  const auto lines = files::readLines(configuration);
  if (!lines) {
    result.error = QStringLiteral("%1: no game configuration there, so no launcher was written. Give the game's "
                                  ".ini file: corvant --install-launcher path/to/game.ini")
                       .arg(QDir::toNativeSeparators(configuration));
    return result;
  }
  ConfigList config;
  config.lines = *lines;

  const QString id = launcherId(gameFolder, gameName);
  const QString iconPath = launcherIconPath(dataHome, id);
  QString icon = QStringLiteral("corvant");  // the program's own, installed with it
  const QImage picture = openingIcon(folder, config.at(cfg::kOpeningPicture), result.note);
  if (!picture.isNull()) {
    QByteArray png;
    {
      QBuffer buffer(&png);
      buffer.open(QIODevice::WriteOnly);
      picture.save(&buffer, "PNG");
    }
    const QString err = png.isEmpty() ? QStringLiteral("cannot be encoded") : writeFile(iconPath, png);
    if (err.isEmpty()) {
      icon = result.iconFile = iconPath;
    } else {
      result.note = QStringLiteral("the icon %1 cannot be written: %2").arg(QDir::toNativeSeparators(iconPath), err);
    }
  }
  // An icon an earlier launcher of this game left behind is not the one in
  // use any more.
  if (result.iconFile.isEmpty()) QFile::remove(iconPath);

  const QString entry = QStringLiteral(
                            "[Desktop Entry]\n"
                            "Type=Application\n"
                            "Version=1.4\n"
                            "Name=%1\n"
                            "Comment=%2\n"
                            "Icon=%3\n"
                            "TryExec=%4\n"
                            "Exec=%5\n"
                            "Path=%6\n"
                            "Terminal=false\n"
                            "Categories=Game;AdventureGame;\n")
                            .arg(escapeValue(gameName), escapeValue(QStringLiteral("Play %1").arg(gameName)),
                                 escapeValue(icon), escapeValue(program),
                                 execValue({program, configuration}), escapeValue(folder));
  result.desktopFile = dataHome + "/applications/" + id + ".desktop";
  const QString err = writeFile(result.desktopFile, entry.toUtf8());
  if (!err.isEmpty()) {
    result.error = QStringLiteral("cannot write %1: %2").arg(QDir::toNativeSeparators(result.desktopFile), err);
    result.desktopFile.clear();
  }
  return result;
}

}  // namespace corvant::launcher
