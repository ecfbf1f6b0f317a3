#pragma once
// The presentation levels: scenes without a race that show the player something new.
//
//   "FirstCarScene"          the first car on a turntable (the model and colour of the car the
//                            player drives in the first race); OK goes on (FirstCarView/Controller)
//   "FirstTrackScene"        the first track seen from above, the first race's cars at its start;
//                            OK goes on (FirstTrackView/Controller)
//   "CreatorCharacterScene"  the car-building workshop: BUILD plays the assembly timeline
//                            (FakeBuildingCar), then the car showcase (ShowCarView/Controller)
//                            takes a tap to go on
// Each has its own main camera and light, and its Context with the view's installer. They
// are level scenes of the order list, so start-up must exclude them.
#include <glm/glm.hpp>
#include <vector>

namespace Engine {
class Scene;
struct Model;
}  // namespace Engine

namespace TessarinFramework::Game::Scenes {

inline constexpr const char* kFirstCarScene = "FirstCarScene";
inline constexpr const char* kFirstTrackScene = "FirstTrackScene";
inline constexpr const char* kCreatorCharacterScene = "CreatorCharacterScene";

// Seconds the car-building timeline plays.
inline constexpr float kCarBuildingDuration = 5.f;

// A car as a presentation shows it: its model and its body colour.
struct PresentedCar {
  const Engine::Model* model = nullptr;
  glm::vec4 paint{1.f};
};

void BuildFirstCarScene(Engine::Scene& scene, const PresentedCar& car);
// `cars`: the cars at the start line, the player's first (at most three are shown); `trees`:
// the tree models planted around it, in turn.
void BuildFirstTrackScene(Engine::Scene& scene, const std::vector<PresentedCar>& cars,
                          const std::vector<const Engine::Model*>& trees);
// `built`: the car the workshop assembles (its wheels, then its body) and the showcase shows.
void BuildCreatorCharacterScene(Engine::Scene& scene, const PresentedCar& built);

}  // namespace TessarinFramework::Game::Scenes
