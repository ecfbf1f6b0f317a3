// The look of a race in a real window: racer runs the first race level (a meadow) under a
// private Xvfb with the careful bot and pictures one frame mid-race. A headless twin of the
// same run (same boot, seed, frame time and screen) says where the player's car, the sun and
// the scenery are in that frame, and the picture is checked there:
//   - the car is drawn where the twin has it;
//   - the road beside the car on the side away from the sun lies in its shadow: darker than
//     the road the same distance away on the sunny side;
//   - scenery stands along the track: the twin's pieces in view are drawn, not bare ground.
// A race run with --no-scene-draw plays the same (the same signals at the same frames) and
// shows only the sky colour where the scene was.
// Without Xvfb, or without GL under it, the test is skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_environment.h"
#include "game/boot/game_boot.h"
#include "game/cars/careful_bot.h"
#include "game/content/level_file.h"
#include "game/content/model_library.h"
#include "game/scenes/level_geometry.h"
#include "game/scenes/level_scatter.h"
#include "support/content_folder.h"
#include "support/test_world.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "app/run_racer.h"
#include "app/window/xvfb_server.h"

namespace RaceLookTests {
namespace {

namespace fs = std::filesystem;
namespace Scenes = TessarinFramework::Game::Scenes;

constexpr int kLevel = 3;  // Level1Scene, a meadow
constexpr const char* kScene = "Level1Scene";
constexpr float kFrameSeconds = 0.02f;
const glm::vec2 kScreen{540.f, 960.f};  // the window's size

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  static std::optional<Image> Load(const fs::path& file) {
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &n, 3);
    if (!data) return std::nullopt;
    Image image{w, h, std::vector<unsigned char>(data, data + size_t(w) * size_t(h) * 3)};
    stbi_image_free(data);
    return image;
  }
  bool Inside(glm::vec2 p) const { return p.x >= 0 && p.y >= 0 && p.x < width && p.y < height; }
  glm::vec3 At(glm::vec2 p) const {
    const unsigned char* q = &rgb[(size_t(p.y) * size_t(width) + size_t(p.x)) * 3];
    return {q[0] / 255.f, q[1] / 255.f, q[2] / 255.f};
  }
};

float Luma(glm::vec3 c) { return 0.3f * c.x + 0.59f * c.y + 0.11f * c.z; }

// What the twin knows of the pictured frame.
struct Frame {
  int64_t frame = 0;
  double time = 0.0;
  glm::vec2 car{0.f};                                // the car's centre on the picture (top row first)
  std::array<glm::vec2, 3> shadowSide{}, sunSide{};  // road beside the car, away from and towards the sun
  std::vector<glm::vec2> scenery;                    // pieces in view, low on each
};

glm::vec2 OnPicture(const Engine::Camera& camera, glm::vec3 world) {
  const glm::vec3 s = camera.WorldToScreenPoint(world);
  return {s.x, kScreen.y - s.y};
}

