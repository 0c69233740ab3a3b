// A small game folder played by the built program without a display: its
// files, the play, and what the run said.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>
#include <utility>
#include <vector>

namespace corvant::e2e {

inline void writeLines(const QString& path, const std::vector<std::string>& lines, const char* end = "\r\n") {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  for (const auto& l : lines) f.write((l + end).c_str());
}

inline std::vector<std::string> readCrLf(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  std::vector<std::string> out;
  for (const QByteArray& line : f.readAll().split('\n')) out.push_back(line.chopped(line.endsWith('\r') ? 1 : 0).toStdString());
  return out;
}

// The lines of a configuration with 250 registers, a 320 x 200 window,
// screen model 1 and start.scp as its first script.
inline std::vector<std::string> smallGameIni() {
  std::vector<std::string> ini(110);
  ini[5] = "250";
  ini[6] = ini[7] = ini[8] = "start";
  ini[11] = "320";
  ini[12] = "200";
  ini[26] = "1";
  return ini;
}

// game.ini of smallGameIni, and the register and object files it needs;
// `overrides` sets other lines of it.
inline void writeSmallGame(const QString& dir, const std::vector<std::pair<int, std::string>>& overrides = {}) {
  std::vector<std::string> ini = smallGameIni();
  for (const auto& [line, value] : overrides) ini[static_cast<size_t>(line)] = value;
  writeLines(dir + "game.ini", ini, "\n");
  writeLines(dir + "game.rgs", std::vector<std::string>(251));
  writeLines(dir + "game.obz", {"lamp"});
  writeLines(dir + "game.obx", {"lamp", "Old lamp", "", "", "", "", "", ""});
}

struct HeadlessRun {
  int exitCode = -1;
  std::string err;
};

// Plays game.ini in `dir` with `play` as its input file, snapshots in
// dir/shots and the trace in dir/trace.txt.
inline HeadlessRun playHeadless(const QString& dir, const std::vector<std::string>& play) {
  writeLines(dir + "game.play", play, "\n");
  QProcess p;
  p.setProgram(CORVANT_EXE);
  p.setArguments({"--headless", "--input", dir + "game.play", "--shots", dir + "shots", "--trace", dir + "trace.txt",
                  dir + "game.ini"});
  p.setWorkingDirectory(QDir::tempPath());
  p.start();
  HeadlessRun run;
  if (!p.waitForStarted() || !p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished();
    ADD_FAILURE() << "the program did not end";
    return run;
  }
  run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  run.err = p.readAllStandardError().toStdString();
  return run;
}

}  // namespace corvant::e2e
