#pragma once
// GlMeshCache: GPU copies of meshes, made on first draw and redone when a mesh's version
// changes. Entries whose mesh has been released are dropped by Sweep().
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/gl/gl_api.h"
#include "engine/render/mesh.h"

namespace Engine::Gl {

struct GpuMesh {
  GLuint vao = 0;
  GLuint vbo = 0;
  GLuint ibo = 0;
  uint64_t version = 0;
  std::weak_ptr<const Mesh> owner;
};

class GlMeshCache {
 public:
  GlMeshCache() = default;
  ~GlMeshCache() { Clear(); }
  GlMeshCache(const GlMeshCache&) = delete;
  GlMeshCache& operator=(const GlMeshCache&) = delete;

  // The GPU copy of a mesh, uploaded now if missing or stale; nullptr for an invalid mesh
  // (checked when a copy is made: an edit is seen once the mesh's version changes).
  const GpuMesh* Get(const std::shared_ptr<Mesh>& mesh);
  // Drops copies whose mesh no longer exists.
  void Sweep();
  // Deletes every copy (the context must be current).
  void Clear();
  // Uploads made since the cache was created.
  int UploadCount() const { return uploads_; }

 private:
  void Upload(GpuMesh& gpu, const Mesh& mesh);
  std::unordered_map<const Mesh*, GpuMesh> entries_;
  int uploads_ = 0;
};

// The attribute locations every mesh shader uses.
inline constexpr GLuint kAttribPosition = 0;
inline constexpr GLuint kAttribNormal = 1;
inline constexpr GLuint kAttribUv = 2;
inline constexpr GLuint kAttribColor = 3;

}  // namespace Engine::Gl
