/*
 * Keeps tables of the enabled colliders and rigid bodies, advances the dynamic bodies one step at
 * a time and tells components which collider pairs began or ceased to touch. A step reads body
 * poses from the transforms, refreshes world shapes and hashes them into grids; the solver then
 * moves each awake dynamic body against nearby solids, and the grids yield the touching pairs.
 * Comparing those with the previous step's pairs gives the notifications. Tables and grids refer
 * to colliders by slot, which changes when another collider unregisters; pairs use ids, which stay
 * fixed for a whole registration.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/type_name.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"

namespace Engine {

namespace {

// Bounds touching more cells than this are kept out of the grids and tested against all.
constexpr int64_t kOversizedCells = 2048;

// Puts the smaller id in the high half, so both argument orders give one key: ids 7 and 3 become 3
// in the high half and 7 in the low. Dispatch and Notify take the ids back out by the same layout.
uint64_t PairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(a) << 32) | b;
}

// The one cell in which a pair found by both grids' walks is accepted, so that it is tested once.
bool IsFirstCommonCell(const glm::ivec3& cell, const CellRange& a, const CellRange& b) {
  // With a covering x cells 2 to 5 and b covering 4 to 9, both walks share cells 4 and 5, but only
  // 4 is the larger of the two minimums and passes.
  return cell == glm::max(a.min, b.min);
}

bool SameBounds(const Aabb& a, const Aabb& b) { return a.min == b.min && a.max == b.max; }

// Angular velocity in world axes that turns from into to within dt, taken from the axis and angle
// of the rotation between them. A quarter turn in 0.02 s gives about 1.571 / 0.02 = 78.5 radians
// per second.
glm::vec3 SpinBetween(const glm::quat& from, const glm::quat& to, float dt) {
  glm::quat delta = to * glm::conjugate(from);
  // A quaternion and its negative are the same rotation; a non-negative w picks the shorter way
  // round, at most half a turn.
  if (delta.w < 0.f) delta = -delta;
  const float sinHalf = glm::length(glm::vec3(delta.x, delta.y, delta.z));
  // With almost no turn the axis is undefined, and the division below would blow up.
  if (sinHalf < 1e-7f) return glm::vec3(0.f);
  const float angle = 2.f * std::atan2(sinHalf, delta.w);
  return glm::vec3(delta.x, delta.y, delta.z) / sinHalf * (angle / dt);
}

}  // namespace

// The velocity with which a body's point came into the step, before contacts pushed back:
// what a collision reports as the speed of impact.
glm::vec3 PhysicsWorld::ApproachVelocity(const Rigidbody* body, const glm::vec3& point) {
  // A collider without a body is static and contributes no speed.
  if (!body) return glm::vec3(0.f);
  return body->approachVelocity_ + glm::cross(body->approachAngularVelocity_, point - body->WorldCenterOfMass());
}

PhysicsWorld::PhysicsWorld(World& world) : world_(world) {}

// Colliders and bodies have all unregistered by now: the World unloads its scenes before
// it releases its systems.
PhysicsWorld::~PhysicsWorld() = default;

// Bounds do not change with the cell size, so the bounds comparison in UpdateShapes would not
// notice; the static grid is marked for rebuilding here. All three grids must share one size,
// because an entry's cells are computed once and used in each of them.
void PhysicsWorld::SetCellSize(float cellSize) {
  staticGrid_.SetCellSize(cellSize);
  kinematicSolidGrid_.SetCellSize(cellSize);
  activeBodyGrid_.SetCellSize(cellSize);
  staticGridDirty_ = true;
  for (ColliderEntry& entry : colliders_) entry.pose.Clear();  // their cells are in the old size
}

// Answers from the pair list of the last completed search, not from the current poses, and counts
// trigger pairs as well as solid ones. The binary search relies on FindPairs having sorted the
// list by key.
bool PhysicsWorld::AreTouching(const Collider& a, const Collider& b) const {
  if (!a.IsRegistered() || !b.IsRegistered()) return false;
  const uint64_t key = PairKey(a.physicsId_, b.physicsId_);
  auto it = std::lower_bound(previousPairs_.begin(), previousPairs_.end(), key,
                             [](const Pair& p, uint64_t k) { return p.key < k; });
  return it != previousPairs_.end() && it->key == key;
}

// ---- registration ---------------------------------------------------------------------

void PhysicsWorld::Register(Collider& collider) {
  if (collider.physicsSlot_ >= 0) return;
  ColliderEntry entry;
  entry.collider = &collider;
  // Each registration gets a new id, so a collider that is disabled and enabled again is a
  // newcomer to the pair lists and its old pairs no longer resolve.
  entry.id = nextId_++;
  entry.body = FindBody(collider);
  collider.physicsSlot_ = static_cast<int>(colliders_.size());
  collider.physicsId_ = entry.id;
  slotOfId_[entry.id] = static_cast<uint32_t>(colliders_.size());
  colliders_.push_back(entry);
  UpdateShape(colliders_.back());
  staticGridDirty_ = true;
}

void PhysicsWorld::Unregister(Collider& collider) {
  if (collider.physicsSlot_ < 0) return;
  const auto slot = static_cast<size_t>(collider.physicsSlot_);
  const bool solid = !collider.IsTrigger();
  slotOfId_.erase(colliders_[slot].id);
  // The last entry moves into the freed slot to keep the table dense, so its collider and the id
  // map must learn the new slot. The static grid still holds the old slots, which is why it is
  // marked dirty below.
  if (slot + 1 != colliders_.size()) {
    colliders_[slot] = colliders_.back();
    colliders_[slot].collider->physicsSlot_ = static_cast<int>(slot);
    slotOfId_[colliders_[slot].id] = static_cast<uint32_t>(slot);
  }
  colliders_.pop_back();
  collider.physicsSlot_ = -1;
  staticGridDirty_ = true;
  // Whatever rested on it must fall again.
  if (solid)
    for (Rigidbody* body : bodies_) body->WakeUp();
}

void PhysicsWorld::Register(Rigidbody& body) {
  if (body.physicsSlot_ >= 0) return;
  body.physicsSlot_ = static_cast<int>(bodies_.size());
  // Without a remembered pose, the first sync only records where the body is; a kinematic body
  // then starts with zero velocity instead of one derived from a stale position.
  body.hasPose_ = false;
  body.WakeUp();
  bodies_.push_back(&body);
  bodiesChanged_ = true;
}

void PhysicsWorld::Unregister(Rigidbody& body) {
  if (body.physicsSlot_ < 0) return;
  const auto slot = static_cast<size_t>(body.physicsSlot_);
  // When the body is itself the last one, this copies it onto itself; its slot must therefore be
  // set to -1 only after the moved body's slot has been written.
  bodies_[slot] = bodies_.back();
  bodies_[slot]->physicsSlot_ = static_cast<int>(slot);
  bodies_.pop_back();
  body.physicsSlot_ = -1;
  // Drops the pointers at once, so that no entry refers to a body that may be about to be
  // destroyed. The next step's ResolveBodies may find another body further up the hierarchy.
  for (ColliderEntry& entry : colliders_)
    if (entry.body == &body) entry.body = nullptr;
  bodiesChanged_ = true;
}

void PhysicsWorld::ObjectDestroyed(GameObject& object) {
  // Normally done already by OnDisabled; this keeps the tables clean whatever the order.
  for (const auto& component : object.Components()) {
    if (auto* collider = dynamic_cast<Collider*>(component.get())) Unregister(*collider);
    if (auto* body = dynamic_cast<Rigidbody*>(component.get())) Unregister(*body);
  }
}

// Walks from the collider's own object up through its parents, so the nearest registered body
// wins. On one object the first in component order is taken.
Rigidbody* PhysicsWorld::FindBody(const Collider& collider) const {
  for (Transform* t = &collider.GetTransform(); t; t = t->Parent())
    for (const auto& component : t->GetGameObject().Components())
      if (auto* body = dynamic_cast<Rigidbody*>(component.get()); body && body->IsRegistered()) return body;
  return nullptr;
}

void PhysicsWorld::ResolveBodies() {
  for (ColliderEntry& entry : colliders_) {
    Rigidbody* body = FindBody(*entry.collider);
    if (body != entry.body) {
      entry.body = body;
      // Gaining or losing a body moves the collider out of or into the static grid.
      staticGridDirty_ = true;
    }
  }
  bodiesChanged_ = false;
}

Collider* PhysicsWorld::ColliderOf(uint32_t id) const {
  auto it = slotOfId_.find(id);
  return it == slotOfId_.end() ? nullptr : colliders_[it->second].collider;
}

// ---- the step -------------------------------------------------------------------------

void PhysicsWorld::PhysicsStep(float dt) {
  // Written as a negation so that NaN is rejected along with zero and negative steps; SyncBodies
  // divides by dt.
  if (!(dt > 0.f)) return;
  if (bodiesChanged_) ResolveBodies();
  SyncBodies(dt);
  UpdateShapes();
  if (staticGridDirty_) BuildStaticGrid();
  // The solver looks up its obstacles in the static and kinematic grids, so both must be ready
  // before the bodies move.
  BuildKinematicSolidGrid();
  SimulateDynamics(dt);
  // Built only after the dynamic bodies have moved, so that pairs are searched at their new
  // places.
  BuildActiveBodyGrid();
  FindPairs();
  Dispatch();
}

// Compares each transform with the pose remembered from the last step. For a kinematic body the
// difference becomes its velocity: 0.2 units in 0.02 s is 10 units per second. For a dynamic body
// a difference means that code moved it, which wakes it.
void PhysicsWorld::SyncBodies(float dt) {
  anyDynamicAwake_ = false;
  for (Rigidbody* body : bodies_) {
    const Transform& t = body->GetTransform();
    const glm::vec3 position = t.Position();
    const glm::quat rotation = t.Rotation();
    if (body->isKinematic_) {
      if (body->hasPose_) {
        body->velocity_ = (position - body->lastPosition_) / dt;
        body->angularVelocity_ = SpinBetween(body->lastRotation_, rotation, dt);
      } else {
        body->velocity_ = body->angularVelocity_ = glm::vec3(0.f);
      }
    } else if (body->hasPose_ && position == body->lastPosition_ && rotation == body->lastRotation_) {
      // SimulateDynamics skips sleeping bodies, so their approach velocity has to be refreshed
      // here; for awake ones it is overwritten there with this step's accelerations included.
      body->approachVelocity_ = body->velocity_;
      body->approachAngularVelocity_ = body->angularVelocity_;
      anyDynamicAwake_ |= !body->sleeping_;
      continue;
    } else if (body->hasPose_) {
      body->WakeUp();  // moved by code: placed there, velocity kept
    }
    anyDynamicAwake_ |= !body->isKinematic_ && !body->sleeping_;
    body->lastPosition_ = position;
    body->lastRotation_ = rotation;
    body->hasPose_ = true;
    body->approachVelocity_ = body->velocity_;
    body->approachAngularVelocity_ = body->angularVelocity_;
  }
}

void PhysicsWorld::UpdateShape(ColliderEntry& entry) {
  entry.shape = entry.collider->ComputeWorldShape();
  entry.bounds = entry.shape.Bounds();
  // The static grid's cell size stands for all three grids, since SetCellSize sets them alike.
  entry.cells = staticGrid_.CellsOf(entry.bounds);
  // A range of 12 x 12 x 12 cells (1728) is still hashed, while 13 x 13 x 13 (2197) is over the
  // limit.
  entry.oversized = entry.cells.Count() > kOversizedCells;
}

// Both conditions are needed: the version catches edits of the collider's own values, the pose
// stamp catches movement of its transform.
bool PhysicsWorld::ShapeIsCurrent(const ColliderEntry& entry) {
  return entry.shapeVersion == entry.collider->shapeVersion_ && entry.pose.Holds(entry.collider->GetTransform());
}

void PhysicsWorld::RememberPose(ColliderEntry& entry) {
  entry.shapeVersion = entry.collider->shapeVersion_;
  entry.pose.Take(entry.collider->GetTransform());
}

void PhysicsWorld::UpdateShapes() {
  for (ColliderEntry& entry : colliders_) {
    if (entry.body) {
      // Noted here, where the collider is read anyway: the grid passes then walk the
      // entries alone.
      entry.kinematicSolid = entry.body->isKinematic_ && !entry.collider->IsTrigger();
      // Forgetting the pose forces a fresh shape in the first step after the collider loses its
      // body and becomes static.
      entry.pose.Clear();
      UpdateShape(entry);
      continue;
    }
    entry.kinematicSolid = false;
    // A static collider whose object and ancestors have not moved keeps its shape: computing
    // the world shapes of all the track's volumes every step was the physics step's main cost.
    if (ShapeIsCurrent(entry)) {
      if (!entry.hashed) staticGridDirty_ = true;
      continue;
    }
    const Aabb before = entry.bounds;
    UpdateShape(entry);
    RememberPose(entry);
    // The cells follow from the bounds alone, so a changed shape with equal bounds needs no
    // rebuild. A collider whose body has gone was left out of the last build, so it is not hashed
    // and enters the grid now even if it did not move.
    if (!entry.hashed || !SameBounds(before, entry.bounds)) staticGridDirty_ = true;
  }
}

void PhysicsWorld::BuildStaticGrid() {
  staticGrid_.Clear();
  oversizedStatics_.clear();
  for (size_t slot = 0; slot < colliders_.size(); ++slot) {
    ColliderEntry& entry = colliders_[slot];
    entry.hashed = !entry.body;
    if (entry.body) continue;
    if (entry.oversized)
      oversizedStatics_.push_back(static_cast<uint32_t>(slot));
    else
      staticGrid_.Insert(static_cast<uint32_t>(slot), entry.cells);
  }
  staticGrid_.Build();
  staticGridDirty_ = false;
}

void PhysicsWorld::BuildKinematicSolidGrid() {
  kinematicSolidGrid_.Clear();
  // Starts the list afresh for the step. During the simulation it holds kinematic solids only;
  // BuildActiveBodyGrid appends the rest afterwards, so the order of the two builds matters.
  oversizedBodies_.clear();
  for (size_t slot = 0; slot < colliders_.size(); ++slot) {
    const ColliderEntry& entry = colliders_[slot];
    if (!entry.kinematicSolid) continue;
    if (entry.oversized)
      oversizedBodies_.push_back(static_cast<uint32_t>(slot));
    else
      kinematicSolidGrid_.Insert(static_cast<uint32_t>(slot), entry.cells);
  }
  kinematicSolidGrid_.Build();
}

void PhysicsWorld::BuildActiveBodyGrid() {
  activeBodyGrid_.Clear();
  for (size_t slot = 0; slot < colliders_.size(); ++slot) {
    const ColliderEntry& entry = colliders_[slot];
    // What remains are the colliders of dynamic bodies and the triggers on kinematic ones.
    if (!entry.body || entry.kinematicSolid) continue;
    if (entry.oversized)
      oversizedBodies_.push_back(static_cast<uint32_t>(slot));
    else
      activeBodyGrid_.Insert(static_cast<uint32_t>(slot), entry.cells);
  }
  activeBodyGrid_.Build();
}

void PhysicsWorld::SimulateDynamics(float dt) {
  if (!anyDynamicAwake_) return;

  // One list of collider slots per body slot, filled in a single pass over the colliders instead
  // of one search per body.
  dynamicColliders_.resize(bodies_.size());
  for (auto& list : dynamicColliders_) list.clear();
  for (size_t slot = 0; slot < colliders_.size(); ++slot) {
    const ColliderEntry& entry = colliders_[slot];
    if (entry.body && !entry.body->isKinematic_)
      dynamicColliders_[static_cast<size_t>(entry.body->physicsSlot_)].push_back(static_cast<uint32_t>(slot));
  }

  std::vector<BodyShape> shapes;
  std::vector<SolidShape> solids;
  for (size_t bodySlot = 0; bodySlot < bodies_.size(); ++bodySlot) {
    Rigidbody& body = *bodies_[bodySlot];
    if (body.isKinematic_ || body.sleeping_) continue;
    Transform& transform = body.GetTransform();
    const glm::vec3 origin = body.lastPosition_;
    const glm::mat3 startRotation = glm::mat3_cast(body.lastRotation_);
    // The transpose of a rotation matrix is its inverse, so this takes world directions into the
    // body's frame.
    const glm::mat3 toBody = glm::transpose(startRotation);

    // The body's solid shapes in its own frame, then its mass distribution.
    shapes.clear();
    Aabb sweep{origin, origin};
    bool first = true;
    for (uint32_t slot : dynamicColliders_[bodySlot]) {
      const ColliderEntry& entry = colliders_[slot];
      if (entry.collider->IsTrigger()) continue;
      // The first solid shape replaces the starting point, so the box covers the solid shapes only
      // and not the object's origin.
      sweep = first ? entry.bounds : sweep.Merged(entry.bounds);
      first = false;
      BodyShape s;
      s.kind = entry.shape.kind;
      s.friction = entry.collider->Friction();
      s.bounciness = entry.collider->Bounciness();
      if (s.kind == WorldShape::Kind::Box) {
        s.center = toBody * (entry.shape.box.center - origin);
        s.axes = toBody * entry.shape.box.axes;
        s.halfExtents = entry.shape.box.halfExtents;
      } else {
        s.center = toBody * (entry.shape.sphere.center - origin);
        s.radius = entry.shape.sphere.radius;
      }
      shapes.push_back(s);
    }
    const MassProperties mass = ComputeMassProperties(shapes, body.mass_);
    float reach = 0.f;
    // The solver wants shape centres relative to the centre of mass. Reach bounds the distance
    // from there to the farthest point of the body; a centred unit cube gives the length of its
    // half extents, about 0.866.
    for (BodyShape& s : shapes) {
      s.center -= mass.centerOfMass;
      reach = std::max(
          reach, glm::length(s.center) + (s.kind == WorldShape::Kind::Box ? glm::length(s.halfExtents) : s.radius));
    }
    body.centerOfMassLocal_ = mass.centerOfMass;

    BodyMotion motion;
    motion.centerOfMass = origin + startRotation * mass.centerOfMass;
    motion.rotation = body.lastRotation_;
    motion.inverseMass = 1.f / body.mass_;
    motion.inverseInertia = mass.inverseInertia;
    motion.drag = body.drag_;
    motion.angularDrag = body.angularDrag_;
    motion.maxAngularVelocity = body.maxAngularVelocity_;
    // Torques are given in world axes but the tensor is in body axes, so it is turned into the
    // world frame for them.
    const glm::mat3 inverseInertiaWorld = startRotation * mass.inverseInertia * toBody;
    // Impulses and velocity changes act at once, forces and accelerations over the step. For a
    // mass of 2, an impulse of 6 adds 3 units per second immediately, while a force of 6 adds 0.06
    // over a step of 0.02 s, before damping.
    motion.velocity = body.velocity_ + body.impulse_ * motion.inverseMass + body.velocityChange_;
    motion.angularVelocity =
        body.angularVelocity_ + inverseInertiaWorld * body.angularImpulse_ + body.angularVelocityChange_;
    motion.linearAcceleration =
        (body.useGravity_ ? gravity_ : glm::vec3(0.f)) + body.force_ * motion.inverseMass + body.acceleration_;
    motion.angularAcceleration = inverseInertiaWorld * body.torque_ + body.angularAcceleration_;
    // The accumulated inputs count for one step only; left in place, they would be applied again
    // in the next.
    body.force_ = body.acceleration_ = body.impulse_ = body.velocityChange_ = glm::vec3(0.f);
    body.torque_ = body.angularAcceleration_ = body.angularImpulse_ = body.angularVelocityChange_ = glm::vec3(0.f);

    solids.clear();
    if (!shapes.empty()) {
      // Upper bounds on how far any point can travel, used to widen the search box. At 10 units/s
      // with a spin of 2 rad/s, a reach of 1 and dt 0.02, the box grows by 12 * 0.02 + 0.05 = 0.29
      // on each side.
      const float speed = glm::length(motion.velocity) + glm::length(motion.linearAcceleration) * dt;
      const float spin = std::min(glm::length(motion.angularVelocity) + glm::length(motion.angularAcceleration) * dt,
                                  motion.maxAngularVelocity);
      GatherSolids(static_cast<uint32_t>(bodySlot), sweep.Expanded((speed + spin * reach) * dt + 0.05f), solids);
    }
    // Must be recorded before AdvanceBody, which takes away the velocity directed into a contact;
    // FindPairs reports this value as the impact speed.
    body.approachVelocity_ = motion.velocity + motion.linearAcceleration * dt;
    body.approachAngularVelocity_ = motion.angularVelocity + motion.angularAcceleration * dt;
    const bool touched = AdvanceBody(motion, shapes, solids, ground_ ? &*ground_ : nullptr, dt, solver_);

    body.velocity_ = motion.velocity;
    body.angularVelocity_ = motion.angularVelocity;
    transform.SetRotation(motion.rotation);
    // Undoes the offset applied when the motion was set up: the solver turns the body about its
    // centre of mass, while the transform stores the object's origin.
    transform.SetPosition(motion.centerOfMass - glm::mat3_cast(motion.rotation) * mass.centerOfMass);
    // Read back from the transform instead of copied from the motion, because a value stored
    // relative to a parent can come back slightly rounded. SyncBodies compares exactly and would
    // take the difference for a move by code.
    body.lastPosition_ = transform.Position();
    body.lastRotation_ = transform.Rotation();

    const bool still = glm::length(body.velocity_) < 0.08f && glm::length(body.angularVelocity_) < 0.08f;
    // Being slow is not enough: a body at the top of its throw is slow too, but touches nothing.
    // Any faster or contactless step restarts the count, so at dt 0.02 a body sleeps after about
    // 25 quiet steps in a row.
    body.stillTime_ = touched && still ? body.stillTime_ + dt : 0.f;
    if (body.stillTime_ >= 0.5f) {
      body.sleeping_ = true;
      body.velocity_ = body.angularVelocity_ = glm::vec3(0.f);
    }
    // Includes the body's triggers, which the shape loop above left out; the active grid and the
    // pair search read these entries next.
    for (uint32_t slot : dynamicColliders_[bodySlot]) UpdateShape(colliders_[slot]);
  }
}

void PhysicsWorld::GatherSolids(uint32_t bodySlot, const Aabb& sweep, std::vector<SolidShape>& out) {
  const Rigidbody* self = bodies_[bodySlot];
  visitStamp_.resize(colliders_.size(), 0);
  // A solid spanning several cells is met several times; its stamp lets it through once per call,
  // and raising the counter spares clearing the stamps for every body.
  ++stampCounter_;
  auto consider = [&](uint32_t slot) {
    if (visitStamp_[slot] == stampCounter_) return;
    visitStamp_[slot] = stampCounter_;
    const ColliderEntry& entry = colliders_[slot];
    if (entry.collider->IsTrigger() || entry.body == self) return;
    if (entry.body && !entry.body->isKinematic_) return;  // dynamic against dynamic is not resolved
    if (!entry.bounds.Overlaps(sweep)) return;
    // The velocity of a kinematic solid is passed on so that it can push or carry the body.
    out.push_back({entry.shape, entry.body ? entry.body->velocity_ : glm::vec3(0.f), entry.collider->Friction(),
                   entry.collider->Bounciness()});
  };
  const CellRange cells = staticGrid_.CellsOf(sweep);
  // For a very large sweep, one pass over all colliders replaces visiting thousands of cells.
  if (cells.Count() > kOversizedCells) {
    for (uint32_t slot = 0; slot < colliders_.size(); ++slot) consider(slot);
    return;
  }
  for (int z = cells.min.z; z <= cells.max.z; ++z)
    for (int y = cells.min.y; y <= cells.max.y; ++y)
      for (int x = cells.min.x; x <= cells.max.x; ++x) {
        staticGrid_.ForEachInCell({x, y, z}, consider);
        kinematicSolidGrid_.ForEachInCell({x, y, z}, consider);
      }
  // Oversized solids are in no grid, so the cell walk cannot find them.
  for (uint32_t slot : oversizedStatics_) consider(slot);
  for (uint32_t slot : oversizedBodies_) consider(slot);
}

void PhysicsWorld::FindPairs() {
  pairs_.clear();
  for (uint32_t slot = 0; slot < colliders_.size(); ++slot) {
    const ColliderEntry& entry = colliders_[slot];
    // Only colliders on bodies start a search, so two static colliders are not compared. Oversized
    // ones have their own loop below.
    if (!entry.body || entry.oversized) continue;
    // A kinematic solid only meets static triggers itself; the active colliders find it.
    const bool active = !entry.kinematicSolid;
    const CellRange& cells = entry.cells;
    for (int z = cells.min.z; z <= cells.max.z; ++z)
      for (int y = cells.min.y; y <= cells.max.y; ++y)
        for (int x = cells.min.x; x <= cells.max.x; ++x) {
          const glm::ivec3 cell(x, y, z);
          auto testOnce = [&](uint32_t other) {
            if (IsFirstCommonCell(cell, cells, colliders_[other].cells)) TestPair(slot, other);
          };
          staticGrid_.ForEachInCell(cell, testOnce);
          if (!active) continue;
          kinematicSolidGrid_.ForEachInCell(cell, testOnce);
          activeBodyGrid_.ForEachInCell(cell, [&](uint32_t other) {
            // Two active colliders meet in each other's walks, and each also finds itself.
            // Accepting only a higher id leaves one test per pair and none with itself.
            if (colliders_[other].id > entry.id) testOnce(other);
          });
        }
    for (uint32_t other : oversizedStatics_) TestPair(slot, other);
  }
  // Oversized colliders on bodies are rare (a huge moving trigger): test them against all.
  for (uint32_t slot : oversizedBodies_)
    for (uint32_t other = 0; other < colliders_.size(); ++other) {
      if (other == slot) continue;
      const ColliderEntry& o = colliders_[other];
      // Of two oversized colliders on bodies the lower id does the test: ids 4 and 9 are paired in
      // the turn of 4 and skipped in that of 9.
      if (o.body && o.oversized && o.id < colliders_[slot].id) continue;  // that one tests us
      TestPair(slot, other);
    }
  // Dispatch merges this list with the previous one and AreTouching searches it, both by ascending
  // key. It also makes the order of events follow the ids and not the slots.
  std::sort(pairs_.begin(), pairs_.end(), [](const Pair& a, const Pair& b) { return a.key < b.key; });
}

// Adds a pair if the two touch and the combination is reported at all: not two parts of one body,
// not two triggers, not two solids without a dynamic body among them, and not a trigger and a
// solid that are both static.
void PhysicsWorld::TestPair(uint32_t slotA, uint32_t slotB) {
  const ColliderEntry* a = &colliders_[slotA];
  const ColliderEntry* b = &colliders_[slotB];
  if (a->body && a->body == b->body) return;
  const bool triggerA = a->collider->IsTrigger();
  const bool triggerB = b->collider->IsTrigger();
  if (triggerA && triggerB) return;
  PairKind kind = PairKind::Trigger;
  if (!triggerA && !triggerB) {
    const bool dynamicA = a->body && !a->body->isKinematic_;
    const bool dynamicB = b->body && !b->body->isKinematic_;
    if (!dynamicA && !dynamicB) return;
    kind = PairKind::Collision;
  } else if (!a->body && !b->body) {
    return;
  }
  // Solids still count as touching across a gap of up to contactOffset_, so a tiny separation does
  // not end the contact; triggers need a real overlap.
  const float margin = kind == PairKind::Collision ? contactOffset_ : 0.f;
  if (!a->bounds.Expanded(margin).Overlaps(b->bounds)) return;
  // Puts the lower id first before the contact is computed, so that the stored normal and
  // velocities have a fixed orientation, which Notify turns round for the other side.
  if (a->id > b->id) std::swap(a, b);
  Pair pair;
  pair.key = PairKey(a->id, b->id);
  pair.kind = kind;
  if (kind == PairKind::Trigger) {
    // A trigger reports entering and leaving, never a contact point.
    if (!BoundedShapesOverlap(a->shape, b->shape, margin)) return;
  } else {
    auto contact = ShapeContactBetween(a->shape, b->shape, margin);
    if (!contact) return;
    pair.contact = *contact;
    pair.velocityLow = ApproachVelocity(a->body, contact->point);
    pair.velocityHigh = ApproachVelocity(b->body, contact->point);
  }
  pairs_.push_back(pair);
}

// ---- notifications --------------------------------------------------------------------

void PhysicsWorld::Dispatch() {
  events_.clear();
  std::vector<Event> began;
  size_t i = 0, j = 0;
  auto ended = [&](const Pair& p) {
    // A pair whose collider went away since the last step is dropped without a word.
    if (IsLive(static_cast<uint32_t>(p.key >> 32)) && IsLive(static_cast<uint32_t>(p.key)))
      events_.push_back({false, p});
  };
  // Merges two sorted lists. If pairs A and B touched before and B and C touch now, A has ended, C
  // has begun, and B is passed over in silence.
  while (i < previousPairs_.size() || j < pairs_.size()) {
    if (j == pairs_.size() || (i < previousPairs_.size() && previousPairs_[i].key < pairs_[j].key)) {
      ended(previousPairs_[i++]);
    } else if (i == previousPairs_.size() || pairs_[j].key < previousPairs_[i].key) {
      began.push_back({true, pairs_[j++]});
    } else {
      // The same two colliders still touch, but a trigger flag was changed in between: the old
      // kind of contact ends and the new kind begins.
      if (previousPairs_[i].kind != pairs_[j].kind) {
        ended(previousPairs_[i]);
        began.push_back({true, pairs_[j]});
      }
      ++i;
      ++j;
    }
  }
  // Endings come before beginnings, so a component hears what it left before what it entered.
  events_.insert(events_.end(), began.begin(), began.end());
  // Swapped before any handler runs, so AreTouching already gives this step's answer inside a
  // notification.
  previousPairs_.swap(pairs_);
  // The events are walked in a local list, out of reach of whatever the handlers cause in this
  // object. A moved-from vector has unspecified contents, hence the explicit clear.
  const std::vector<Event> events = std::move(events_);
  events_.clear();
  for (const Event& event : events) Notify(event);
}

// Tells the side with the lower id first, then the other. Colliders are looked up afresh for each
// side, since an earlier handler may have unregistered one of them or shifted the slots.
void PhysicsWorld::Notify(const Event& event) {
  const auto lowId = static_cast<uint32_t>(event.pair.key >> 32);
  const auto highId = static_cast<uint32_t>(event.pair.key);
  for (int side = 0; side < 2; ++side) {
    Collider* self = ColliderOf(side == 0 ? lowId : highId);
    Collider* other = ColliderOf(side == 0 ? highId : lowId);
    if (!self || !other) return;
    Collision collision;
    if (event.pair.kind == PairKind::Collision) {
      // The pair is stored as seen from the lower id. If that collider falls at 3 units/s onto a
      // static one, its side gets a relative velocity of -3 in y and the other side +3.
      const float sign = side == 0 ? 1.f : -1.f;
      collision.other = other;
      collision.otherBody = colliders_[static_cast<size_t>(other->physicsSlot_)].body;
      collision.otherObject = &other->GetGameObject();
      collision.point = event.pair.contact.point;
      collision.normal = event.pair.contact.normal * sign;
      collision.relativeVelocity = (event.pair.velocityLow - event.pair.velocityHigh) * sign;
    }
    // A collider on a child object informs both that child and the object carrying the body; when
    // they are the same object, the second place stays empty so nothing is told twice.
    GameObject* objects[2] = {&self->GetGameObject(), nullptr};
    if (Rigidbody* body = colliders_[static_cast<size_t>(self->physicsSlot_)].body;
        body && &body->GetGameObject() != objects[0])
      objects[1] = &body->GetGameObject();
    for (GameObject* object : objects) {
      if (!object) continue;
      const auto components = object->Components();  // handlers may add or remove components
      for (const auto& component : components) {
        // Checked before every call, because the previous handler may have disabled or destroyed
        // either collider. The rest of the event is then dropped for both sides.
        if (!IsLive(lowId) || !IsLive(highId)) return;
        if (component->IsDestroyed()) continue;
        try {
          if (event.pair.kind == PairKind::Trigger) {
            if (event.began)
              ComponentMoments::TriggerEntered(*component, *other);
            else
              ComponentMoments::TriggerLeft(*component, *other);
          } else if (event.began) {
            ComponentMoments::CollisionBegan(*component, collision);
          } else {
            ComponentMoments::CollisionEnded(*component, collision);
          }
        } catch (const std::exception& e) {
          // A failing handler is logged by its type and object, and the remaining components still
          // get their notification.
          const Component& failed = *component;
          world_.GetLog().Error("Physics", "'" + ShortTypeName(typeid(failed)) + "' on '" + object->Name() +
                                               "' failed in a contact notification: " + e.what());
        }
      }
    }
  }
}

}  // namespace Engine
