/*
 * Pairs a fixed list of labels with a list of function bodies by position and registers them as
 * actions of the debug console. When an action runs, it looks its targets up afresh in the loaded
 * scenes, inactive objects included in most cases, so no object pointer is kept from one press to
 * the next. The lookups share one walk over the scenes, which fixes what "first" means when
 * several objects match. The visibility toggles rely on flags held in the component, and the car
 * action copies console variables into the running race.
 */
#include "game/debug/debug_console_actions.h"

#include "engine/console/debug_console.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/storage/record_store.h"
#include "engine/storage/stored_settings.h"
#include "engine/vcam/virtual_camera.h"
#include "framework/core/component_helpers/fps_display.h"
#include "game/cars/player_control.h"
#include "game/cars/speed_control.h"
#include "game/content/settings_reader.h"
#include "game/debug/debug_console_variables.h"
#include "game/scenes/demo_scenes.h"
#include "game/track/turn.h"
#include "game/ui/remote_control.h"

namespace TessarinFramework::Game {

namespace {
constexpr const char* kDebugConsoleTag = "DebugConsole";
}  // namespace

// The list is built on the first call and the same one is returned afterwards. Its order is a
// contract with the bodies in OnBeforeFirstUpdate, so a label moved here has to move there too.
const std::vector<std::string>& DebugConsoleActions::Labels() {
  static const std::vector<std::string> labels = {
      "Use Camera #1",
      "Use Camera #2",
      "Use Camera #3",
      "Use Camera #4",
      "Use Camera #5",
      "Camera Follow to Enemy1",
      "Camera Follow to Enemy2",
      "Camera Follow to Player",
      "Load Scene with Demo Vibrations",
      "Load Scene with Demo Meta",
      "Show/Hide FPS counter",
      "Show/Hide HUD",
      "Show/Hide Remote Controller",
      "Set All Car Params",
      "Reset All Progress",
  };
  return labels;
}

void DebugConsoleActions::ForEachObjectInOrder(Engine::World& world,
                                               const std::function<void(Engine::GameObject&)>& visit) {
  // The whole-run scene goes in first and is skipped below should LoadedScenes list it as well, so
  // its objects are not visited twice. Both users of this walk only collect pointers and change
  // objects after it ends, which keeps the hierarchy still while it is being iterated.
  std::vector<Engine::Scene*> scenes{&world.Scenes().PersistentScene()};
  for (Engine::Scene* scene : world.Scenes().LoadedScenes())
    if (scene != scenes.front()) scenes.push_back(scene);
  for (Engine::Scene* scene : scenes)
    for (Engine::GameObject* root : scene->RootObjects())
      root->VisitSubtree(/*includeInactive=*/true, [&](Engine::GameObject& object) {
        visit(object);
        return true;
      });
}

std::vector<Engine::GameObject*> DebugConsoleActions::FindByName(Engine::World& world, const std::string& name) {
  std::vector<Engine::GameObject*> found;
  ForEachObjectInOrder(world, [&](Engine::GameObject& object) {
    if (object.Name() == name) found.push_back(&object);
  });
  return found;
}

void DebugConsoleActions::OnCreated() { GetGameObject().SetActive(false); }

void DebugConsoleActions::OnBeforeFirstUpdate() {
  Engine::Console::DebugConsole& console = GetWorld().System<Engine::Console::DebugConsole>();
  const auto& labels = Labels();
  // The bodies copy this lambda because they run after this function has returned. The search
  // therefore happens at each press and finds the cars of whichever scene is loaded then.
  const auto first = [this](const char* name) -> Engine::GameObject* {
    auto found = FindByName(GetWorld(), name);
    return found.empty() ? nullptr : found.front();
  };
  const std::vector<std::function<void()>> bodies = {
      [this] { UseCamera("Follow VCam"); },
      [this] { UseCamera("RTS VCam"); },
      [this] { UseCamera("Up VCam"); },
      [this] { UseCamera("RnR VCam"); },
      [this] { UseCamera("RnR v2 VCam"); },
      [this, first] { SwitchFollowTo(first(kEnemyCar1)); },
      [this, first] { SwitchFollowTo(first(kEnemyCar2)); },
      [this, first] {
        // A missing car and a car without the model child both end as a null target, which
        // SwitchFollowTo accepts.
        Engine::GameObject* player = first(kPlayerCar);
        Engine::Transform* model = player ? player->GetTransform().Find(kPlayerModel) : nullptr;
        SwitchFollowTo(model ? &model->GetGameObject() : nullptr);
      },
      [this] { LoadScene(Scenes::kDemoVibrationsScene); },
      [this] { LoadScene(Scenes::kDemoMetaScene); },
      [this] { ShowHideFPSCounter(); },
      [this] { ShowHideHUD(); },
      [this] { ShowHideRemoteController(); },
      [this] { SetAllCarParams(); },
      [this] { ResetAllProgress(); },
  };
  // The loop is bounded by the labels alone, so bodies needs at least as many entries; a label
  // added without a body would index past its end.
  for (size_t i = 0; i < labels.size(); ++i) console.RegisterAction(labels[i], bodies[i], this);
}

void DebugConsoleActions::HideConsole() { GetWorld().System<Engine::Console::DebugConsole>().Hide(); }

void DebugConsoleActions::UseCamera(const std::string& nameCamera) {
  // Switching everything off comes first, since the wanted camera is usually among these objects
  // and would be turned off again in the reverse order. Both searches include inactive objects, so
  // a camera disabled by an earlier press can still be found.
  for (Engine::VirtualCamera* camera : FindAllObjects<Engine::VirtualCamera>(GetWorld()))
    camera->GetGameObject().SetActive(false);
  for (Engine::GameObject* object : FindByName(GetWorld(), nameCamera)) object->SetActive(true);
  HideConsole();
}

void DebugConsoleActions::SwitchFollowTo(Engine::GameObject* target) {
  // Inactive cameras are retargeted too, so a later "Use Camera" keeps following the same target.
  // Without a target only the console is hidden.
  if (target)
    for (Engine::VirtualCamera* camera : FindAllObjects<Engine::VirtualCamera>(GetWorld()))
      camera->SetFollow(&target->GetTransform());
  HideConsole();
}

void DebugConsoleActions::LoadScene(const std::string& sceneName) {
  // This only starts the load; the console is hidden without waiting for it to finish.
  GetWorld().Scenes().LoadAsync(sceneName, Engine::LoadMode::Single);
  HideConsole();
}

void DebugConsoleActions::ShowHideFPSCounter() {
  auto displays = FindAllObjects<FPSDisplay>(GetWorld());
  // The flag flips only when a display exists, so a press without one does not put it out of step.
  if (!displays.empty()) {
    isVisibleFPSCounter = !isVisibleFPSCounter;
    displays.front()->GetGameObject().SetActive(isVisibleFPSCounter);
  }
  HideConsole();
}

void DebugConsoleActions::ShowHideHUD() {
  auto canvases = FindByName(GetWorld(), kHudCanvas);
  if (!canvases.empty()) {
    // From the initial true, the first press stores false and deactivates the canvas, and the
    // second activates it again. That works because FindByName also returns inactive objects.
    isVisibleHUD = !isVisibleHUD;
    canvases.front()->SetActive(isVisibleHUD);
  }
  HideConsole();
}

void DebugConsoleActions::ShowHideRemoteController() {
  auto remotes = FindAllObjects<UI::RemoteControl>(GetWorld());
  // The child is toggled, not the object that holds the RemoteControl. A missing component and a
  // missing child both give null and leave the flag alone.
  Engine::Transform* child =
      remotes.empty() ? nullptr : remotes.front()->GetTransform().Find(UI::RemoteControl::kRemoteControlChild);
  if (child) {
    isVisiblRemoteController = !isVisiblRemoteController;
    child->GetGameObject().SetActive(isVisiblRemoteController);
  }
  HideConsole();
}

void DebugConsoleActions::SetAllCarParams() {
  Engine::World& world = GetWorld();
  // Without an active player car nothing is applied, not even the turns' passage speed.
  PlayerControl* player = world.FindFirstActive<PlayerControl>();
  if (player) {
    // A copy: the record in the car settings is shared by every car of that id.
    Settings::Game::CarData data = player->GetCarData() ? player->GetCarData()->Clone() : Settings::Game::CarData{};
    // Logged before the console's values go in, so the log keeps the previous ones. Only the four
    // fields below are overwritten; the rest of the record travels on unchanged.
    world.GetLog().Info(kDebugConsoleTag, Settings::WriteRecord(data).dump());
    Engine::Console::DebugConsole& console = world.System<Engine::Console::DebugConsole>();
    data.startSpeed = DebugConsoleVariables::CarStartSpeed.Get(console);
    data.speed = DebugConsoleVariables::CarAccelerationSpeed.Get(console);
    data.maxSpeed = DebugConsoleVariables::CarMaxSpeed.Get(console);
    data.brakeSpeed = DebugConsoleVariables::CarBrakeSpeed.Get(console);
    // The car keeps the copy and re-initialises its speed control with its rates.
    player->UseCarData(data);
    // Init takes no maxSpeed; that value reaches the car only through UseCarData above.
    if (SpeedControl* speed = player->GetGameObject().GetComponent<SpeedControl>())
      speed->Init(data.startSpeed, data.speed, data.brakeSpeed);
    const float passageSpeed = DebugConsoleVariables::FailTurnSpeed.Get(console);
    for (Track::Turn* turn : FindAllObjects<Track::Turn>(world)) turn->SetPassageSpeed(passageSpeed);
  }
  HideConsole();
}

void DebugConsoleActions::ResetAllProgress() {
  // Settings and records are separate stores, so each is cleared by its own call. The quit is
  // requested last, after both deletions and the log line.
  GetWorld().Storage().DeleteAll();
  GetWorld().Records().DeleteAll();  // the best runs are progress too
  GetWorld().GetLog().Info(kDebugConsoleTag, "every stored key and record deleted; quitting");
  GetWorld().RequestQuit(0);
}

}  // namespace TessarinFramework::Game
