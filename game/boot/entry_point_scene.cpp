/*
 * Fills the scene it is given with two separate objects, creating the Context's object before the
 * one that boots the game.
 */
#include "game/boot/entry_point_scene.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/di/context.h"
#include "game/boot/entry_point.h"

namespace TessarinFramework::Game {

void BuildEntryPointScene(Engine::Scene& scene) {
  scene.CreateObject("SceneContext").AddComponent<Engine::Di::Context>();
  scene.CreateObject("EntryPoint").AddComponent<EntryPoint>();
}

}  // namespace TessarinFramework::Game
