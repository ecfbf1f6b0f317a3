// The race's cameras, preview shots and finish effect of a level file: the checks of the file
// and the objects a level scene gets, as the RaceService and the debug console find them.
#include "game/scenes/level_race_rig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "engine/vcam/camera_director.h"
#include "engine/vcam/virtual_camera.h"
#include "game/boot/game_boot.h"
#include "game/camera/sort_to_stack_cameras.h"
#include "game/content/content_error.h"
#include "game/content/level_check.h"
#include "game/scenes/level_builder.h"
#include "game/services/race_service.h"
#include "support/content_folder.h"
#include "support/test_world.h"

namespace TessarinFramework::Game::Scenes::LevelRaceRigTests {
namespace {

using Engine::Testing::kContent;

// Has no cameras, finishFX or visibleFogTime keys and must still be valid, so leaving them out is
// allowed. The table below adds such keys one case at a time, which keeps each error down to a
// single edit.
nlohmann::json SmallLevel() {
  return nlohmann::json::parse(R"({
    "track": { "anchors": [[0, 0], [0, 60], [60, 60], [60, 0]], "width": 10 },
    "cars": [
      { "name": "PlayerCar", "driver": "Player", "carId": 0 },
      { "name": "EnemyCar1", "driver": "Computer", "carId": 1, "aiId": 1, "lane": -3 },
      { "name": "EnemyCar2", "driver": "Computer", "carId": 2, "aiId": 2, "lane": 3 }
    ],
    "previewShots": [ { "position": [0, 50, -50], "lookAt": [30, 0, 30], "waitTime": 2 } ]
  })");
}

// Applies each edit to a new copy of the small level and requires a ContentError that starts with
// the file name and contains the given text. The messages name the key's path and, for a named
// camera, its name in brackets.
TEST(LevelRaceRigTest, BadCameraKeysNameTheFileThePlaceAndTheValue) {
  struct Bad {
    const char* name;
    std::function<void(nlohmann::json&)> edit;
    std::string message;
  };
  // Builds an edit that sets the whole virtualCameras list. The list is captured by value because
  // the edit runs later, from the table, and indexing a missing "cameras" key on a mutable JSON
  // object creates it.
  auto cameras = [](nlohmann::json list) {
    return [list](nlohmann::json& j) { j["cameras"]["virtualCameras"] = list; };
  };
  // Camera names share one set with the car names, so a camera called EnemyCar1 is refused like a
  // second Follow VCam. Of two equal names the later entry is blamed, hence virtualCameras[1]. The
  // farClip case sets only that key, so 0.1 is measured against the nearClip that applies when the
  // file gives none.
  const std::vector<Bad> table = {
      {"race camera that is none of them", [](auto& j) { j["cameras"]["raceCamera"] = "Chase"; },
       "cameras.raceCamera: \"Chase\" names none of cameras.virtualCameras"},
      {"two cameras of one name", cameras({{{"name", "Follow VCam"}}, {{"name", "Follow VCam"}}}),
       "cameras.virtualCameras[1] (Follow VCam).name: the name \"Follow VCam\" is used twice"},
      {"a camera named like a car", cameras({{{"name", "Follow VCam"}}, {{"name", "EnemyCar1"}}}),
       "\"EnemyCar1\" is used twice"},
      {"a camera without a name", cameras({{{"follow", "PlayerCar"}}}), "cameras.virtualCameras[0].name"},
      {"following no car", cameras({{{"name", "Follow VCam"}, {"follow", "Ghost"}}}),
       "(Follow VCam).follow: \"Ghost\" names no car"},
      {"an offset of two numbers", cameras({{{"name", "Follow VCam"}, {"offset", {1, 2}}}}),
       "(Follow VCam).offset: expected [x, y, z], got a list of 2"},
      {"a look-at point of four", cameras({{{"name", "Follow VCam"}, {"lookAt", {1, 2, 3, 4}}}}),
       "(Follow VCam).lookAt: expected [x, y, z]"},
      {"field of view 0", cameras({{{"name", "Follow VCam"}, {"fieldOfView", 0}}}),
       "(Follow VCam).fieldOfView: expected degrees between 0 and 180"},
      {"negative damping", cameras({{{"name", "Follow VCam"}, {"followDamping", -1}}}), "(Follow VCam).followDamping"},
      {"unknown follow space", cameras({{{"name", "Follow VCam"}, {"followSpace", "Orbit"}}}),
       "followSpace: expected one of World, TargetLocal, TargetYaw"},
      {"far clip before the near one", [](auto& j) { j["cameras"]["farClip"] = 0.1; },
       "cameras.farClip: expected a distance above nearClip"},
      {"negative blend time", [](auto& j) { j["cameras"]["blendTime"] = -1; }, "cameras.blendTime"},
      {"unknown camera key", [](auto& j) { j["cameras"]["zoom"] = 2; }, "cameras.zoom: unknown key"},
      {"negative fog time", [](auto& j) { j["visibleFogTime"] = -0.5; }, "visibleFogTime: expected 0 or more"},
      {"negative confetti", [](auto& j) { j["finishFX"]["burst"] = -3; }, "finishFX.burst"},
      {"confetti before the line", [](auto& j) { j["finishFX"]["distance"] = -1; }, "finishFX.distance"},
  };
  // The unedited level has to pass, or the refusals below would prove nothing about their edits.
  // No car or AI settings are handed over here, unlike in a check against the real settings.
  ASSERT_NO_THROW(RequireValidLevel(LevelFile::FromJson(SmallLevel(), "levels/Test.json")));
  for (const Bad& bad : table) {
    SCOPED_TRACE(bad.name);
    nlohmann::json json = SmallLevel();
    bad.edit(json);
    try {
      // Reading and checking stand in one try block because either may be the stage that refuses
      // the level.
      RequireValidLevel(LevelFile::FromJson(json, "levels/Test.json"));
      ADD_FAILURE() << "accepted";
    } catch (const Settings::ContentError& error) {
      const std::string what = error.what();
      EXPECT_EQ(what.rfind("levels/Test.json: ", 0), 0u) << what;
      EXPECT_NE(what.find(bad.message), std::string::npos) << what;
    }
  }
}

// Level 1 of the real content, loaded into a booted whole run.
class RealLevelRig : public ::testing::Test {
 protected:
  // Loads the level twice: once as plain data in level_, which supplies the expected values, and
  // once as a scene in the world, which is what the tests examine. No frame is stepped here, so
  // each test decides how far the race gets.
  void SetUp() override {
    InstallGame(world_.GetWorld(), {.contentDir = kContent});
    level_ = LoadLevel(kContent / "levels" / "Level1Scene.json");
    ASSERT_NE(world_.LoadScene("Level1Scene"), nullptr);
    race_ = world_->FindFirstActive<Services::RaceService>();
    ASSERT_NE(race_, nullptr);
  }
  Engine::GameObject& Object(const std::string& name) {
    // The name must be unique in the world. With no match, at(0) throws and ends the test after
    // the expectation has reported the name; with several, the test is marked failed and goes on
    // with the first.
    const std::vector<Engine::GameObject*> found = world_->FindObjectsByName(name);  // active or not
    EXPECT_EQ(found.size(), 1u) << name;
    return *found.at(0);
  }

