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
  const std::vector<Engine::MaterialPtr> slots = {materials.fixed, materials.paint, materials.glow};
  std::vector<Engine::GameObject*> objects;
  for (const Engine::ModelPart& part : model.parts) {
    Engine::GameObject& object = scene.CreateObject(part.name, &parent);
    glm::vec3 scale, position, skew;
    glm::vec4 perspective;
    glm::quat rotation;
    glm::decompose(part.transform, scale, rotation, position, skew, perspective);
    Engine::Transform& transform = object.GetTransform();
    transform.SetLocalPosition(position);
    transform.SetLocalRotation(rotation);
    transform.SetLocalScale(scale);
    auto& renderer = object.AddComponent<Engine::MeshRenderer>();
    renderer.SetMesh(part.mesh);
    const auto used = static_cast<std::ptrdiff_t>(std::min(part.mesh->SubMeshCount(), slots.size()));
    renderer.SetSharedMaterials({slots.begin(), slots.begin() + used});
    objects.push_back(&object);
  }
  return objects;
}

Engine::MaterialPtr MakePaintMaterial(glm::vec4 color) {
  return Engine::Material::Make(Engine::ShaderKind::Lit, color, "CarPaint");
}

}  // namespace TessarinFramework::Game::Scenes
