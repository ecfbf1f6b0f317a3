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

// The materials a model's parts are drawn with, by sub-mesh slot.
struct ModelMaterials {
  Engine::MaterialPtr fixed;  // the model's own colours (a white lit material keeps them)
  Engine::MaterialPtr paint;  // the paint (a car's body colour)
  Engine::MaterialPtr glow;   // lamps and lights (unlit, so they shine in the dark)
};

// Makes the part objects of `model` under `parent`, in the model's order, each drawn with the
// materials of the slots its mesh has.
std::vector<Engine::GameObject*> AddModelObjects(Engine::Scene& scene, Engine::GameObject& parent,
                                                 const Engine::Model& model, const ModelMaterials& materials);

// Where a car model's headlights shine from, in the model's frame (it faces +z): the glowing
// faces at its front, else the front of its bounds a third of the way up.
struct CarFrontLights {
  float z = 0.f;          // the front of the lamps
  float y = 0.f;          // their middle height
  float halfWidth = 0.f;  // from the middle to the outer edge of a lamp
};
CarFrontLights FrontLightsOf(const Engine::Model& model);

// The paint of a car: a lit material of the body colour.
Engine::MaterialPtr MakePaintMaterial(glm::vec4 color);

}  // namespace TessarinFramework::Game::Scenes
