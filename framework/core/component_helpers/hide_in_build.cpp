/*
 * The check runs in OnCreated alone, so changing hideInRelease afterwards neither hides nor
 * restores the object.
 */
#include "framework/core/component_helpers/hide_in_build.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace TessarinFramework::Game {

void HideInBuild::OnCreated() {
  if (hideInRelease && !GetWorld().IsDevelopmentBuild()) GetGameObject().SetActive(false);
}

}  // namespace TessarinFramework::Game
