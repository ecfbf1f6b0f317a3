/*
 * Builds a scene with a single box that keeps turning about its y axis.
 */
#include "app/demo_scene.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace Racer {

namespace {
class Spinner : public Engine::Component {
 protected:
  void OnFrame() override {
    Engine::Transform& t = GetTransform();
    // Scaled by the frame's time, the turn is 90 a second at any frame rate: 1.5 at 1/60 s.
    t.SetLocalEulerAngles(t.LocalEulerAngles() + glm::vec3(0.f, 90.f * GetWorld().GetTime().DeltaTime(), 0.f));
  }
};
}  // namespace

void BuildDemoScene(Engine::Scene& scene) {
  Engine::GameObject& box = scene.CreateObject("Box");
  box.AddComponent<Spinner>();
}

}  // namespace Racer
