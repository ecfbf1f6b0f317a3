/*
 * Integrates a scalar speed into a distance and places the object on its path from that distance.
 * Raise and Below change the speed, then OnFrame advances the distance, sets the pose and reports
 * the speed to the current arrow zone. Trigger events set and clear that zone.
 */
#include "game/cars/speed_control.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/path/track_path.h"
#include "engine/physics/collider.h"
#include "game/tag_consts.h"
#include "game/track/arrow_enter.h"

namespace TessarinFramework::Game {

namespace {
// Arrows blend softly towards the colour for the reported speed.
constexpr float kArrowSoftChangeTime = 0.5f;

// The frame's game time (the object's world, reached without the out-of-line lookup).
float FrameTime(const Engine::Component& component) {
  return component.GetGameObject().GetWorld().GetTime().DeltaTime();
}
}  // namespace

Track::ArrowEnter* SpeedControl::CurrentArrowEnter() const { return arrowEnter_.Get(); }

void SpeedControl::Init(float startSpeed, float accelerationSpeed, float breakSpeed) {
  startSpeed_ = startSpeed;
  accelerationSpeed_ = accelerationSpeed;
  breakSpeed_ = breakSpeed;
}

void SpeedControl::Raise(std::optional<float> speedClamp) {
  // A standing car jumps to the start speed and accelerates in the same call. With start speed 2,
  // acceleration 10 and a 0.02 s frame, the first call gives 2.2 and the second 2.4.
  if (!(speed_ > 0.f)) speed_ += startSpeed_;
  speed_ += accelerationSpeed_ * FrameTime(*this);
  // The inner max keeps the range valid for a negative bound, since std::clamp needs its low end
  // not above its high end. A car already faster than the bound drops to it at once.
  if (speedClamp) speed_ = std::clamp(speed_, 0.f, std::max(0.f, *speedClamp));
}

void SpeedControl::Below(std::optional<float> speedClamp) {
  const float braked = speed_ - breakSpeed_ * FrameTime(*this);
  speed_ = braked > 0.f ? braked : 0.f;
  // The bound acts as a floor, so a car slower than it is sped up by a braking call.
  if (speedClamp && speed_ < *speedClamp) speed_ = *speedClamp;
}

void SpeedControl::ResetControl() {
  speed_ = 0.f;
  UpdatePositionAndRotation();
}

void SpeedControl::UpdatePositionAndRotation() {
  const Engine::TrackPath* path = trackPath.Get();
  if (!path) return;
  glm::vec3 point;
  glm::quat rotation;
  path->Path().GetPoseAtDistance(moveProgress_, point, rotation, Engine::PathEndMode::Loop, &pathHint_);
  Engine::Transform& transform = GetGameObject().GetTransform();
  transform.SetPosition(point);
  transform.SetRotation(rotation);
}

void SpeedControl::OnPathChanged() {
  const Engine::TrackPath* path = trackPath.Get();
  if (!path) return;
  // The old distance may lie at another point of the new shape, so it is derived again from where
  // the car stands.
  moveProgress_ = path->GetClosestDistanceAlongPath(GetTransform().Position());
}

void SpeedControl::OnBeforeFirstUpdate() {
  if (Engine::TrackPath* path = trackPath.Get(); path && !subscribed_) {
    // Owned by this component: the path drops the handler once the car is gone.
    path->SubscribeChanged([this] { OnPathChanged(); }, this);
    subscribed_ = true;
  }
  UpdatePositionAndRotation();
}

void SpeedControl::OnFrame() {
  if (speed_ > 0.f) moveProgress_ += speed_ * FrameTime(*this);
  UpdatePositionAndRotation();
  if (Track::ArrowEnter* zone = arrowEnter_.Get()) zone->SetArrowStatus(speed_, true, kArrowSoftChangeTime);
}

void SpeedControl::OnTriggerEntered(Engine::Collider& other) {
  Engine::GameObject& volume = other.GetGameObject();
  if (volume.CompareTag(TagConsts::ARROW_ENTER)) {
    arrowEnter_ = volume.GetComponent<Track::ArrowEnter>();
  } else if (volume.CompareTag(TagConsts::ARROW_EXIT)) {
    // An exit with no current zone is ignored. The arrow gets speed 0 before the handle is
    // dropped, because OnFrame stops reporting to it afterwards.
    if (Track::ArrowEnter* zone = arrowEnter_.Get()) {
      zone->SetArrowStatus(0.f, true, kArrowSoftChangeTime);
      arrowEnter_.Reset();
    }
  }
}

}  // namespace TessarinFramework::Game
