/*
 * Builds the meshes of the track and its scenery. The road and kerbs follow the centre line and
 * come out in its coordinates, while the start line and arrows are built around their own origin
 * and have to be placed by their object. Kerbs and start line are put together from single flat
 * quads; the road, the chevrons and the scenery shapes come from the engine's mesh builders.
 */
#include "game/scenes/level_meshes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/path/sampled_path.h"
#include "engine/render/mesh_builders.h"
#include "game/scenes/level_geometry.h"

namespace TessarinFramework::Game::Scenes {

namespace {

// Heights above the ground at which the flat track pieces lie.
constexpr float kRoadY = 0.02f;
// The flat pieces stay 0.01 apart in height; at equal heights, overlapping faces would flicker in
// the depth test.
constexpr float kKerbY = 0.03f;
constexpr float kLineY = 0.04f;
constexpr float kArrowY = 0.05f;
// The road's ribbon takes every fifth vertex of the centre line: a unit apart, smooth enough.
constexpr size_t kRoadVertexStride = 5;

// Every quad gets four vertices of its own, so neighbours can differ in colour without blending.
// The four vertex arrays must grow together, as one index serves them all.
void AppendQuad(Engine::Mesh& mesh, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                const glm::vec4& color) {
  // a-b on the near edge, d-c on the far one, wound to face up.
  const auto first = static_cast<uint32_t>(mesh.positions.size());
  for (const glm::vec3& p : {a, b, c, d}) {
    mesh.positions.push_back(p);
    mesh.normals.push_back(kLevelUp);
    mesh.uvs.emplace_back(0.f, 0.f);
    mesh.colors.push_back(color);
  }
  glm::vec3 n = glm::cross(d - a, b - a);
  // Callers may pass the corners in either turning sense, so the cross product decides the
  // winding. With b towards +x and d towards +z it points up and the first order is used; a kerb
  // on the other side runs towards -x and takes the second.
  if (n.y >= 0.f) {
    mesh.indices.insert(mesh.indices.end(), {first, first + 3, first + 1, first + 1, first + 3, first + 2});
  } else {
    mesh.indices.insert(mesh.indices.end(), {first, first + 1, first + 3, first + 1, first + 2, first + 3});
  }
}

}  // namespace

Engine::MeshPtr MakeRoadMesh(const Engine::SampledPath& centre, const LevelTrack& track) {
  std::vector<glm::vec3> points;
  for (size_t i = 0; i < centre.Points().size(); i += kRoadVertexStride)
    points.push_back(centre.Points()[i] + kLevelUp * kRoadY);
  Engine::RibbonOptions road;
  road.width = track.width;
  // Joins the last point taken to the first, which also covers the vertices left over when the
  // count is no multiple of the stride.
  road.closed = true;
  road.uvLengthPerRepeat = track.width;
  road.color = track.color;
  return Engine::MakeRibbon(points, road);
}

Engine::MeshPtr MakeKerbMesh(const Engine::SampledPath& centre, float from, float to, float roadWidth, float kerbWidth,
                             const glm::vec4& stripe) {
  auto mesh = std::make_shared<Engine::Mesh>("Kerbs");
  constexpr float kStripe = 2.f;
  const glm::vec4& red = stripe;
  const glm::vec4 white{0.95f, 0.95f, 0.95f, 1.f};
  int index = 0;
  // From 10 to 15 this makes stripes 10-12, 12-14 and a short 14-15, coloured stripe, white,
  // stripe. If to is not above from, the mesh stays empty.
  for (float d = from; d < to; d += kStripe, ++index) {
    const float e = std::min(d + kStripe, to);
    const glm::vec3 p0 = centre.GetPointAtDistance(d), p1 = centre.GetPointAtDistance(e);
    // For a track heading along +z this is +x. On a slope the cross product is shorter than 1, so
    // without normalising the kerbs would move inwards and narrow.
    const glm::vec3 r0 = glm::normalize(glm::cross(kLevelUp, centre.GetDirectionAtDistance(d)));
    const glm::vec3 r1 = glm::normalize(glm::cross(kLevelUp, centre.GetDirectionAtDistance(e)));
    const glm::vec4& color = index % 2 == 0 ? red : white;
    for (float sign : {-1.f, 1.f}) {
      const float inner = sign * roadWidth * 0.5f, outer = sign * (roadWidth * 0.5f + kerbWidth);
      const glm::vec3 lift = kLevelUp * kKerbY;
      AppendQuad(*mesh, p0 + r0 * inner + lift, p0 + r0 * outer + lift, p1 + r1 * outer + lift, p1 + r1 * inner + lift,
                 color);
    }
  }
  return mesh;
}

Engine::MeshPtr MakeStartLineMesh(float roadWidth) {
  auto mesh = std::make_shared<Engine::Mesh>("StartLine");
  // Cells are about a unit wide and stretched to fill the road exactly: 7.4 gives 7 columns of
  // about 1.06. At least two columns keep both colours in each row.
  const int columns = std::max(2, static_cast<int>(std::round(roadWidth)));
  const float cell = roadWidth / static_cast<float>(columns);
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < columns; ++column) {
      const float x0 = -roadWidth * 0.5f + cell * static_cast<float>(column), x1 = x0 + cell;
      // Row 0 lies just before the line and row 1 just after it, so the stripe is centred on the
      // origin.
      const float z0 = cell * (static_cast<float>(row) - 1.f), z1 = z0 + cell;
      const glm::vec4 color = (row + column) % 2 == 0 ? glm::vec4(0.05f, 0.05f, 0.05f, 1.f) : glm::vec4(1.f);
      AppendQuad(*mesh, {x0, kLineY, z0}, {x1, kLineY, z0}, {x1, kLineY, z1}, {x0, kLineY, z1}, color);
    }
  }
  return mesh;
}

