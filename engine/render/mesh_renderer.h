#pragma once
// Renderer components: a mesh drawn with one material per sub-mesh.
//
// Renderer is the common base (materials, sorting order, layer, visibility); MeshRenderer
// and SkinnedMeshRenderer are the two kinds scenes attach (the skinned one draws its mesh
// as it stands: there is no skinning). A renderer is drawn while it is enabled and its
// object is active in the hierarchy.
//
// Materials are shared: SetSharedMaterial puts the same Material in many renderers, and
// changing it changes them all. GetMaterialInstance() gives this renderer its own copy,
// made from the shared one on first use and kept from then on (until a new shared
// material is set), so tinting it tints no other renderer.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace Engine {

class Renderer : public Component {
 public:
  // The geometry drawn (nullptr = nothing is drawn).
  const MeshPtr& GetMesh() const { return mesh_; }
  void SetMesh(MeshPtr mesh) { mesh_ = std::move(mesh); }

  // The first material slot (nullptr when there is none).
  MaterialPtr GetSharedMaterial() const { return materials_.empty() ? nullptr : materials_.front(); }
  // Replaces the first slot (adding it when empty); drops an instance made for that slot.
  void SetSharedMaterial(MaterialPtr material);
  // All slots, one per sub-mesh.
  const std::vector<MaterialPtr>& GetSharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<MaterialPtr> materials);
  // This renderer's own copy of the first slot's material, made on first use; nullptr
  // when the renderer has no material.
  MaterialPtr GetMaterialInstance();
  // Own copies of every slot (made on first use, as above).
  const std::vector<MaterialPtr>& GetMaterialInstances();
  // True when the slot holds a copy made by GetMaterialInstance(s).
  bool HasMaterialInstance(size_t slot = 0) const { return slot < instanced_.size() && instanced_[slot]; }

  // Position within its sorting layer; higher draws later. = 0
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  // Layer 0..31 tested against a camera's culling mask. = 0
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer & 31; }

  // True when a camera drew it in the last rendered frame (headless runs: always false).
  bool IsVisible() const { return visible_; }
  // Set by the renderer system after each frame it draws.
  void SetVisibleByRenderer(bool visible) { visible_ = visible; }

 private:
  MeshPtr mesh_;
  std::vector<MaterialPtr> materials_;
  std::vector<bool> instanced_;  // per slot: the slot holds this renderer's own copy
  int sortingOrder_ = 0;
  int layer_ = 0;
  bool visible_ = false;
};

// The renderer of static geometry.
class MeshRenderer : public Renderer {};

// The renderer of character and car models (drawn like a MeshRenderer).
class SkinnedMeshRenderer : public Renderer {};

}  // namespace Engine
