/*
 * Tests boxes and spheres against each other in world space and describes where they touch.
 * ShapeContactBetween picks a routine by the two kinds and yields at most one contact, while the
 * overlap tests reuse the same arithmetic for a yes or no. CollectContacts and
 * CollectPlaneContacts instead append several penetration points, so a box can be supported at
 * more than one corner. Nothing is kept between calls, and box axes must be unit length and
 * perpendicular, since ToLocal inverts them by transposing.
 */
#include "engine/physics/shapes.h"

#include <cmath>
#include <limits>

namespace Engine {

namespace {

constexpr float kEpsilon = 1e-6f;

// Contact of a sphere against a box; the normal points from the box towards the sphere.
std::optional<ShapeContact> SphereBox(const Sphere& s, const OrientedBox& b, float margin) {
  const glm::vec3 local = b.ToLocal(s.center);
  const glm::vec3 clamped = glm::clamp(local, -b.halfExtents, b.halfExtents);
  const glm::vec3 closest = b.center + b.axes * clamped;
  const glm::vec3 offset = s.center - closest;
  const float distSq = glm::dot(offset, offset);
  // The margin lets a near miss count, with negative depth: a sphere of radius 0.5 whose centre is
  // 0.505 from the box passes with margin 0.01 and gets depth -0.005.
  if (distSq > (s.radius + margin) * (s.radius + margin)) return std::nullopt;
  // With almost no offset there is no usable direction to divide out, so a centre on or inside the
  // box takes the face search below.
  if (distSq > kEpsilon * kEpsilon) {
    const float dist = std::sqrt(distSq);
    return ShapeContact{closest, offset / dist, s.radius - dist};
  }
  // The centre is inside the box: leave through the nearest face.
  int axis = 0;
  float best = std::numeric_limits<float>::max();
  for (int k = 0; k < 3; ++k) {
    // This is the distance to the nearer face of axis k. With half extents of 1 and a local centre
    // of (0.2, -0.9, 0) the gaps are 0.8, 0.1 and 1, so the sphere leaves through the -y face.
    const float gap = b.halfExtents[k] - std::abs(local[k]);
    if (gap < best) {
      best = gap;
      axis = k;
    }
  }
  const glm::vec3 normal = b.axes[axis] * (local[axis] < 0.f ? -1.f : 1.f);
  // The depth is the way to the face plus the radius, because the whole sphere has to clear it,
  // not just its centre.
  return ShapeContact{s.center + normal * best, normal, s.radius + best};
}

std::optional<ShapeContact> SphereSphere(const Sphere& a, const Sphere& b, float margin) {
  const glm::vec3 offset = a.center - b.center;
  const float reach = a.radius + b.radius;
  const float distSq = glm::dot(offset, offset);
  if (distSq > (reach + margin) * (reach + margin)) return std::nullopt;
  const float dist = std::sqrt(distSq);
  // Coincident centres give no direction, so up is used to keep the normal a unit vector.
  const glm::vec3 normal = dist > kEpsilon ? offset / dist : glm::vec3(0.f, 1.f, 0.f);
  return ShapeContact{b.center + normal * b.radius, normal, reach - dist};
}

// Separating-axis test of two boxes; the normal of the least-overlap axis points from b to a.
// Without kContact it only answers whether they touch (a trigger needs no contact point):
// the same axes and the same arithmetic, so both forms agree on every pair.
template <bool kContact>
std::optional<ShapeContact> BoxBox(const OrientedBox& a, const OrientedBox& b, float margin) {
  glm::mat3 r, absR;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      r[i][j] = glm::dot(a.axes[i], b.axes[j]);
      // The small addition widens the projected radii, so that rounding on nearly parallel edges,
      // where the cross product almost vanishes, does not report a false separation.
      absR[i][j] = std::abs(r[i][j]) + kEpsilon;
    }
  const glm::vec3 between = b.center - a.center;
  // The centre offset is expressed along a's axes, the frame that the distances below are computed
  // in.
  const glm::vec3 t(glm::dot(between, a.axes[0]), glm::dot(between, a.axes[1]), glm::dot(between, a.axes[2]));
  const glm::vec3& ea = a.halfExtents;
  const glm::vec3& eb = b.halfExtents;

