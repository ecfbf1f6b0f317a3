#pragma once
// The garage's parts of the screens: the GARAGE button (bottom left of a screen's safe area,
// below its tap hint), the paint line of the finish screen, and the garage panel over the
// screens.
//
// Objects made:
//   "<screen>/GarageButton"   GarageButton: a rounded button with the label "GARAGE"
//   "<screen>/PaintLine"      the finish screen's paint news; PaintLineController at the root
//                             fills it at each finished race (inactive until every reward is
//                             collected)
//   "GarageCanvas"            canvas above the reward screen with the GaragePanel; its
//                             "GaragePanel" child (inactive) holds the box, one card per car
//                             ("Car<n>") and "GarageClose"
#include <string>

#include "engine/core/component.h"
#include "engine/di/container.h"
#include "engine/di/signal_bus.h"
#include "engine/di/signal_connection.h"
#include "game/garage/garage_cars.h"

namespace Engine {
class GameObject;
class Scene;
namespace Ui {
class Text;
}
}  // namespace Engine

namespace TessarinFramework::Game::Signals {
class LevelCompletedSignal;
}

namespace TessarinFramework::Game::Scenes {
struct RewardsFile;
}

namespace TessarinFramework::Game::Garage {

// The sorting order of the garage's canvas: above the finish (20) and reward (30) screens,
// below the game overlay (50).
inline constexpr int kGarageSortingOrder = 40;

// Counts each finished race towards the next paint and says on the finish screen what it
// brought: a new paint, or how many races the next one is away.
class PaintLineController : public Engine::Component {
 public:
  Engine::Ui::Text* line = nullptr;  // on the finish screen

  // Injected.
  void Constructor(Engine::Di::SignalBus& signalBus);
  void LevelCompletedSignalHandler(const Signals::LevelCompletedSignal& signal);

  // The line for the stored count of `cars`, given whether the race just finished earned a paint.
  static std::string LineText(const Engine::StoredSettings& storage, const std::vector<GarageCar>& cars, bool earned);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  Engine::Di::SignalBus* signalBus_ = nullptr;
  Engine::Di::SignalConnections connections_;
};

// The GARAGE button on a screen's root.
Engine::GameObject& MakeGarageButton(Engine::Scene& scene, Engine::GameObject& screenRoot);
// The paint line on the finish screen's root, and its controller.
// (its cars are the garage panel's).
void MakePaintLine(Engine::Scene& scene, Engine::GameObject& finishRoot);
// The garage panel of the rewards' cars.
void BuildGaragePanel(Engine::Scene& scene, const Scenes::RewardsFile& rewards);

}  // namespace TessarinFramework::Game::Garage
