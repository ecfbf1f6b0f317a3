/*
 * Builds primitive and composite meshes from vertices and triangles. Each builder starts a new
 * mesh, adds vertices through AddVertex and refers to them by the returned indices. Winding
 * follows the rule that cross(b - a, c - a) points out of the front, either by a fixed corner
 * order or through AddTriangleFacing. Vertices are repeated wherever neighbouring faces need
 * different normals or uvs. The tree and the car merge such parts with Mesh::Append, and the
 * chevron arrow goes through the outline extruder.
 */
#include "engine/render/mesh_builders.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace Engine {
namespace {

constexpr float kTwoPi = glm::two_pi<float>();

// Pushing to all four arrays together keeps them the same length, so the returned index is valid
// in each of them.
uint32_t AddVertex(Mesh& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv, glm::vec4 color) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  m.colors.push_back(color);
  return static_cast<uint32_t>(m.positions.size() - 1);
}

void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }

// Adds a triangle wound so that its front faces along facing (the corners given in any order).
void AddTriangleFacing(Mesh& m, uint32_t a, uint32_t b, uint32_t c, glm::vec3 facing) {
  glm::vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
  // Only the sign of the dot product counts, so facing may be a rough direction of any length. The
  // three vertices must already be in the mesh.
  if (glm::dot(n, facing) < 0.f) std::swap(b, c);
  AddTriangle(m, a, b, c);
}

MeshPtr NewMesh(const char* name) { return std::make_shared<Mesh>(name); }

}  // namespace

MeshPtr MakeBox(glm::vec3 size, glm::vec4 color) {
  auto mesh = NewMesh("Box");
  glm::vec3 h = size * 0.5f;
  // Each face: its normal and two in-plane axes with cross(u, v) == normal.
  struct Face {
    glm::vec3 n, u, v;
  };
  const Face faces[6] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
  };
  for (const Face& f : faces) {
    // Multiplying by h picks the half size along each axis. For size (2, 4, 6) the +X face gets c
    // = (1, 0, 0), u = (0, 2, 0) and v = (0, 0, 3).
    glm::vec3 c = f.n * h, u = f.u * h, v = f.v * h;
    uint32_t i0 = AddVertex(*mesh, c - u - v, f.n, {0, 0}, color);
    uint32_t i1 = AddVertex(*mesh, c + u - v, f.n, {1, 0}, color);
    uint32_t i2 = AddVertex(*mesh, c + u + v, f.n, {1, 1}, color);
    uint32_t i3 = AddVertex(*mesh, c - u + v, f.n, {0, 1}, color);
    // These two edges give a cross product along cross(u, v), so the axis order in the face table
    // decides which way a face looks.
    AddTriangle(*mesh, i0, i1, i2);
    AddTriangle(*mesh, i0, i2, i3);
  }
  return mesh;
}

MeshPtr MakePlane(glm::vec2 size, int cellsX, int cellsZ, glm::vec4 color) {
  auto mesh = NewMesh("Plane");
  // At least one cell per axis keeps the divisions below away from zero.
  cellsX = std::max(1, cellsX);
  cellsZ = std::max(1, cellsZ);
  const glm::vec3 up(0, 1, 0);
  // Both loops include the end, as a grid has one more vertex than cells in each direction: 2 by 1
  // cells need 3 * 2 = 6 vertices.
  for (int j = 0; j <= cellsZ; ++j)
    for (int i = 0; i <= cellsX; ++i) {
      glm::vec2 t(float(i) / cellsX, float(j) / cellsZ);
      AddVertex(*mesh, {(t.x - 0.5f) * size.x, 0.f, (t.y - 0.5f) * size.y}, up, t, color);
    }
  const uint32_t row = static_cast<uint32_t>(cellsX + 1);
  for (int j = 0; j < cellsZ; ++j)
    for (int i = 0; i < cellsX; ++i) {
      // With cellsX = 2 a row holds 3 vertices, so cell i = 1, j = 0 uses p00 = 1, p10 = 2, p01 =
      // 4 and p11 = 5. Going along z before x makes the triangles face up.
      uint32_t p00 = j * row + i, p10 = p00 + 1, p01 = p00 + row, p11 = p01 + 1;
      AddTriangle(*mesh, p00, p01, p11);
      AddTriangle(*mesh, p00, p11, p10);
    }
  return mesh;
}

