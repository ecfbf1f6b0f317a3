/*
 * Picks the cameras and renderers of a frame and turns them into sorted lists of sub-meshes to
 * draw. CameraRenderOrder names the cameras, CameraView::From freezes the matrices of one, and
 * CollectRenderers gathers candidates that can serve several views. BuildDrawList then culls those
 * candidates by layer and bounds, makes one item per sub-mesh with a material, and ends by calling
 * SortDrawList. Items hold raw pointers to renderers, meshes and materials, so a list must not
 * outlive them.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace Engine {

// A rect with no width or height takes aspect 1, which avoids a division by zero; 1280 x 720 gives
// about 1.78.
CameraView CameraView::From(const Camera& camera, glm::vec2 screenSize) {
  CameraView v;
  v.camera = &camera;
  v.pixelRect = camera.PixelRect(screenSize);
  float aspect = v.pixelRect.w > 0.f && v.pixelRect.z > 0.f ? v.pixelRect.z / v.pixelRect.w : 1.f;
  v.view = camera.ViewMatrix();
  v.projection = camera.ProjectionMatrix(aspect);
  v.viewProjection = v.projection * v.view;
  v.position = camera.GetTransform().Position();
  v.forward = camera.GetTransform().Forward();
  v.cullingMask = camera.CullingMask();
  return v;
}

namespace {

bool Usable(const Camera* camera) {
  return camera && !camera->IsDestroyed() && camera->IsEnabled() && camera->GetGameObject().IsActiveInHierarchy();
}

}  // namespace

std::vector<Camera*> CameraRenderOrder(World& world) {
  std::vector<Camera*> order;
  Camera* base = FindMainCamera(world);
  if (!base || base->RenderType() != CameraRenderType::Base) {
    base = nullptr;
    // The strict comparison keeps the earlier camera on equal depth: depths 0, -1, -1 pick the
    // second.
    for (Camera* c : world.FindAll<Camera>(false))
      if (Usable(c) && c->RenderType() == CameraRenderType::Base && (!base || c->Depth() < base->Depth())) base = c;
  }
  if (!base) return order;
  order.push_back(base);
  for (const Weak<Camera>& entry : base->CameraStack()) {
    Camera* overlay = entry.Get();
    if (!Usable(overlay) || overlay->RenderType() != CameraRenderType::Overlay) continue;
    if (std::find(order.begin(), order.end(), overlay) != order.end()) continue;
    order.push_back(overlay);
  }
  return order;
}

std::vector<Renderer*> CollectRenderers(World& world) {
  std::vector<Renderer*> out;
  world.ForEachObject([&](GameObject& object) {
    if (object.IsDestroyed() || !object.IsActiveInHierarchy()) return true;
    for (Renderer* r : object.GetComponents<Renderer>())
      if (r->IsEnabled() && r->GetMesh() && r->GetMesh()->TriangleCount() > 0) out.push_back(r);
    return true;
  });
  return out;
}

// Conservative: a large box near a corner of the frustum can be outside it and still pass, because
// no single plane rejects it. The planes are left unnormalised since the sign is all that counts.
bool BoxInFrustum(const glm::mat4& m, const glm::vec3& min, const glm::vec3& max) {
  // Planes from the rows of the clip matrix (left, right, bottom, top, near, far); a box is
  // outside when it lies wholly behind one plane.
  glm::vec4 row[4];
  for (int r = 0; r < 4; ++r) row[r] = glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]);
  const std::array<glm::vec4, 6> planes = {row[3] + row[0], row[3] - row[0], row[3] + row[1],
                                           row[3] - row[1], row[3] + row[2], row[3] - row[2]};
  for (const glm::vec4& p : planes) {
    // Takes the corner farthest along the plane's normal; if even that one is behind, the whole
    // box is. With an identity matrix the left plane is (1, 0, 0, 1), so a box from x = -3 to -2
    // gives -2 + 1 = -1 and is rejected.
    glm::vec3 positive(p.x >= 0.f ? max.x : min.x, p.y >= 0.f ? max.y : min.y, p.z >= 0.f ? max.z : min.z);
    if (glm::dot(glm::vec3(p), positive) + p.w < 0.f) return false;
  }
  return true;
}

void BuildDrawList(const std::vector<Renderer*>& renderers, const CameraView& view, DrawList& out,
                   const BoundsFilter& keep) {
  out.Clear();
  uint32_t sequence = 0;
  for (Renderer* r : renderers) {
    // Counted before any culling, so a renderer's number depends on its place in the input and not
    // on what this view sees.
    ++sequence;
    if ((view.cullingMask & (1u << r->Layer())) == 0) continue;
    const Mesh* mesh = r->GetMesh().get();
    if (!mesh) continue;
    glm::mat4 model = r->GetTransform().LocalToWorldMatrix();
    MeshBounds bounds = mesh->Bounds().Transformed(model);
    if (!BoxInFrustum(view.viewProjection, bounds.min, bounds.max)) continue;
    if (keep && !keep(bounds)) continue;
    float depth = glm::dot(bounds.Center() - view.position, view.forward);
    const auto& materials = r->GetSharedMaterials();
    // Materials or sub-meshes without a partner are ignored: 3 materials on 2 sub-meshes give 2
    // slots.
    const size_t slots = std::min(materials.size(), mesh->SubMeshCount());
    for (size_t slot = 0; slot < slots; ++slot) {
      const Material* material = materials[slot].get();
      if (!material || mesh->GetSubMesh(slot).indexCount == 0) continue;
      DrawItem item;
      item.renderer = r;
      item.mesh = mesh;
      item.material = material;
      item.slot = static_cast<uint32_t>(slot);
      item.model = model;
      item.bounds = bounds;
      item.depth = depth;
      item.sortingOrder = r->SortingOrder();
      item.renderQueue = material->RenderQueue();
      item.sequence = sequence;
      (material->IsTransparent() ? out.transparent : out.opaque).push_back(item);
    }
  }
  SortDrawList(out);
}

void SortDrawList(DrawList& list) {
  // Groups rank by where they first appear, not by address: addresses differ from run to
  // run, and coplanar faces of two groups would then swap which one shows.
  std::unordered_map<const Material*, uint32_t> materialRanks;
  std::unordered_map<const Mesh*, uint32_t> meshRanks;
  for (DrawItem& item : list.opaque) {
    // try_emplace keeps the first entry: a material met at sequences 1 and 3 has rank 1 both
    // times.
    item.materialRank = materialRanks.try_emplace(item.material, item.sequence).first->second;
    item.meshRank = meshRanks.try_emplace(item.mesh, item.sequence).first->second;
  }
  std::stable_sort(list.opaque.begin(), list.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.renderQueue != b.renderQueue) return a.renderQueue < b.renderQueue;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    if (a.materialRank != b.materialRank) return a.materialRank < b.materialRank;
    if (a.meshRank != b.meshRank) return a.meshRank < b.meshRank;
    return a.depth < b.depth;
  });
  // Sorting order outranks the queue here, the reverse of the opaque pass. Greater depth goes
  // first, so blending finds the farther surfaces already painted.
  std::stable_sort(list.transparent.begin(), list.transparent.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    if (a.renderQueue != b.renderQueue) return a.renderQueue < b.renderQueue;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.sequence < b.sequence;
  });
}

}  // namespace Engine
