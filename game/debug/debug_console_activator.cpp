/*
 * Switches on the object it was given, just before its own first frame update, so SetTarget has to
 * be called earlier than that.
 */
#include "game/debug/debug_console_activator.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace TessarinFramework::Game {

void DebugConsoleActivator::SetTarget(Engine::GameObject* target) { target_ = target; }

void DebugConsoleActivator::OnBeforeFirstUpdate() {
  if (!GetWorld().IsDevelopmentBuild()) return;
  if (Engine::GameObject* target = target_.Get()) target->SetActive(true);
}

}  // namespace TessarinFramework::Game
