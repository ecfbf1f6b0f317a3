/*
 * Places the object relative to a followed one once all frame updates are done. The offset is
 * captured a single time, before the first update or in the first later frame that has a target,
 * and that capture overwrites an offset set earlier. Switching targets afterwards keeps the
 * offset.
 */
#include "game/camera/follow.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace TessarinFramework::Game {

Engine::Transform* Follow::Target() const { return target_ ? &target_->GetTransform() : nullptr; }

void Follow::SetTarget(Engine::Transform* target) { target_ = target ? &target->GetGameObject() : nullptr; }

glm::vec3 Follow::TrackedPoint(const Engine::Transform& target) const {
  const glm::vec3 own = GetTransform().Position();
  const glm::vec3 followed = target.Position();
  return {freezeX ? own.x : followed.x, freezeY ? own.y : followed.y, freezeZ ? own.z : followed.z};
}

void Follow::Capture(const Engine::Transform& target) {
  offset_ = TrackedPoint(target) - GetTransform().Position();
  // On an unfrozen axis this is the object's own position, so the Y ratchet starts where it
  // stands: target y 5 and own y 2 give offset 3 and previous y 2.
  prevPosition_ = target.Position() - offset_;
  captured_ = true;
}

void Follow::OnBeforeFirstUpdate() {
  if (const Engine::Transform* target = Target()) Capture(*target);
}

void Follow::OnAfterFrame() {
  const Engine::Transform* target = Target();
  if (!target) return;
  if (!captured_) Capture(*target);
  glm::vec3 p = TrackedPoint(*target) - offset_;
  if (additionOffset_) p -= *additionOffset_;
  const bool clampMin[3] = {clampMinX, clampMinY, clampMinZ};
  const bool clampMax[3] = {clampMaxX, clampMaxY, clampMaxZ};
  const float lower[3] = {minX, minY, minZ};
  const float upper[3] = {maxX, maxY, maxZ};
  for (int axis = 0; axis < 3; ++axis) {
    if (clampMin[axis] && p[axis] < lower[axis]) p[axis] = lower[axis];
    if (clampMax[axis] && p[axis] > upper[axis]) p[axis] = upper[axis];
  }
  // With both flags set, Y stays at its previous value.
  if (freezeIncreaseY && p.y > prevPosition_.y) {
    p.y = prevPosition_.y;
  } else if (freezeDecreaseY && p.y < prevPosition_.y) {
    p.y = prevPosition_.y;
  }
  GetTransform().SetPosition(p);
  prevPosition_ = p;
}

}  // namespace TessarinFramework::Game
