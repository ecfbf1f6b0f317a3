/*
 * Checks how a screen shows and hides its content panel and fades its background. Without
 * animation the end state is set before the call returns; with it, the start state is set at once
 * and routines do the rest over the following frames, in real time. The content's scale and active
 * flag and the background's alpha are what the tests read. The background fades between zero and
 * the alpha it had when the view was created, so that value has to be in place before the view
 * wakes.
 */
#include "framework/core/base_view.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"

namespace TessarinFramework::Core {
namespace {

// The simplest screen: BaseView as it stands.
class PlainView : public BaseView {};

// A screen with a background at alpha 0.6 and a content panel, stepped in frames of 1/32 s
// (exact in binary, so the waits end on predictable frames).
class BaseViewTest : public testing::Test {
 protected:
  static constexpr float kFrame = 1.f / 32.f;

  explicit BaseViewTest(bool withBackground = true) {
    world.EnsureProjectLive();
    Engine::GameObject& screen = world.CreateObject("Screen");
    contentObject = &world.CreateObject("Content", &screen);
    if (withBackground) {
      background = &world.CreateObject("Background", &screen).AddComponent<Engine::Ui::Image>();
      background->color = {0.1f, 0.2f, 0.3f, 0.6f};
    }
    // Authored values are in place before the component is created, as in a loaded scene.
    screen.SetActive(false);
    // Adding the component to an inactive object puts off its start until SetActive(true), so the
    // view first sees the background and content assigned here.
    view = &screen.AddComponent<PlainView>();
    view->background = background;
    view->content = contentObject;
    screen.SetActive(true);
  }
  void Seconds(float s) {
    // Rounds to whole frames: 0.125 s is 4 frames, 0.375 s is 12. The added half keeps a quotient
    // slightly below a whole number from losing a frame.
    for (int i = 0, n = static_cast<int>(s / kFrame + 0.5f); i < n; ++i) world.Step(kFrame);
  }
  float Scale() const { return contentObject->GetTransform().LocalScale().x; }
  bool ContentActive() const { return contentObject->IsActiveSelf(); }

