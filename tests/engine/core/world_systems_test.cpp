/*
 * Checks that a World survives its list of systems growing while a Frame pass walks it. In the
 * first Step, Maker's hook asks for five Late systems, which run later in that same pass; in the
 * second it asks again and gets the existing ones. The hooks log through one shared pointer, which
 * must be set before the first Step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"

namespace Engine {
namespace {

std::vector<std::string>* calls = nullptr;

template <int N>
struct Late : WorldSystem {
  explicit Late(World&) {}
  void Frame() override { calls->push_back("late" + std::to_string(N) + ".Frame"); }
};

// Makes many systems from inside its own hook, so the system list grows while it is walked.
struct Maker : WorldSystem {
  explicit Maker(World& w) : world(w) {}
  void Frame() override {
    calls->push_back("maker.Frame");
    world.System<Late<1>>();
    world.System<Late<2>>();
    world.System<Late<3>>();
    world.System<Late<4>>();
    world.System<Late<5>>();
  }
  World& world;
};

TEST(WorldSystems, AHookMayMakeNewSystemsAndTheyJoinTheSamePass) {
  std::vector<std::string> log;
  calls = &log;
  {
    World world;
    world.System<Maker>();
    world.Step(1.f / 60.f);
    world.Step(1.f / 60.f);
  }
  calls = nullptr;
  // Six entries per Step. Had the second Step made new systems, there would be more than twelve.
  const std::vector<std::string> expected = {"maker.Frame", "late1.Frame", "late2.Frame", "late3.Frame",
                                             "late4.Frame", "late5.Frame", "maker.Frame", "late1.Frame",
                                             "late2.Frame", "late3.Frame", "late4.Frame", "late5.Frame"};
  EXPECT_EQ(log, expected);
}

}  // namespace
}  // namespace Engine
