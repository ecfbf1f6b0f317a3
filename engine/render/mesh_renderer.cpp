/*
 * Switches material slots between shared materials and private clones, with one flag per slot
 * marking the clones. Setting a shared material clears the flag, so the next instance request
 * clones again from the new one.
 */
#include "engine/render/mesh_renderer.h"

namespace Engine {

void Renderer::SetSharedMaterial(MaterialPtr material) {
  if (materials_.empty()) {
    materials_.push_back(std::move(material));
    instanced_.push_back(false);
    return;
  }
  materials_.front() = std::move(material);
  instanced_.resize(materials_.size(), false);
  instanced_.front() = false;
}

void Renderer::SetSharedMaterials(std::vector<MaterialPtr> materials) {
  materials_ = std::move(materials);
  instanced_.assign(materials_.size(), false);
}

MaterialPtr Renderer::GetMaterialInstance() {
  if (materials_.empty() || !materials_.front()) return nullptr;
  // Brings the flags level with the slots before indexing; added entries start as shared.
  instanced_.resize(materials_.size(), false);
  if (!instanced_.front()) {
    materials_.front() = materials_.front()->Clone();
    instanced_.front() = true;
  }
  return materials_.front();
}

const std::vector<MaterialPtr>& Renderer::GetMaterialInstances() {
  instanced_.resize(materials_.size(), false);
  for (size_t i = 0; i < materials_.size(); ++i)
    if (materials_[i] && !instanced_[i]) {
      // The clone replaces the shared pointer in the slot, so GetSharedMaterials returns it too.
      materials_[i] = materials_[i]->Clone();
      instanced_[i] = true;
    }
  return materials_;
}

}  // namespace Engine
