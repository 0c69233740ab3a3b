#pragma once
// A loaded game whose main script opens the mini-game window on a script.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "stage/minigame.h"
#include "support/gamefolder.h"

namespace corvant::test {

struct MiniGameFixture : ::testing::Test {
  MiniGameStage& mg() { return g.rt.stage.minigame; }
  // Writes the mini-game scripts, then runs a main script that opens the
  // window on `first` and notes in register 9 that it went on afterwards.
  bool play(const std::map<std::string, std::vector<std::string>>& scripts, const std::string& first = "a",
            const std::string& placement = "") {
    for (const auto& [name, lines] : scripts) g.script(name, lines);
    g.rt.state.registers[9].clear();
    g.script("main", {"pelvaro= " + first + placement, "reg$ 9,after"});
    return g.freshRun("main");
  }
  LoadedGame g;
};

}  // namespace corvant::test