  Engine::Testing::TestWorld world_;
  LevelFile level_;
  // Not owned: it points into the loaded scene, so it is good only while Level1Scene stays loaded
  // in world_.
  Services::RaceService* race_ = nullptr;
};

TEST_F(RealLevelRig, TheLevelHasAMainCameraTheNamedCamerasAndThePreviewHandedToTheRace) {
  Engine::Camera* main = Engine::FindMainCamera(world_.GetWorld());
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(&main->GetGameObject().GetScene(), &race_->GetGameObject().GetScene()) << "it comes with the level";
  EXPECT_NE(main->GetGameObject().GetComponent<Engine::CameraDirector>(), nullptr);
  EXPECT_NE(main->GetGameObject().GetComponent<SortToStackCameras>(), nullptr);
  EXPECT_EQ(main->RenderType(), Engine::CameraRenderType::Base);

  Engine::GameObject& player = Object("PlayerCar");
  // These names are written out here, so renaming a camera in the level's file means changing this
  // list too.
  for (const char* name : {"Follow VCam", "RTS VCam", "Up VCam", "RnR VCam", "RnR v2 VCam"}) {
    SCOPED_TRACE(name);
    auto* camera = Object(name).GetComponent<Engine::VirtualCamera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->Follow(), &player.GetTransform());
    ASSERT_NE(camera->LookAt(), nullptr);
    // The point looked at must belong to the car's own hierarchy, so that it moves along with the
    // car.
    EXPECT_TRUE(camera->LookAt()->IsChildOf(player.GetTransform()));
    // Before the race service's start only the race camera is on.
    EXPECT_EQ(camera->GetGameObject().IsActiveSelf(), std::string(name) == "Follow VCam");
  }
  EXPECT_TRUE(race_->mainVCam.Is(Object("Follow VCam").GetComponent<Engine::VirtualCamera>()));
  // Equal sizes are asserted first because the loop below uses one index for both lists.
  ASSERT_EQ(race_->previewTrackVCams.size(), level_.previewShots.size());
  ASSERT_FALSE(level_.previewShots.empty());
  for (size_t i = 0; i < level_.previewShots.size(); ++i) {
    const auto& shot = race_->previewTrackVCams[i];
    ASSERT_TRUE(shot.VCam);
    // Shots are counted from 0 but their cameras from 1, so shot 0 has the prefix followed by "1".
    EXPECT_EQ(shot.VCam->GetGameObject().Name(), kPreviewCameraPrefix + std::to_string(i + 1));
    EXPECT_FLOAT_EQ(shot.WaitTime, level_.previewShots[i].waitTime);
    const glm::vec3 position = LevelPoint(level_.previewShots[i].position);
    const glm::vec3 towards = glm::normalize(LevelPoint(level_.previewShots[i].lookAt) - position);
    EXPECT_LT(glm::distance(shot.VCam->GetTransform().Position(), position), 1e-4f);
    // Both directions have length 1, so the dot product is the cosine of the angle between them;
    // above 0.9999 means less than about 0.8 degrees off.
    EXPECT_GT(glm::dot(shot.VCam->GetTransform().Forward(), towards), 0.9999f) << "looks at its point";
  }
  EXPECT_FLOAT_EQ(race_->visibleFogTime, level_.visibleFogTime);

