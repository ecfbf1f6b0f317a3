/*
 * Turns a made model into drawable scene objects and works out where a car model's headlights sit.
 * Both functions walk the model's parts and rely on the same sub-mesh order: fixed colours, paint,
 * glow. Part transforms place the objects in one and bring the glowing vertices into the model's
 * frame in the other. Nothing is kept between calls.
 */
#include "game/scenes/model_objects.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/mesh_renderer.h"

namespace TessarinFramework::Game::Scenes {

std::vector<Engine::GameObject*> AddModelObjects(Engine::Scene& scene, Engine::GameObject& parent,
                                                 const Engine::Model& model, const ModelMaterials& materials) {
  // The order must match the meshes' sub-mesh slots, as a material is matched to a sub-mesh by
  // position alone.
  const std::vector<Engine::MaterialPtr> slots = {materials.fixed, materials.paint, materials.glow};
  std::vector<Engine::GameObject*> objects;
  for (const Engine::ModelPart& part : model.parts) {
    Engine::GameObject& object = scene.CreateObject(part.name, &parent);
    glm::vec3 scale, position, skew;
    glm::vec4 perspective;
    glm::quat rotation;
    // The matrix is split because Transform is set by position, rotation and scale; skew and
    // perspective are dropped, so a sheared part would lose its shear.
    glm::decompose(part.transform, scale, rotation, position, skew, perspective);
    Engine::Transform& transform = object.GetTransform();
    transform.SetLocalPosition(position);
    transform.SetLocalRotation(rotation);
    transform.SetLocalScale(scale);
    auto& renderer = object.AddComponent<Engine::MeshRenderer>();
    renderer.SetMesh(part.mesh);
    // A mesh with two sub-meshes gets fixed and paint; one with more than three still gets three
    // materials.
    const auto used = static_cast<std::ptrdiff_t>(std::min(part.mesh->SubMeshCount(), slots.size()));
    renderer.SetSharedMaterials({slots.begin(), slots.begin() + used});
    objects.push_back(&object);
  }
  return objects;
}

CarFrontLights FrontLightsOf(const Engine::Model& model) {
  const Engine::MeshBounds bounds = model.Bounds();
  // For a car reaching from z = -2 to 2 the size is 4, so lamp vertices count from z = 1.2
  // forward.
  const glm::vec3 size = bounds.Size();
  // Lamps in the front fifth of the car; tail lights and glowing roof bars are not headlights.
  const float frontFrom = bounds.max.z - 0.2f * size.z;
  glm::vec3 low(0.f), high(0.f);
  bool any = false;
  for (const Engine::ModelPart& part : model.parts) {
    const Engine::Mesh& mesh = *part.mesh;
    if (mesh.SubMeshCount() <= Engine::kModelGlowSlot) continue;
    const Engine::SubMesh glow = mesh.GetSubMesh(Engine::kModelGlowSlot);
    for (uint32_t i = glow.indexStart; i < glow.indexStart + glow.indexCount; ++i) {
      const glm::vec3 p = glm::vec3(part.transform * glm::vec4(mesh.positions[mesh.indices[i]], 1.f));
      if (p.z < frontFrom) continue;
      low = any ? glm::min(low, p) : p;
      high = any ? glm::max(high, p) : p;
      any = true;
    }
  }
  // Without a glowing vertex in front the lamps are estimated: a car 1.5 high and 2 wide gets y
  // half a unit above its bottom and a half width of 0.7.
  if (!any) return {bounds.max.z, bounds.min.y + size.y / 3.f, size.x * 0.35f};
  const float middle = (bounds.min.x + bounds.max.x) * 0.5f;
  return {high.z, (low.y + high.y) * 0.5f, std::max(high.x - middle, middle - low.x)};
}

Engine::MaterialPtr MakePaintMaterial(glm::vec4 color) {
  return Engine::Material::Make(Engine::ShaderKind::Lit, color, "CarPaint");
}

}  // namespace TessarinFramework::Game::Scenes
