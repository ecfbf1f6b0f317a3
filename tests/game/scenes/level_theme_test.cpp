// A level's theme: named in its file, refused when unknown, and giving the scene its sky,
// sun, shadows and colours, which the file's own colour keys override.
#include "game/scenes/level_theme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/render/render_environment.h"
#include "game/boot/game_boot.h"
#include "game/content/content_error.h"
#include "game/content/level_check.h"
#include "game/content/shipped_models.h"
#include "game/scenes/level_builder.h"
#include "support/content_folder.h"
#include "support/test_world.h"

namespace TessarinFramework::Game::Scenes::LevelThemeTests {
namespace {

// Starts with no theme, seed or colour keys, so a test adds just the key it is about. Each call
// parses a fresh value, so one test's edits cannot reach another. Build passes it through
// RequireValidLevel, so it has to stay a valid level.
nlohmann::json SmallLevel() {
  return nlohmann::json::parse(R"({
    "track": { "anchors": [[0, 0], [0, 40], [40, 40], [40, 0]], "width": 10 },
    "cars": [
      { "name": "PlayerCar", "driver": "Player", "carId": 0 },
      { "name": "EnemyCar1", "driver": "Computer", "carId": 1, "aiId": 1, "lane": -3 },
      { "name": "EnemyCar2", "driver": "Computer", "carId": 2, "aiId": 2, "lane": 3 }
    ]
  })");
}

TEST(LevelThemeTest, AnUnknownThemeIsAContentErrorNamingTheKnownOnes) {
  // "Meadow" is here because names match by exact case: its lower-case form is a known theme.
  for (const char* name : {"jungle", "Meadow", ""}) {
    nlohmann::json json = SmallLevel();
    json["theme"] = name;
    try {
      (void)LevelFile::FromJson(json, "levels/Test.json");
      ADD_FAILURE() << "accepted the theme \"" << name << "\"";
    } catch (const Settings::ContentError& error) {
      const std::string what = error.what();
      // rfind with a start of 0 can match only at the front, so this is a prefix test: file, key
      // and the names in order are fixed, while text after them may change.
      EXPECT_EQ(what.rfind("levels/Test.json: theme: expected one of meadow, desert, snow, dusk, town", 0), 0u) << what;
    }
  }
  nlohmann::json seed = SmallLevel();
  // A wrong type also has to surface as a ContentError, not as the JSON library's own type error.
  seed["scatterSeed"] = "seven";
  EXPECT_THROW((void)LevelFile::FromJson(seed, "levels/Test.json"), Settings::ContentError);
}

TEST(LevelThemeTest, EveryThemeDiffersInSkyGroundLightAndScenery) {
  // The order must follow kLevelThemeNames, which is indexed by the same i below. A theme left out
  // of this array goes unchecked.
  const LevelTheme themes[] = {LevelTheme::Meadow, LevelTheme::Desert, LevelTheme::Snow, LevelTheme::Dusk,
                               LevelTheme::Town};
  for (size_t i = 0; i < std::size(themes); ++i) {
    const ThemeLook& a = LookOf(themes[i]);
    EXPECT_EQ(a.name, kLevelThemeNames[i]);
    EXPECT_GT(a.shadowDistance, 0.f) << a.name;
    EXPECT_FALSE(a.nearProps.empty()) << a.name;
    EXPECT_FALSE(a.farProps.empty()) << a.name;
    // Starting at i + 1 compares each pair once: ten pairs for five themes.
    for (size_t j = i + 1; j < std::size(themes); ++j) {
      const ThemeLook& b = LookOf(themes[j]);
      SCOPED_TRACE(std::string(a.name) + " and " + std::string(b.name));
      EXPECT_NE(a.ground, b.ground);
      EXPECT_NE(a.skyHorizon, b.skyHorizon);
      EXPECT_NE(a.skyZenith, b.skyZenith);
      // Two themes may share a sun colour or an elevation, but not both.
      EXPECT_TRUE(a.sunColor != b.sunColor || a.sunElevation != b.sunElevation);
      EXPECT_NE(a.sunAzimuth, b.sunAzimuth);
    }
  }
  EXPECT_TRUE(LookOf(LevelTheme::Dusk).lampsLit);
}

class LevelThemeSceneTest : public ::testing::Test {
 protected:
  // The environment the renderer would draw the level's scene with.
  Engine::RenderEnvironment Build(const nlohmann::json& json) {
    level_ = LevelFile::FromJson(json, "levels/Test.json");
    RequireValidLevel(level_);
    InstallGame(world_.GetWorld(), {.contentDir = Engine::Testing::kContent});
    // A local copy for the lambda to capture, so the scene's builder holds its own level and does
    // not reach into the fixture.
    const LevelFile level = level_;
    world_.AddScene("Level9Scene",
                    [level](Engine::Scene& scene) { BuildLevelScene(scene, level, Game::Testing::ShippedModels()); });
    // EXPECT, as ASSERT cannot be used in a function that returns a value.
    EXPECT_NE(world_.LoadScene("Level9Scene"), nullptr);
    return Engine::GatherRenderEnvironment(world_.GetWorld());
  }
  Engine::Testing::TestWorld world_;
  // Filled by Build, so a test may read it only after that call.
  LevelFile level_;
};

TEST_F(LevelThemeSceneTest, AThemedLevelGetsTheThemesSkySunAndShadows) {
  nlohmann::json json = SmallLevel();
  json["theme"] = "dusk";
  const ThemeLook& dusk = LookOf(LevelTheme::Dusk);
  const Engine::RenderEnvironment env = Build(json);
  EXPECT_TRUE(env.skyGradient);
  EXPECT_EQ(env.skyColor, dusk.skyHorizon);
  EXPECT_EQ(env.skyZenith, dusk.skyZenith);
  // Fog takes the horizon's colour, so distant things fade into the bottom of the sky.
  EXPECT_EQ(env.fogColor, dusk.skyHorizon);
  EXPECT_EQ(env.groundAmbient, dusk.ambientGround);
  EXPECT_FLOAT_EQ(env.shadowDistance, dusk.shadowDistance);
  // The light points down from the sun, so for a unit direction -y is the sine of the elevation: y
  // = -0.5 gives 30 degrees.
  EXPECT_NEAR(glm::degrees(std::asin(-env.lightDirection.y)), dusk.sunElevation, 0.01f);
  // The environment has no separate intensity here: it is multiplied into the colour, and alpha is
  // dropped.
  EXPECT_EQ(env.lightColor, glm::vec3(dusk.sunColor) * dusk.sunIntensity);
  EXPECT_FALSE(world_->FindObjectsByName("Headlights").empty()) << "dusk lights the cars' lamps";
}

TEST_F(LevelThemeSceneTest, TheFilesColoursOverrideTheThemes) {
  nlohmann::json json = SmallLevel();
  json["theme"] = "snow";
  json["fogColor"] = {0.1, 0.2, 0.3, 1};
  // Build runs first in this test because the next check reads the level it stores. Only the fog
  // is overridden, so the ground stays the theme's.
  EXPECT_EQ(Build(json).fogColor, glm::vec4(0.1f, 0.2f, 0.3f, 1.f));
  EXPECT_EQ(LevelGroundColor(level_), LookOf(LevelTheme::Snow).ground);
}

TEST_F(LevelThemeSceneTest, ALevelWithoutAThemeKeepsTheFlatLook) {
  const Engine::RenderEnvironment env = Build(SmallLevel());
  EXPECT_FALSE(env.skyGradient);
  EXPECT_FLOAT_EQ(env.shadowDistance, 0.f);
  // Equal ambient from above and below means no tint from the ground.
  EXPECT_EQ(env.groundAmbient, env.ambient);
  EXPECT_EQ(env.fogColor, glm::vec4(0.75f, 0.85f, 0.95f, 1.f));
  EXPECT_TRUE(world_->FindObjectsByName("Sun").empty());
  EXPECT_TRUE(world_->FindObjectsByName("Scenery Batch 1").empty());
}

}  // namespace
}  // namespace TessarinFramework::Game::Scenes::LevelThemeTests
