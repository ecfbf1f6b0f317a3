/*
 * Checks the tween system by stepping a small UI world in quarter-second frames and reading back
 * alpha and scale. The durations make the results easy to work out: a linear tween of one second
 * covers a quarter of its way per frame. The tests follow a tween from its delay and start value
 * through easing and choice of clock to its end, be it completion, a kill or the loss of its
 * target. The last test checks the easing curves alone, without a world.
 */
#include "engine/tween/tweens.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_test_world.h"

namespace Engine {
namespace {

using Ui::Testing::UiTestWorld;

// An opaque image on a panel; frames of a quarter second.
struct TweenFixture : ::testing::Test {
  TweenFixture() {
    panel = &ui.Make("Panel", {0.5f, 0.5f}, {0, 0}, {100, 100});
    image = &panel->AddComponent<Ui::Image>();
    // The three colour channels differ and alpha starts at 1, the value the fades below start
    // from.
    image->color = {0.2f, 0.4f, 0.6f, 1.f};
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) ui.Frame(0.25f);
  }
  UiTestWorld ui;
  // Initialised from ui, so it must stay declared after it: members are built in the order of
  // declaration.
  Tweens& tweens = ui.world.System<Tweens>();
  GameObject* panel = nullptr;
  Ui::Image* image = nullptr;
};

// Each fade runs from 1 to 0 in one second, so alpha is one minus the eased progress. OutQuad at
// 0.25 gives 1 - 0.75 * 0.75 = 0.4375, leaving 0.5625. With a delay of 0.5, three frames reach
// 0.75 s, which is 0.25 s into the fade, so linear alpha is 0.75.
TEST_F(TweenFixture, FadeValuesOverTime) {
  struct Case {
    const char* name;
    Ease ease;
    float delay;
    int frames;
    float alpha;
  };
  const Case cases[] = {
      {"default OutQuad at 0.25", Ease::OutQuad, 0.f, 1, 1.f - 0.4375f},
      {"default OutQuad at 0.5", Ease::OutQuad, 0.f, 2, 0.25f},
      {"linear at 0.25", Ease::Linear, 0.f, 1, 0.75f},
      {"linear at the end", Ease::Linear, 0.f, 4, 0.f},
      {"linear past the end", Ease::Linear, 0.f, 6, 0.f},
      {"in-out at half time", Ease::InOutQuad, 0.f, 2, 0.5f},
      {"still in its delay", Ease::Linear, 0.5f, 2, 1.f},
      {"a quarter past its delay", Ease::Linear, 0.5f, 3, 0.75f},
  };
  for (const Case& c : cases) {
    image->SetAlpha(1.f);
    tweens.Fade(*image, 0.f, 1.f, {.delay = c.delay, .ease = c.ease});
    Frames(c.frames);
    EXPECT_NEAR(image->Alpha(), c.alpha, 1e-5f) << c.name;
    EXPECT_FLOAT_EQ(image->color.x, 0.2f) << c.name << ": the colour stays";
    // A case that stops in mid-fade would otherwise go on changing the image during the next one.
    tweens.KillAll();
  }
}

// The scale goes from 1 to 3 in one second: 1.5 after one frame, 2 after two. The group fades from
// 1 to 0.5 in half a second, so it ends on the second frame and only the scale is still active.
TEST_F(TweenFixture, ScaleAndCanvasGroupFade) {
  auto& group = panel->AddComponent<Ui::CanvasGroup>();
  tweens.Scale(panel->GetTransform(), glm::vec3(3.f), 1.f, {.ease = Ease::Linear});
  tweens.Fade(group, 0.5f, 0.5f, {.ease = Ease::Linear});
  Frames(1);
  EXPECT_NEAR(panel->GetTransform().LocalScale().y, 1.5f, 1e-5f);
  EXPECT_NEAR(group.alpha, 0.75f, 1e-5f);
  Frames(1);
  EXPECT_NEAR(panel->GetTransform().LocalScale().z, 2.f, 1e-5f);
  EXPECT_NEAR(group.alpha, 0.5f, 1e-5f);
  EXPECT_EQ(tweens.ActiveCount(), 1u);
}

TEST_F(TweenFixture, TheStartValueIsReadWhenTheDelayEnds) {
  tweens.Fade(*image, 0.f, 1.f, {.delay = 0.5f, .ease = Ease::Linear});
  Frames(1);
  image->SetAlpha(0.5f);
  Frames(2);  // 0.25 s past the delay
  // The fade starts from the 0.5 set during the delay, and a quarter of the way to 0 is 0.375. A
  // start value taken at creation would give 0.75.
  EXPECT_NEAR(image->Alpha(), 0.375f, 1e-5f);
}

// Tweens made during a frame's updates start moving with the next frame's time.
class FadesOnFirstFrame : public Component {
 public:
  // Must be set before the first frame, because OnFrame uses it without a check.
  Ui::Image* image = nullptr;

