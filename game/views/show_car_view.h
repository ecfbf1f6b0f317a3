#pragma once
// ShowCarView: the car showcase after the car-building scene: the finished car turning
// slowly (one degree per second of game time about its own up axis, so not at all while
// the game is paused) and the tap-to-continue hint.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace Engine {
class GameObject;
}

namespace TessarinFramework::Game::Views {

class ShowCarView : public Engine::Component {
 public:
  // Degrees the car turns per second of game time.
  static constexpr float kTurnDegreesPerSecond = 1.f;

  Engine::Weak<Engine::GameObject> tapToContinue;  // the tap-to-continue hint
  Engine::Weak<Engine::GameObject> carModel;       // the car shown turning

  // Activates or deactivates the hint.
  void VisibleTapToContinue(bool visible);

 protected:
  void OnFrame() override;
};

}  // namespace TessarinFramework::Game::Views
