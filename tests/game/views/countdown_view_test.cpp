/*
 * Fires race signals at a countdown view in a bare world and checks the text, opacity and scale
 * that result, frame by frame. The fixture puts its own signal bus into the project container,
 * builds the view with its label and runs one frame before a test begins. A test then fires a
 * signal and steps the world, since the display is checked after a frame has run.
 */
#include "game/views/countdown_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/di/container.h"
#include "engine/di/signal_bus.h"
#include "engine/ui/text.h"
#include "game/signals/level_loading_signal.h"
#include "game/signals/race_countdown_signal.h"
#include "game/signals/race_start_signal.h"
#include "game/signals/signal_trace_data.h"

namespace TessarinFramework::Game::Views {
namespace {

struct Countdown : testing::Test {
  Countdown() {
    bus->DeclareSignal<Signals::RaceCountdownSignal>();
    bus->DeclareSignal<Signals::RaceStartSignal>();
    bus->DeclareSignal<Signals::LevelLoadingSignal>();
    // The bus is declared and bound before the project goes live and the view is added, so it is
    // in place by the view's first frame. The label is likewise assigned before that frame.
    world.ProjectContainer().BindInstance<Engine::Di::SignalBus>(bus);
    world.EnsureProjectLive();
    Engine::GameObject& root = world.CreateObject("Countdown");
    view = &root.AddComponent<CountdownView>();
    label = &world.CreateObject("Text", &root).AddComponent<Engine::Ui::Text>();
    view->label = label;
    world.Step(kFrame);
  }
  // Steps the world by whole frames for about that long.
  void Wait(float seconds) {
    // Adding a half rounds to the nearest frame: 0.45 seconds is 27 frames, and a quotient of
    // 26.99 would otherwise be cut to 26.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) world.Step(kFrame);
  }
  float Scale() const { return view->GetTransform().LocalScale().x; }

  static constexpr float kFrame = 1.f / 60.f;
  Engine::World world;
  std::shared_ptr<Engine::Di::SignalBus> bus = std::make_shared<Engine::Di::SignalBus>();
  CountdownView* view = nullptr;
  Engine::Ui::Text* label = nullptr;
};

TEST_F(Countdown, EachStepPopsInThenFadesBeforeTheNext) {
  EXPECT_EQ(label->Alpha(), 0.f) << "nothing shows before the countdown";
  // A round lasts 1 + 24 + 27 + 9 = 61 frames, about one second. The checks fall after the first
  // frame, at about 0.42 seconds when the number has settled, and at about 0.87 seconds during the
  // fade.
  for (float value : {3.f, 2.f, 1.f}) {
    SCOPED_TRACE(value);
    bus->Fire(Signals::RaceCountdownSignal(value));
    world.Step(kFrame);
    EXPECT_EQ(label->text, std::to_string(static_cast<int>(value)));
    EXPECT_GT(Scale(), 1.3f) << "it starts large";
    EXPECT_LT(label->Alpha(), 0.5f) << "and faint";
    Wait(0.4f);
    EXPECT_FLOAT_EQ(Scale(), 1.f);
    EXPECT_FLOAT_EQ(label->Alpha(), 1.f);
    Wait(0.45f);
    EXPECT_LT(label->Alpha(), 0.6f) << "fading before the next step";
    Wait(0.15f);
  }
}

TEST_F(Countdown, GoIsGoneASecondAfterTheStart) {
  bus->Fire(Signals::RaceCountdownSignal(0.f));
  world.Step(kFrame);
  EXPECT_EQ(view->Shown(), "") << "a countdown of 0 shows nothing of its own";
  bus->Fire(Signals::RaceStartSignal{});
  Wait(0.5f);
  EXPECT_EQ(label->text, "GO!");
  EXPECT_FLOAT_EQ(label->Alpha(), 1.f);
  // Together with the first wait this makes 30 + 33 = 63 frames, or 1.05 seconds, just past the
  // second.
  Wait(0.55f);
  EXPECT_EQ(view->Shown(), "");
  EXPECT_EQ(label->Alpha(), 0.f);
}

TEST_F(Countdown, ALevelLoadingHidesWhatShows) {
  bus->Fire(Signals::RaceCountdownSignal(2.f));
  // At 0.3 seconds the number is still on show, so the single frame after the loading signal must
  // clear it at once, without a fade.
  Wait(0.3f);
  bus->Fire(Signals::LevelLoadingSignal(4));
  world.Step(kFrame);
  EXPECT_EQ(view->Shown(), "");
  EXPECT_EQ(label->Alpha(), 0.f);
}

}  // namespace
}  // namespace TessarinFramework::Game::Views
