/*
 * Advances one rigid body through a time step against solids and a ground plane that do not react
 * to it. AdvanceBody splits the step into sub-steps; each one integrates velocity and pose,
 * gathers contacts at the new pose, solves velocities with accumulated impulses and then shifts
 * the body out of what it penetrates. Shape centres passed to it are measured from the centre of
 * mass, which ComputeMassProperties finds along with the inverse inertia in body axes.
 */
#include "engine/physics/contact_solver.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// One contact point with its running impulse totals, which start at zero in every sub-step.
// targetNormalSpeed first carries the restitution and becomes a speed at the start of
// SolveVelocities.
struct SolverContact {
  glm::vec3 offset{0.f};  // contact point relative to the centre of mass
  glm::vec3 normal{0.f};
  glm::vec3 tangent1{0.f}, tangent2{0.f};
  glm::vec3 solidVelocity{0.f};
  float depth = 0.f;
  float friction = 0.f;
  float normalMass = 0.f, tangentMass1 = 0.f, tangentMass2 = 0.f;
  float targetNormalSpeed = 0.f;
  float normalImpulse = 0.f, tangentImpulse1 = 0.f, tangentImpulse2 = 0.f;
};

glm::mat3 Outer(const glm::vec3& a, const glm::vec3& b) {
  return glm::mat3(a * b.x, a * b.y, a * b.z);  // columns: a * b[j]
}

// The helper axis must not be near parallel to n, or the cross product shrinks to nothing and
// cannot be normalised: n = (0, 1, 0) takes x, n = (1, 0, 0) takes y.
void Tangents(const glm::vec3& n, glm::vec3& t1, glm::vec3& t2) {
  const glm::vec3 helper = std::abs(n.x) < 0.57f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  t1 = glm::normalize(glm::cross(n, helper));
  t2 = glm::cross(n, t1);
}

// The impulse along dir that changes the speed of the point at r by 1. A body with no inverse mass
// or inertia gives 0, so its impulses come out as zero.
float EffectiveMass(const BodyMotion& body, const glm::mat3& invInertiaWorld, const glm::vec3& r,
                    const glm::vec3& dir) {
  const glm::vec3 rn = glm::cross(r, dir);
  const float k = body.inverseMass + glm::dot(rn, invInertiaWorld * rn);
  return k > 0.f ? 1.f / k : 0.f;
}

void ApplyImpulse(BodyMotion& body, const glm::mat3& invInertiaWorld, const glm::vec3& r, const glm::vec3& impulse) {
  body.velocity += impulse * body.inverseMass;
  body.angularVelocity += invInertiaWorld * glm::cross(r, impulse);
}

void CollectAll(const BodyMotion& body, const glm::mat3& rotation, const std::vector<BodyShape>& shapes,
                const std::vector<SolidShape>& solids, const GroundPlane* ground, std::vector<ContactPoint>& points,
                std::vector<SolverContact>& out) {
  out.clear();
  for (const BodyShape& shape : shapes) {
    const WorldShape world = shape.AtPose(body.centerOfMass, rotation);
    const Aabb bounds = world.Bounds();
    auto add = [&](const glm::vec3& solidVelocity, float friction, float bounciness) {
      for (const ContactPoint& p : points) {
        SolverContact c;
        c.offset = p.point - body.centerOfMass;
        c.normal = p.normal;
        c.depth = p.depth;
        c.solidVelocity = solidVelocity;
        c.friction = 0.5f * (friction + shape.friction);
        c.targetNormalSpeed = std::max(bounciness, shape.bounciness);  // turned into a speed below
        out.push_back(c);
      }
      // Each point belongs to one solid, so the shared buffer is emptied before the next one uses
      // it.
      points.clear();
    };
    for (const SolidShape& solid : solids) {
      // Comparing bounds first spares the exact contact test for solids that are out of reach.
      if (!bounds.Overlaps(solid.shape.Bounds())) continue;
      CollectContacts(world, solid.shape, points);
      add(solid.velocity, solid.friction, solid.bounciness);
    }
    if (ground && bounds.min.y < ground->height) {
      CollectPlaneContacts(world, ground->height, points);
      add(glm::vec3(0.f), ground->friction, ground->bounciness);
    }
  }
}

