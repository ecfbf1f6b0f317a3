// Procedural meshes: sizes, valid arrays, unit normals, faces wound outwards.
#include "engine/render/mesh_builders.h"

#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/mesh.h"

namespace Engine {
namespace {

// Checks generated meshes by geometry rather than by stored vertex lists. A table of cases runs
// each solid or flat builder through one shared test of counts, bounds, normals and winding, while
// ribbons, which follow a path, get tests of their own. The later tests edit Mesh objects directly
// and look at what must stay consistent afterwards: aligned arrays, outward winding, the version
// number and the bounds. Most winding checks take the cross product of two triangle edges and
// compare its direction with a known outward or upward one.
struct BuilderCase {
  const char* name;
  std::function<MeshPtr()> make;
  size_t vertices;
  size_t triangles;
  glm::vec3 boundsMin, boundsMax;
  bool closedConvex;  // every face's normal points away from the centre
};

class MeshBuilders : public ::testing::TestWithParam<BuilderCase> {};

TEST_P(MeshBuilders, HaveTheExpectedSizeAndOutwardUnitNormals) {
  const BuilderCase& c = GetParam();
  MeshPtr mesh = c.make();
  // Stops the test here on a bad mesh, because the loops below index positions and normals
  // straight from the index array.
  ASSERT_TRUE(mesh->IsValid());
  EXPECT_EQ(mesh->VertexCount(), c.vertices);
  EXPECT_EQ(mesh->TriangleCount(), c.triangles);
  MeshBounds b = mesh->Bounds();
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(b.min[i], c.boundsMin[i], 1e-4f) << "axis " << i;
    EXPECT_NEAR(b.max[i], c.boundsMax[i], 1e-4f) << "axis " << i;
  }
  ASSERT_EQ(mesh->normals.size(), mesh->positions.size());
  for (const glm::vec3& n : mesh->normals) EXPECT_NEAR(glm::length(n), 1.f, 1e-4f);
  const glm::vec3 centre = b.Center();
  for (size_t i = 0; i < mesh->indices.size(); i += 3) {
    const glm::vec3 &p0 = mesh->positions[mesh->indices[i]], &p1 = mesh->positions[mesh->indices[i + 1]],
                    &p2 = mesh->positions[mesh->indices[i + 2]];
    glm::vec3 face = glm::cross(p1 - p0, p2 - p0);
    // The cross product's length is twice the triangle's area, so this skips slivers that have no
    // usable direction to compare.
    if (glm::length(face) < 1e-8f) continue;
    // The winding agrees with the vertex normals (front faces are what the normals show).
    glm::vec3 n =
        mesh->normals[mesh->indices[i]] + mesh->normals[mesh->indices[i + 1]] + mesh->normals[mesh->indices[i + 2]];
    // Summing the three corner normals is enough because only the sign matters: a positive dot
    // product means the face and its shading normals lie on the same side.
    EXPECT_GT(glm::dot(face, n), 0.f) << "triangle " << i / 3;
    if (c.closedConvex) {
      // In a convex solid the centre of the bounds lies inside, so the vector from it to a
      // triangle's centroid must point the same way as the face. Flat or concave shapes give no
      // such guarantee, hence the flag.
      EXPECT_GT(glm::dot(face, (p0 + p1 + p2) / 3.f - centre), 0.f) << "triangle " << i / 3;
    }
  }
}

// Counts follow from the arguments. The 4 by 3 plane has 5 x 4 = 20 shared vertices and 4 x 3 x 2
// = 24 triangles. The box needs 24 vertices, four for each of six faces, so that corners can carry
// a different normal per face. The sphere reaches only 0.866 in z because six segments put
// vertices at multiples of 60 degrees, and sin 60 is 0.866.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeshBuilders,
    ::testing::Values(
        BuilderCase{"box",
                    [] {
                      return MakeBox({2.f, 1.f, 4.f});
                    },
                    24,
                    12,
                    {-1.f, -0.5f, -2.f},
                    {1.f, 0.5f, 2.f},
                    true},
        BuilderCase{"plane",
                    [] {
                      return MakePlane({10.f, 6.f}, 4, 3);
                    },
                    20,
                    24,
                    {-5.f, 0.f, -3.f},
                    {5.f, 0.f, 3.f},
                    false},
        BuilderCase{"quad",
                    [] {
                      return MakeQuad({2.f, 1.f});
                    },
                    4,
                    2,
                    {-1.f, -0.5f, 0.f},
                    {1.f, 0.5f, 0.f},
                    false},
        // Side: 2 x (segments + 1); caps: 2 x (centre + segments).
        BuilderCase{"cylinder",
                    [] { return MakeCylinder(1.f, 2.f, 8); },
                    18 + 18,
                    16 + 16,
                    {-1.f, -1.f, -1.f},
                    {1.f, 1.f, 1.f},
                    true},
        BuilderCase{
            "cone", [] { return MakeCone(1.f, 2.f, 8); }, 24 + 9, 8 + 8, {-1.f, 0.f, -1.f}, {1.f, 2.f, 1.f}, true},
        // (rings + 1) x (segments + 1) vertices; pole rows keep one triangle per segment.
        BuilderCase{"sphere",
                    [] { return MakeSphere(1.f, 4, 6); },
                    35,
                    6 * (2 * 4 - 2),
                    {-1.f, -1.f, -0.866f},
                    {1.f, 1.f, 0.866f},
                    true},
        // Six outline points; two quads on top and bottom; six walls.
        BuilderCase{"chevron",
                    [] { return MakeChevronArrow(2.f, 1.f, 0.25f, 0.1f); },
                    16 + 24,
                    8 + 12,
                    {-1.f, 0.f, -0.5f},
                    {1.f, 0.1f, 0.5f},
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshBuildersTest, OpenRibbonFollowsThePointsAtHalfWidthEitherSide) {
  RibbonOptions o;
  o.width = 4.f;
  o.uvLengthPerRepeat = 5.f;
  // Three points give three cross-sections of two vertices, left then right, and two spans of two
  // triangles.
  MeshPtr ribbon = MakeRibbon({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}}, o);
  ASSERT_EQ(ribbon->VertexCount(), 6u);
  EXPECT_EQ(ribbon->TriangleCount(), 4u);
  // Heading +Z with +Y up: left is -X, right is +X; v counts distance per repeat.
  EXPECT_EQ(ribbon->positions[0], glm::vec3(-2, 0, 0));
  EXPECT_EQ(ribbon->positions[1], glm::vec3(2, 0, 0));
  // Vertex 4 is the left edge of the third cross-section, 20 units along the path: 20 / 5 = 4
  // repeats.
  EXPECT_FLOAT_EQ(ribbon->uvs[4].y, 4.f);
  for (const auto& n : ribbon->normals) EXPECT_NEAR(n.y, 1.f, 1e-6f);
  for (size_t i = 0; i < ribbon->indices.size(); i += 3) {
    glm::vec3 a = ribbon->positions[ribbon->indices[i]], b = ribbon->positions[ribbon->indices[i + 1]],
              c = ribbon->positions[ribbon->indices[i + 2]];
    EXPECT_GT(glm::cross(b - a, c - a).y, 0.f);  // faces up
  }
}

TEST(MeshBuildersTest, ClosedRibbonJoinsItsEndsAndDegenerateInputsGiveNothing) {
  RibbonOptions o;
  o.closed = true;
  MeshPtr loop = MakeRibbon({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, o);
  // Four corners plus the repeated one make five cross-sections. The repeat is needed because the
  // seam holds two v values at one place: 0 at the start and 40, the full perimeter, at the end.
  EXPECT_EQ(loop->VertexCount(), 10u);  // the first cross-section repeated at the seam
  EXPECT_EQ(loop->TriangleCount(), 8u);
  EXPECT_EQ(loop->positions[8], loop->positions[0]);
  EXPECT_FLOAT_EQ(loop->uvs[8].y, 40.f);
  // A single point has no direction to follow; the result is still a mesh object, only an empty
  // one.
  EXPECT_EQ(MakeRibbon({{1, 2, 3}}, o)->VertexCount(), 0u);
}

TEST(MeshTest, AppendCarriesTransformsAndKeepsMirroredFacesOutward) {
  Mesh combined;
  combined.Append(*MakeBox());
  // The scale applies before the translation. Its negative x mirrors the box, which would turn
  // every triangle inside out unless Append also reverses the winding.
  combined.Append(*MakeBox(),
                  glm::translate(glm::mat4(1.f), {5.f, 0.f, 0.f}) * glm::scale(glm::mat4(1.f), {-1.f, 2.f, 1.f}));
  ASSERT_TRUE(combined.IsValid());
  EXPECT_EQ(combined.VertexCount(), 48u);
  MeshBounds b = combined.Bounds();
  // The second box reaches 5 + 0.5 in x and 0.5 x 2 in y, while z keeps its half size of 0.5.
  EXPECT_EQ(b.max, glm::vec3(5.5f, 1.f, 0.5f));
  // The first box fills indices 0 to 35 (12 triangles of 3), so this visits only the mirrored one,
  // centred on x = 5.
  for (size_t i = 36; i < combined.indices.size(); i += 3) {
    glm::vec3 p0 = combined.positions[combined.indices[i]], p1 = combined.positions[combined.indices[i + 1]],
              p2 = combined.positions[combined.indices[i + 2]];
    EXPECT_GT(glm::dot(glm::cross(p1 - p0, p2 - p0), (p0 + p1 + p2) / 3.f - glm::vec3(5.f, 0.f, 0.f)), 0.f);
  }
  // A mesh without colours appended to one with them gets white, keeping the arrays aligned.
  Mesh bare;
  bare.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  bare.indices = {0, 1, 2};
  combined.Append(bare);
  EXPECT_TRUE(combined.IsValid());
  EXPECT_EQ(combined.colors.back(), glm::vec4(1.f));
}

TEST(MeshTest, RecalculatedNormalsAndTransformedBounds) {
  Mesh m;
  m.positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  m.indices = {0, 1, 2};
  uint64_t before = m.Version();
  m.RecalculateNormals();
  EXPECT_GT(m.Version(), before);
  // Edges +Z and +X, crossed in index order, give +Y.
  EXPECT_EQ(m.normals[0], glm::vec3(0, 1, 0));

  MeshBounds unit{{-1.f, -1.f, -1.f}, {1.f, 1.f, 1.f}};
  glm::mat4 turn = glm::rotate(glm::mat4(1.f), glm::radians(45.f), glm::vec3(0, 1, 0));
  MeshBounds turned = unit.Transformed(glm::translate(glm::mat4(1.f), {10.f, 0.f, 0.f}) * turn);
  // Turned by 45 degrees, a corner at distance sqrt(2) from the Y axis lands on the X axis, so the
  // box around the result grows from 1 to about 1.414 before the shift by 10.
  EXPECT_NEAR(turned.max.x, 10.f + std::sqrt(2.f), 1e-4f);
  EXPECT_NEAR(turned.min.z, -std::sqrt(2.f), 1e-4f);
  EXPECT_NEAR(turned.max.y, 1.f, 1e-5f);
}

TEST(MeshTest, BoundsFollowEveryWayTheMeshChanges) {
  // The bounds are kept between calls; each edit below must still be seen.
  Mesh m;
  m.positions = {{0, 0, 0}, {1, 1, 1}};
  EXPECT_EQ(m.Bounds().max, glm::vec3(1.f));
  m.positions.push_back({3, 0, 0});  // grown
  EXPECT_EQ(m.Bounds().max, glm::vec3(3.f, 1.f, 1.f));
  m.positions[0] = {-2, 0, 0};  // moved in place, then said so
  // An in-place edit leaves the vertex count and storage as they were, so the mesh has to be told.
  m.MarkChanged();
  EXPECT_EQ(m.Bounds().min, glm::vec3(-2.f, 0.f, 0.f));
  Mesh copy = m;
  // Three points again, as in the source, so a count alone could not reveal that the bounds copied
  // from m are stale.
  copy.positions = {{5, 5, 5}, {6, 6, 6}, {7, 7, 7}};  // the same count, other storage
  EXPECT_EQ(copy.Bounds().min, glm::vec3(5.f));
  EXPECT_EQ(m.Bounds().min, glm::vec3(-2.f, 0.f, 0.f));
  m.Append(copy);
  EXPECT_EQ(m.Bounds().max, glm::vec3(7.f));
}

}  // namespace
}  // namespace Engine
