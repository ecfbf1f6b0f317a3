// The presentation levels: the first-car and first-track screens, the car-building scene and
// its showcase, loaded as levels of the order list by the level manager.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/animation/timeline_player.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/controllers/ok_button_controller.h"
#include "game/controllers/show_car_controller.h"
#include "game/scenes/presentation_scenes.h"
#include "game/screens/screens_test_world.h"
#include "game/views/car_building_launcher.h"
#include "game/views/fake_building_car.h"
#include "game/views/hud_view.h"
#include "game/views/ok_button_view.h"
#include "game/views/show_car_view.h"

namespace TessarinFramework::Game {
namespace {

using Testing::ScreenSettings;
using Testing::ScreensTestWorld;

// Level 1 is the presentation scene under test, level 2 an empty stand-in race.
struct PresentationLevel {
  // LoadLevel does not finish at once, so the world is stepped until the level is announced. That
  // first LevelLoadedSignal stays in the count, which is why tests wait for a count of 2 after
  // moving on.
  explicit PresentationLevel(const std::string& scene)
      : world({.settings = ScreenSettings({3}, {scene, "Level1Scene"}), .levelScenes = {scene, "Level1Scene"}}) {
    world.Levels().LoadLevel(1);
    EXPECT_TRUE(world.StepUntil([&] { return world.Signals().Count("LevelLoadedSignal") == 1; }));
  }
  // A real tap on a button: press on its middle in one frame, release in the next.
  void TapButton(Engine::Ui::Button& button) {
    // The middle is read from the button's current screen rectangle on each call, so the tap
    // follows the layout instead of a fixed point.
    const glm::vec2 at = button.GetGameObject().GetComponent<Engine::Ui::RectTransform>()->ScreenRect().Center();
    world.Tap(at.x, at.y);
    world.Step(2);
  }
  // Counts from the start of the world, not since the last call.
  int Count(const char* signal) { return world.Signals().Count(signal); }

  ScreensTestWorld world;
};

// Degrees a transform has turned about its up axis, -180..180.
float Yaw(const Engine::Transform& t) { return std::remainder(t.LocalEulerAngles().y, 360.f); }

// The view type is a parameter because the two OK screens have separate view classes. The button
// is dereferenced unchecked, so the view must be in the loaded scene with its okButton set.
template <class TView>
Engine::Ui::Button& OkButton(ScreensTestWorld& world) {
  return *world.Get<TView>().okButton;
}

TEST(OkScreensTest, TheScreenKeepsTheHudHiddenAndItsOkClickGoesToTheNextLevel) {
  // Each scene gets a world of its own, so the signal counts start again from zero.
  for (const char* scene : {Scenes::kFirstCarScene, Scenes::kFirstTrackScene}) {
    SCOPED_TRACE(scene);
    PresentationLevel level(scene);
    ScreensTestWorld& world = level.world;
    // The filtered names keep the order of firing, so this checks both the order and that each
    // signal came exactly once.
    EXPECT_EQ(world.Signals().NamesAmong({"CarBuildSignal", "LevelLoadedSignal"}),
              (std::vector<std::string>{"CarBuildSignal", "LevelLoadedSignal"}))
        << "the scene announces itself before its level is announced";
    EXPECT_FALSE(world.Object(Views::HUDView::kCanvasName).IsActiveSelf());

    // Going through std::string compares the characters, not two pointers.
    Engine::Ui::Button& ok = std::string(scene) == Scenes::kFirstCarScene ? OkButton<Views::FirstCarView>(world)
                                                                          : OkButton<Views::FirstTrackView>(world);
    world.Tap(10.f, world->GetInput().ScreenSize().y * 0.5f);  // a tap beside the button does nothing
    world.Step(2);
    EXPECT_EQ(level.Count("ContinueSignal"), 0);
    level.TapButton(ok);
    // ASSERT, because the signal looked up next is dereferenced.
    ASSERT_EQ(level.Count("ContinueSignal"), 1);
    const auto* fired = world.Signals().Last("ContinueSignal");
    EXPECT_EQ(fired->data["IsFinish"], false);
    EXPECT_EQ(fired->data["IsCollectProgress"], true);
    EXPECT_FALSE(world.Get<Views::CollectProgressView>().GetGameObject().IsActiveSelf());
    ASSERT_TRUE(world.StepUntil([&] { return level.Count("LevelLoadedSignal") == 2; }));
    // Level 2 is the scene called Level1Scene: the number is the place in the order list, where
    // the presentation scene comes first.
    EXPECT_EQ(world.Levels().LevelNumber(), 2);
    EXPECT_TRUE(world.IsLoaded("Level1Scene"));
    EXPECT_FALSE(world.IsLoaded(scene));
    EXPECT_TRUE(world.Object(Views::HUDView::kCanvasName).IsActiveSelf()) << "the race after it shows the HUD";
  }
}

TEST(OkScreensTest, AClickWhileTheViewIsDisabledDoesNothing) {
  PresentationLevel level(Scenes::kFirstCarScene);
  auto& view = level.world.Get<Views::FirstCarView>();
  view.SetEnabled(false);
  level.TapButton(*view.okButton);
  EXPECT_EQ(level.Count("ContinueSignal"), 0);
  view.SetEnabled(true);
  // Click skips the input and reaches the handlers at once, so no step is needed before counting.
  view.okButton->Click();
  EXPECT_EQ(level.Count("ContinueSignal"), 1);
  // Disabling and enabling the view must not subscribe the handler a second time, or one click
  // would continue twice.
  EXPECT_EQ(view.OnOkButtonClick.Count(), 1u) << "the controller's handler, once";
}

// Opens the car-building scene for each test. The helpers look their objects up on every call, so
// no reference is kept in the fixture across a level change.
class CarBuildingTest : public testing::Test {
 protected:
  Engine::TimelinePlayer& Timeline() { return *world.Get<FakeBuildingCar>().timeline; }
  Engine::GameObject& Showcase() { return world.Get<Views::ShowCarView>().GetGameObject(); }
  // Goes through a real tap, so two frames have already passed when it returns.
  void Build() { level.TapButton(*world.Get<Views::CarBuildingLauncher>().buildButton); }