 protected:
  void OnFrame() override {
    // Without this flag each frame would add another fade on the same image.
    if (done_) return;
    done_ = true;
    GetWorld().System<Tweens>().Fade(*image, 0.f, 1.f, {.ease = Ease::Linear});
  }

 private:
  bool done_ = false;
};

// Had the tween used the time of the frame that made it, alpha would already be 0.75 after the
// first frame.
TEST_F(TweenFixture, ATweenStartsMovingInTheFrameAfterItWasMade) {
  panel->AddComponent<FadesOnFirstFrame>().image = image;
  Frames(1);
  EXPECT_FLOAT_EQ(image->Alpha(), 1.f);
  Frames(1);
  EXPECT_NEAR(image->Alpha(), 0.75f, 1e-5f);
}

TEST_F(TweenFixture, KillingStopsWithOrWithoutCompleting) {
  struct Case {
    const char* name;
    bool complete;
    float alpha;
    int callbacks;
  };
  const Case cases[] = {{"kill", false, 0.75f, 0}, {"kill and complete", true, 0.f, 1}};
  for (const Case& c : cases) {
    image->SetAlpha(1.f);
    int callbacks = 0;
    TweenHandle h = tweens.Fade(*image, 0.f, 1.f, {.ease = Ease::Linear, .onComplete = [&] { ++callbacks; }});
    Frames(1);
    tweens.Kill(h, c.complete);
    EXPECT_FALSE(tweens.IsActive(h)) << c.name;
    // Long enough for the fade to have finished had it lived, so an unchanged alpha shows that the
    // kill held.
    Frames(4);
    EXPECT_NEAR(image->Alpha(), c.alpha, 1e-5f) << c.name;
    EXPECT_EQ(callbacks, c.callbacks) << c.name;
    tweens.Kill(h, true);  // a dead handle is harmless
    EXPECT_EQ(callbacks, c.callbacks) << c.name;
  }
}

TEST_F(TweenFixture, KillingByTargetTouchesOnlyThatTarget) {
  GameObject& other = ui.Make("Other", {0.5f, 0.5f}, {0, 0}, {10, 10});
  auto& otherImage = other.AddComponent<Ui::Image>();
  tweens.Fade(*image, 0.f, 1.f);
  tweens.Fade(*image, 0.5f, 2.f);
  const TweenHandle scale = tweens.Scale(panel->GetTransform(), glm::vec3(0.f), 1.f);
  const TweenHandle otherFade = tweens.Fade(otherImage, 0.f, 1.f);
  // Two, because a second fade on the same image does not replace the first.
  EXPECT_EQ(tweens.KillTweensOf(*image), 2);
  EXPECT_TRUE(tweens.IsActive(scale));
  EXPECT_EQ(tweens.KillTweensOf(panel->GetTransform()), 1);
  EXPECT_TRUE(tweens.IsActive(otherFade));
  tweens.Fade(*image, 0.f, 1.f);
  tweens.Scale(panel->GetTransform(), glm::vec3(0.f), 1.f);
  // Takes the game object and so covers both its image and its transform; only the other panel's
  // fade is left.
  EXPECT_EQ(tweens.KillTweensOn(*panel), 2);
  EXPECT_EQ(tweens.ActiveCount(), 1u);
}

TEST_F(TweenFixture, ATweenOfADestroyedTargetDiesSilently) {
  int callbacks = 0;
  auto count = [&] { ++callbacks; };
  const TweenHandle fade = tweens.Fade(*image, 0.f, 1.f, {.onComplete = count});
  const TweenHandle scale = tweens.Scale(panel->GetTransform(), glm::vec3(2.f), 1.f, {.onComplete = count});
  Frames(1);
  ui.world.Destroy(*image);  // the component only: the transform's tween goes on
  Frames(1);
  EXPECT_FALSE(tweens.IsActive(fade));
  EXPECT_TRUE(tweens.IsActive(scale));
  ui.world.Destroy(*panel);
  // Six frames are 1.5 s, longer than the scale tween, so a completion still pending would have
  // fired by now.
  Frames(6);
  EXPECT_FALSE(tweens.IsActive(scale));
  EXPECT_EQ(tweens.ActiveCount(), 0u);
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(tweens.KillAll(true), 0);
  EXPECT_EQ(callbacks, 0);
}

// At time scale 0 the default clock stands still and the fade stays at 1. The real clock advances
// 0.5 s, taking the scale halfway from 1 to 2.
TEST_F(TweenFixture, RealTimeTweensIgnoreTheTimeScale) {
  ui.world.GetTime().SetTimeScale(0.f);
  tweens.Fade(*image, 0.f, 1.f, {.ease = Ease::Linear});
  tweens.Scale(panel->GetTransform(), glm::vec3(2.f), 1.f, {.ease = Ease::Linear, .clock = TweenClock::Real});
  Frames(2);
  EXPECT_FLOAT_EQ(image->Alpha(), 1.f);
  EXPECT_NEAR(panel->GetTransform().LocalScale().x, 1.5f, 1e-5f);
}

// The callback adds a tween while the system is finishing another, so its storage must bear
// growing at that point. The second tween starts from 1.2 and first moves in the next frame:
// halfway to 0 is 0.6, and one more frame ends it.
TEST_F(TweenFixture, ACompletionCanStartTheNextTween) {
  std::vector<float> scalesAtCompletion;
  tweens.Scale(panel->GetTransform(), glm::vec3(1.2f), 0.25f, {.onComplete = [&] {
                 scalesAtCompletion.push_back(panel->GetTransform().LocalScale().x);
                 tweens.Scale(panel->GetTransform(), glm::vec3(0.f), 0.5f,
                              {.ease = Ease::Linear, .onComplete = [&] {
                                 scalesAtCompletion.push_back(panel->GetTransform().LocalScale().x);
                               }});
               }});
  Frames(1);
  // Compared without tolerance: the target value must be set exactly, and before the callback
  // runs.
  EXPECT_EQ(scalesAtCompletion, (std::vector<float>{1.2f}));
  Frames(1);
  EXPECT_NEAR(panel->GetTransform().LocalScale().x, 0.6f, 1e-5f);
  Frames(1);
  EXPECT_EQ(scalesAtCompletion, (std::vector<float>{1.2f, 0.f}));
}

TEST(EaseTest, EveryCurveRunsFromZeroToOne) {
  const Ease all[] = {Ease::Linear,   Ease::InQuad,     Ease::OutQuad,   Ease::InOutQuad, Ease::InCubic,
                      Ease::OutCubic, Ease::InOutCubic, Ease::InOutSine, Ease::OutBack};
  for (Ease e : all) {
    EXPECT_NEAR(Evaluate(e, 0.f), 0.f, 1e-6f) << static_cast<int>(e);
    EXPECT_NEAR(Evaluate(e, 1.f), 1.f, 1e-6f) << static_cast<int>(e);
    EXPECT_NEAR(Evaluate(e, 2.f), 1.f, 1e-6f) << "clamped " << static_cast<int>(e);
  }
  EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
  // OutBack passes 1 before settling there, so Evaluate may limit its input but not its result,
  // and a tweened value can briefly overshoot its target.
  EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.f);
}

}  // namespace
}  // namespace Engine
