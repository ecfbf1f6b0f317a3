// What every overlay over the screens relies on: its claim takes the presses on its controls
// (every press while it takes them all), a tap is a press and a release on one control, the
// game sees none of its presses, and a press an overlay asked first took is never the other's.
#include "game/ui/tap_overlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/tap_feedback.h"
#include "game/scenes/screen_widgets.h"
#include "support/test_world.h"

namespace TessarinFramework::Game::UI {
namespace {

using namespace Scenes::Widgets;

// Two controls side by side; it writes down what it was told.
class TestOverlay : public TapOverlay {
 public:
  explicit TestOverlay(int order) : TapOverlay(order) {}

  Engine::GameObject* left = nullptr;
  Engine::GameObject* right = nullptr;
  bool everyPress = false;
  std::vector<std::string> told;

 protected:
  Engine::GameObject* ControlAt(glm::vec2 p) const override {
    for (Engine::GameObject* control : {left, right})
      if (HitsControl(control, p)) return control;
    return nullptr;
  }
  bool TakesEveryPress() const override { return everyPress; }
  void Tapped(Engine::GameObject& control) override { told.push_back(control.Name()); }
  void TappedBeside(glm::vec2) override { told.push_back("beside"); }
};

class Upper : public TestOverlay {
 public:
  Upper() : TestOverlay(50) {}
};
class Lower : public TestOverlay {
 public:
  Lower() : TestOverlay(35) {}
};

// Both overlays' controls stand at the same places, the upper's drawn over the lower's.
struct Overlays {
  Overlays() {
    world.AddScene("Overlays", [this](Engine::Scene& scene) {
      Engine::GameObject& canvas = scene.CreateObject("Canvas");
      MakeCanvas(canvas, 50);
      upper = &canvas.AddComponent<Upper>();
      lower = &scene.CreateObject("LowerHolder").AddComponent<Lower>();
      for (TestOverlay* overlay : {static_cast<TestOverlay*>(upper), static_cast<TestOverlay*>(lower)}) {
        overlay->left = &MakeRect(scene, canvas, "Left", {0.25f, 0.5f}, {0.f, 0.f}, {300.f, 300.f});
        overlay->right = &MakeRect(scene, canvas, "Right", {0.75f, 0.5f}, {0.f, 0.f}, {300.f, 300.f});
      }
      scene.GetWorld().System<Engine::Ui::TapFeedback>().onTap.Add([this] { ++feedback; });
    });
    world.LoadScene("Overlays");
  }
  glm::vec2 At(const Engine::GameObject* control) const { return *upper->TapPointOf(control); }
  void Tap(glm::vec2 down, glm::vec2 up) {
    world.Press(down.x, down.y);
    world.Step();
    wentDown = wentDown || world->GetInput().PointerWentDown();
    world->GetInput().PushPointer(false, up);
    world.Step();
    wentUp = wentUp || world->GetInput().PointerWentUp();
  }

  Engine::Testing::TestWorld world;
  Upper* upper = nullptr;
  Lower* lower = nullptr;
  int feedback = 0;
  bool wentDown = false, wentUp = false;  // the game saw a press or a release
};

TEST(TapOverlayTest, ATapIsAPressAndAReleaseOnOneControlAndTheGameSeesNeither) {
  Overlays o;
  o.lower->SetEnabled(false);
  o.Tap(o.At(o.upper->left), o.At(o.upper->left));
  EXPECT_EQ(o.upper->told, (std::vector<std::string>{"Left"}));
  EXPECT_EQ(o.feedback, 1) << "a tap gives the feedback every button gives";
  o.Tap(o.At(o.upper->left), o.At(o.upper->right));
  EXPECT_EQ(o.upper->told.size(), 1u) << "a press that slides to another control taps neither";
  EXPECT_EQ(o.feedback, 1);
  EXPECT_FALSE(o.wentDown || o.wentUp) << "the game saw a press the overlay took";
}

TEST(TapOverlayTest, BesideTheControlsAPressIsTheGamesUnlessTheOverlayTakesEveryPress) {
  Overlays o;
  o.lower->SetEnabled(false);
  const glm::vec2 corner{5.f, 5.f};
  o.Tap(corner, corner);
  EXPECT_TRUE(o.upper->told.empty());
  EXPECT_TRUE(o.wentDown && o.wentUp) << "a press on no control is the game's";

  o.wentDown = o.wentUp = false;
  o.upper->everyPress = true;
  o.Tap(corner, corner);
  EXPECT_EQ(o.upper->told, (std::vector<std::string>{"beside"}));
  EXPECT_EQ(o.feedback, 0) << "a tap beside is no button's tap";
  EXPECT_FALSE(o.wentDown || o.wentUp);
  o.Tap(o.At(o.upper->left), corner);
  EXPECT_EQ(o.upper->told.size(), 1u) << "a press begun on a control and let go beside it is no tap beside";
}

TEST(TapOverlayTest, APressTheUpperOverlayTookIsNeverTheLowerOnes) {
  Overlays o;
  o.Tap(o.At(o.lower->left), o.At(o.lower->left));
  EXPECT_EQ(o.upper->told, (std::vector<std::string>{"Left"}));
  EXPECT_TRUE(o.lower->told.empty()) << "the lower overlay acted on a press the upper one took";
  // Both taking every press (an open panel over a screen of its own): a tap beside is the upper's.
  o.upper->everyPress = o.lower->everyPress = true;
  o.Tap({5.f, 5.f}, {5.f, 5.f});
  EXPECT_EQ(o.upper->told, (std::vector<std::string>{"Left", "beside"}));
  EXPECT_TRUE(o.lower->told.empty()) << "the lower overlay took the upper one's tap beside";
  o.upper->everyPress = o.lower->everyPress = false;

  // Once the upper overlay stands aside (disabled), its controls take nothing and the lower's do.
  o.upper->SetEnabled(false);
  o.Tap(o.At(o.lower->right), o.At(o.lower->right));
  EXPECT_EQ(o.lower->told, (std::vector<std::string>{"Right"}));
  EXPECT_EQ(o.upper->told.size(), 2u);
  EXPECT_EQ(o.feedback, 2);
}

}  // namespace
}  // namespace TessarinFramework::Game::UI
