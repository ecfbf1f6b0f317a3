#pragma once
// Draw lists: what one camera draws of the scene, in the order it is drawn. Built without
// any GL so the order can be tested headless; the GL back-end only walks the result.
//
// Sections:
//   CameraView          a camera's matrices and viewport for one frame
//   CameraRenderOrder   which cameras draw, and in what order (base, then its stack)
//   DrawItem, DrawList  one mesh slot to draw; the opaque and transparent passes
//   CollectRenderers, BuildDrawList, SortDrawList
//
// Order within a pass:
//   opaque       render queue, sorting order, then grouped by material and mesh (groups in
//                the order their first renderer was found, so the same scene draws in the
//                same order in every run, whatever addresses its objects got), then front
//                to back (cheap on fill rate; the depth test does the rest)
//   transparent  sorting order, render queue, then back to front by distance along the
//                camera's forward axis, then the order the renderers were found in
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/mesh.h"

namespace Engine {

class Camera;
class Material;
class Mesh;
class Renderer;
class World;

// A camera's matrices and viewport for one frame.
struct CameraView {
  const Camera* camera = nullptr;
  glm::mat4 view{1.f};
  glm::mat4 projection{1.f};
  glm::mat4 viewProjection{1.f};
  glm::vec3 position{0.f};
  glm::vec3 forward{0.f, 0.f, 1.f};
  glm::vec4 pixelRect{0.f};  // x, y, width, height in pixels
  uint32_t cullingMask = 0xFFFFFFFFu;

  // The view of a camera for a screen of this size.
  static CameraView From(const Camera& camera, glm::vec2 screenSize);
};

// The cameras that draw this frame, in order: the base camera (the main camera when it is
// a Base camera, else the first enabled Base camera on an active object, lowest depth
// first), then the Overlay cameras of its stack in list order that still exist, are
// enabled, active in the hierarchy and of type Overlay; an entry listed twice draws once.
// Empty when there is no base camera.
std::vector<Camera*> CameraRenderOrder(World& world);

// One sub-mesh of one renderer with its material.
struct DrawItem {
  Renderer* renderer = nullptr;
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  uint32_t slot = 0;     // sub-mesh index
  glm::mat4 model{1.f};  // object to world
  MeshBounds bounds;     // of the whole mesh, in the world
  float depth = 0.f;     // distance of the bounds' centre along the camera's forward
  int sortingOrder = 0;
  int renderQueue = 2000;
  uint32_t sequence = 0;  // order in which renderers were found (stable tie-break)
  // First sequence of the pass at which this material, and this mesh, was found (sorting).
  uint32_t materialRank = 0;
  uint32_t meshRank = 0;
};

// The two passes of one camera.
struct DrawList {
  std::vector<DrawItem> opaque;
  std::vector<DrawItem> transparent;

  void Clear() {
    opaque.clear();
    transparent.clear();
  }
  size_t Count() const { return opaque.size() + transparent.size(); }
};

// Every renderer that may draw this frame: enabled, on an active object, with a mesh that
// has triangles, over the loaded scenes in the World's order.
std::vector<Renderer*> CollectRenderers(World& world);

// A further test of a renderer's world bounds (true: keep it).
using BoundsFilter = std::function<bool(const MeshBounds& world)>;

// Fills out (cleared first) with the sub-meshes of renderers that the view sees: layer in
// the culling mask, bounds inside the view frustum (and passing `keep`, when given), a
// material in the slot. Sorted.
void BuildDrawList(const std::vector<Renderer*>& renderers, const CameraView& view, DrawList& out,
                   const BoundsFilter& keep = {});

// Sorts both passes by the rules at the top of this file.
void SortDrawList(DrawList& list);

// True when a world box lies at least partly inside the frustum of viewProjection.
bool BoxInFrustum(const glm::mat4& viewProjection, const glm::vec3& min, const glm::vec3& max);

}  // namespace Engine