MeshPtr MakeQuad(glm::vec2 size, glm::vec4 color) {
  auto mesh = NewMesh("Quad");
  glm::vec2 h = size * 0.5f;
  // The quad faces -Z, and the corner order below winds to match; change one and the other must
  // follow.
  const glm::vec3 n(0, 0, -1);
  uint32_t p00 = AddVertex(*mesh, {-h.x, -h.y, 0}, n, {0, 0}, color);
  uint32_t p10 = AddVertex(*mesh, {h.x, -h.y, 0}, n, {1, 0}, color);
  uint32_t p11 = AddVertex(*mesh, {h.x, h.y, 0}, n, {1, 1}, color);
  uint32_t p01 = AddVertex(*mesh, {-h.x, h.y, 0}, n, {0, 1}, color);
  AddTriangle(*mesh, p00, p01, p11);
  AddTriangle(*mesh, p00, p11, p10);
  return mesh;
}

// The cylinder is centred on the origin along Y, unlike the cone, whose base lies at y = 0.
// Callers that stack parts depend on this.
MeshPtr MakeCylinder(float radius, float height, int segments, bool caps, glm::vec4 color) {
  auto mesh = NewMesh("Cylinder");
  segments = std::max(3, segments);
  const float y0 = -height * 0.5f, y1 = height * 0.5f;
  // Side: a seam column is repeated so u can run 0..1 without wrapping.
  for (int i = 0; i <= segments; ++i) {
    float a = kTwoPi * i / segments;
    glm::vec3 dir(std::cos(a), 0.f, std::sin(a));
    float u = float(i) / segments;
    AddVertex(*mesh, dir * radius + glm::vec3(0, y0, 0), dir, {u, 0}, color);
    AddVertex(*mesh, dir * radius + glm::vec3(0, y1, 0), dir, {u, 1}, color);
  }
  for (int i = 0; i < segments; ++i) {
    // Each column stores its bottom vertex and then its top one, so column i starts at 2 * i. For
    // i = 1 the quad is 2, 3, 4, 5.
    uint32_t b0 = 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
    AddTriangle(*mesh, b0, t0, t1);
    AddTriangle(*mesh, b0, t1, b1);
  }
  if (caps) {
    for (int side = 0; side < 2; ++side) {
      float y = side ? y1 : y0;
      glm::vec3 n(0, side ? 1.f : -1.f, 0);
      // The caps get their own vertices because their normals point along Y while those of the
      // side point outwards.
      uint32_t center = AddVertex(*mesh, {0, y, 0}, n, {0.5f, 0.5f}, color);
      uint32_t first = static_cast<uint32_t>(mesh->positions.size());
      for (int i = 0; i < segments; ++i) {
        float a = kTwoPi * i / segments;
        glm::vec2 c(std::cos(a), std::sin(a));
        AddVertex(*mesh, {c.x * radius, y, c.y * radius}, n, c * 0.5f + 0.5f, color);
      }
      // The modulo joins the last rim vertex back to the first. With 8 segments, i = 7 pairs first
      // + 7 with first + 0. No seam vertex is needed, since the cap uvs are a flat projection.
      for (int i = 0; i < segments; ++i) AddTriangleFacing(*mesh, center, first + i, first + (i + 1) % segments, n);
    }
  }
  return mesh;
}

