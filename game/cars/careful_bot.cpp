#include "game/cars/careful_bot.h"

#include "engine/core/world.h"
#include "game/cars/drift_control.h"
#include "game/cars/player_control.h"
#include "game/cars/speed_control.h"
#include "game/track/arrow.h"
#include "game/track/arrow_enter.h"

namespace TessarinFramework::Game {

bool CarefulBotHolds(const PlayerControl& car) {
  if (car.driftControl && car.driftControl->InTurn()) return false;
  if (!car.speedControl) return true;
  const Track::ArrowEnter* zone = car.speedControl->CurrentArrowEnter();
  const Track::Arrow* arrow = zone ? zone->GetArrow() : nullptr;
  return !arrow || car.speedControl->Speed() < arrow->NonOverspeedSpeed();
}

Engine::Input::Feed MakeCarefulBotFeed(Engine::World& world) {
  return [&world](Engine::Input& input) {
    const PlayerControl* car = world.FindFirstActive<PlayerControl>();
    const bool hold = !car || CarefulBotHolds(*car);
    if (hold != input.PointerHeld()) input.PushPointer(hold, input.ScreenSize() * 0.5f);
  };
}

}  // namespace TessarinFramework::Game