// Steps the twin into the race until the sun shines across the car (its shadow then falls
// beside it, where the chase camera sees the road), and describes that frame.
std::optional<Frame> TwinFrame(std::string& why) {
  Engine::Testing::TestWorld world(kFrameSeconds);
  world->GetInput().SetScreenSize(kScreen);
  TessarinFramework::Game::InstallGame(world.GetWorld(), {.contentDir = Engine::Testing::kContent});
  world->GetInput().SetFeed(TessarinFramework::Game::MakeCarefulBotFeed(world.GetWorld()));
  TessarinFramework::Game::StartGame(world.GetWorld(), kLevel);
  const auto level = Scenes::LevelFile::LoadFromFile(Engine::Testing::kContent / "levels" / "Level1Scene.json");
  const Scenes::ModelLibrary models = Scenes::ModelLibrary::LoadFromFolder(Engine::Testing::kContent / "models");
  const std::vector<Scenes::ScatterPiece> pieces =
      Scenes::ScatterScenery(level, Scenes::LevelCentreLine(level), models);
  double raceStart = -1.0;
  for (int i = 0; i < 2000; ++i) {
    world.Step();
    const double now = world->GetTime().TimeSinceStart();
    if (raceStart < 0.0 && world.Signals().Count("RaceStartSignal") > 0) raceStart = now;
    if (raceStart < 0.0 || now < raceStart + 5.0) continue;
    Engine::GameObject* car = world->FindObjectByName("PlayerCar");
    Engine::Camera* camera = Engine::FindMainCamera(world.GetWorld());
    if (!car || !camera) break;
    const Engine::Transform& body = car->GetTransform();
    const glm::vec3 sun = Engine::GatherRenderEnvironment(world.GetWorld()).lightDirection;
    const glm::vec3 across = glm::normalize(glm::vec3(body.Right().x, 0.f, body.Right().z));
    const float lateral = glm::dot(glm::normalize(glm::vec3(sun.x, 0.f, sun.z)), across);
    // Straight on (no drift turning the body) with the sun well to one side.
    glm::vec3 model = body.Forward();
    for (const Engine::Transform* child : body.Children())
      if (child->GetGameObject().Name() == "Base") model = child->Forward();
    if (std::abs(lateral) < 0.6f || glm::dot(model, body.Forward()) < 0.995f) continue;
    Frame f;
    f.frame = world->GetTime().FrameCount();
    f.time = now;
    const glm::vec3 centre = body.Position() + glm::vec3(0.f, 0.02f, 0.f);
    f.car = OnPicture(*camera, centre + glm::vec3(0.f, 0.4f, 0.f));
    const glm::vec3 away = across * (lateral > 0.f ? 1.f : -1.f);
    // The body is 1 wide (wheels to 0.58): the shadow reaches past it on the side away from the sun.
    for (int k = 0; k < 3; ++k) {
      const glm::vec3 along = body.Forward() * (-0.4f + 0.4f * float(k));
      f.shadowSide[k] = OnPicture(*camera, centre + along + away * 0.8f);
      f.sunSide[k] = OnPicture(*camera, centre + along - away * 0.8f);
    }
    const glm::vec3 eye = camera->GetTransform().Position();
    for (const Scenes::ScatterPiece& piece : pieces) {
      const float distance = glm::length(piece.position - eye);
      if (distance < 12.f || distance > 60.f) continue;
      // Low on the piece: the flattest kinds (flowers, snow banks) stand a quarter unit tall.
      const glm::vec3 s = camera->WorldToScreenPoint(piece.position + glm::vec3(0.f, 0.2f * piece.scale, 0.f));
      const glm::vec2 p{s.x, kScreen.y - s.y};
      // In view, below the HUD.
      if (s.z > 0.f && p.x > 10 && p.x < kScreen.x - 10 && p.y > 200 && p.y < kScreen.y - 10) f.scenery.push_back(p);
    }
    return f;
  }
  why = "the twin never drove with the sun across the car";
  return std::nullopt;
}

