/*
 * Ties Launch to the button's click for as long as the component is enabled. Launch skips
 * whichever of its three targets is gone, so a scene may leave one unset.
 */
#include "game/views/car_building_launcher.h"

#include "engine/animation/timeline_player.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "game/views/fake_building_car.h"

namespace TessarinFramework::Game::Views {

void CarBuildingLauncher::OnEnabled() {
  // A listener already held is not added again, which would launch twice per click.
  if (Engine::Ui::Button* button = buildButton.Get(); button && !listener_)
    listener_ = button->onClick.Add([this] { Launch(); });
}

void CarBuildingLauncher::OnDisabled() {
  if (Engine::Ui::Button* button = buildButton.Get()) button->onClick.Remove(listener_);
  // Back to 0, so that the next OnEnabled registers again.
  listener_ = 0;
}

void CarBuildingLauncher::Launch() {
  if (Engine::Ui::Button* button = buildButton.Get()) button->GetGameObject().SetActive(false);
  if (Engine::TimelinePlayer* player = timeline.Get()) player->Play();
  if (FakeBuildingCar* driver = fakeBuildingCar.Get()) driver->StartBuild();
}

bool CarBuildingLauncher::IsWaiting() const {
  const Engine::Ui::Button* button = buildButton.Get();
  return button && button->IsInteractable();
}

}  // namespace TessarinFramework::Game::Views
