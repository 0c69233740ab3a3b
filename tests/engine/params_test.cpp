#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/driver.h"
#include "engine/params.h"
#include "runtime/scripterror.h"
#include "support/gamefolder.h"

using namespace corvant;
using corvant::test::LoadedGame;

namespace {

// P1..P9 set as the dispatcher sets them, and register 7 named "ouro".
struct ParamsTest : ::testing::Test {
  ParamsTest() {
    g.rt.state.registerNames.at(7) = "ouro";
    g.rt.state.registers.at(7) = "12";
  }
  void given(const std::vector<std::string>& params) {
    g.rt.interp.clearParams();
    for (size_t i = 0; i < params.size(); ++i) g.rt.interp.P(static_cast<int>(i) + 1) = params[i];
  }
  std::string failure(const std::function<void()>& work) {
    try {
      work();
    } catch (const ScriptError& e) {
      return e.what();
    }
    return "(no failure)";
  }
  LoadedGame g;
};

}  // namespace

TEST_F(ParamsTest, NumbersFromOneAndSubstitutesRegisterNames) {
  given({"primeiro", "$ouro", "", "", "", "", "", "", "nono"});
  for (const Params& p : {Params(g.rt), Params::copy(g.rt)}) {
    EXPECT_EQ(p.text(1), "primeiro");
    EXPECT_EQ(p.text(2), "12");
    EXPECT_EQ(p.text(9), "nono");
  }
}

TEST_F(ParamsTest, ConversionsFailTheRunOnlyWhereNoFallbackIsGiven) {
  struct Case {
    const char* param;
    const char* failure;  // of number()
    int number;
    int numberOr;  // with fallback -5
    std::optional<int> numberIfAny;
  } cases[] = {
      {"", "(no failure)", 0, -5, std::nullopt},
      {"42", "(no failure)", 42, 42, 42},
      {" -3", "(no failure)", -3, -3, -3},
      {"$ouro", "(no failure)", 12, 12, 12},
      {"4x", "'4x' is not a valid integer value", 0, -5, std::nullopt},
      {"$nada", "'nada' is not a valid integer value", 0, -5, std::nullopt},
  };
  for (const Case& c : cases) {
    given({"", c.param});
    const Params p(g.rt);
    int number = 0;
    EXPECT_EQ(failure([&] { number = p.number(2); }), c.failure) << c.param;
    EXPECT_EQ(number, c.number) << c.param;
    EXPECT_EQ(p.numberOr(2, -5), c.numberOr) << c.param;
    EXPECT_EQ(p.numberIfAny(2), c.numberIfAny) << c.param;
  }
}

// A handler that lets events in keeps its copy while a nested run replaces
// the interpreter's parameters and the registers; a view follows them.
TEST_F(ParamsTest, ACopyKeepsWhatTheCommandWasGiven) {
  given({"$ouro", "a"});
  const Params view(g.rt);
  Params copy = Params::copy(g.rt);
  given({"b", "c"});
  g.rt.state.registers.at(7) = "99";
  EXPECT_EQ(copy.text(1), "12");
  EXPECT_EQ(copy.text(2), "a");
  EXPECT_EQ(view.text(1), "b");
  copy.set(2, "changed");
  EXPECT_EQ(copy.text(2), "changed");
  EXPECT_EQ(g.rt.interp.P(2), "c");
  Params alsoView(g.rt);
  EXPECT_THROW(alsoView.set(1, "x"), std::logic_error);
}

// The embedded command of if=, ifmod0 and ifnor: a view reads the very
// parameters that are being replaced, so they must be read whole first.
TEST_F(ParamsTest, AnEmbeddedCommandTakesTheParametersAfterItsWord) {
  for (bool copy : {false, true}) {
    given({"3", "reg=", "4", "$ouro", "", "", "", "", "last"});
    g.rt.interp.redispatch = false;
    continueAsEmbedded(g.rt, copy ? Params::copy(g.rt) : Params(g.rt), 2);
    const std::array<std::string, 9> moved = {"4", "12", "", "", "", "", "last", "", ""};
    EXPECT_EQ(g.rt.interp.p, moved) << copy;
    EXPECT_EQ(g.rt.interp.word, "reg=");
    EXPECT_EQ(g.rt.interp.trace, "Exec: reg= ");
    EXPECT_TRUE(g.rt.interp.redispatch);
  }
}