void SolveVelocities(BodyMotion& body, const glm::mat3& invInertiaWorld, std::vector<SolverContact>& contacts,
                     const SolverSettings& settings) {
  for (SolverContact& c : contacts) {
    Tangents(c.normal, c.tangent1, c.tangent2);
    c.normalMass = EffectiveMass(body, invInertiaWorld, c.offset, c.normal);
    c.tangentMass1 = EffectiveMass(body, invInertiaWorld, c.offset, c.tangent1);
    c.tangentMass2 = EffectiveMass(body, invInertiaWorld, c.offset, c.tangent2);
    const glm::vec3 relative = body.velocity + glm::cross(body.angularVelocity, c.offset) - c.solidVelocity;
    const float approach = glm::dot(relative, c.normal);
    const float restitution = c.targetNormalSpeed;
    // Fixed before the iterations, because their impulses change the approach speed. With
    // restitution 0.5 and a threshold of 1, an approach of -4 asks for a rebound of 2, while -0.8
    // asks for 0 and lets the body settle.
    c.targetNormalSpeed = approach < -settings.restitutionThreshold ? -restitution * approach : 0.f;
  }
  for (int iteration = 0; iteration < settings.velocityIterations; ++iteration) {
    for (SolverContact& c : contacts) {
      glm::vec3 relative = body.velocity + glm::cross(body.angularVelocity, c.offset) - c.solidVelocity;
      const float normalSpeed = glm::dot(relative, c.normal);
      // The clamp is on the running total, not on each increment, so a later iteration may take
      // back an earlier push but the contact never pulls. A total of 5 with a correction of -7
      // ends at 0 and applies -5.
      const float total = std::max(c.normalImpulse + (c.targetNormalSpeed - normalSpeed) * c.normalMass, 0.f);
      ApplyImpulse(body, invInertiaWorld, c.offset, c.normal * (total - c.normalImpulse));
      c.normalImpulse = total;

      // Friction is limited by the normal impulse just found, so the normal has to be solved
      // first. Each tangent is clamped on its own.
      const float limit = c.friction * c.normalImpulse;
      // Read again after every impulse, since the one before has already changed the velocities.
      relative = body.velocity + glm::cross(body.angularVelocity, c.offset) - c.solidVelocity;
      const float total1 =
          std::clamp(c.tangentImpulse1 - glm::dot(relative, c.tangent1) * c.tangentMass1, -limit, limit);
      ApplyImpulse(body, invInertiaWorld, c.offset, c.tangent1 * (total1 - c.tangentImpulse1));
      c.tangentImpulse1 = total1;
      relative = body.velocity + glm::cross(body.angularVelocity, c.offset) - c.solidVelocity;
      const float total2 =
          std::clamp(c.tangentImpulse2 - glm::dot(relative, c.tangent2) * c.tangentMass2, -limit, limit);
      ApplyImpulse(body, invInertiaWorld, c.offset, c.tangent2 * (total2 - c.tangentImpulse2));
      c.tangentImpulse2 = total2;
    }
  }
}

void CorrectPositions(BodyMotion& body, const std::vector<SolverContact>& contacts, const SolverSettings& settings) {
  // Depths are updated from the shift so far instead of colliding again: cheap and stable.
  glm::vec3 shift(0.f);
  // With a depth of 0.1, slop of 0.01 and a correction of 0.5, the first pass shifts by 0.045 and
  // the second by 0.0225. A second contact with the same normal sees the shift made for the first,
  // so the two do not add up to a double push.
  for (int pass = 0; pass < 4; ++pass) {
    bool moved = false;
    for (const SolverContact& c : contacts) {
      const float depth = c.depth - glm::dot(shift, c.normal);
      if (depth <= settings.penetrationSlop) continue;
      shift += c.normal * ((depth - settings.penetrationSlop) * settings.positionCorrection);
      moved = true;
    }
    if (!moved) break;
  }
  // Only the position moves; leaving the velocity alone means the push-out adds no speed.
  body.centerOfMass += shift;
}

