#pragma once
// The presentation levels: scenes without a race that show the player something new.
//
//   "FirstCarScene"          the first car on a turntable (the model and colour of the car the
//                            player drives in the first race); OK goes on (FirstCarView/Controller)
//   "FirstTrackScene"        the first track seen from above; OK goes on (FirstTrackView/Controller)
//   "CreatorCharacterScene"  the car-building workshop: BUILD plays the assembly timeline
//                            (FakeBuildingCar), then the car showcase (ShowCarView/Controller)
//                            takes a tap to go on
// Each has its own main camera and light, and its Context with the view's installer. They
// are level scenes of the order list, so start-up must exclude them.
#include <glm/glm.hpp>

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

void BuildFirstCarScene(Engine::Scene& scene, const Engine::Model& car, glm::vec4 paint);
void BuildFirstTrackScene(Engine::Scene& scene);
void BuildCreatorCharacterScene(Engine::Scene& scene);

}  // namespace TessarinFramework::Game::Scenes