  Engine::World world;
  Engine::GameObject* contentObject = nullptr;
  Engine::Ui::Image* background = nullptr;
  PlainView* view = nullptr;
};

TEST_F(BaseViewTest, TheRestingAlphaIsTakenWhenCreated) { EXPECT_FLOAT_EQ(view->DefaultAlpha(), 0.6f); }

TEST_F(BaseViewTest, AnUnanimatedShowOrHideIsCompleteInTheSameFrame) {
  struct Case {
    const char* name;
    bool show;
    bool animate;
    bool animateFlag;  // animateShow or animateHide
    bool active;
    float scale;
    float alpha;
  };
  const Case cases[] = {
      {"Show(false)", true, false, true, true, 1.f, 0.6f},
      {"Show(true) with animateShow off", true, true, false, true, 1.f, 0.6f},
      {"Hide(false)", false, false, true, false, 1.f, 0.f},
      {"Hide(false) with animateHide off", false, false, false, false, 1.f, 0.f},
      {"Hide(true) with animateHide off", false, true, false, false, 1.f, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the opposite state, so a call that did nothing would fail. The scale
    // starts at 1 and an instant hide leaves it there; it just deactivates the content.
    contentObject->SetActive(!c.show);
    contentObject->GetTransform().SetLocalScale(glm::vec3(1.f));
    background->SetAlpha(c.show ? 0.f : 0.6f);
    view->animateShow = view->animateHide = c.animateFlag;
    c.show ? view->Show(c.animate) : view->Hide(c.animate);
    EXPECT_EQ(ContentActive(), c.active);
    EXPECT_FLOAT_EQ(Scale(), c.scale);
    EXPECT_FLOAT_EQ(background->Alpha(), c.alpha);
    EXPECT_FLOAT_EQ(background->color.x, 0.1f) << "only the alpha changes";
  }
}

TEST_F(BaseViewTest, AnAnimatedShowGrowsFromNothingInShowTime) {
  view->Hide(false);
  view->Show();
  EXPECT_TRUE(ContentActive()) << "active when Show returns";
  EXPECT_EQ(Scale(), 0.f);
  EXPECT_EQ(background->Alpha(), 0.f);
  Seconds(0.125f);
  EXPECT_GT(Scale(), 0.3f);
  EXPECT_LT(Scale(), 1.f);
  EXPECT_GT(background->Alpha(), 0.f);
  EXPECT_LT(background->Alpha(), 0.6f);
  // 12 frames or 0.375 s after Show, the animation must be over and both values exactly at their
  // ends.
  Seconds(0.25f);
  EXPECT_FLOAT_EQ(Scale(), 1.f);
  EXPECT_FLOAT_EQ(background->Alpha(), 0.6f);

  // Shown already: an animated show starts from nothing all the same.
  view->Show();
  EXPECT_EQ(Scale(), 0.f);
  EXPECT_EQ(background->Alpha(), 0.f);
}

TEST_F(BaseViewTest, AnAnimatedHideOvershootsShrinksAndDeactivatesAfterFourTenths) {
  view->Show(false);
  background->SetAlpha(0.f);  // transparent already: the fade still starts from the resting alpha
  view->Hide();
  // The alpha was 0 before Hide, so 0.6 here shows that the fade does not start from the current
  // value.
  EXPECT_FLOAT_EQ(background->Alpha(), 0.6f);
  EXPECT_TRUE(ContentActive());
  Seconds(0.0625f);
  EXPECT_GT(Scale(), 1.f);
  Seconds(0.0625f);  // 0.125 s: the overshoot has ended at 1.2 and the shrink begun
  EXPECT_FLOAT_EQ(Scale(), BaseView::kHideOvershootScale);
  // The whole hide takes 0.4 s. Frame 12 falls just before that, at 0.375 s, with the content
  // small but still active; frame 14, at 0.4375 s, falls after it.
  Seconds(0.25f);  // 0.375 s
  EXPECT_TRUE(ContentActive());
  EXPECT_LT(Scale(), 0.2f);
  Seconds(0.0625f);  // 0.4375 s
  EXPECT_FALSE(ContentActive());
  EXPECT_EQ(Scale(), 0.f);
  EXPECT_EQ(background->Alpha(), 0.f);
}

TEST_F(BaseViewTest, AnimationsRunInRealTime) {
  // With game time stopped, a routine waiting on scaled time would never advance.
  world.GetTime().SetTimeScale(0.f);
  view->Hide(false);
  view->Show();
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(Scale(), 1.f);
  EXPECT_FLOAT_EQ(background->Alpha(), 0.6f);
  view->Hide();
  Seconds(0.5f);
  EXPECT_FALSE(ContentActive());
}

TEST_F(BaseViewTest, ValidationTakesTheChildNamedContent) {
  Engine::GameObject& other = world.CreateObject("Other");
  view->content = &other;
  view->ValidateEditedValues();
  EXPECT_TRUE(view->content.Is(contentObject));
  // With the child renamed, the lookup finds nothing, and an assigned value must not be
  // overwritten with null.
  contentObject->SetName("Panel");
  view->content = &other;
  view->ValidateEditedValues();
  EXPECT_TRUE(view->content.Is(&other)) << "without a child named Content the value stays";
}

class BaseViewWithoutBackgroundTest : public BaseViewTest {
 protected:
  // The test framework builds fixtures with their default constructor, so the variant without a
  // background needs a class of its own.
  BaseViewWithoutBackgroundTest() : BaseViewTest(false) {}
};

TEST_F(BaseViewWithoutBackgroundTest, OnlyTheContentIsShownAndHidden) {
  view->Hide(false);
  EXPECT_FALSE(ContentActive());
  view->Show();
  EXPECT_TRUE(ContentActive());
  Seconds(0.375f);
  EXPECT_FLOAT_EQ(Scale(), 1.f);
  view->Hide();
  Seconds(0.5f);
  EXPECT_FALSE(ContentActive());
  // A routine waiting for a background that is not there would still be counted here.
  EXPECT_EQ(world.Routines().RunningCount(), 0u) << "the background routines ended at once";
}

}  // namespace
}  // namespace TessarinFramework::Core