  ASSERT_TRUE(race_->finishFX);
  EXPECT_FALSE(race_->finishFX->IsActiveSelf());
  // The effect is still switched off, so a search that skipped inactive objects would miss its
  // particle systems.
  const auto confetti = race_->finishFX->GetComponentsInChildren<Engine::ParticleSystem>(/*includeInactive=*/true);
  // Two particle systems for each colour: three colours, for example, would make six.
  EXPECT_EQ(confetti.size(), 2 * level_.finishFX.colors.size());
}

TEST_F(RealLevelRig, ThePreviewDrivesTheViewThenTheRaceCameraBehindThePlayersCar) {
  Engine::Camera* main = Engine::FindMainCamera(world_.GetWorld());
  ASSERT_NE(main, nullptr);
  auto* director = main->GetGameObject().GetComponent<Engine::CameraDirector>();
  // One frame is enough for the race to begin its preview and for the director to pick the first
  // shot's camera.
  world_.Step();
  ASSERT_NE(director->ActiveCamera(), nullptr);
  EXPECT_EQ(director->ActiveCamera()->GetGameObject().Name(), std::string(kPreviewCameraPrefix) + "1");
  float preview = 0.f;
  for (const LevelPreviewShot& shot : level_.previewShots) preview += shot.waitTime;
  // Waits for all shots, then for the blend to the race camera, plus a small margin so that the
  // blend is over. Shots of 2 and 3 seconds with a blend of 1 would give 6.1 seconds.
  world_.StepSeconds(preview + level_.cameras.blendTime + 0.1f);
  ASSERT_NE(director->ActiveCamera(), nullptr);
  EXPECT_EQ(director->ActiveCamera()->GetGameObject().Name(), "Follow VCam");
  EXPECT_FALSE(director->IsBlending());
  // Behind the car (against its heading) and above it.
  const Engine::Transform& car = Object("PlayerCar").GetTransform();
  const glm::vec3 fromCar = main->GetTransform().Position() - car.Position();
  // The vector runs from the car to the camera, so a negative share along the heading means
  // behind; below -5 is more than 5 units back.
  EXPECT_LT(glm::dot(fromCar, car.Forward()), -5.f);
  EXPECT_GT(fromCar.y, 2.f);
  // A cosine above 0.8 allows the view to differ from the car's heading by up to about 37 degrees,
  // which leaves room for looking down at the car.
  EXPECT_GT(glm::dot(main->GetTransform().Forward(), car.Forward()), 0.8f) << "looking the way the car drives";
}

}  // namespace
}  // namespace TessarinFramework::Game::Scenes::LevelRaceRigTests