  float bestDepth = 0.f;
  float bestScore = std::numeric_limits<float>::max();
  glm::vec3 bestAxis(0.f, 1.f, 0.f);
  // Returns false when the axis separates the boxes; otherwise keeps the shallowest one.
  // Edge axes must beat a face axis clearly, which keeps resting contacts on face normals.
  auto consider = [&](float dist, float ra, float rb, float length, auto axis, float bias) {
    // Edge axes arrive unnormalised, so the overlap is divided by their length: radii summing to
    // 0.6, a distance of 0.5 and a length of 0.5 give a true depth of 0.2.
    const float depth = (ra + rb - dist) / length;
    if (depth < -margin) return false;
    if constexpr (kContact) {
      // A lower score wins. Against a face depth of 0.1, an edge depth of 0.098 scores 0.1029 and
      // loses, while 0.09 scores 0.0945 and wins. Negative depths are divided instead, because
      // multiplying would make them smaller and favour the edge.
      const float score = depth >= 0.f ? depth * bias : depth / bias;
      if (score < bestScore) {
        bestScore = score;
        bestDepth = depth;
        bestAxis = axis() / length;
      }
    }
    return true;
  };
  for (int i = 0; i < 3; ++i) {
    const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
    if (!consider(
            std::abs(t[i]), ea[i], rb, 1.f, [&] { return a.axes[i]; }, 1.f))
      return std::nullopt;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
    const float dist = std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]);
    if (!consider(
            dist, ra, eb[j], 1.f, [&] { return b.axes[j]; }, 1.f))
      return std::nullopt;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      // The cross product of two unit axes is as long as the sine of their angle. Rounding can
      // push the dot product slightly past 1, hence the clamp before the root.
      const float length = std::sqrt(std::max(0.f, 1.f - r[i][j] * r[i][j]));
      if (length < 1e-4f) continue;  // parallel edges: the face axes decide
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      // Axis i of a is perpendicular to this cross product and adds nothing, so only its other two
      // extents count; the same holds for b and j.
      const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      const float dist = std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
      if (!consider(
              dist, ra, rb, length, [&] { return glm::cross(a.axes[i], b.axes[j]); }, 1.05f))
        return std::nullopt;
    }
  }
  if constexpr (!kContact) {
    // The default contact only signals a touch; its point, normal and depth carry no result.
    return ShapeContact{};
  } else {
    glm::vec3 normal = bestAxis;
    // The sign of an axis is arbitrary, and between runs from a to b, so a normal that agrees with
    // it is turned round.
    if (glm::dot(normal, between) > 0.f) normal = -normal;
    // The point is an estimate: the spot on b nearest to a's centre, averaged with the spot on a
    // nearest to that.
    const glm::vec3 onB = b.ClosestPoint(a.center);
    const glm::vec3 onA = a.ClosestPoint(onB);
    return ShapeContact{0.5f * (onA + onB), normal, bestDepth};
  }
}

// Corners of box `corners` that lie inside `solid`, pushed out through the nearest face of
// solid. With flip the normal is reversed (the solid's corners pushing the moving box).
void CornersInside(const OrientedBox& corners, const OrientedBox& container, bool flip,
                   std::vector<ContactPoint>& out) {
  for (const glm::vec3& p : corners.Corners()) {
    const glm::vec3 local = container.ToLocal(p);
    int axis = -1;
    float best = std::numeric_limits<float>::max();
    for (int k = 0; k < 3; ++k) {
      const float gap = container.halfExtents[k] - std::abs(local[k]);
      // Being beyond a single pair of faces puts the corner outside the box, whatever the other
      // axes say.
      if (gap < 0.f) {
        axis = -1;
        break;
      }
      if (gap < best) {
        best = gap;
        axis = k;
      }
    }
    if (axis < 0) continue;
    glm::vec3 normal = container.axes[axis] * (local[axis] < 0.f ? -1.f : 1.f);
    if (flip) normal = -normal;
    out.push_back({p, normal, best});
  }
}

}  // namespace

Aabb OrientedBox::Bounds() const {
  glm::vec3 reach(0.f);
  // Absolute values add up the furthest reach of each axis: a cube with half extent 1 turned 45
  // degrees about y reaches about 1.414 in x and z, and 1 in y.
  for (int k = 0; k < 3; ++k) reach += glm::abs(axes[k]) * halfExtents[k];
  return {center - reach, center + reach};
}

