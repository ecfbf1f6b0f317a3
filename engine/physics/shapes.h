#pragma once
// World-space shapes of the physics layer and the geometric tests between them.
//
// Sections:
//   Aabb, OrientedBox, Sphere, WorldShape   the shapes
//   ShapesOverlap, ShapeContactBetween      overlap and one contact (notifications)
//   CollectContacts, CollectPlaneContacts   contact points for the contact solver
#include <array>
#include <glm/glm.hpp>
#include <optional>
#include <vector>

namespace Engine {

// Axis-aligned bounds in world space.
struct Aabb {
  glm::vec3 min{0.f};
  glm::vec3 max{0.f};

  // True when the two boxes share at least a point.
  bool Overlaps(const Aabb& other) const {
    return min.x <= other.max.x && max.x >= other.min.x && min.y <= other.max.y && max.y >= other.min.y &&
           min.z <= other.max.z && max.z >= other.min.z;
  }
  // The bounds grown by margin on every side.
  Aabb Expanded(float margin) const { return {min - glm::vec3(margin), max + glm::vec3(margin)}; }
  // The smallest bounds holding both.
  Aabb Merged(const Aabb& other) const { return {glm::min(min, other.min), glm::max(max, other.max)}; }
};

// A box with its own orientation: centre, unit axes (the columns of axes) and half extents.
struct OrientedBox {
  glm::vec3 center{0.f};
  glm::mat3 axes{1.f};
  glm::vec3 halfExtents{0.5f};

  // World bounds of the box.
  Aabb Bounds() const;
  // The point of the box (surface or inside) nearest to p.
  glm::vec3 ClosestPoint(const glm::vec3& p) const;
  // p expressed along the box's axes, relative to its centre.
  glm::vec3 ToLocal(const glm::vec3& p) const { return glm::transpose(axes) * (p - center); }
  // The eight corners.
  std::array<glm::vec3, 8> Corners() const;
};

// A sphere in world space.
struct Sphere {
  glm::vec3 center{0.f};
  float radius = 0.5f;

  // World bounds of the sphere.
  Aabb Bounds() const { return {center - glm::vec3(radius), center + glm::vec3(radius)}; }
};

// The shape of one collider in world space.
struct WorldShape {
  enum class Kind { Box, Sphere };
  Kind kind = Kind::Box;
  OrientedBox box;  // when kind == Box
  Sphere sphere;    // when kind == Sphere

  // World bounds of the shape.
  Aabb Bounds() const { return kind == Kind::Box ? box.Bounds() : sphere.Bounds(); }
  static WorldShape MakeBox(const OrientedBox& b) { return {Kind::Box, b, {}}; }
  static WorldShape MakeSphere(const Sphere& s) { return {Kind::Sphere, {}, s}; }
};

// Where two shapes touch. The normal is a unit vector pointing from b towards a; depth is
// how far they overlap along it (negative: apart by that much, within the margin asked for).
struct ShapeContact {
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f, 1.f, 0.f};
  float depth = 0.f;
};

// True when a and b overlap or are closer than margin.
bool ShapesOverlap(const WorldShape& a, const WorldShape& b, float margin = 0.f);
// The same, for a caller that has already found their bounds overlapping.
bool BoundedShapesOverlap(const WorldShape& a, const WorldShape& b, float margin = 0.f);
// The contact of a and b when they overlap or are closer than margin; none otherwise.
std::optional<ShapeContact> ShapeContactBetween(const WorldShape& a, const WorldShape& b, float margin = 0.f);

// One point where a moving shape penetrates a solid one. The normal points out of the solid
// into the moving shape (the direction to push the moving shape); depth > 0.
struct ContactPoint {
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f, 1.f, 0.f};
  float depth = 0.f;
};

// Appends the points where moving penetrates solid: the corners of each box inside the
// other, or the deepest point of a sphere. Edge-against-edge crossings are not reported.
void CollectContacts(const WorldShape& moving, const WorldShape& solid, std::vector<ContactPoint>& out);
// Appends the points where moving lies below the horizontal plane y = height.
void CollectPlaneContacts(const WorldShape& moving, float height, std::vector<ContactPoint>& out);

}  // namespace Engine
