/*
 * Edits, checks and measures the triangle arrays of a mesh. The arrays are public, so a version
 * number links edits to what is derived from them: RecalculateNormals and Append raise it when
 * done, and Bounds compares it before reusing its stored box. The optional arrays are either empty
 * or as long as positions, a rule that IsValid tests and Append restores by filling.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <limits>

namespace Engine {

MeshBounds MeshBounds::Transformed(const glm::mat4& m) const {
  // Arvo's method: the extent along each world axis is the sum of the absolute matrix
  // entries times the half size, which avoids transforming eight corners.
  glm::vec3 center = glm::vec3(m * glm::vec4(Center(), 1.f));
  // A unit box turned 45 degrees about Y gets an x extent of 0.707 * 0.5 + 0.707 * 0.5 = 0.707:
  // the result encloses the turned box, not its vertices tightly.
  glm::vec3 half = Size() * 0.5f;
  glm::vec3 extent(0.f);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) extent[row] += std::abs(m[col][row]) * half[col];
  return {center - extent, center + extent};
}

// A slot out of range yields an empty range, so a caller with more materials than ranges draws
// nothing for the extra ones.
SubMesh Mesh::GetSubMesh(size_t slot) const {
  if (subMeshes.empty()) return slot == 0 ? SubMesh{0, static_cast<uint32_t>(indices.size())} : SubMesh{};
  return slot < subMeshes.size() ? subMeshes[slot] : SubMesh{};
}

void Mesh::RecalculateNormals() {
  normals.assign(positions.size(), glm::vec3(0.f));
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // Skips a triangle naming a missing vertex, which would otherwise read and write past the
    // arrays.
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // The unnormalised cross product weights each face by its area.
    glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (auto& n : normals) {
    float len = glm::length(n);
    // Vertices in no triangle, or whose faces cancel out, have no direction to normalise and get
    // up instead.
    n = len > 1e-12f ? n / len : glm::vec3(0.f, 1.f, 0.f);
  }
  MarkChanged();
}

MeshBounds Mesh::Bounds() const {
  if (positions.empty()) return {};
  // The data pointer and count also catch arrays that were reallocated or resized without
  // MarkChanged().
  if (boundsVersion_ == version_ && boundsData_ == positions.data() && boundsCount_ == positions.size()) return bounds_;
  MeshBounds b{glm::vec3(std::numeric_limits<float>::max()), glm::vec3(std::numeric_limits<float>::lowest())};
  for (const auto& p : positions) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  bounds_ = b;
  boundsVersion_ = version_;
  boundsData_ = positions.data();
  boundsCount_ = positions.size();
  return b;
}

bool Mesh::IsValid() const {
  size_t n = positions.size();
  if (!normals.empty() && normals.size() != n) return false;
  if (!uvs.empty() && uvs.size() != n) return false;
  if (!colors.empty() && colors.size() != n) return false;
  if (indices.size() % 3 != 0) return false;
  if (std::any_of(indices.begin(), indices.end(), [n](uint32_t i) { return i >= n; })) return false;
  // The sum is made in size_t, since a large start plus count could wrap round in 32 bits and
  // pass.
  for (const auto& s : subMeshes)
    if (static_cast<size_t>(s.indexStart) + s.indexCount > indices.size()) return false;
  return true;
}

void Mesh::Append(const Mesh& other, const glm::mat4& transform) {
  const size_t base = positions.size();
  const size_t added = other.positions.size();
  glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));

  // Bring optional arrays in line before appending so the vertex index stays shared.
  auto pad = [&](auto& mine, const auto& theirs, auto fill) {
    if (mine.empty() && theirs.empty()) return;
    // With 4 vertices lacking colours and 3 coloured ones added, this makes 4 whites and the
    // insert below brings the total to 7.
    if (mine.size() < base) mine.resize(base, fill);
    if (theirs.empty()) mine.resize(base + added, fill);
  };
  pad(normals, other.normals, glm::vec3(0.f, 1.f, 0.f));
  pad(uvs, other.uvs, glm::vec2(0.f));
  pad(colors, other.colors, glm::vec4(1.f));

  for (const auto& p : other.positions) positions.push_back(glm::vec3(transform * glm::vec4(p, 1.f)));
  for (const auto& n : other.normals) {
    glm::vec3 t = normalMatrix * n;
    float len = glm::length(t);
    normals.push_back(len > 1e-12f ? t / len : glm::vec3(0.f, 1.f, 0.f));
  }
  uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
  colors.insert(colors.end(), other.colors.begin(), other.colors.end());

  // A mirroring transform turns the faces inside out; swap two corners to keep them facing out.
  bool mirrored = glm::determinant(glm::mat3(transform)) < 0.f;
  // Indices move up by the old vertex count: with base 4, the other mesh's index 2 becomes 6.
  for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
    uint32_t a = other.indices[i] + static_cast<uint32_t>(base);
    uint32_t b = other.indices[i + 1] + static_cast<uint32_t>(base);
    uint32_t c = other.indices[i + 2] + static_cast<uint32_t>(base);
    indices.push_back(a);
    indices.push_back(mirrored ? c : b);
    indices.push_back(mirrored ? b : c);
  }
  MarkChanged();
}

}  // namespace Engine