MeshPtr MakeCone(float radius, float height, int segments, glm::vec4 color) {
  auto mesh = NewMesh("Cone");
  segments = std::max(3, segments);
  // The apex is repeated per segment so each side face gets its own slanted normal.
  for (int i = 0; i < segments; ++i) {
    float a0 = kTwoPi * i / segments, a1 = kTwoPi * (i + 1) / segments, am = (a0 + a1) * 0.5f;
    // Height scales the horizontal part and radius the vertical one, which makes the vector
    // perpendicular to the slope. Radius 3 and height 4 give (0.8, 0.6, 0) at angle 0.
    // Neighbouring segments compute the same normal at their common edge, so the side shades
    // smoothly around.
    auto slant = [&](float a) { return glm::normalize(glm::vec3(std::cos(a) * height, radius, std::sin(a) * height)); };
    uint32_t b0 =
        AddVertex(*mesh, {std::cos(a0) * radius, 0, std::sin(a0) * radius}, slant(a0), {float(i) / segments, 0}, color);
    uint32_t b1 = AddVertex(*mesh, {std::cos(a1) * radius, 0, std::sin(a1) * radius}, slant(a1),
                            {float(i + 1) / segments, 0}, color);
    uint32_t apex = AddVertex(*mesh, {0, height, 0}, slant(am), {(i + 0.5f) / segments, 1}, color);
    // The horizontal direction at the middle angle is enough to choose the winding, although the
    // face itself is tilted.
    AddTriangleFacing(*mesh, b0, apex, b1, glm::vec3(std::cos(am), 0, std::sin(am)));
  }
  const glm::vec3 down(0, -1, 0);
  uint32_t center = AddVertex(*mesh, {0, 0, 0}, down, {0.5f, 0.5f}, color);
  uint32_t first = static_cast<uint32_t>(mesh->positions.size());
  for (int i = 0; i < segments; ++i) {
    float a = kTwoPi * i / segments;
    glm::vec2 c(std::cos(a), std::sin(a));
    AddVertex(*mesh, {c.x * radius, 0, c.y * radius}, down, c * 0.5f + 0.5f, color);
  }
  for (int i = 0; i < segments; ++i) AddTriangleFacing(*mesh, center, first + i, first + (i + 1) % segments, down);
  return mesh;
}

MeshPtr MakeSphere(float radius, int rings, int segments, glm::vec4 color) {
  auto mesh = NewMesh("Sphere");
  // With a single ring both pole tests below would skip their triangle and the sphere would have
  // none.
  rings = std::max(2, rings);
  segments = std::max(3, segments);
  for (int k = 0; k <= rings; ++k) {
    float phi = glm::pi<float>() * k / rings;
    // Column 0 is repeated at the end so u reaches 1. Four rings and 8 segments give 5 * 9 = 45
    // vertices.
    for (int i = 0; i <= segments; ++i) {
      float theta = kTwoPi * i / segments;
      glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
      AddVertex(*mesh, n * radius, n, {float(i) / segments, 1.f - float(k) / rings}, color);
    }
  }
  const uint32_t row = static_cast<uint32_t>(segments + 1);
  for (int k = 0; k < rings; ++k)
    for (int i = 0; i < segments; ++i) {
      // Rows run from the top pole down, so the row after k is the lower one.
      uint32_t upper0 = k * row + i, upper1 = upper0 + 1, lower0 = upper0 + row, lower1 = lower0 + 1;
      // The rows at the poles collapse to a point: skip the triangles without area there.
      if (k != 0) AddTriangle(*mesh, lower0, upper0, upper1);
      if (k != rings - 1) AddTriangle(*mesh, lower0, upper1, lower1);
    }
  return mesh;
}

MeshPtr MakeRibbon(const std::vector<glm::vec3>& points, const RibbonOptions& options,
                   const std::vector<glm::vec3>& ups) {
  auto mesh = NewMesh("Ribbon");
  const size_t n = points.size();
  // A single point has no direction to run along, so the result is a mesh without geometry.
  if (n < 2) return mesh;
  // Two points cannot enclose a loop, so the closed option is ignored for them.
  const bool closed = options.closed && n >= 3;
  const float half = options.width * 0.5f;
  const float perRepeat = options.uvLengthPerRepeat > 0.f ? options.uvLengthPerRepeat : 1.f;

  auto tangentAt = [&](size_t i) {
    // The tangent runs from the previous point to the next, which smooths corners. At an open end
    // the missing neighbour is the point itself, leaving the direction of the one adjoining
    // segment.
    glm::vec3 prev = i > 0 ? points[i - 1] : (closed ? points[n - 1] : points[i]);
    glm::vec3 next = i + 1 < n ? points[i + 1] : (closed ? points[0] : points[i]);
    glm::vec3 t = next - prev;
    float len = glm::length(t);
    return len > 1e-9f ? t / len : glm::vec3(0, 0, 1);
  };

  float distance = 0.f;
  // A closed ribbon repeats its first cross-section at the end so v keeps growing to the seam.
  const size_t sections = closed ? n + 1 : n;
  for (size_t s = 0; s < sections; ++s) {
    size_t i = s % n;
    // For the repeated section of a closed ribbon i is 0 and this adds the closing edge. A closed
    // 10 by 10 square with 5 units per repeat gets v = 0, 2, 4, 6, 8.
    if (s > 0) distance += glm::length(points[i] - points[(s - 1) % n]);
    glm::vec3 t = tangentAt(i);
    // The list of ups may be shorter than the points; those beyond its end use the common up
    // vector.
    glm::vec3 up = i < ups.size() ? ups[i] : options.up;
    glm::vec3 right = glm::cross(up, t);
    float len = glm::length(right);
    right = len > 1e-9f ? right / len : glm::vec3(1, 0, 0);
    // Derived again from t and right, so the normal is perpendicular to the path even where up
    // leans along it. With up +Y and t +Z, right is +X and the normal +Y.
    glm::vec3 normal = glm::normalize(glm::cross(t, right));
    float v = distance / perRepeat;
    AddVertex(*mesh, points[i] - right * half, normal, {0.f, v}, options.color);
    AddVertex(*mesh, points[i] + right * half, normal, {1.f, v}, options.color);
  }
  // Each section added a left and a right vertex, so strip s starts at 2 * s. The repeated section
  // lets a closed ribbon finish without wrapping indices.
  for (size_t s = 0; s + 1 < sections; ++s) {
    uint32_t l0 = static_cast<uint32_t>(2 * s), r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
    AddTriangle(*mesh, l0, l1, r1);
    AddTriangle(*mesh, l0, r1, r0);
  }
  return mesh;
}

