#pragma once
// CarBuildingLauncher: the car-building scene's own start: its BUILD button plays the
// building timeline again (FakeBuildingCar stopped it after the first frame) and sets the
// figures moving; the button then goes away. This is the scene's authored content that
// FakeBuildingCar leaves open.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/callback_list.h"

namespace Engine {
class TimelinePlayer;
namespace Ui {
class Button;
}
}  // namespace Engine

namespace TessarinFramework::Game {
class FakeBuildingCar;
}

namespace TessarinFramework::Game::Views {

class CarBuildingLauncher : public Engine::Component {
 public:
  Engine::Weak<Engine::Ui::Button> buildButton;   // starts the building
  Engine::Weak<Engine::TimelinePlayer> timeline;  // the building sequence
  Engine::Weak<FakeBuildingCar> fakeBuildingCar;  // the scene's driver

  // Plays the timeline, starts the figures and hides the button (what a click does).
  void Launch();
  // The button is there to be clicked.
  bool IsWaiting() const;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  Engine::CallbackId listener_ = 0;
};

}  // namespace TessarinFramework::Game::Views
