#pragma once
// Scene objects of a made model: one child object per part, placed as the model places it,
// each with a MeshRenderer of the part's mesh. Parts of a car are found by their names
// ("Body", "WheelFL", ...) under the object they were made below.
#include <glm/glm.hpp>
#include <vector>

#include "engine/model/model.h"
#include "engine/render/material.h"

namespace Engine {
class GameObject;
class Scene;
}  // namespace Engine

namespace TessarinFramework::Game::Scenes {

// Makes the part objects of `model` under `parent`, in the model's order; their fixed colours
// are drawn with `material` (its colour multiplies them; white keeps them) and their paint
// with `paint`.
std::vector<Engine::GameObject*> AddModelObjects(Engine::Scene& scene, Engine::GameObject& parent,
                                                 const Engine::Model& model, const Engine::MaterialPtr& material,
                                                 const Engine::MaterialPtr& paint);

// The paint of a car: a lit material of the body colour.
Engine::MaterialPtr MakePaintMaterial(glm::vec4 color);

}  // namespace TessarinFramework::Game::Scenes
