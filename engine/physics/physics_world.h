#pragma once
// PhysicsWorld: the engine system that moves rigid bodies and reports what touches what.
//
// Sections: settings (gravity, ground, broad phase) / the step / registration.
//
// One physics step (PhysicsStep, run by the World after the components' OnPhysicsStep):
//   1. bodies read their transforms: kinematic bodies derive their velocity from the motion
//      since the last step; dynamic bodies moved by code are placed where code put them
//   2. dynamic bodies are integrated and pushed out of static and kinematic solids and the
//      ground plane (see contact_solver.h); their poses are written to the transforms
//   3. overlapping pairs are found (spatial hash over the bounds: cost grows with the number
//      of colliders on bodies, static colliders are hashed once and again only when moved)
//   4. changes since the last step are sent: first every pair that ended (in pair order),
//      then every pair that began
//
// Which pairs are reported:
//   - trigger pairs: a trigger collider and a non-trigger one, at least one of them on a
//     rigid body (kinematic or dynamic). Two triggers never report. TriggerEntered/TriggerLeft.
//   - collision pairs: two solid colliders, at least one on a dynamic (non-kinematic) body,
//     touching within a small contact offset. CollisionBegan/CollisionEnded.
//   - colliders of one body never report against each other; the ground plane never reports.
// Each notification goes to every component (enabled or not) of the collider's object and,
// when the collider's body sits on an ancestor, of the body's object too; first the side
// whose collider registered earlier, then the other side.
//
// Lifetime: a collider takes part only while registered (enabled, object active in hierarchy,
// not destroyed). When either collider of an overlapping pair is disabled, deactivated or
// destroyed, the pair is dropped silently: NEITHER side gets a leave or ended notification,
// and no further notification reaches it, not even later in the same dispatch. If both come
// back while still overlapping, the pair begins again with a new enter.
// Attached bodies are looked up when colliders or bodies register; re-parenting a collider
// under a different body takes effect when the collider is next enabled.
#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/transform.h"
#include "engine/core/world_system.h"
#include "engine/physics/contact_solver.h"
#include "engine/physics/shapes.h"
#include "engine/physics/spatial_hash.h"

namespace Engine {

class Collider;
class Rigidbody;

class PhysicsWorld : public WorldSystem {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Acceleration of bodies with gravity on, world units/s^2. = (0, -9.81, 0)
  const glm::vec3& Gravity() const { return gravity_; }
  void SetGravity(const glm::vec3& gravity) { gravity_ = gravity; }
  // The static ground plane dynamic bodies land on. = none
  const std::optional<GroundPlane>& Ground() const { return ground_; }
  void SetGroundPlane(const GroundPlane& ground) { ground_ = ground; }
  void ClearGroundPlane() { ground_.reset(); }
  // Edge length of a broad-phase cell; about the size of the common moving collider. = 4
  float CellSize() const { return staticGrid_.CellSize(); }
  void SetCellSize(float cellSize);
  // Solver tuning (iterations, slop, restitution threshold).
  SolverSettings& Solver() { return solver_; }
  // Distance within which solid colliders count as touching. = 0.01
  float ContactOffset() const { return contactOffset_; }
  void SetContactOffset(float offset) { contactOffset_ = std::max(0.f, offset); }

  // Registered colliders and bodies.
  size_t ColliderCount() const { return colliders_.size(); }
  size_t BodyCount() const { return bodies_.size(); }
  // Pairs that overlapped at the end of the last step (trigger and collision pairs).
  size_t PairCount() const { return previousPairs_.size(); }
  // True when the two colliders formed a reported pair at the end of the last step.
  bool AreTouching(const Collider& a, const Collider& b) const;

  // One physics step of dt seconds (see the top of this file).
  void PhysicsStep(float dt) override;
  // Forgets the object's colliders and bodies (normally gone already through OnDisabled).
  void ObjectDestroyed(GameObject& object) override;

