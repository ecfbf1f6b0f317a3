#include "game/ui/tap_to_continue_bot.h"

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/cars/player_control.h"
#include "game/controllers/collect_progress_controller.h"
#include "game/controllers/finish_controller.h"
#include "game/controllers/show_car_controller.h"
#include "game/daily/daily_race.h"
#include "game/views/car_building_launcher.h"
#include "game/views/collect_progress_view.h"
#include "game/views/ok_button_view.h"

namespace TessarinFramework::Game::UI {

namespace {

// Where the thumb rests while racing: low in the middle, clear of the screens' buttons' rows.
glm::vec2 ThumbPosition(const Engine::Input& input) { return input.ScreenSize() * glm::vec2(0.5f, 0.3f); }

std::optional<glm::vec2> ButtonCentre(const Engine::Ui::Button* button) {
  if (!button || !button->IsInteractable()) return std::nullopt;
  const auto* rect = button->GetGameObject().GetComponent<Engine::Ui::RectTransform>();
  if (!rect) return std::nullopt;
  return rect->ScreenRect().Center();
}

struct BotState {
  Engine::Input racingInput;        // the racing feed's own pointer
  double targetSince = -1.0;        // game time a tap target was first seen (-1: none)
  Engine::Weak<PlayerControl> car;  // the player's car found last
};

// True while the player's car races: no screen takes a tap then (the finish screen comes
// after the finish, the presentation screens come without a car), so the five searches of
// every object for a tap target, most of a headless race's time, are skipped.
bool Racing(Engine::World& world, BotState& state) {
  const PlayerControl* car = state.car.Get();
  if (!car || !car->GetGameObject().IsActiveInHierarchy()) {
    state.car = world.FindFirstActive<PlayerControl>();
    car = state.car.Get();
  }
  return car && car->IsActive();
}

}  // namespace

std::optional<glm::vec2> TapToContinueTarget(Engine::World& world) {
  const glm::vec2 centre = world.GetInput().ScreenSize() * 0.5f;
  // A daily race's finish goes on with its CONTINUE button.
  if (auto* daily = world.FindFirstActive<Daily::DailyRaceScreens>(); daily && daily->FinishShown())
    return daily->TapPointOf(daily->continueButton);
  if (auto* finish = world.FindFirstActive<Controllers::FinishController>(); finish && finish->AcceptsTap())
    return centre;
  // The progress screen is left only once its sequence has played out, so the bot never
  // cuts a reward's reveal short.
  if (auto* progress = world.FindFirstActive<Controllers::CollectProgressController>();
      progress && progress->AcceptsTap() && !progress->View()->IsSequenceRunning())
    return centre;
  if (auto* showcase = world.FindFirstActive<Controllers::ShowCarController>(); showcase && showcase->AcceptsTap())
    return centre;
  if (auto* view = world.FindFirstActive<Views::OkButtonView>(); view && view->IsActiveAndEnabled())
    if (auto at = ButtonCentre(view->okButton.Get())) return at;
  if (auto* launcher = world.FindFirstActive<Views::CarBuildingLauncher>(); launcher && launcher->IsWaiting())
    if (auto at = ButtonCentre(launcher->buildButton.Get())) return at;
  return std::nullopt;
}

Engine::Input::Feed MakeTapToContinueFeed(Engine::World& world, Engine::Input::Feed racing, float reactionSeconds) {
  auto state = std::make_shared<BotState>();
  state->racingInput.SetFeed(std::move(racing));
  return [&world, state, reactionSeconds](Engine::Input& input) {
    const double now = world.GetTime().TimeSinceStart();
    if (const std::optional<glm::vec2> target = Racing(world, *state) ? std::nullopt : TapToContinueTarget(world)) {
      if (state->targetSince < 0.0) state->targetSince = now;
      if (now - state->targetSince < reactionSeconds) return;  // still looking; the finger stays as it is
      if (input.PointerHeld()) {
        input.PushPointer(false, input.PointerPosition());  // lift first, so the tap is a fresh press
        return;
      }
      input.PushPointer(true, *target);
      input.PushPointer(false, *target);
      state->targetSince = now;  // a tap that missed is tried again after another look
      return;
    }
    state->targetSince = -1.0;
    state->racingInput.SetScreenSize(input.ScreenSize());
    state->racingInput.BeginFrame();
    const bool hold = state->racingInput.PointerHeld();
    if (hold != input.PointerHeld()) input.PushPointer(hold, ThumbPosition(input));
  };
}

}  // namespace TessarinFramework::Game::UI
