#include "app/game_link.h"

#include "app/demo_scene.h"
#include "engine/core/world.h"

namespace Racer {

namespace {
void InstallBot(Engine::World& world, const std::string& bot) {
  if (bot != "hold") return;
  world.GetInput().SetFeed([](Engine::Input& input) {
    if (!input.PointerHeld()) input.PushPointer(true, input.ScreenSize() * 0.5f);
  });
}
}  // namespace

void InstallGameInto(Engine::World& world, const GameLaunch& launch) {
  world.Scenes().SetBuildList({kDemoSceneName});
  InstallBot(world, launch.options->bot);
}

void StartGameIn(Engine::World& world, const GameLaunch&) { world.Scenes().LoadNow(kDemoSceneName); }

std::vector<std::string> ValidateGameContent(const std::filesystem::path&) { return {}; }

bool IsContentError(const std::exception&) { return false; }

int RunGameWindow(Engine::World&, const GameLaunch&, const RunObserver&) { return 2; }

}  // namespace Racer
