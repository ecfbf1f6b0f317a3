#pragma once
// Collision: what a component learns when its object starts or stops touching another solid.
#include <glm/glm.hpp>

namespace Engine {

class Collider;
class GameObject;
class Rigidbody;

// One side's view of a contact between two non-trigger colliders. The pointers stay valid
// for the duration of the notification only (keep a Weak to hold on to the other side).
struct Collision {
  Collider* other = nullptr;          // the other collider
  Rigidbody* otherBody = nullptr;     // its rigid body, nullptr for a static collider
  GameObject* otherObject = nullptr;  // the other collider's object
  glm::vec3 point{0.f};               // a contact point in world space
  glm::vec3 normal{0.f, 1.f, 0.f};    // unit normal pointing from the other collider towards this side
  glm::vec3 relativeVelocity{0.f};    // this side's velocity minus the other's at the point (units/s)
};

}  // namespace Engine
