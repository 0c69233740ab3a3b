// Throughput of the interpreter and the cost of one fresh run with its save.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <charconv>

#include "benchhost.h"
#include "engine/driver.h"
#include "engine/linesyntax.h"
#include "runtime/files.h"
#include "engine/runtime.h"
#include "minigame/interpreter.h"
#include "stage/stage.h"
#include "runtime/savedgame.h"

using namespace corvant;

namespace {

// An ordinary command that touches a register, standing in for the real
// register commands.
void benchSet(Runtime& rt) {
  // Parameter 2 is stored in register 1 and both parameters are appended to the trace, so each
  // call reads two parameters and writes two strings.
  rt.state.registers[1] = rt.interp.P(2);
  rt.interp.trace += rt.interp.P(1) + "," + rt.interp.P(2);
}

// Five kinds of line repeat 40 times each across 200 lines: i = 0 gives an indented b.set with a
// number, i = 1 a b.set with five parameters, i = 3 the label ":label3", and i = 4 a word with no
// registered command.
std::vector<std::string> ordinaryScript() {
  std::vector<std::string> lines;
  for (int i = 0; i < 200; ++i) {
    switch (i % 5) {
      case 0: lines.push_back("  b.set 1,value number " + std::to_string(i)); break;
      case 1: lines.push_back("b.set #1,#2,#3,more,params"); break;
      case 2: lines.push_back("/ a comment line"); break;
      case 3: lines.push_back(":label" + std::to_string(i)); break;
      default: lines.push_back("unknown.word a,b,c"); break;
    }
  }
  return lines;
}

// The members are declared in the order they are needed. dir and host are built before rt, which
// is constructed from host.
struct Game {
  Game() : rt(host) {
    rt.commands.add("b.set", benchSet);
    const QString d = dir.path() + "/";
    // The configuration is 110 empty lines and the register file 251 empty lines. Both object
    // lists are written with no lines.
    files::writeLines(d + "game.ini", std::vector<std::string>(110, ""));
    files::writeLines(d + "game.rgs", std::vector<std::string>(251));
    files::writeLines(d + "game.obz", {});
    files::writeLines(d + "game.obx", {});
    files::writeLines(d + "bench.scp", ordinaryScript());
    rt.state.paths.gameFolder = d;
    rt.state.paths.gameName = "game";
    loadGame(rt.state, "game");
    // These are set after loadGame and keep registers.size() one above registerCount. The
    // gamefiles fuzz target checks the same relation after reading the configuration.
    rt.state.registerCount = 250;
    rt.state.registers.resize(251);
  }
  QTemporaryDir dir;
  BenchHost host;
  Runtime rt;
};

void BM_InterpretLines(benchmark::State& state) {
  Game g;
  g.rt.state.driver.lines = ordinaryScript();
  for (auto _ : state) {
    // lineIndex is set before every call, so each line is visited once per pass in order, whatever
    // interpretLine does with the index.
    for (size_t i = 0; i < g.rt.state.driver.lines.size(); ++i) {
      g.rt.state.driver.lineIndex = static_cast<int>(i);
      interpretLine(g.rt);
    }
  }
  // Items are script lines, so the reported rate is lines per second: 200 lines per benchmark
  // iteration.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(g.rt.state.driver.lines.size()));
}
BENCHMARK(BM_InterpretLines);

void BM_FreshRunWithSave(benchmark::State& state) {
  Game g;
  // Each iteration runs bench.scp afresh through freshRun, including the save. That script is the
  // 200-line one written by Game.
  for (auto _ : state) freshRun(g.rt, "bench");
}
BENCHMARK(BM_FreshRunWithSave)->Unit(benchmark::kMicrosecond);

// The register loop: inc, ifreg<, goto back to a label near the end of a
// 200-line script.
std::vector<std::string> loopScript(int iterations) {
  std::vector<std::string> lines = {"reg= 1,0"};
  for (int i = 1; i < 195; ++i) lines.push_back(i % 2 ? "/ filler comment " + std::to_string(i) : ":filler" + std::to_string(i));
  lines.push_back(":loop");
  lines.push_back("inc 1");
  lines.push_back("ifreg< 1," + std::to_string(iterations) + ",loop");
  lines.push_back("/ done");
  return lines;
}

void BM_RegisterLoopScript(benchmark::State& state) {
  const int iterations = static_cast<int>(state.range(0));
  Game g;
  files::writeLines(g.rt.state.paths.gameFolder + "loop.scp", loopScript(iterations));
  for (auto _ : state) freshRun(g.rt, "loop");
  // This is checked once, after timing. Registers hold text, so the count is compared with its
  // decimal form, for example "1000000".
  if (g.rt.state.registers[1] != std::to_string(iterations)) state.SkipWithError("the loop did not count");
  // kIsRate divides the total loop passes by the elapsed time, and kInvert turns that into time
  // per pass. For example, 3 iterations of 1000000 passes taking 0.3 s give 0.3 / 3000000 s, which
  // is 100 ns.
  state.counters["ns_per_iteration"] =
      benchmark::Counter(static_cast<double>(iterations) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RegisterLoopScript)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The same script run by the mini-game's own interpreter, which should keep
// within one and a half times the main interpreter's time per iteration.
void BM_MiniGameRegisterLoopScript(benchmark::State& state) {
  const int iterations = static_cast<int>(state.range(0));
  Game g;
  // loop.scp is written to gameFolder, and adventureFolder is pointed at that same folder before
  // the mini-game script is loaded.
  g.rt.state.paths.adventureFolder = g.rt.state.paths.gameFolder;
  files::writeLines(g.rt.state.paths.gameFolder + "loop.scp", loopScript(iterations));
  if (!loadMiniGameScript(g.rt, "loop")) state.SkipWithError("the mini-game script did not load");
  for (auto _ : state) {
    // The script is loaded once outside the timing. Resetting pc restarts it from its first line,
    // and that line zeroes register 1 again.
    g.rt.stage.minigame.pc = 0;
    runMiniGame(g.rt, true);
  }
  if (g.rt.state.registers[1] != std::to_string(iterations)) state.SkipWithError("the loop did not count");
  state.counters["ns_per_iteration"] =
      benchmark::Counter(static_cast<double>(iterations) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MiniGameRegisterLoopScript)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The same loop written directly over string registers.
void BM_RegisterLoopDirect(benchmark::State& state) {
  const int iterations = static_cast<int>(state.range(0));
  std::vector<std::string> registers(251);
  for (auto _ : state) {
    registers[1] = "0";
    // Each pass parses register 1, writes v + 1 back as text, then parses both it and the limit
    // for the comparison. This mirrors inc followed by ifreg< on text registers.
    const std::string limit = std::to_string(iterations);
    while (true) {
      int v = 0;
      std::from_chars(registers[1].data(), registers[1].data() + registers[1].size(), v);
      char buf[16];
      auto end = std::to_chars(buf, buf + sizeof buf, v + 1).ptr;
      registers[1].assign(buf, end);
      int current = 0, bound = 0;
      std::from_chars(registers[1].data(), registers[1].data() + registers[1].size(), current);
      std::from_chars(limit.data(), limit.data() + limit.size(), bound);
      // The loop stops once the count reaches the bound, so for 1000000 the register ends as
      // "1000000".
      if (!(current < bound)) break;
    }
    benchmark::DoNotOptimize(registers[1]);
  }
  state.counters["ns_per_iteration"] =
      benchmark::Counter(static_cast<double>(iterations) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RegisterLoopDirect)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // This is set before QApplication is built, so the benchmarks run on the offscreen platform
  // without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