TEST(RaceLookTest, TheCarsShadowLiesOnTheRoadAndSceneryLinesTheTrack) {
#ifndef RACER_HAS_WINDOW
  GTEST_SKIP() << "this build has no window library (GLFW + OpenGL)";
#else
  RacerTesting::XvfbServer xvfb;
  if (!xvfb.Running()) GTEST_SKIP() << xvfb.Error();
  std::string why;
  const std::optional<Frame> frame = TwinFrame(why);
  ASSERT_TRUE(frame) << why;

  const RacerTesting::ScratchFolder dir("racer_look", "RACER_KEEP_WINDOW_SHOTS");
  fs::create_directories(dir / "data");
  const fs::path shot = dir / "race.png";
  char time[32];
  std::snprintf(time, sizeof time, "%.4f", frame->time - kFrameSeconds * 0.5);
  const std::string command = xvfb.CommandFor(RACER_BINARY) + " --data-dir '" + (dir / "data").string() + "' --level " +
                              std::to_string(kLevel) + " --bot careful --mute --dt " + std::to_string(kFrameSeconds) +
                              " --seconds " + std::to_string(frame->time + 0.1) + " --screenshot '" + shot.string() +
                              "@" + time + "'";
  const RacerTesting::RunResult run = RacerTesting::RunCommand(command);
  const std::optional<Image> image = Image::Load(shot);
  if (!image && run.exitCode != 0 && !run.hitFileBound)
    GTEST_SKIP() << "racer could not draw in a window on " << xvfb.Display();
  ASSERT_TRUE(image) << "no screenshot written\n" << run.out;
  ASSERT_EQ(image->width, int(kScreen.x));
  ASSERT_EQ(image->height, int(kScreen.y));

  // The player's yellow car where the twin has it.
  int yellow = 0;
  for (int dy = -12; dy <= 12; ++dy)
    for (int dx = -25; dx <= 25; ++dx) {
      const glm::vec2 p = frame->car + glm::vec2(dx, dy);
      if (!image->Inside(p)) continue;
      const glm::vec3 c = image->At(p);
      yellow += c.x > 0.5f && c.y > 0.35f && c.z < 0.25f ? 1 : 0;
    }
  ASSERT_GT(yellow, 100) << "the car is not where the twin has it (" << frame->car.x << ", " << frame->car.y << ")";

  // Shadow: every road point on the side away from the sun is darker than its twin point on
  // the sunny side, and both are road (grey), not the car.
  for (size_t k = 0; k < frame->shadowSide.size(); ++k) {
    ASSERT_TRUE(image->Inside(frame->shadowSide[k]) && image->Inside(frame->sunSide[k]));
    const glm::vec3 dark = image->At(frame->shadowSide[k]), lit = image->At(frame->sunSide[k]);
    SCOPED_TRACE("beside the car, point " + std::to_string(k));
    for (glm::vec3 c : {dark, lit})
      EXPECT_LT(std::max({c.x, c.y, c.z}) - std::min({c.x, c.y, c.z}), 0.1f) << "not road";
    EXPECT_LT(Luma(dark), 0.8f * Luma(lit)) << "no shadow: " << Luma(dark) << " against " << Luma(lit);
  }

  // Scenery: at the twin's pieces in view, something other than the meadow's grass is drawn.
  ASSERT_GE(frame->scenery.size(), 8u) << "the twin sees few pieces of scenery";
  int drawn = 0;
  // Grass is a bright yellowish green; trunks, crowns, rocks and flowers are not.
  auto grass = [](glm::vec3 c) { return c.y > c.x * 1.25f && c.y > c.z * 1.6f && c.x > c.y * 0.5f && Luma(c) > 0.45f; };
  for (glm::vec2 p : frame->scenery) {
    int other = 0;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) other += grass(image->At(p + glm::vec2(dx, dy))) ? 0 : 1;
    drawn += other >= 5 ? 1 : 0;
  }
  // On the small twisting tracks a piece can stand behind the generated level's own trees or
  // behind another: three in four must show.
  EXPECT_GE(drawn * 4, int(frame->scenery.size()) * 3) << drawn << " of " << frame->scenery.size() << " pieces drawn";
#endif
}

// The sun's shadow map (4 MB of depth) is made only once a scene casts shadows: the
// first-car screen's studio has none, a themed race does.
TEST(RaceLookTest, TheShadowMapIsMadeOnlyWhenASceneCastsShadows) {
#ifndef RACER_HAS_WINDOW
  GTEST_SKIP() << "this build has no window library (GLFW + OpenGL)";
#else
  RacerTesting::XvfbServer xvfb;
  if (!xvfb.Running()) GTEST_SKIP() << xvfb.Error();
  const RacerTesting::ScratchFolder dir("racer_shadow");
  struct Case {
    int level;
    const char* screen;
    bool shadows;
  };
  for (const Case& c : {Case{1, "the first-car screen", false}, Case{kLevel, "a meadow race", true}}) {
    SCOPED_TRACE(c.screen);
    const fs::path data = dir / ("data" + std::to_string(c.level));
    fs::create_directories(data);
    const RacerTesting::RunResult run =
        RacerTesting::RunCommand(xvfb.CommandFor(RACER_BINARY) + " --data-dir '" + data.string() + "' --level " +
                                 std::to_string(c.level) + " --mute --dt 0.05 --seconds 3");
    const int code = run.exitCode;
    const std::string& log = run.out;
    if (code != 0 && !run.hitFileBound && log.find("drawing with") == std::string::npos)
      GTEST_SKIP() << "racer could not draw in a window on " << xvfb.Display();
    ASSERT_EQ(code, 0) << log;
    EXPECT_EQ(log.find("shadow map is made") != std::string::npos, c.shadows) << log;
  }
#endif
}