MeshPtr MakeExtrudedOutline(const std::vector<glm::vec2>& outline, const std::vector<std::vector<int>>& pieces,
                            float height, glm::vec4 color) {
  auto mesh = NewMesh("Extruded");
  const size_t n = outline.size();
  // An outline of fewer than three points encloses nothing and gives a mesh without geometry.
  if (n < 3) return mesh;
  auto at = [&](glm::vec2 p, float y) { return glm::vec3(p.x, y, p.y); };

  // Top and bottom: each convex piece as a fan, wound to face up or down.
  for (int side = 0; side < 2; ++side) {
    float y = side ? height : 0.f;
    glm::vec3 normal(0, side ? 1.f : -1.f, 0);
    for (const auto& piece : pieces) {
      if (piece.size() < 3) continue;
      uint32_t first = static_cast<uint32_t>(mesh->positions.size());
      for (int idx : piece) {
        // Indices wrap around the outline, so in a six-point outline index 6 means point 0. The
        // point itself serves as uv, so cap textures scale with the shape's units.
        glm::vec2 p = outline[static_cast<size_t>(idx) % n];
        AddVertex(*mesh, at(p, y), normal, p, color);
      }
      // A piece of four points becomes (0, 1, 2) and (0, 2, 3). A fan from the first point covers
      // the piece correctly only if it is convex, which is why concave outlines come split.
      for (uint32_t k = 1; k + 1 < piece.size(); ++k) AddTriangleFacing(*mesh, first, first + k, first + k + 1, normal);
    }
  }
  // Walls: the outline's winding (signed area in x/z) tells which side of an edge is outside.
  float area = 0.f;
  for (size_t i = 0; i < n; ++i) {
    const glm::vec2& a = outline[i];
    const glm::vec2& b = outline[(i + 1) % n];
    // This sums to twice the signed area. The unit square (0,0), (1,0), (1,1), (0,1) gives 2, so
    // sign is +1 and its first edge gets the normal -Z, away from the inside.
    area += a.x * b.y - b.x * a.y;
  }
  const float sign = area >= 0.f ? 1.f : -1.f;
  if (height > 0.f)
    for (size_t i = 0; i < n; ++i) {
      glm::vec2 a = outline[i], b = outline[(i + 1) % n];
      glm::vec2 d = b - a;
      // A repeated point makes an edge without length, whose normal could not be normalised.
      if (glm::length(d) < 1e-9f) continue;
      glm::vec3 normal = glm::normalize(glm::vec3(d.y, 0.f, -d.x) * sign);
      uint32_t a0 = AddVertex(*mesh, at(a, 0), normal, {0, 0}, color);
      uint32_t b0 = AddVertex(*mesh, at(b, 0), normal, {1, 0}, color);
      uint32_t b1 = AddVertex(*mesh, at(b, height), normal, {1, 1}, color);
      uint32_t a1 = AddVertex(*mesh, at(a, height), normal, {0, 1}, color);
      AddTriangleFacing(*mesh, a0, b0, b1, normal);
      AddTriangleFacing(*mesh, a0, b1, a1, normal);
    }
  return mesh;
}

