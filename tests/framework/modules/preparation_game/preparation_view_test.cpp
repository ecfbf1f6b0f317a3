/*
 * Checks the number text used for percentages and the loading view that shows the pipeline's
 * status. The view lives in a scene of its own and listens on the project's signal bus, so the
 * tests fire status signals by hand and read the slider and the two texts. They also check the
 * initial display and that an unloaded view has left the bus.
 */
#include "framework/modules/preparation_game/preparation_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "framework/modules/preparation_game/number_format.h"
#include "framework/modules/preparation_game/pipeline_test_world.h"

namespace TessarinFramework::Modules::PreparationGame {
namespace {

TEST(NumberFormatTest, FixedPointWithGroupingAndHalfAwayFromZero) {
  struct Case {
    double value;
    int decimals;
    const char* expected;
  };
  // Halves round away from zero, so 12.5 gives 13 and -2.5 gives -3. A result that rounds to zero
  // loses its sign, as -0.001 with one decimal does, and a negative number of decimals counts as
  // zero decimals.
  const std::vector<Case> cases = {
      {0, 0, "0"},     {0, 2, "0.00"},     {33.333, 2, "33.33"}, {100.0 / 6.0, 2, "16.67"}, {200.0 / 3.0, 0, "67"},
      {12.5, 0, "13"}, {0.125, 2, "0.13"}, {100, 0, "100"},      {1234.5, 2, "1,234.50"},   {1234567, 0, "1,234,567"},
      {-2.5, 0, "-3"}, {-0.001, 1, "0.0"}, {40, -1, "40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " with " + std::to_string(c.decimals));
    EXPECT_EQ(FormatNumber(c.value, c.decimals), c.expected);
  }
}

// A loading screen in a scene of its own, as the game builds it, with the pipeline's bus.
struct ViewWorld {
  // The scene builder captures this to fill in the pointers below, so the object must stay where
  // it was built.
  explicit ViewWorld(int decimals) {
    world.AddScene("PreparationScene", [this, decimals](Engine::Scene& scene) {
      scene.CreateObject("SceneContext").AddComponent<Engine::Di::Context>();
      Engine::GameObject& root = scene.CreateObject("Canvas");
      Engine::GameObject& bar = scene.CreateObject("Slider", &root);
      auto& slider = bar.AddComponent<Engine::Ui::Slider>();
      auto& message = scene.CreateObject("Message", &root).AddComponent<Engine::Ui::Text>();
      auto& percent = scene.CreateObject("Percent", &root).AddComponent<Engine::Ui::Text>();
      // Filler text that the view has to clear; without it an empty message would prove nothing.
      message.text = "authored placeholder";
      auto& v = root.AddComponent<PreparationView>();
      v.progressSlider = &slider;
      v.messageStatusText = &message;
      v.percentProgressText = &percent;
      // Set after AddComponent, so the view must read it later than that for its first text to
      // have the right decimals.
      v.decimalsCount = decimals;
      view = &v;
      // The locals have the same names as the members, so this-> is needed to reach the members.
      this->slider = &slider;
      this->message = &message;
      this->percent = &percent;
    });
    world.LoadScene("PreparationScene");
  }
  Testing::PipelineTestWorld world;
  // These point into the loaded scene and do not own anything, so they must not be used once the
  // scene is unloaded.
  PreparationView* view = nullptr;
  Engine::Ui::Slider* slider = nullptr;
  Engine::Ui::Text* message = nullptr;
  Engine::Ui::Text* percent = nullptr;
};

TEST(PreparationViewTest, StartsEmptyWithZeroInTheConfiguredDecimals) {
  for (const auto& [decimals, text] : std::vector<std::pair<int, std::string>>{{0, "0%"}, {2, "0.00%"}}) {
    ViewWorld w(decimals);
    EXPECT_EQ(w.percent->text, text);
    EXPECT_EQ(w.message->text, "");
    EXPECT_FLOAT_EQ(w.slider->Value(), 0.0f);
  }
}

TEST(PreparationViewTest, ShowsEveryStatusIncludingErrors) {
  struct Case {
    int decimals;
    float percent;
    const char* message;
    bool error;
    const char* text;
  };
  // The slider takes a fraction and the text a rounded percentage: 200 / 3 gives about 0.667 on
  // the slider and "67%" with no decimals. The error row expects the same treatment as the others.
  const std::vector<Case> cases = {
      {0, 20.f, "UIScene", false, "20%"},
      {2, 100.f / 3.f, "Level", false, "33.33%"},
      {0, 200.f / 3.f, "ОШИБКА", true, "67%"},
      {2, 100.f, "", false, "100.00%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ViewWorld w(c.decimals);
    // The checks follow without a step, so the view must update inside Fire.
    w.world.Bus().Fire(PreparationStatusSignal(c.percent, c.message, c.percent == 100.f, c.error));
    EXPECT_FLOAT_EQ(w.slider->Value(), c.percent / 100.f);
    EXPECT_EQ(w.message->text, c.message);
    EXPECT_EQ(w.percent->text, c.text);
  }
}

TEST(PreparationViewTest, UnloadedScreenIsNoLongerCalled) {
  ViewWorld w(0);
  ASSERT_TRUE(w.world.UnloadScene("PreparationScene"));
  w.world.Step();
  // A subscription left behind would make the next Fire call into a destroyed view.
  EXPECT_EQ(w.world.Bus().SubscriberCount<PreparationStatusSignal>(), 0u);
  w.world.Bus().Fire(PreparationStatusSignal(50.f, "late", false, false));  // must not reach the gone view
}

}  // namespace
}  // namespace TessarinFramework::Modules::PreparationGame
