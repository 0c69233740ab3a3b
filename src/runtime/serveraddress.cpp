#include "runtime/serveraddress.h"

#include <QtGlobal>

#include "runtime/files.h"
#include "text/strings.h"

namespace corvant {

std::optional<std::string> serverAddress(std::string text) {
  text = text::trim(text);
  const auto scheme = [&](std::string_view s) {
    return text.size() > s.size() && text::lower(text.substr(0, s.size())) == s;
  };
  if (!scheme("http://") && !scheme("https://")) return std::nullopt;
  if (text.find_first_of(" \t\r\n") != std::string::npos) return std::nullopt;
  if (text.back() != '/') text += '/';
  return text;
}

std::vector<std::string> configureServer(OnlineState& online, const QString& gameFolder) {
  std::vector<std::string> problems;
  const auto take = [&](std::string& into, const std::string& value, const std::string& from) {
    if (auto address = serverAddress(value)) into = *address;
    else problems.push_back(from + ": '" + value + "' is not an http or https address; kept " + into);
  };
  const QString file = files::join(gameFolder, kServerFileName);
  if (files::exists(file)) {
    const auto lines = files::readLines(file);
    for (const std::string& raw : lines.value_or(std::vector<std::string>())) {
      const std::string line = text::trim(raw);
      const size_t eq = line.find('=');
      if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
      const std::string key = text::lower(text::trim(line.substr(0, eq)));
      const std::string value = line.substr(eq + 1);
      if (key == "server") take(online.serverBase, value, files::display(file));
      else if (key == "downloads") take(online.downloadRoot, value, files::display(file));
    }
  }
  if (qEnvironmentVariableIsSet("CORVANT_SERVER"))
    take(online.serverBase, qEnvironmentVariable("CORVANT_SERVER").toStdString(), "CORVANT_SERVER");
  if (qEnvironmentVariableIsSet("CORVANT_DOWNLOAD_ROOT"))
    take(online.downloadRoot, qEnvironmentVariable("CORVANT_DOWNLOAD_ROOT").toStdString(), "CORVANT_DOWNLOAD_ROOT");
  return problems;
}

}  // namespace corvant
