#include "game/cars/careful_bot.h"

#include <memory>

#include "engine/core/handle.h"
#include "engine/core/world.h"
#include "game/cars/drift_control.h"
#include "game/cars/player_control.h"
#include "game/cars/speed_control.h"
#include "game/track/arrow.h"
#include "game/track/arrow_enter.h"

namespace TessarinFramework::Game {

bool CarefulBotHolds(const PlayerControl& car, float& safeSpeed) {
  if (!car.speedControl) return true;
  const float speed = car.speedControl->Speed();
  const Track::ArrowEnter* zone = car.speedControl->CurrentArrowEnter();
  if (const Track::Arrow* arrow = zone ? zone->GetArrow() : nullptr) {
    safeSpeed = arrow->NonOverspeedSpeed();
    return speed < safeSpeed;
  }
  if (car.driftControl && car.driftControl->InTurn()) return speed < safeSpeed;
  return true;
}

Engine::Input::Feed MakeCarefulBotFeed(Engine::World& world) {
  auto safeSpeed = std::make_shared<float>(kCarefulBotDefaultSafeSpeed);
  // The car found last is kept while it exists and stays active: searching every object of
  // every scene each frame was a quarter of a headless race's time.
  auto found = std::make_shared<Engine::Weak<PlayerControl>>();
  return [&world, safeSpeed, found](Engine::Input& input) {
    const PlayerControl* car = found->Get();
    if (!car || !car->GetGameObject().IsActiveInHierarchy()) {
      *found = world.FindFirstActive<PlayerControl>();
      car = found->Get();
    }
    const bool hold = !car || CarefulBotHolds(*car, *safeSpeed);
    if (hold != input.PointerHeld()) input.PushPointer(hold, input.ScreenSize() * 0.5f);
  };
}

}  // namespace TessarinFramework::Game