Engine::MeshPtr MakeArrowMesh(float width) {
  auto mesh = std::make_shared<Engine::Mesh>("Arrow");
  for (int i = 0; i < 3; ++i) {
    Engine::MeshPtr chevron = Engine::MakeChevronArrow(width, width * 0.45f, width * 0.16f, 0.02f);
    // Taken before the chevron's vertices are added; its own indices are shifted by this much to
    // point at them in the joined mesh.
    const auto base = static_cast<uint32_t>(mesh->positions.size());
    // At width 4 the chevrons sit at z -2.2, 0 and 2.2, centred on the origin.
    const glm::vec3 offset{0.f, kArrowY, (static_cast<float>(i) - 1.f) * width * 0.55f};
    for (const glm::vec3& p : chevron->positions) mesh->positions.push_back(p + offset);
    mesh->normals.insert(mesh->normals.end(), chevron->normals.begin(), chevron->normals.end());
    mesh->uvs.insert(mesh->uvs.end(), chevron->uvs.begin(), chevron->uvs.end());
    mesh->colors.insert(mesh->colors.end(), chevron->colors.begin(), chevron->colors.end());
    for (uint32_t index : chevron->indices) mesh->indices.push_back(base + index);
  }
  return mesh;
}

// Only the colour is taken from the piece, and a tree ignores even that; its position and scale
// are not applied here.
Engine::MeshPtr MakeSceneryMesh(LevelSceneryKind kind, const LevelScenery& piece) {
  switch (kind) {
    case LevelSceneryKind::Tree:
      return Engine::MakeTree(4.f);
    case LevelSceneryKind::Box:
      return Engine::MakeBox(glm::vec3(2.f), piece.color);
    case LevelSceneryKind::Rock:
      return Engine::MakeSphere(1.f, 6, 8, piece.color);
    case LevelSceneryKind::Cone:
      return Engine::MakeCone(0.4f, 1.f, 12, piece.color);
  }
  // Reached only by a kind that has no case above.
  return Engine::MakeBox();
}

}  // namespace TessarinFramework::Game::Scenes
