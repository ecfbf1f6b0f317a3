/*
 * Exercises the debug console through a stepped test world: labelled actions, float variables,
 * presses scheduled by game time, the on-screen panel and the pointer gesture that opens it.
 * Actions record their labels in a list, so a test can compare what ran and in which order.
 * Scheduled presses, removal with an owner and the panel's rebuilding take effect as the world
 * steps, so those tests step before they look. A separate test covers the release build, where the
 * console accepts calls but does nothing.
 */
#include "engine/console/debug_console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/console/console_panel.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "support/test_world.h"

namespace {

using Engine::Console::DebugConsole;
using Engine::Console::FloatVariableSpec;
using Engine::Testing::TestWorld;

TestWorld::Options Build(bool development) {
  TestWorld::Options options;
  options.config.developmentBuild = development;
  return options;
}

class DebugConsoleTest : public ::testing::Test {
 protected:
  // world_ is declared before console_, which refers into it, so this initialisation order must
  // stay. The step means that game time is already slightly above zero when a test begins.
  DebugConsoleTest() : world_(Build(true)), console_(world_->System<DebugConsole>()) { world_.Step(); }
  // Registers an action that appends its label to pressed_.
  void Register(const std::string& label, Engine::Component* owner = nullptr) {
    // The label is captured by value, because the action outlives this call and the caller's
    // string.
    console_.RegisterAction(
        label, [this, label] { pressed_.push_back(label); }, owner);
  }
  std::vector<std::string> Labels() {
    std::vector<std::string> out;
    for (const auto& action : console_.Actions()) out.push_back(action.label);
    return out;
  }

