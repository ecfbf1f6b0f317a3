/*
 * Drives a button through simulated pointer taps and counts the clicks its listeners receive. A
 * tap goes into the world's input, a frame lets the input system process it, and the hit test
 * decides which object lies under the pointer. The fixture's own listener feeds a shared counter,
 * so tests with several taps either reset it or expect a running total. Later tests change the
 * button, its listeners or its surroundings between those steps.
 */
#include "engine/ui/button.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/image.h"
#include "engine/ui/input_system.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_test_world.h"

namespace Engine::Ui {
namespace {

using Testing::UiTestWorld;

// A 200 x 100 button in the middle of the reference screen: x 440..640, y 910..1010.
struct ButtonFixture : ::testing::Test {
  ButtonFixture() {
    object = &ui.Make("Button", {0.5f, 0.5f}, {0, 0}, {200, 100});
    object->AddComponent<Image>();
    button = &object->AddComponent<Button>();
    button->onClick.Add([this] { ++clicks; });
  }
  UiTestWorld ui;
  GameObject* object = nullptr;
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(ButtonFixture, ATapClicksOnlyWhenPressedAndReleasedInside) {
  struct Case {
    const char* name;
    glm::vec2 down, up;
    int clicks;
  };
  // The button's minimum corner (440, 910) counts as inside. A drag that crosses the border in
  // either direction gives no click, because both the press and the release must land on the
  // button.
  const Case cases[] = {
      {"inside", {540, 960}, {540, 960}, 1},     {"inside, released elsewhere inside", {450, 920}, {630, 1000}, 1},
      {"outside", {100, 100}, {100, 100}, 0},    {"dragged out", {540, 960}, {700, 960}, 0},
      {"dragged in", {700, 960}, {540, 960}, 0}, {"on the edge", {440, 910}, {440, 910}, 1},
  };
  for (const Case& c : cases) {
    clicks = 0;
    ui.Tap(c.down, c.up);
    EXPECT_EQ(clicks, c.clicks) << c.name;
  }
}

TEST_F(ButtonFixture, HoldingDoesNotClickUntilRelease) {
  // Press and release are pushed separately so that frames can pass in between. The input system
  // remembers the pressed button during that time and forgets it once the release is processed.
  ui.world.GetInput().PushPointer(true, {540, 960});
  for (int i = 0; i < 5; ++i) ui.Frame();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(ui.world.System<InputSystem>().PressedButton(), button);
  ui.world.GetInput().PushPointer(false, {540, 960});
  ui.Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ui.world.System<InputSystem>().PressedButton(), nullptr);
}

TEST_F(ButtonFixture, IgnoredButtonsNeverClick) {
  struct Case {
    const char* name;
    // Each case breaks one condition and then undoes it. The undo matters because all cases share
    // one button, and a leftover fault would make the following cases pass for the wrong reason.
    std::function<void(ButtonFixture&)> spoil, restore;
    bool directClickIgnored = true;  // Click() from code is refused too
  };
  const std::vector<Case> cases = {
      {"not interactable", [](ButtonFixture& f) { f.button->interactable = false; },
       [](ButtonFixture& f) { f.button->interactable = true; }},
      {"component disabled", [](ButtonFixture& f) { f.button->SetEnabled(false); },
       [](ButtonFixture& f) { f.button->SetEnabled(true); }},
      {"object inactive", [](ButtonFixture& f) { f.object->SetActive(false); },
       [](ButtonFixture& f) { f.object->SetActive(true); }},
      {"canvas inactive", [](ButtonFixture& f) { f.ui.canvasObject.SetActive(false); },
       [](ButtonFixture& f) { f.ui.canvasObject.SetActive(true); }},
      {"group not interactable",
       [](ButtonFixture& f) { f.ui.canvasObject.AddComponent<CanvasGroup>().interactable = false; },
       [](ButtonFixture& f) { f.ui.world.Destroy(*f.ui.canvasObject.GetComponent<CanvasGroup>()); }},
      {"group not blocking raycasts",
       [](ButtonFixture& f) { f.object->AddComponent<CanvasGroup>().blocksRaycasts = false; },
       [](ButtonFixture& f) { f.ui.world.Destroy(*f.object->GetComponent<CanvasGroup>()); }, false},
  };
  for (const Case& c : cases) {
    clicks = 0;
    c.spoil(*this);
    ui.Tap({540, 960});
    EXPECT_EQ(clicks, 0) << c.name;
    // A group that does not block raycasts only hides the button from the pointer, so Click()
    // still counts 1 there. The other cases refuse both routes.
    button->Click();
    EXPECT_EQ(clicks, c.directClickIgnored ? 0 : 1) << c.name << " (from code)";
    // The direct call may have counted a click, so the counter starts again before the restored
    // button is tapped.
    clicks = 0;
    c.restore(*this);
    ui.Frame();
    ui.Tap({540, 960});
    EXPECT_EQ(clicks, 1) << c.name << " (restored)";
  }
}

TEST_F(ButtonFixture, ReleasingAfterTheButtonWasDisabledClicksNothing) {
  ui.world.GetInput().PushPointer(true, {540, 960});
  ui.Frame();
  // The press was accepted while the button was still interactable, so the state at the release
  // must be checked as well.
  button->interactable = false;
  ui.world.GetInput().PushPointer(false, {540, 960});
  ui.Frame();
  EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonFixture, TheTopmostButtonWinsAndPanelsShieldWhatIsBelow) {
  // A later sibling draws over an earlier one.
  GameObject& over = ui.Make("Over", {0.5f, 0.5f}, {50, 0}, {200, 100});
  // This rectangle spans x 490..690 and the fixture's button 440..640, so x 600 lies on both and x
  // 460 only on the lower one.
  over.AddComponent<Image>();
  int overClicks = 0;
  over.AddComponent<Button>().onClick.Add([&] { ++overClicks; });
  ui.Tap({600, 960});  // both rectangles
  EXPECT_EQ(overClicks, 1);
  EXPECT_EQ(clicks, 0);
  ui.Tap({460, 960});  // only the lower button
  EXPECT_EQ(clicks, 1);

  // A canvas with a higher sorting order lies over the first one, whatever the creation order.
  GameObject& topCanvas = ui.world.CreateObject("TopCanvas");
  topCanvas.AddComponent<Canvas>().sortingOrder = 5;
  GameObject& shield = ui.Make("Shield", {0.5f, 0.5f}, {0, 0}, {1080, 300}, &topCanvas);
  auto& shieldImage = shield.AddComponent<Image>();
  // The shield has no button of its own, yet it takes the hit, so the click total stays at 1.
  ui.Tap({460, 960});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(HitTest(ui.world, {460, 960}), &shield);

  // An image that is not a raycast target lets the tap through.
  shieldImage.raycastTarget = false;
  ui.Tap({460, 960});
  EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonFixture, ATapOnAChildGraphicReachesTheButton) {
  GameObject& label = ui.Make("Label", {0.5f, 0.5f}, {0, 0}, {100, 40}, object);
  // The label is the object that is hit, but it has no button. The click therefore has to find the
  // Button on its parent.
  label.AddComponent<Text>().raycastTarget = true;
  EXPECT_EQ(HitTest(ui.world, {540, 960}), &label);
  ui.Tap({540, 960});
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonFixture, ListenersChangedDuringAClick) {
  std::vector<std::string> calls;
  CallbackId second = 0;
  // Clearing drops the fixture's counting listener, so only the callbacks added here run.
  button->onClick.Clear();
  button->onClick.Add([&] {
    calls.push_back("first");
    // The id is captured by reference because it is assigned only after this listener has been
    // added. Removing that listener before its turn keeps it from running in the current click,
    // and a listener added now waits for the next one.
    button->onClick.Remove(second);
    button->onClick.Add([&] { calls.push_back("added"); });
  });
  second = button->onClick.Add([&] { calls.push_back("second"); });
  ui.Tap({540, 960});
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  calls.clear();
  ui.Tap({540, 960});
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST_F(ButtonFixture, AClickThatDestroysTheButtonIsSafe) {
  // The counting listener was added first, so it runs before this one destroys its own button in
  // the middle of the click. After that, object and button must not be used; the second tap only
  // shows that nothing is left to click.
  button->onClick.Add([this] { ui.world.Destroy(*object); });
  ui.Tap({540, 960});
  EXPECT_EQ(clicks, 1);
  ui.Tap({540, 960});
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace Engine::Ui