  // Called by Collider and Rigidbody when they are enabled / disabled.
  void Register(Collider& collider);
  void Unregister(Collider& collider);
  void Register(Rigidbody& body);
  void Unregister(Rigidbody& body);

 private:
  struct ColliderEntry {
    Collider* collider = nullptr;
    uint32_t id = 0;
    Rigidbody* body = nullptr;  // the attached registered body, nullptr when static
    WorldShape shape;
    Aabb bounds;
    CellRange cells;
    bool oversized = false;       // touches too many cells: tested against everything instead
    bool hashed = false;          // static: in the static grid with these bounds
    bool kinematicSolid = false;  // this step: a solid collider on a kinematic body
    // What the shape of a static collider was computed from: its shape version and the pose
    // of its object and of every ancestor (cleared: compute it again).
    uint32_t shapeVersion = 0;
    PoseStamp pose;
  };
  enum class PairKind : uint8_t { Trigger, Collision };
  struct Pair {
    uint64_t key = 0;  // lower id in the high half
    PairKind kind = PairKind::Trigger;
    ShapeContact contact;        // collisions only: the normal points from the higher-id collider to the lower-id one
    glm::vec3 velocityLow{0.f};  // velocities at the contact point, lower-id side first
    glm::vec3 velocityHigh{0.f};
  };
  struct Event {
    bool began = false;
    Pair pair;
  };

  void ResolveBodies();
  Rigidbody* FindBody(const Collider& collider) const;
  void SyncBodies(float dt);
  void UpdateShape(ColliderEntry& entry);
  // True when a static collider's shape was computed from the pose and shape it has now.
  static bool ShapeIsCurrent(const ColliderEntry& entry);
  static void RememberPose(ColliderEntry& entry);
  void UpdateShapes();
  void BuildStaticGrid();
  // Solid colliders on kinematic bodies: the cars on the track. Two of them never make a pair,
  // so they have a grid of their own that only the other body colliders walk.
  void BuildKinematicSolidGrid();
  void BuildActiveBodyGrid();
  void SimulateDynamics(float dt);
  void GatherSolids(uint32_t bodySlot, const Aabb& sweep, std::vector<SolidShape>& out);
  void FindPairs();
  void TestPair(uint32_t slotA, uint32_t slotB);
  void Dispatch();
  void Notify(const Event& event);
  static glm::vec3 ApproachVelocity(const Rigidbody* body, const glm::vec3& point);
  bool IsLive(uint32_t id) const { return slotOfId_.count(id) != 0; }
  Collider* ColliderOf(uint32_t id) const;

  World& world_;
  glm::vec3 gravity_{0.f, -9.81f, 0.f};
  std::optional<GroundPlane> ground_;
  SolverSettings solver_;
  float contactOffset_ = 0.01f;

  std::vector<ColliderEntry> colliders_;  // registered colliders (swap-removed)
  std::unordered_map<uint32_t, uint32_t> slotOfId_;
  uint32_t nextId_ = 1;
  std::vector<Rigidbody*> bodies_;  // registered bodies (swap-removed)
  bool bodiesChanged_ = false;
  bool anyDynamicAwake_ = false;  // noted by SyncBodies: the dynamics have work this step

  SpatialHash staticGrid_;
  SpatialHash kinematicSolidGrid_;  // kinematic solids (before the dynamics, which do not move them)
  SpatialHash activeBodyGrid_;      // the other body colliders: dynamic ones and triggers (after the dynamics)
  bool staticGridDirty_ = true;
  std::vector<uint32_t> oversizedStatics_;
  std::vector<uint32_t> oversizedBodies_;                // kinematic solids, then (once built) the active ones
  std::vector<std::vector<uint32_t>> dynamicColliders_;  // per body slot, this step
  std::vector<uint32_t> visitStamp_;                     // per collider slot, for de-duplication
  uint32_t stampCounter_ = 0;

  std::vector<Pair> pairs_;
  std::vector<Pair> previousPairs_;
  std::vector<Event> events_;
};

}  // namespace Engine
