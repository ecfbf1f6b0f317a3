#pragma once
// Contact solver: advances one dynamic body over a physics step against solids that do not
// move in response (static colliders, kinematic bodies, the ground plane).
//
// Per sub-step: velocities gain the step's accelerations and lose their damping, the pose
// moves, penetrating contact points are collected, sequential impulses (with restitution and
// box friction) remove the approaching velocity, and the body is pushed out of what it still
// penetrates (leaving a small slop so that resting contacts persist). Sub-steps are added
// when the body would travel more than a fraction of its smallest extent in one step, so a
// falling body cannot pass through the ground. Everything is plain float arithmetic in a
// fixed order: the same inputs give the same results on one build.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <vector>

#include "engine/physics/shapes.h"

namespace Engine {

// The static ground: an infinite horizontal plane.
struct GroundPlane {
  float height = 0.f;      // world y of the surface
  float friction = 0.6f;   // combined with the collider's by averaging
  float bounciness = 0.f;  // combined with the collider's by taking the larger
};

// A shape of the moving body, fixed to it: centre and axes along the body's axes, relative
// to its centre of mass.
struct BodyShape {
  WorldShape::Kind kind = WorldShape::Kind::Box;
  glm::vec3 center{0.f};
  glm::mat3 axes{1.f};
  glm::vec3 halfExtents{0.5f};
  float radius = 0.5f;
  float friction = 0.6f;
  float bounciness = 0.f;

  // The shape in world space for a body at centre of mass com with rotation.
  WorldShape AtPose(const glm::vec3& com, const glm::mat3& rotation) const;
};

// Something the body bumps into: its shape now, its velocity and surface.
struct SolidShape {
  WorldShape shape;
  glm::vec3 velocity{0.f};
  float friction = 0.6f;
  float bounciness = 0.f;
};

// Mass distribution of a body built from its shapes (uniform density).
struct MassProperties {
  glm::vec3 centerOfMass{0.f};    // in the frame the shapes were given in
  glm::mat3 inverseInertia{1.f};  // about the centre of mass, same frame
};
// Shapes with centres relative to the body's origin; without shapes: a ball of radius 0.5.
MassProperties ComputeMassProperties(const std::vector<BodyShape>& shapes, float mass);

// The state the solver advances.
struct BodyMotion {
  glm::vec3 centerOfMass{0.f};  // world
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  glm::vec3 velocity{0.f};
  glm::vec3 angularVelocity{0.f};  // radians per second, world axes
  float inverseMass = 1.f;
  glm::mat3 inverseInertia{1.f};  // body axes, about the centre of mass
  float drag = 0.f;
  float angularDrag = 0.f;
  float maxAngularVelocity = 7.f;
  glm::vec3 linearAcceleration{0.f};   // held over the whole step (gravity, forces)
  glm::vec3 angularAcceleration{0.f};  // world axes
};

// Tuning of the solver.
struct SolverSettings {
  int velocityIterations = 10;
  float penetrationSlop = 0.005f;    // depth left in resting contacts
  float positionCorrection = 0.8f;   // share of the remaining depth removed per sub-step
  float restitutionThreshold = 1.f;  // approach speeds below this do not bounce
  int maxSubSteps = 16;
};

// Advances body by dt; shapes are fixed to the body (BodyShape frame), solids around it.
// Returns true when the body touched something during the step.
bool AdvanceBody(BodyMotion& body, const std::vector<BodyShape>& shapes, const std::vector<SolidShape>& solids,
                 const GroundPlane* ground, float dt, const SolverSettings& settings = {});

}  // namespace Engine