MeshPtr MakeChevronArrow(float width, float length, float armThickness, float height, glm::vec4 color) {
  const float w = width * 0.5f;
  // The lower limit keeps the arms from vanishing. The length must not be negative, as std::clamp
  // needs its lower bound to be no greater than the upper.
  const float t = std::clamp(armThickness, 0.01f * length, length);
  const float z0 = t - length * 0.5f;  // back of the outer edge
  const float tipZ = z0 + (length - t);
  // For width 2, length 4 and thickness 1, z0 is -1 and tipZ is 2. The outline then runs from z =
  // -2 at the back to 2 at the tip, centred with the arrow pointing along +Z.
  const std::vector<glm::vec2> outline = {
      {-w, z0}, {0.f, tipZ}, {w, z0}, {w, z0 - t}, {0.f, tipZ - t}, {-w, z0 - t},
  };
  // The shape is concave at the back, so it is split along the edge between points 1 and 4 into
  // two convex arms.
  auto mesh = MakeExtrudedOutline(outline, {{0, 1, 4, 5}, {1, 2, 3, 4}}, height, color);
  mesh->SetName("ChevronArrow");
  return mesh;
}

MeshPtr MakeTree(float height, float crownRadius, glm::vec4 trunkColor, glm::vec4 crownColor) {
  auto mesh = NewMesh("Tree");
  const float trunkHeight = height * 0.35f;
  // Parts overlap on purpose of the heights chosen: at height 10 the trunk spans 0 to 3.5, the
  // lower crown 2.5 to 7.5 and the upper one 5.5 to 10. The trunk is lifted by half its height
  // because cylinders are centred.
  mesh->Append(*MakeCylinder(height * 0.05f, trunkHeight, 8, false, trunkColor),
               glm::translate(glm::mat4(1.f), {0, trunkHeight * 0.5f, 0}));
  mesh->Append(*MakeCone(crownRadius, height * 0.5f, 10, crownColor),
               glm::translate(glm::mat4(1.f), {0, height * 0.25f, 0}));
  glm::vec4 lighter = glm::mix(crownColor, glm::vec4(1.f), 0.12f);
  // The mix with white also pulls alpha towards 1, so the crown's own alpha is put back.
  lighter.w = crownColor.w;
  mesh->Append(*MakeCone(crownRadius * 0.72f, height * 0.45f, 10, lighter),
               glm::translate(glm::mat4(1.f), {0, height * 0.55f, 0}));
  return mesh;
}

MeshPtr MakeSimpleCar(glm::vec4 bodyColor) {
  auto mesh = NewMesh("SimpleCar");
  const glm::vec4 glass{0.2f, 0.26f, 0.32f, 1.f};
  const glm::vec4 tyre{0.12f, 0.12f, 0.13f, 1.f};
  const glm::vec4 light{1.f, 0.95f, 0.7f, 1.f};
  auto at = [](glm::vec3 p) { return glm::translate(glm::mat4(1.f), p); };
  // The body spans y 0.17 to 0.55 and the cabin starts exactly at 0.55, so changing one height
  // means moving the parts above it.
  mesh->Append(*MakeBox({1.f, 0.38f, 2.f}, bodyColor), at({0, 0.36f, 0}));
  mesh->Append(*MakeBox({0.82f, 0.34f, 0.95f}, glass), at({0, 0.72f, -0.15f}));
  mesh->Append(*MakeBox({0.84f, 0.05f, 0.97f}, bodyColor), at({0, 0.91f, -0.15f}));
  for (float x : {-0.3f, 0.3f}) mesh->Append(*MakeBox({0.2f, 0.1f, 0.04f}, light), at({x, 0.42f, 1.0f}));
  // Turns the cylinder's axis from Y to X to make an axle. In the product below the rotation
  // applies first and the move second; the other order would swing the wheel positions round too.
  // Centre height and radius are both 0.22, so the tyres touch y = 0.
  const glm::mat4 sideways = glm::rotate(glm::mat4(1.f), glm::half_pi<float>(), glm::vec3(0, 0, 1));
  for (float x : {-0.48f, 0.48f})
    for (float z : {-0.62f, 0.62f})
      mesh->Append(*MakeCylinder(0.22f, 0.2f, 12, true, tyre), at({x, 0.22f, z}) * sideways);
  return mesh;
}

}  // namespace Engine
