#pragma once
// SpeedControl: moves a car along its track path. A car does not steer: it has a scalar
// speed and a distance travelled along its path, and every frame its object is placed at
// the path's point and orientation at that distance (looping round the closed path).
//
// The car controller and the drivers change the speed only through Raise and Below, each
// with an optional bound; the reset after a failure sets it to 0. It moves the car in the
// frame's move phase, after the controllers' drive phase, so with the speed decided this frame. While a car is inside
// an arrow zone before a turn, this component reports the car's speed to the zone's arrow.
#include <optional>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/path/sampled_path.h"

namespace Engine {
class TrackPath;
}
namespace TessarinFramework::Game::Track {
class ArrowEnter;
}

namespace TessarinFramework::Game {

class SpeedControl : public Engine::Component {
 public:
  static constexpr Engine::FramePhase kFramePhase = Engine::FramePhase::Move;

  // Authored: the path this car drives along (required; lives in the car's scene).
  Engine::Weak<Engine::TrackPath> trackPath;

  // Current speed in path distance units per second; never negative. Starts at 0.
  float Speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }
  // Distance travelled since the start; not wrapped (it grows lap after lap). Starts at 0.
  float MoveProgress() const { return moveProgress_; }
  void SetMoveProgress(float progress) { moveProgress_ = progress; }

  // Stores the rates: the speed given to a standing car, the acceleration and the braking.
  void Init(float startSpeed, float accelerationSpeed, float breakSpeed);
  // Accelerates for one frame; with a bound the speed is then clamped to [0, bound].
  void Raise(std::optional<float> speedClamp = std::nullopt);
  // Brakes for one frame (not below 0); with a bound the speed is then lifted to at least it.
  void Below(std::optional<float> speedClamp = std::nullopt);
  // Speed 0, and the car placed on its path at once.
  void ResetControl();
  // Places the object at MoveProgress on the path (looping past its length).
  void UpdatePositionAndRotation();
  // The path changed: MoveProgress becomes the distance of the path point nearest the car.
  void OnPathChanged();

  float StartSpeed() const { return startSpeed_; }
  float AccelerationSpeed() const { return accelerationSpeed_; }
  float BreakSpeed() const { return breakSpeed_; }
  // The arrow zone the car is in, or nullptr.
  Track::ArrowEnter* CurrentArrowEnter() const;

 protected:
  void OnBeforeFirstUpdate() override;
  void OnFrame() override;
  void OnTriggerEntered(Engine::Collider& other) override;

 private:
  float speed_ = 0.f;
  float moveProgress_ = 0.f;
  Engine::SampledPath::Hint pathHint_;  // where the last placement landed on the path
  float startSpeed_ = 0.f;
  float accelerationSpeed_ = 0.f;
  float breakSpeed_ = 0.f;
  Engine::Weak<Track::ArrowEnter> arrowEnter_;
  bool subscribed_ = false;
};

}  // namespace TessarinFramework::Game
