#pragma once
// Mesh: triangle geometry the renderer reads (positions, normals, uvs, colours, indices).
//
// Meshes are shared between renderers through std::shared_ptr<Mesh>; whoever edits the
// arrays after a renderer has drawn the mesh calls MarkChanged() so the GPU copy is redone.
// Triangles wind so that cross(b - a, c - a) points out of the front face.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

// Axis-aligned box in the mesh's own space.
struct MeshBounds {
  glm::vec3 min{0.f};
  glm::vec3 max{0.f};

  glm::vec3 Center() const { return (min + max) * 0.5f; }
  glm::vec3 Size() const { return max - min; }
  // The bounds of this box carried through an affine transform.
  MeshBounds Transformed(const glm::mat4& m) const;
};

// A range of the index array drawn with one material.
struct SubMesh {
  uint32_t indexStart = 0;
  uint32_t indexCount = 0;
};

class Mesh {
 public:
  Mesh() = default;
  explicit Mesh(std::string name) : name_(std::move(name)) {}

  // Per-vertex arrays; normals, uvs and colours may be empty (up, 0 and white are used).
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<glm::vec4> colors;
  // Three indices per triangle.
  std::vector<uint32_t> indices;
  // Index ranges, one per material slot; empty = the whole index array is one range.
  std::vector<SubMesh> subMeshes;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  size_t VertexCount() const { return positions.size(); }
  size_t TriangleCount() const { return indices.size() / 3; }
  // Number of material slots (at least 1).
  size_t SubMeshCount() const { return subMeshes.empty() ? 1 : subMeshes.size(); }
  // The index range of one slot (slot 0 of a mesh without ranges is everything).
  SubMesh GetSubMesh(size_t slot) const;

  // Smooth normals from the triangles (area-weighted), replacing the current ones.
  void RecalculateNormals();
  // Bounds of the positions. Kept from one call to the next while the version and the number
  // of positions stay (the renderer asks for every mesh in every pass): like the GPU copy, an
  // edit of positions in place is seen after MarkChanged().
  MeshBounds Bounds() const;
  // True when the arrays agree in length and every index names a vertex.
  bool IsValid() const;

  // Appends another mesh's geometry carried through a transform (normals follow it).
  // Missing colours of either side are filled with white so the arrays stay aligned.
  void Append(const Mesh& other, const glm::mat4& transform = glm::mat4(1.f));

  // Bumps the version so GPU copies are refreshed.
  void MarkChanged() { ++version_; }
  uint64_t Version() const { return version_; }

 private:
  std::string name_;
  uint64_t version_ = 1;
  // Bounds() as last computed, and what it was computed from.
  mutable MeshBounds bounds_;
  mutable uint64_t boundsVersion_ = 0;
  mutable const glm::vec3* boundsData_ = nullptr;
  mutable size_t boundsCount_ = 0;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace Engine
