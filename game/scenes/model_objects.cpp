#include "game/scenes/model_objects.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/mesh_renderer.h"

namespace TessarinFramework::Game::Scenes {

std::vector<Engine::GameObject*> AddModelObjects(Engine::Scene& scene, Engine::GameObject& parent,
                                                 const Engine::Model& model, const Engine::MaterialPtr& material,
                                                 const Engine::MaterialPtr& paint) {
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
    if (part.mesh->SubMeshCount() > Engine::kModelPaintSlot)
      renderer.SetSharedMaterials({material, paint});
    else
      renderer.SetSharedMaterial(material);
    objects.push_back(&object);
  }
  return objects;
}

Engine::MaterialPtr MakePaintMaterial(glm::vec4 color) {
  return Engine::Material::Make(Engine::ShaderKind::Lit, color, "CarPaint");
}

}  // namespace TessarinFramework::Game::Scenes