// An upper bound on how far any point of the shape lies from the centre of mass; for a box it adds
// the half diagonal to the centre's distance.
float Reach(const BodyShape& s) {
  if (s.kind == WorldShape::Kind::Sphere) return glm::length(s.center) + s.radius;
  return glm::length(s.center) + glm::length(s.halfExtents);
}

float SmallestExtent(const BodyShape& s) {
  if (s.kind == WorldShape::Kind::Sphere) return s.radius;
  return std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
}

}  // namespace

WorldShape BodyShape::AtPose(const glm::vec3& com, const glm::mat3& rotation) const {
  const glm::vec3 c = com + rotation * center;
  if (kind == WorldShape::Kind::Sphere) return WorldShape::MakeSphere({c, radius});
  return WorldShape::MakeBox({c, rotation * axes, halfExtents});
}

// Spreads the mass over the shapes by volume, as if they had one density. The mass must be above
// zero for the inertia to have an inverse.
MassProperties ComputeMassProperties(const std::vector<BodyShape>& shapes, float mass) {
  MassProperties out;
  float totalVolume = 0.f;
  std::vector<float> volumes;
  volumes.reserve(shapes.size());
  for (const BodyShape& s : shapes) {
    const float v = s.kind == WorldShape::Kind::Sphere ? 4.f / 3.f * kPi * s.radius * s.radius * s.radius
                                                       : 8.f * s.halfExtents.x * s.halfExtents.y * s.halfExtents.z;
    // The floor keeps the total above zero, so flat shapes can still be divided into shares.
    volumes.push_back(std::max(v, 1e-9f));
    totalVolume += volumes.back();
  }
  if (shapes.empty()) {
    // Without shapes the body turns like a solid sphere of radius 0.5: a mass of 10 gives an
    // inertia of 1.
    out.inverseInertia = glm::mat3(1.f / (0.4f * mass * 0.25f));
    return out;
  }
  // Has to be complete before the next loop, which measures offsets from it. Volumes 1 and 3 at x
  // = 0 and x = 4 put the centre at 3.
  for (size_t i = 0; i < shapes.size(); ++i) out.centerOfMass += shapes[i].center * (volumes[i] / totalVolume);
  glm::mat3 inertia(0.f);
  for (size_t i = 0; i < shapes.size(); ++i) {
    const BodyShape& s = shapes[i];
    const float m = mass * volumes[i] / totalVolume;
    glm::mat3 own(0.f);
    if (s.kind == WorldShape::Kind::Sphere) {
      own = glm::mat3(0.4f * m * s.radius * s.radius);
    } else {
      const glm::vec3 full = 2.f * s.halfExtents;
      // Each axis sums the squares of the other two edges: edges 1, 2, 3 give (13, 10, 5), which
      // is scaled by m / 12 below.
      const glm::vec3 d(full.y * full.y + full.z * full.z, full.x * full.x + full.z * full.z,
                        full.x * full.x + full.y * full.y);
      own =
          s.axes * glm::mat3(d.x * m / 12.f, 0, 0, 0, d.y * m / 12.f, 0, 0, 0, d.z * m / 12.f) * glm::transpose(s.axes);
    }
    const glm::vec3 r = s.center - out.centerOfMass;
    // Parallel axis theorem: a mass of 2 offset by 3 along x adds 18 about y and z and nothing
    // about x.
    inertia += own + m * (glm::dot(r, r) * glm::mat3(1.f) - Outer(r, r));
  }
  // Flat or degenerate shapes still need some resistance to spin about every axis.
  const float floorValue = 1e-4f * mass;
  for (int k = 0; k < 3; ++k) inertia[k][k] = std::max(inertia[k][k], floorValue);
  out.inverseInertia = glm::inverse(inertia);
  return out;
}