// The trace's signal rows: what the game did, frame by frame.
std::vector<std::string> SignalRows(const fs::path& trace) {
  std::vector<std::string> rows;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);)
    if (line.find("\"signal\"") != std::string::npos) rows.push_back(line);
  return rows;
}

// --no-scene-draw leaves the scene's GL calls out and nothing else: the race plays the same,
// and below the HUD the picture is the sky's one colour where it otherwise shows the track.
TEST(RaceLookTest, ARaceWithoutItsSceneDrawnPlaysTheSame) {
#ifndef RACER_HAS_WINDOW
  GTEST_SKIP() << "this build has no window library (GLFW + OpenGL)";
#else
  RacerTesting::XvfbServer xvfb;
  if (!xvfb.Running()) GTEST_SKIP() << xvfb.Error();
  const RacerTesting::ScratchFolder dir("racer_no_scene");
  struct Look {
    std::vector<std::string> signals;
    std::map<std::array<unsigned char, 3>, int> lowerColours;  // below the HUD
  };
  auto play = [&](const std::string& name, const std::string& extra) -> std::optional<Look> {
    const fs::path data = dir / ("data-" + name), shot = dir / (name + ".png"), trace = dir / (name + ".jsonl");
    fs::create_directories(data);
    const RacerTesting::RunResult run = RacerTesting::RunCommand(
        xvfb.CommandFor(RACER_BINARY) + " --data-dir '" + data.string() + "' --level " + std::to_string(kLevel) +
        " --bot careful --mute --dt 0.05 --seconds 9" + " --trace-only signal --trace '" + trace.string() +
        "' --screenshot '" + shot.string() + "@8.5'" + extra);
    const std::optional<Image> image = Image::Load(shot);
    if (!image) {
      if (run.exitCode != 0 && !run.hitFileBound) return std::nullopt;
      ADD_FAILURE() << "no screenshot written\n" << run.out;
      return Look{};
    }
    Look look{SignalRows(trace), {}};
    for (int y = image->height / 2; y < image->height; ++y)
      for (int x = 0; x < image->width; ++x) {
        const unsigned char* q = &image->rgb[(size_t(y) * size_t(image->width) + size_t(x)) * 3];
        ++look.lowerColours[{q[0], q[1], q[2]}];
      }
    return look;
  };
  const std::optional<Look> drawn = play("drawn", "");
  if (!drawn) GTEST_SKIP() << "racer could not draw in a window on " << xvfb.Display();
  const std::optional<Look> bare = play("bare", " --no-scene-draw");
  ASSERT_TRUE(bare);
  ASSERT_TRUE(std::any_of(drawn->signals.begin(), drawn->signals.end(), [](const std::string& row) {
    return row.find("\"RaceStartSignal\"") != std::string::npos;
  })) << "the race did not start";
  EXPECT_EQ(bare->signals, drawn->signals);
  auto mostCommonShare = [](const Look& look) {
    int most = 0, all = 0;
    for (const auto& [colour, count] : look.lowerColours) {
      most = std::max(most, count);
      all += count;
    }
    return all ? double(most) / all : 0.0;
  };
  EXPECT_LT(mostCommonShare(*drawn), 0.5) << "the drawn race shows little of its scene";
  EXPECT_GT(mostCommonShare(*bare), 0.9) << "the scene is drawn in spite of --no-scene-draw";
#endif
}

}  // namespace
}  // namespace RaceLookTests
