#pragma once
// Follow: keeps its object at a fixed offset from a target, with per-axis freezing, a Y
// ratchet and per-axis clamping. Positions are world positions.
//
// Before its first frame update it captures Offset = (target, with frozen axes replaced by
// this object's own coordinates) - own position; every frame, after all frame updates, it
// puts the object at that point minus Offset (and minus the addition offset once one is
// set), clamps each axis (lower bound, then upper: with crossed bounds the upper one wins),
// then applies the Y ratchet (after clamping, so it can hold Y outside a bound). The move is
// immediate: no smoothing, no speed limit.
//
// Without a target it does nothing; a target given later is followed from its first frame
// with the offset captured then. The target is held weakly.
#include <glm/glm.hpp>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace Engine {
class Transform;
}

namespace TessarinFramework::Game {

class Follow : public Engine::Component {
 public:
  // Freeze Axis: a frozen axis keeps this object's own coordinate.
  bool freezeX = false, freezeY = false, freezeZ = false;
  bool freezeIncreaseY = false;  // Y may never rise above the Y set in the previous frame
  bool freezeDecreaseY = false;  // Y may never fall below the Y set in the previous frame
  bool clampMinX = false;
  float minX = 0.f;
  bool clampMaxX = false;
  float maxX = 0.f;
  bool clampMinY = false;
  float minY = 0.f;
  bool clampMaxY = false;
  float maxY = 0.f;
  bool clampMinZ = false;
  float minZ = 0.f;
  bool clampMaxZ = false;
  float maxZ = 0.f;

  // What is followed (nullptr = nothing).
  Engine::Transform* Target() const;
  void SetTarget(Engine::Transform* target);

  // Target position minus own position, captured before the first frame update.
  const glm::vec3& Offset() const { return offset_; }
  void SetOffset(const glm::vec3& offset) { offset_ = offset; }
  // An extra offset subtracted every frame from now on (nothing clears it).
  void SetAdditionOffest(const glm::vec3& offset) { additionOffset_ = offset; }
  const std::optional<glm::vec3>& AdditionOffset() const { return additionOffset_; }
  // The position set in the previous frame.
  const glm::vec3& PrevPosition() const { return prevPosition_; }

 protected:
  void OnBeforeFirstUpdate() override;
  void OnAfterFrame() override;

 private:
  // The target's position with frozen axes replaced by this object's own coordinates.
  glm::vec3 TrackedPoint(const Engine::Transform& target) const;
  void Capture(const Engine::Transform& target);

  Engine::Weak<Engine::GameObject> target_;
  glm::vec3 offset_{0.f};
  glm::vec3 prevPosition_{0.f};
  std::optional<glm::vec3> additionOffset_;
  bool captured_ = false;
};

}  // namespace TessarinFramework::Game