bool AdvanceBody(BodyMotion& body, const std::vector<BodyShape>& shapes, const std::vector<SolidShape>& solids,
                 const GroundPlane* ground, float dt, const SolverSettings& settings) {
  if (dt <= 0.f) return false;
  // Enough sub-steps that no point of the body moves by more than half its thinnest extent.
  float reach = 0.f, smallest = 1e9f;
  for (const BodyShape& s : shapes) {
    reach = std::max(reach, Reach(s));
    smallest = std::min(smallest, SmallestExtent(s));
  }
  int subSteps = 1;
  // A nearly flat shape would ask for a huge number of sub-steps, so it keeps a single one.
  if (!shapes.empty() && smallest > 1e-4f) {
    const float speed = glm::length(body.velocity) + glm::length(body.linearAcceleration) * dt;
    const float spin = glm::length(body.angularVelocity) + glm::length(body.angularAcceleration) * dt;
    const float travel = (speed + std::min(spin, body.maxAngularVelocity) * reach) * dt;
    // A travel of 1 with a thinnest extent of 0.25 gives 8 sub-steps. The cap bounds the cost and
    // must be at least 1; once it is reached, the movement per sub-step grows with speed.
    subSteps = std::clamp(static_cast<int>(std::ceil(travel / (0.5f * smallest))), 1, settings.maxSubSteps);
  }
  const float h = dt / static_cast<float>(subSteps);
  // Damping over the whole step is 1 / (1 + drag * dt), however many sub-steps it takes.
  const float share = 1.f / static_cast<float>(subSteps);
  // The root spreads the damping evenly: with drag * dt = 1 and four sub-steps each factor is
  // about 0.841, and together they give 0.5.
  const float linearDamping = std::pow(1.f / (1.f + body.drag * dt), share);
  const float angularDamping = std::pow(1.f / (1.f + body.angularDrag * dt), share);
  bool touched = false;
  std::vector<ContactPoint> points;
  std::vector<SolverContact> contacts;
  for (int step = 0; step < subSteps; ++step) {
    body.velocity += body.linearAcceleration * h;
    body.angularVelocity += body.angularAcceleration * h;
    body.velocity *= linearDamping;
    body.angularVelocity *= angularDamping;
    const float spin = glm::length(body.angularVelocity);
    if (spin > body.maxAngularVelocity) body.angularVelocity *= body.maxAngularVelocity / spin;

    // Uses the velocity updated just above (semi-implicit Euler), which is steadier than moving
    // with the old one.
    body.centerOfMass += body.velocity * h;
    const float angle = glm::length(body.angularVelocity) * h;
    // angle / h is the spin speed, so the division yields a unit axis; the test avoids dividing by
    // zero. Multiplying from the left turns about world axes.
    if (angle > 0.f) body.rotation = glm::angleAxis(angle, body.angularVelocity / (angle / h)) * body.rotation;
    body.rotation = glm::normalize(body.rotation);

    if (shapes.empty()) continue;
    const glm::mat3 rotation = glm::mat3_cast(body.rotation);
    CollectAll(body, rotation, shapes, solids, ground, points, contacts);
    if (contacts.empty()) continue;
    touched = true;
    // The inverse inertia is stored in body axes, so it is turned into world axes again after each
    // change of rotation.
    const glm::mat3 invInertiaWorld = rotation * body.inverseInertia * glm::transpose(rotation);
    SolveVelocities(body, invInertiaWorld, contacts, settings);
    CorrectPositions(body, contacts, settings);
  }
  return touched;
}

}  // namespace Engine