  TestWorld world_;
  DebugConsole& console_;
  std::vector<std::string> pressed_;
};

TEST_F(DebugConsoleTest, ActionsKeepTheirOrderAndALabelRegisteredAgainKeepsItsPlace) {
  Register("Use Camera #1");
  Register("Use Camera #2");
  Register("Reset All Progress");
  // Registering a known label replaces the callback and keeps the position, so the old callback
  // must not run as well.
  console_.RegisterAction("Use Camera #2", [this] { pressed_.push_back("replaced"); });
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Use Camera #1", "Use Camera #2", "Reset All Progress"}));
  EXPECT_TRUE(console_.PressAction("Use Camera #2"));
  EXPECT_TRUE(console_.PressAction("Use Camera #1"));
  EXPECT_EQ(pressed_, (std::vector<std::string>{"replaced", "Use Camera #1"}));
}

TEST_F(DebugConsoleTest, AnUnknownLabelIsWarnedAboutWithTheKnownLabels) {
  Register("Show/Hide HUD");
  Register("Set All Car Params");
  EXPECT_FALSE(console_.PressAction("Show HUD"));
  // The warning lists the known labels in registration order, which helps with a near miss such as
  // this one.
  EXPECT_TRUE(world_.Logged("no action \"Show HUD\"; known actions: \"Show/Hide HUD\", \"Set All Car Params\""));
  EXPECT_TRUE(pressed_.empty());
}

TEST_F(DebugConsoleTest, AnActionGoesAwayWithItsOwner) {
  Engine::GameObject& owner = world_->CreateObject("Owner");
  auto& component = owner.AddComponent<Engine::Component>();
  Register("Owned", &component);
  Register("Free");
  world_->Destroy(owner);
  // Destruction is carried out during the step; after it, the action whose callback belonged to
  // the component must be gone.
  world_.Step();
  EXPECT_EQ(Labels(), std::vector<std::string>{"Free"});
  EXPECT_FALSE(console_.PressAction("Owned"));
  EXPECT_TRUE(pressed_.empty());
}

TEST_F(DebugConsoleTest, VariablesAreCreatedOnceWithTheirDefault) {
  // The spec holds a name and a default and creates nothing by itself; the first Get creates the
  // variable, which is why the lookup below still finds nothing.
  const FloatVariableSpec maxSpeed{"Car MaxSpeed", 30.f};
  EXPECT_EQ(console_.FindFloat("Car MaxSpeed"), nullptr);
  EXPECT_FLOAT_EQ(maxSpeed.Get(console_), 30.f);
  EXPECT_TRUE(console_.SetFloat("Car MaxSpeed", 42.f));
  EXPECT_FLOAT_EQ(maxSpeed.Get(console_), 42.f);
  // The variable exists, so the new default of 1 is ignored and the value set before is kept.
  EXPECT_FLOAT_EQ(console_.CreateFloat("Car MaxSpeed", 1.f).value, 42.f);  // not created again
  EXPECT_EQ(console_.Floats().size(), 1u);
  // Setting an unknown name fails instead of creating it, and the read after it returns the
  // caller's fallback.
  EXPECT_FALSE(console_.SetFloat("Missing", 1.f));
  EXPECT_FLOAT_EQ(console_.GetFloat("Missing", -1.f), -1.f);
}

TEST_F(DebugConsoleTest, ScheduledPressesRunOnceTheGameTimeReachesThem) {
  Register("A");
  Register("B");
  console_.SchedulePress("B", 1.0);
  console_.SchedulePress("A", 0.5);
  console_.SchedulePress("A", 1.0);  // same time as B, scheduled later: runs after it
  // The times are chosen around the due times: still below 0.5 s here, then past 0.5 s, then past
  // 1 s. Small steps add up inexactly, so no check sits right on a due time.
  world_.StepSeconds(0.45f);
  EXPECT_TRUE(pressed_.empty());
  world_.StepSeconds(0.1f);
  EXPECT_EQ(pressed_, std::vector<std::string>{"A"});
  world_.StepSeconds(0.5f);
  // A at 0.5 s, then B and A at 1 s. Due time decides first and scheduling order breaks the tie,
  // although B was scheduled before the early A.
  EXPECT_EQ(pressed_, (std::vector<std::string>{"A", "B", "A"}));
  EXPECT_EQ(console_.PendingPresses(), 0u);
}

// A press that falls due while no action exists is kept rather than dropped, since games may
// register their actions late. Once something is registered, an unknown label gets its warning,
// and with nothing registered the wait ends after a while. In all three cases the queue must be
// empty at the end.
TEST_F(DebugConsoleTest, ScheduledPressesWaitForTheFirstActionsThenWarnAboutUnknownLabels) {
  struct Case {
    const char* name;
    double registerAt;  // < 0: never
    std::string label;
    std::vector<std::string> expectPressed;
    bool expectWarning;
  };
  const std::vector<Case> cases = {
      {"registered after the press fell due", 0.3, "A", {"A"}, false},
      {"unknown among registered actions", 0.3, "Nope", {}, true},
      {"nothing ever registered: warned after the grace period", -1.0, "A", {}, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    TestWorld world(Build(true));
    DebugConsole& console = world->System<DebugConsole>();
    std::vector<std::string> pressed;
    console.SchedulePress(test.label, 0.1);
    bool registered = false;
    // Long enough for the last case, in which the press is due at 0.1 s and the warning comes
    // after the wait has run out.
    for (int frame = 0; frame < 60 * 7; ++frame) {
      // Registration happens inside the loop, about 0.2 s after the press fell due, so that the
      // press has to wait over several frames.
      if (!registered && test.registerAt >= 0 && world->GetTime().TimeSinceStart() >= test.registerAt) {
        console.RegisterAction("A", [&] { pressed.push_back("A"); });
        registered = true;
      }
      world.Step();
    }
    EXPECT_EQ(pressed, test.expectPressed);
    EXPECT_EQ(world.Logged("no action \"" + test.label + "\""), test.expectWarning);
    EXPECT_EQ(console.PendingPresses(), 0u);
  }
}

TEST(DebugConsoleRelease, DoesNotExistInAReleaseBuild) {
  TestWorld world(Build(false));
  // The system can still be fetched in a release build, so calling code needs no build check; its
  // calls just have no effect.
  DebugConsole& console = world->System<DebugConsole>();
  bool ran = false;
  console.RegisterAction("A", [&] { ran = true; });
  EXPECT_TRUE(console.Actions().empty());
  EXPECT_FALSE(console.PressAction("A"));
  console.SchedulePress("A", 0.0);
  EXPECT_EQ(console.PendingPresses(), 0u);
  // A lower bound, so that further calls may log the same message without breaking the test.
  EXPECT_GE(world.CountLogged("exists only in development builds"), 2);
  console.ToggleVisible();
  EXPECT_FALSE(console.IsVisible());
  // The step gives a panel or a scheduled press the chance to appear or run, so the two checks
  // below mean something.
  world.Step();
  EXPECT_EQ(world->FindObjectByName(Engine::Console::ConsolePanel::kRootName), nullptr);
  EXPECT_FALSE(ran);
}

TEST_F(DebugConsoleTest, ThePanelListsActionsAsButtonsAndVariablesWithStepButtons) {
  Register("Use Camera #1");
  Register("Show/Hide HUD");
  console_.CreateFloat("FailTurn Speed", 30.f);
  console_.ToggleVisible();
  ASSERT_TRUE(console_.IsVisible());
  Engine::Console::ConsolePanel& panel = console_.Panel();
  Engine::GameObject* root = world_->FindObjectByName(Engine::Console::ConsolePanel::kRootName);
  ASSERT_NE(root, nullptr);
  // The panel belongs to the persistent scene, so it does not depend on the scene that was loaded
  // when it opened.
  EXPECT_EQ(&root->GetScene(), &world_->Scenes().PersistentScene());

  ASSERT_NE(panel.ActionButton("Show/Hide HUD"), nullptr);
  panel.ActionButton("Show/Hide HUD")->Click();
  EXPECT_EQ(pressed_, std::vector<std::string>{"Show/Hide HUD"});

  ASSERT_NE(panel.StepButton("FailTurn Speed", +1), nullptr);
  panel.StepButton("FailTurn Speed", +1)->Click();
  panel.StepButton("FailTurn Speed", +1)->Click();
  panel.StepButton("FailTurn Speed", -1)->Click();
  // Two steps up and one down from 30 make 31, so a step is 1 here; the label shows the value with
  // two decimals.
  EXPECT_FLOAT_EQ(console_.GetFloat("FailTurn Speed"), 31.f);
  Engine::GameObject* value = world_->FindObjectByName("Value FailTurn Speed");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->GetComponent<Engine::Ui::Text>()->text, "31.00");

  // An action registered while the panel shows appears at the next frame.
  Register("Late");
  world_.Step();
  ASSERT_NE(panel.ActionButton("Late"), nullptr);

  panel.CloseButton()->Click();
  EXPECT_FALSE(console_.IsVisible());
  // The console reports itself hidden at once, but the panel's objects are gone only after a step.
  world_.Step();
  EXPECT_EQ(world_->FindObjectByName(Engine::Console::ConsolePanel::kRootName), nullptr);
}

// The press has to start in the corner, stay there and last 2 s, so the cases try 1.8 s and 2.1 s
// on either side of the limit. With 5 s, a gesture that fired again every 2 s would toggle at 2
// and 4 s and leave the console hidden. Fractions count from the bottom left, so y = 0.95 is near
// the top.
TEST(DebugConsoleGesture, APressHeldTwoSecondsInTheTopLeftCornerTogglesOnce) {
  struct Case {
    const char* name;
    glm::vec2 pressAt;  // fraction of the screen, origin bottom left
    glm::vec2 moveTo;   // where the pointer is after the first frame
    float holdSeconds;
    bool expectVisible;
  };
  const std::vector<Case> cases = {
      {"held in the corner", {0.05f, 0.95f}, {0.05f, 0.95f}, 2.1f, true},
      {"held long: still one toggle", {0.05f, 0.95f}, {0.05f, 0.95f}, 5.f, true},
      {"released too early", {0.05f, 0.95f}, {0.05f, 0.95f}, 1.8f, false},
      {"held in the middle", {0.5f, 0.5f}, {0.5f, 0.5f}, 2.5f, false},
      {"held in the bottom-left corner", {0.05f, 0.05f}, {0.05f, 0.05f}, 2.5f, false},
      {"dragged out of the corner", {0.05f, 0.95f}, {0.5f, 0.5f}, 2.5f, false},
      {"dragged into the corner", {0.5f, 0.5f}, {0.05f, 0.95f}, 2.5f, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    TestWorld world(Build(true));
    DebugConsole& console = world->System<DebugConsole>();
    const glm::vec2 screen = world->GetInput().ScreenSize();
    world.Press(test.pressAt.x * screen.x, test.pressAt.y * screen.y);
    // This step lets the press be seen at its starting point before the pointer moves; without it,
    // the dragged cases would look like plain holds.
    world.Step();
    world->GetInput().MovePointer(test.moveTo * screen);
    world.StepSeconds(test.holdSeconds);
    world.Release();
    world.Step();
    EXPECT_EQ(console.IsVisible(), test.expectVisible);
  }
}

TEST(ScheduleConsolePresses, SchedulesEveryPairInOrder) {
  TestWorld world(Build(true));
  std::vector<std::string> pressed;
  DebugConsole& console = world->System<DebugConsole>();
  for (const char* label : {"Show/Hide FPS counter", "Reset All Progress"})
    console.RegisterAction(label, [&pressed, label] { pressed.push_back(label); });
  // The pairs are listed with the later one first, so the expected order shows that the times
  // decide and not the position in the list.
  Engine::Console::ScheduleConsolePresses(world.GetWorld(),
                                          {{"Reset All Progress", 0.2}, {"Show/Hide FPS counter", 0.1}});
  world.StepSeconds(0.5f);
  EXPECT_EQ(pressed, (std::vector<std::string>{"Show/Hide FPS counter", "Reset All Progress"}));
}

}  // namespace
