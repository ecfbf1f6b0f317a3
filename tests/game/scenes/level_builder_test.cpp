/*
 * Checks level files from two sides: the errors a faulty one must raise, and the objects a valid
 * one turns into. Both sides start from the JSON of SmallLevel, which Check parses and validates
 * against the real car and AI settings. The error table changes one copy of it per case and looks
 * for the message. The fixture registers the checked level as a scene, loads it, and its tests
 * then look the objects up by name. Because of this sharing, a changed number, name or list
 * position in SmallLevel also changes what many expectations must say.
 */
#include "game/scenes/level_builder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/path/track_path.h"
#include "engine/physics/box_collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/boot/game_boot.h"
#include "game/cars/ai_control.h"
#include "game/cars/player_control.h"
#include "game/cars/speed_control.h"
#include "game/cars/wheel_spin.h"
#include "game/content/content_error.h"
#include "game/content/game_settings_asset.h"
#include "game/content/level_check.h"
#include "game/content/shipped_models.h"
#include "game/track/arrow.h"
#include "game/track/arrow_enter.h"
#include "game/track/arrow_exit.h"
#include "game/track/turn.h"
#include "support/content_folder.h"
#include "support/test_world.h"

namespace TessarinFramework::Game::Scenes {
namespace {

using Engine::Testing::kContent;

// A small valid level: a square-ish loop with one right-hand turn and its arrow zone.
nlohmann::json SmallLevel() {
  // The values leave room for the edits of the error table. The start line at 5 lies outside the
  // turn from 62 to 100, and the lanes -3, 0 and 3 fit a road 10 wide, which reaches 5 to each
  // side, while an edit to lane 6 does not. Objects without a name are numbered by the builder, so
  // the turn becomes Turn1.
  return nlohmann::json::parse(R"({
    "track": { "anchors": [[0, 0], [0, 60], [10, 80], [40, 90], [80, 90], [110, 80], [120, 60],
                           [120, 0], [110, -20], [80, -30], [40, -30], [10, -20]], "width": 10 },
    "startLine": { "distance": 5 },
    "turns": [ { "from": 62, "to": 100, "driftAngle": 20 } ],
    "arrows": [ { "from": 30, "to": 60 } ],
    "cars": [
      { "name": "PlayerCar", "driver": "Player", "carId": 0, "lane": 0 },
      { "name": "EnemyCar1", "driver": "Computer", "carId": 1, "aiId": 1, "lane": -3, "model": "van",
        "color": [0.1, 0.2, 0.9, 1] },
      { "name": "EnemyCar2", "driver": "Computer", "carId": 2, "aiId": 2, "lane": 3 }
    ],
    "scenery": [ { "kind": "Rock", "position": [30, 30] }, { "kind": "tyre_stack", "position": [-20, 40], "yaw": 90 } ]
  })");
}

// Reads and checks the level as the game does, with the real settings.
LevelFile Check(const nlohmann::json& json) {
  // Errors can come from two stages: reading the JSON, which is also given the file name to
  // report, and the check of the finished level below. Callers see both as ContentError.
  LevelFile level = LevelFile::FromJson(json, "levels/Test.json");
  const auto settings = Settings::GameSettingsAsset::LoadFromFile(kContent / "settings" / "GameSettings.json");
  // The settings are passed by address and live only until this function returns, which is enough
  // because the check finishes within the call.
  RequireValidLevel(level, {&settings.carsSettings, &settings.aiSettings});
  return level;
}

struct BadLevel {
  std::string name;
  // Changes a fresh copy of SmallLevel in place, so the cases do not affect one another.
  std::function<void(nlohmann::json&)> edit;
  std::string message;  // must appear in the error, after the file name
};

TEST(LevelFileErrors, NameTheFileTheObjectAndTheValue) {
  // The unedited level must pass first; otherwise a case could be refused for a reason that has
  // nothing to do with its edit.
  ASSERT_NO_THROW(Check(SmallLevel()));
  // Messages name the list position counted from 0 and then the object's name, so cars[1] is
  // EnemyCar1, the second car. The ids 7 and 9 work as bad values only as long as the real
  // settings have no such car record or AI profile.
  const std::vector<BadLevel> table = {
      {"unknown carId", [](auto& j) { j["cars"][1]["carId"] = 7; },
       "cars[1] (EnemyCar1).carId: 7 matches no record in CarsSettings"},
      {"unknown aiId", [](auto& j) { j["cars"][2]["aiId"] = 9; },
       "cars[2] (EnemyCar2).aiId: 9 matches no profile in AISettings"},
      {"computer car without a profile", [](auto& j) { j["cars"][1].erase("aiId"); }, "cars[1] (EnemyCar1).aiId"},
      {"two player cars", [](auto& j) { j["cars"][2]["driver"] = "Player"; },
       "cars: expected 3 cars, exactly one with driver \"Player\" and two \"Computer\" (the race shows three "
       "drivers), got 3: 2 \"Player\", 1 \"Computer\""},
      {"a Drift volume without a Turn",
       [](auto& j) {
         // The outer braces make a list and the inner ones its single object, so this replaces
         // both scenery pieces and the faulty rock is scenery[0].
         j["scenery"] = {{{"name", "Rock7"}, {"kind", "Rock"}, {"position", {5, 5}}, {"tag", "Drift"}}};
       },
       "scenery[0] (Rock7).tag: \"Drift\" marks a turn's volume"},
      {"wrong value type", [](auto& j) { j["turns"][0]["driftAngle"] = "twenty"; },
       "turns[0].driftAngle: expected number, got string"},
      {"unknown key", [](auto& j) { j["cars"][0]["speed"] = 3; }, "cars[0].speed: unknown key"},
      {"unknown driver", [](auto& j) { j["cars"][0]["driver"] = "Human"; }, "cars[0].driver: expected one of Player"},
      {"turn beyond the lap", [](auto& j) { j["turns"][0]["to"] = 1000; },
       "turns[0] (Turn1).to: expected a distance within the lap"},
      {"turn ending before it starts", [](auto& j) { j["turns"][0]["to"] = 50; },
       "turns[0] (Turn1).to: expected a distance above from (62)"},
      {"start line inside a turn", [](auto& j) { j["startLine"]["distance"] = 70; },
       "turns[0] (Turn1): the start line at 70 lies within"},
      {"drift angle against the bend", [](auto& j) { j["turns"][0]["driftAngle"] = -20; },
       "turns[0] (Turn1).driftAngle: -20 drifts the cars to the left, but the road bends right"},
      {"a turn bending too far", [](auto& j) { j["turns"][0]["to"] = 300; }, "split it into two turns"},
      {"three overlapping turns",
       [](auto& j) {
         // With Turn1 covering 62 to 100, these two add 70 to 90 and 75 to 95. From 70 on only two
         // turns overlap; 75 is the first distance that lies in all three, and it is the one the
         // message must give.
         j["turns"].push_back({{"from", 70}, {"to", 90}, {"driftAngle", 20}});
         j["turns"].push_back({{"from", 75}, {"to", 95}, {"driftAngle", 20}});
       },
       "at 75 the turns Turn1, Turn2, Turn3 overlap"},
      {"too few anchors",
       [](auto& j) {
         // Two anchors, one fewer than the smallest number accepted.
         j["track"]["anchors"] = {{0, 0}, {1, 1}};
       },
       "track.anchors: expected at least 3"},
      {"anchor of one number", [](auto& j) { j["track"]["anchors"][3] = {4}; },
       "track.anchors[3]: expected [x, z] or [x, y, z], got a list of 1"},
      {"lane off the road", [](auto& j) { j["cars"][1]["lane"] = 6; }, "cars[1] (EnemyCar1).lane"},
      {"names used twice", [](auto& j) { j["cars"][2]["name"] = "EnemyCar1"; }, "\"EnemyCar1\" is used twice"},
  };
  for (const BadLevel& c : table) {
    SCOPED_TRACE(c.name);
    nlohmann::json json = SmallLevel();
    c.edit(json);
    try {
      Check(json);
      ADD_FAILURE() << "accepted";
    } catch (const Settings::ContentError& error) {
      const std::string what = error.what();
      // Searching backwards from position 0 can only match at the very start, so this requires the
      // message to begin with the file name.
      EXPECT_EQ(what.rfind("levels/Test.json: ", 0), 0u) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
  }
}

TEST(LevelFileErrors, ABrokenLevelStopsTheGameBeforeItStarts) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "level_builder_test_content";
  // Clears what an interrupted run may have left behind; the copy below does not overwrite, so it
  // would fail on files that already exist.
  std::filesystem::remove_all(folder);
  std::filesystem::copy(kContent, folder, std::filesystem::copy_options::recursive);
  nlohmann::json json = SmallLevel();
  json["cars"][1]["carId"] = 42;
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the game reads it.
  std::ofstream(folder / "levels" / "Level2Scene.json") << json.dump();
  Engine::Testing::TestWorld world;
  try {
    // The error must come out of the installation itself: no scene is loaded here and no frame is
    // stepped.
    InstallGame(world.GetWorld(), {.contentDir = folder});
    ADD_FAILURE() << "a level with an unknown carId was accepted";
  } catch (const Settings::ContentError& error) {
    EXPECT_NE(std::string(error.what()).find("Level2Scene.json: cars[1] (EnemyCar1).carId: 42"), std::string::npos)
        << error.what();
  }
  std::filesystem::remove_all(folder);
}

// The objects of a built level, looked up as the game does.
class BuiltLevelTest : public testing::Test {
 protected:
  // Registers the small level under a scene name of its own next to the real content, then loads
  // it as the active test subject. A failed assertion here makes GoogleTest skip the test body, so
  // the tests can rely on a loaded level.
  void SetUp() override {
    InstallGame(world_.GetWorld(), {.contentDir = kContent});
    const LevelFile level = Check(SmallLevel());
    // The builder function captures the level by value, so it does not depend on this function's
    // local variable when the scene is loaded.
    world_.AddScene("Level9Scene",
                    [level](Engine::Scene& scene) { BuildLevelScene(scene, level, Game::Testing::ShippedModels()); });
    ASSERT_NE(world_.LoadScene("Level9Scene"), nullptr);
  }
  Engine::GameObject& Object(const char* name) {
    Engine::GameObject* object = world_->FindObjectByName(name);
    EXPECT_NE(object, nullptr) << name;
    return *object;
  }
  // GoogleTest creates a new fixture for each test, so objects moved or stepped in one test are
  // not seen by the next.
  Engine::Testing::TestWorld world_;
};

TEST_F(BuiltLevelTest, TaggedVolumesCarryTheirComponents) {
  Engine::GameObject& turn = Object("Turn1");
  EXPECT_TRUE(turn.CompareTag("Drift"));
  ASSERT_NE(turn.GetComponent<Track::Turn>(), nullptr);
  // The driftAngle of the only turn in SmallLevel.
  EXPECT_EQ(turn.GetComponent<Track::Turn>()->DriftAngle(), 20.f);
  EXPECT_TRUE(turn.GetComponent<Engine::BoxCollider>()->IsTrigger());
  EXPECT_TRUE(Object("StartLine").CompareTag("StartLine"));
  EXPECT_TRUE(Object("StartLine").GetComponent<Engine::BoxCollider>()->IsTrigger());
  Engine::GameObject& enter = Object("ArrowEnter");
  EXPECT_TRUE(enter.CompareTag("ArrowEnter"));
  Track::Arrow* arrow = enter.GetComponent<Track::ArrowEnter>()->GetArrow();
  ASSERT_NE(arrow, nullptr);
  // The entry and exit volumes must point to one and the same Arrow; two equal ones would not do.
  EXPECT_EQ(Object("ArrowExit").GetComponent<Track::ArrowExit>()->GetArrow(), arrow);
  EXPECT_EQ(arrow->BigOverspeedSpeed(), 25.f) << "the remote default, given at injection";
}

TEST_F(BuiltLevelTest, CarsStandOnTheirOwnLanes) {
  auto* player = Object("PlayerCar").GetComponent<PlayerControl>();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->model, &Object("PlayerCar").GetTransform().Find("Base")->GetGameObject());
  auto* enemy = Object("EnemyCar1").GetComponent<AIControl>();
  ASSERT_NE(enemy, nullptr);
  EXPECT_EQ(enemy->aiId, 1);
  EXPECT_EQ(enemy->carId, 1);
  // Positions are compared after one frame has run, not directly after loading.
  world_.Step();
  const glm::vec3 a = Object("PlayerCar").GetTransform().Position();
  const glm::vec3 b = Object("EnemyCar1").GetTransform().Position();
  const glm::vec3 c = Object("EnemyCar2").GetTransform().Position();
  // The player is on lane 0 and the others on -3 and 3, so each is 3 away. A larger distance would
  // mean that a car also stands ahead of or behind the player.
  EXPECT_NEAR(glm::distance(a, b), 3.f, 0.05f);
  EXPECT_NEAR(glm::distance(a, c), 3.f, 0.05f);
  // Compares identity: cars on different lanes must follow separate path objects.
  EXPECT_NE(enemy->speedControl->trackPath.Get(), player->speedControl->trackPath.Get());
}

