#include "game/views/show_car_view.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace TessarinFramework::Game::Views {

void ShowCarView::VisibleTapToContinue(bool visible) {
  if (Engine::GameObject* hint = tapToContinue.Get()) hint->SetActive(visible);
}

void ShowCarView::OnFrame() {
  Engine::GameObject* car = carModel.Get();
  if (!car) return;
  Engine::Transform& transform = car->GetTransform();
  const float degrees = kTurnDegreesPerSecond * GetWorld().GetTime().DeltaTime();
  // About its own up axis: the turn is applied on the local side of the rotation.
  transform.SetLocalRotation(transform.LocalRotation() *
                             glm::angleAxis(glm::radians(degrees), glm::vec3(0.f, 1.f, 0.f)));
}

}  // namespace TessarinFramework::Game::Views
