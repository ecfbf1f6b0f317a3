/*
 * Keeps one set of GL buffers per mesh, keyed by the mesh's address, and refills it when the
 * mesh's version differs. Because an address can be reused, a weak owner beside each copy tells
 * whether it still belongs to the mesh asked for. Get must run with a current GL context, and
 * Upload leaves no vertex array bound, so a caller binds the copy after Get.
 */
#include "engine/render/gl/gl_mesh_cache.h"

#include <vector>

namespace Engine::Gl {
namespace {

// Resetting the struct zeroes the names, so Upload generates fresh ones.
void Release(GpuMesh& gpu) {
  if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
  if (gpu.vbo) glDeleteBuffers(1, &gpu.vbo);
  if (gpu.ibo) glDeleteBuffers(1, &gpu.ibo);
  gpu = GpuMesh{};
}

}  // namespace

const GpuMesh* GlMeshCache::Get(const std::shared_ptr<Mesh>& mesh) {
  if (!mesh) return nullptr;
  // A current copy was checked when it was made: a mesh is walked whole only when it changed.
  if (const auto found = entries_.find(mesh.get()); found != entries_.end()) {
    const GpuMesh& current = found->second;
    if (current.vao && current.version == mesh->Version() && current.owner.lock().get() == mesh.get()) return &current;
  }
  if (!mesh->IsValid()) return nullptr;
  GpuMesh& gpu = entries_[mesh.get()];
  // The address may belong to a mesh released earlier; its owner tells.
  if (gpu.vao && gpu.owner.lock().get() != mesh.get()) Release(gpu);
  if (!gpu.vao || gpu.version != mesh->Version()) {
    gpu.owner = mesh;
    Upload(gpu, *mesh);
  }
  return &gpu;
}

void GlMeshCache::Upload(GpuMesh& gpu, const Mesh& mesh) {
  const size_t n = mesh.positions.size();
  std::vector<float> data;
  data.reserve(n * 12);
  // A short or missing normal, UV or colour array is filled up with (0, 1, 0), zero and white.
  for (size_t i = 0; i < n; ++i) {
    const glm::vec3& p = mesh.positions[i];
    glm::vec3 nrm = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0);
    glm::vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0.f);
    glm::vec4 c = i < mesh.colors.size() ? mesh.colors[i] : glm::vec4(1.f);
    data.insert(data.end(), {p.x, p.y, p.z, nrm.x, nrm.y, nrm.z, uv.x, uv.y, c.x, c.y, c.z, c.w});
  }
  if (!gpu.vao) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ibo);
  }
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
  // The vertex array records this binding, so it must be bound first; a draw then needs only the
  // vertex array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  // Twelve floats make 48 bytes a vertex; the colour starts at float 8, byte 32.
  const GLsizei stride = 12 * sizeof(float);
  auto attrib = [&](GLuint loc, GLint count, size_t offset) {
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, count, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset * sizeof(float)));
  };
  attrib(kAttribPosition, 3, 0);
  attrib(kAttribNormal, 3, 3);
  attrib(kAttribUv, 2, 6);
  attrib(kAttribColor, 4, 8);
  glBindVertexArray(0);
  gpu.version = mesh.Version();
  ++uploads_;
}

void GlMeshCache::Sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.owner.expired()) {
      Release(it->second);
      // erase returns the next entry, which keeps the walk valid.
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void GlMeshCache::Clear() {
  for (auto& [mesh, gpu] : entries_) Release(gpu);
  entries_.clear();
}

}  // namespace Engine::Gl
