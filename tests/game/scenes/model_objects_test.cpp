// Where a car's headlights shine from: the glowing faces at the front of each model, not a
// place fixed for one shape of car.
#include "game/scenes/model_objects.h"

#include <gtest/gtest.h>

#include "game/content/shipped_models.h"

namespace TessarinFramework::Game::Scenes {
namespace {

// A model of one part: a fixed box from z -1 to 1 and glowing squares at the given z (each
// 0.2 wide, centred at +-x, at height y).
Engine::Model BoxCar(std::vector<glm::vec3> lamps) {
  auto mesh = std::make_shared<Engine::Mesh>("Body");
  auto quad = [&](glm::vec3 c, float half) {
    const auto first = static_cast<uint32_t>(mesh->positions.size());
    for (glm::vec2 d : {glm::vec2{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
      mesh->positions.push_back(c + glm::vec3(d.x * half, d.y * half, 0.f));
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh->indices.push_back(first + i);
  };
  quad({0.f, 0.5f, -1.f}, 0.5f);
  quad({0.f, 0.5f, 1.f}, 0.5f);
  mesh->subMeshes.push_back({0, static_cast<uint32_t>(mesh->indices.size())});
  mesh->subMeshes.push_back({static_cast<uint32_t>(mesh->indices.size()), 0});  // no paint
  const auto glowStart = static_cast<uint32_t>(mesh->indices.size());
  for (const glm::vec3& lamp : lamps) quad(lamp, 0.1f);
  mesh->subMeshes.push_back({glowStart, static_cast<uint32_t>(mesh->indices.size()) - glowStart});
  mesh->normals.assign(mesh->positions.size(), glm::vec3(0.f, 0.f, 1.f));
  mesh->colors.assign(mesh->positions.size(), glm::vec4(1.f));
  mesh->uvs.assign(mesh->positions.size(), glm::vec2(0.f));
  Engine::Model model;
  model.name = "box";
  // Lifted: the lamps are found in the model's frame, the part's transform included.
  model.parts.push_back({"Body", glm::translate(glm::mat4(1.f), glm::vec3(0.f, 0.2f, 0.f)), mesh});
  return model;
}

TEST(FrontLights, FollowTheFrontLampsOfTheModel) {
  struct Case {
    const char* name;
    std::vector<glm::vec3> lamps;
    CarFrontLights expected;
  };
  const std::vector<Case> cases = {
      {"two lamps at the front", {{-0.3f, 0.4f, 0.95f}, {0.3f, 0.4f, 0.95f}}, {0.95f, 0.6f, 0.4f}},
      // Tail lights are not headlights: the front of the bounds stands in, a third of the way up.
      {"tail lights only", {{-0.3f, 0.4f, -0.95f}, {0.3f, 0.4f, -0.95f}}, {1.f, 0.2f + 1.f / 3.f, 0.35f}},
      {"no lamps at all", {}, {1.f, 0.2f + 1.f / 3.f, 0.35f}},
      {"tail and head lights", {{0.f, 0.7f, -0.95f}, {-0.2f, 0.3f, 0.9f}, {0.2f, 0.3f, 0.9f}}, {0.9f, 0.5f, 0.3f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CarFrontLights lights = FrontLightsOf(BoxCar(c.lamps));
    EXPECT_NEAR(lights.z, c.expected.z, 1e-4f);
    EXPECT_NEAR(lights.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(lights.halfWidth, c.expected.halfWidth, 1e-4f);
  }
}

// Every shipped car has lamps at its nose, low on the body and inside its width.
TEST(FrontLights, EveryShippedCarShinesFromItsNose) {
  const ModelLibrary& models = Testing::ShippedModels();
  ASSERT_FALSE(models.CarNames().empty());
  for (const std::string& name : models.CarNames()) {
    SCOPED_TRACE(name);
    const Engine::Model& car = *models.FindCar(name);
    const Engine::MeshBounds bounds = car.Bounds();
    const CarFrontLights lights = FrontLightsOf(car);
    EXPECT_GE(lights.z, bounds.max.z - 0.25f);
    EXPECT_LE(lights.z, bounds.max.z + 1e-4f);
    EXPECT_GT(lights.y, bounds.min.y + 0.1f * bounds.Size().y);
    EXPECT_LT(lights.y, bounds.min.y + 0.75f * bounds.Size().y);
    EXPECT_GT(lights.halfWidth, 0.1f);
    EXPECT_LE(lights.halfWidth, bounds.Size().x * 0.5f + 1e-4f);
  }
}

}  // namespace
}  // namespace TessarinFramework::Game::Scenes