  PresentationLevel level{Scenes::kCreatorCharacterScene};
  // Declared after level because it binds to that member's world.
  ScreensTestWorld& world = level.world;
};

TEST_F(CarBuildingTest, TheFirstFrameStopsTheTimelineWithoutAnnouncingTheCar) {
  EXPECT_EQ(world.Signals().NamesAmong({"CarBuildSignal", "LevelLoadedSignal"}),
            (std::vector<std::string>{"CarBuildSignal", "LevelLoadedSignal"}));
  // The timeline is stopped on loading, and that stop must not pass for a finished car.
  EXPECT_FALSE(Timeline().IsPlaying());
  EXPECT_EQ(level.Count("CarBuildedSignal"), 0);
  EXPECT_FALSE(Showcase().IsActiveSelf());
  for (Engine::Weak<Engine::Animator>& figure : world.Get<FakeBuildingCar>().bugAnimators)
    EXPECT_FALSE(figure->IsEnabled()) << "the figures stand still until the build starts";
  world.StepSeconds(10.f);
  EXPECT_EQ(level.Count("CarBuildedSignal"), 0) << "nothing happens until the build is started";
}

TEST_F(CarBuildingTest, EachLaterStopAnnouncesTheCarOnce) {
  Build();
  EXPECT_TRUE(Timeline().IsPlaying());
  for (Engine::Weak<Engine::Animator>& figure : world.Get<FakeBuildingCar>().bugAnimators)
    EXPECT_TRUE(figure->IsEnabled());
  // The extra tenth of a second carries the timeline past its end, so it stops by itself.
  world.StepSeconds(Scenes::kCarBuildingDuration + 0.1f);
  EXPECT_EQ(level.Count("CarBuildedSignal"), 1);
  EXPECT_FALSE(world.Get<FakeBuildingCar>().bug1hide->IsActiveSelf());
  EXPECT_TRUE(Showcase().IsActiveSelf());
  // Cutting the timeline short counts like running out: a stop while playing announces the car, at
  // once and without a frame in between.
  Timeline().Play();
  Timeline().Stop();
  EXPECT_EQ(level.Count("CarBuildedSignal"), 2);
  Timeline().Stop();  // not playing: no stop, no signal
  EXPECT_EQ(level.Count("CarBuildedSignal"), 2);
}

TEST_F(CarBuildingTest, TheCrewPutsTheModelTogetherWheelsFirstBodyLast) {
  Engine::Transform& car = world.Get<FakeBuildingCar>().carModel->GetTransform();
  // A part that is not found reads as inactive. The false checks below mean something because the
  // same names are found active later in the test.
  auto active = [&car](const char* part) {
    Engine::Transform* object = car.Find(part);
    return object && object->GetGameObject().IsActiveSelf();
  };
  EXPECT_TRUE(active("Chassis")) << "the frame stands there before the build";
  EXPECT_FALSE(active("WheelFL"));
  EXPECT_FALSE(active("Body"));
  Build();
  // The steps add up: the checks fall about 1.8, 3.4 and 3.9 seconds into the build.
  world.StepSeconds(1.8f);
  EXPECT_TRUE(active("WheelFL"));
  EXPECT_TRUE(active("WheelRL"));
  EXPECT_FALSE(active("WheelRR"));
  EXPECT_FALSE(active("Body"));
  world.StepSeconds(1.6f);
  EXPECT_TRUE(active("WheelRR"));
  // ASSERT, because the body is dereferenced below for its position.
  ASSERT_TRUE(active("Body"));
  world.StepSeconds(0.5f);
  EXPECT_EQ(car.Find("Body")->LocalPosition(), glm::vec3(0.f)) << "the body has come down onto its wheels";
}

TEST_F(CarBuildingTest, TheShowcaseTakesATapTwoSecondsAfterItAppears) {
  Build();
  world.StepSeconds(Scenes::kCarBuildingDuration + 0.1f);
  ASSERT_TRUE(Showcase().IsActiveSelf());
  auto& view = world.Get<Views::ShowCarView>();
  EXPECT_FALSE(view.tapToContinue->IsActiveSelf());
  // With the tenth of a second above, the early tap lands about 1.1 seconds after the showcase
  // appears, inside the two-second wait.
  world.StepSeconds(1.f);
  world.TapAndStep();  // too early: not taken, not remembered
  world.StepSeconds(1.5f);
  // The wait is over by now, about 2.6 seconds in, so a remembered early tap would have fired the
  // signal already.
  EXPECT_EQ(level.Count("ContinueSignal"), 0);
  EXPECT_TRUE(view.tapToContinue->IsActiveSelf());
  world.Tap();
  world.Step();  // the press: the level's scene is still there in this frame
  ASSERT_EQ(level.Count("ContinueSignal"), 1);
  EXPECT_EQ(world.Signals().Last("ContinueSignal")->data["IsCollectProgress"], true);
  EXPECT_FALSE(Showcase().IsActiveSelf());
  ASSERT_TRUE(world.StepUntil([&] { return level.Count("LevelLoadedSignal") == 2; }));
  EXPECT_EQ(world.Levels().LevelNumber(), 2);
}

TEST_F(CarBuildingTest, ALevelLoadResetsTheShowcase) {
  Build();
  // 2.2 seconds past the build outlasts the two-second wait, so there is a ready state to reset.
  world.StepSeconds(Scenes::kCarBuildingDuration + 2.2f);
  ASSERT_TRUE(world.Get<Controllers::ShowCarController>().CanContinue());
  // Only the signal is fired and no level is loaded, so the scene's objects are still there to be
  // checked.
  world.Fire(Signals::LevelLoadedSignal(1));
  EXPECT_FALSE(Showcase().IsActiveSelf());
  EXPECT_FALSE(world.Get<Views::ShowCarView>().tapToContinue->IsActiveSelf());
  EXPECT_FALSE(world.Get<Controllers::ShowCarController>().CanContinue());
}

TEST_F(CarBuildingTest, TheWorkshopCarTurnsFastAndTheShowcaseCarSlowlyInGameTime) {
  Engine::Transform& building = world.Get<FakeBuildingCar>().carModel->GetTransform();
  float before = Yaw(building);
  world.StepSeconds(1.f);
  // The difference is wrapped again because the car may cross 180: from -150 to 135 is 285, which
  // wraps to -75.
  EXPECT_NEAR(std::remainder(Yaw(building) - before, 360.f), -75.f, 0.5f);

  Build();
  world.StepSeconds(Scenes::kCarBuildingDuration + 0.1f);
  Engine::Transform& shown = world.Get<Views::ShowCarView>().carModel->GetTransform();
  struct Case {
    float timeScale;
    // Stepped time before scaling: 30 seconds at scale 0 turn the car by nothing.
    float seconds;
    float degrees;
  };
  // The showcase turns one degree per game second, so 5 seconds at scale 2 give 10. Expected turns
  // stay below 180, where wrapping would make the direction ambiguous.
  for (const Case c : {Case{1.f, 90.f, 90.f}, Case{0.f, 30.f, 0.f}, Case{2.f, 5.f, 10.f}}) {
    world->GetTime().SetTimeScale(c.timeScale);
    // Read anew for each case, since the car keeps the angle the previous one left it at.
    before = Yaw(shown);
    world.StepSeconds(c.seconds);
    EXPECT_NEAR(std::remainder(Yaw(shown) - before, 360.f), c.degrees, 0.2f) << "time scale " << c.timeScale;
  }
}

}  // namespace
}  // namespace TessarinFramework::Game