glm::vec3 OrientedBox::ClosestPoint(const glm::vec3& p) const {
  return center + axes * glm::clamp(ToLocal(p), -halfExtents, halfExtents);
}

std::array<glm::vec3, 8> OrientedBox::Corners() const {
  std::array<glm::vec3, 8> out;
  for (int i = 0; i < 8; ++i) {
    // Each bit of i picks the side on one axis, so i = 5 gives (+, -, +).
    const glm::vec3 sign((i & 1) ? 1.f : -1.f, (i & 2) ? 1.f : -1.f, (i & 4) ? 1.f : -1.f);
    out[static_cast<size_t>(i)] = center + axes * (sign * halfExtents);
  }
  return out;
}

bool ShapesOverlap(const WorldShape& a, const WorldShape& b, float margin) {
  // Growing one of the bounds is enough, since margin is the whole gap allowed between the shapes.
  // The cheap test runs first and spares most distant pairs the exact one.
  return a.Bounds().Expanded(margin).Overlaps(b.Bounds()) && BoundedShapesOverlap(a, b, margin);
}

bool BoundedShapesOverlap(const WorldShape& a, const WorldShape& b, float margin) {
  if (a.kind == WorldShape::Kind::Box && b.kind == WorldShape::Kind::Box)
    return BoxBox<false>(a.box, b.box, margin).has_value();
  return ShapeContactBetween(a, b, margin).has_value();
}

std::optional<ShapeContact> ShapeContactBetween(const WorldShape& a, const WorldShape& b, float margin) {
  using Kind = WorldShape::Kind;
  if (a.kind == Kind::Box && b.kind == Kind::Box) return BoxBox<true>(a.box, b.box, margin);
  if (a.kind == Kind::Sphere && b.kind == Kind::Sphere) return SphereSphere(a.sphere, b.sphere, margin);
  if (a.kind == Kind::Sphere) return SphereBox(a.sphere, b.box, margin);
  auto flipped = SphereBox(b.sphere, a.box, margin);
  // SphereBox points from the box to the sphere, but here the sphere is b, and the normal has to
  // point towards a.
  if (flipped) flipped->normal = -flipped->normal;
  return flipped;
}

void CollectContacts(const WorldShape& moving, const WorldShape& solid, std::vector<ContactPoint>& out) {
  using Kind = WorldShape::Kind;
  if (moving.kind == Kind::Box && solid.kind == Kind::Box) {
    CornersInside(moving.box, solid.box, false, out);
    // The second pass covers a large box on a narrow post, where no corner of the moving box lies
    // inside the solid.
    CornersInside(solid.box, moving.box, true, out);
    return;
  }
  if (moving.kind == Kind::Sphere) {
    auto c = solid.kind == Kind::Box ? SphereBox(moving.sphere, solid.box, 0.f)
                                     : SphereSphere(moving.sphere, solid.sphere, 0.f);
    // A bare touch returns depth 0 and is dropped, as it needs no push.
    if (c && c->depth > 0.f)
      out.push_back({moving.sphere.center - c->normal * moving.sphere.radius, c->normal, c->depth});
    return;
  }
  // A moving box against a solid sphere: the box is pushed away from the sphere's centre.
  auto c = SphereBox(solid.sphere, moving.box, 0.f);
  if (c && c->depth > 0.f) out.push_back({c->point, -c->normal, c->depth});
}

void CollectPlaneContacts(const WorldShape& moving, float height, std::vector<ContactPoint>& out) {
  const glm::vec3 up(0.f, 1.f, 0.f);
  if (moving.kind == WorldShape::Kind::Sphere) {
    // A centre at 0.4 with radius 0.5 over a plane at 0 gives a depth of 0.1.
    const float depth = height - (moving.sphere.center.y - moving.sphere.radius);
    if (depth > 0.f) out.push_back({moving.sphere.center - up * moving.sphere.radius, up, depth});
    return;
  }
  // Everything under the plane counts, however deep, so a fully sunken box yields all eight
  // corners.
  for (const glm::vec3& p : moving.box.Corners())
    if (p.y < height) out.push_back({p, up, height - p.y});
}

}  // namespace Engine