TEST_F(BuiltLevelTest, CarsAreTheirModelsPaintedInTheirColourWithTheirWheelsTurning) {
  const Engine::Model& van = *Game::Testing::ShippedModels().FindCar("van");
  Engine::Transform& base = *Object("EnemyCar1").GetTransform().Find("Base");
  // One child for each model part; together with the lookup by name below, this also rules out
  // extra children.
  ASSERT_EQ(base.ChildCount(), van.parts.size());
  for (const Engine::ModelPart& part : van.parts) {
    Engine::Transform* object = base.Find(part.name);
    ASSERT_NE(object, nullptr) << part.name;
    auto* renderer = object->GetGameObject().GetComponent<Engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr) << part.name;
    EXPECT_EQ(renderer->GetMesh(), part.mesh) << "shared with the library, not copied";
    // Column 3 of a glm matrix holds the translation, so the part must sit where the model places
    // it relative to the base.
    EXPECT_EQ(object->LocalPosition(), glm::vec3(part.transform[3])) << part.name;
  }
  // The body's second slot is the car's paint, its third the lights, drawn unlit; the rest keeps
  // the model's own colours.
  const auto& body = *base.Find("Body")->GetGameObject().GetComponent<Engine::MeshRenderer>();
  ASSERT_EQ(body.GetSharedMaterials().size(), 3u);
  EXPECT_EQ(body.GetSharedMaterials()[0]->Shader(), Engine::ShaderKind::Lit);
  EXPECT_EQ(body.GetSharedMaterials()[2]->Shader(), Engine::ShaderKind::Unlit);
  EXPECT_EQ(body.GetSharedMaterials()[0]->Color(), glm::vec4(1.f));
  // The color that SmallLevel gives EnemyCar1.
  EXPECT_EQ(body.GetSharedMaterials()[1]->Color(), glm::vec4(0.1f, 0.2f, 0.9f, 1.f));

  auto* spin = Object("EnemyCar1").GetComponent<WheelSpin>();
  ASSERT_NE(spin, nullptr);
  ASSERT_EQ(spin->wheels.size(), 4u);
  // The order matters as well as the set: wheel i must be the part named at index i of
  // kCarWheelParts.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(spin->wheels[i]->Name(), kCarWheelParts[i]);
  EXPECT_NEAR(spin->wheelRadius, 0.26f, 0.01f);
  EXPECT_EQ(spin->speedControl, Object("EnemyCar1").GetComponent<SpeedControl>());
  // A prop stands where its piece says, made of its model's parts; a built-in kind is one mesh.
  Engine::Transform& stack = Object("tyre_stack2").GetTransform();
  // The number in the name is the piece's place in the whole scenery list, not a count per kind:
  // the rock is first, so the stack is tyre_stack2. Its two-number position [-20, 40] is read as x
  // and z, with height 0.
  EXPECT_EQ(stack.Position(), glm::vec3(-20.f, 0.f, 40.f));
  ASSERT_EQ(stack.ChildCount(), 1u);
  EXPECT_EQ(stack.GetChild(0).GetGameObject().GetComponent<Engine::MeshRenderer>()->GetMesh(),
            Game::Testing::ShippedModels().FindProp("tyre_stack")->parts[0].mesh);
  EXPECT_NE(Object("Rock1").GetComponent<Engine::MeshRenderer>(), nullptr);
  // The hatchback, when a car names no model.
  EXPECT_EQ(Object("PlayerCar")
                .GetTransform()
                .Find("Base")
                ->Find("Body")
                ->GetGameObject()
                .GetComponent<Engine::MeshRenderer>()
                ->GetMesh(),
            Game::Testing::ShippedModels().FindCar("hatchback")->FindPart("Body")->mesh);
}

}  // namespace
}  // namespace TessarinFramework::Game::Scenes
