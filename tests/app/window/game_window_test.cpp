// The game in a real window. racer runs under a private Xvfb (Mesa's software GL) with the
// careful bot, which races and taps on through the screens, and writes screenshots at game
// times. Each picture is checked where it matters, against what the game held at that
// moment: the run's trace says when each screen was up, and a headless twin of the same boot
// (same content, same screen size) says where the screens' parts and the arrows are.
//   - loading: the progress bar's fill matches the percentage in force, the status text shows;
//   - the first preview shot: every arrow in view is drawn in its safe green where it stands;
//   - racing: the HUD rows carry their text and pictures, and arrows on the road ahead;
//   - finish: the title, a name in every row, the player's row in gold at the player's place;
//   - reward: the title, the percentage, and the progress picture filled to the stored share.
// The run also shows that --level, --content, --data-dir, --trace, --seconds and the stored
// settings work with the window. Without Xvfb, or without GL under it, the tests are skipped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "app/run_racer.h"
#include "app/window/x_remote.h"
#include "app/window/xvfb_server.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/vcam/virtual_camera.h"
#include "game/boot/game_boot.h"
#include "game/scenes/screen_widgets.h"
#include "game/scenes/screens_scene.h"
#include "game/track/arrow.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// ---- Pictures -----------------------------------------------------------------------------------

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// A screenshot, top row first.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;

  static std::optional<Picture> Load(const fs::path& file) {
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &channels, 3);
    if (!data) return std::nullopt;
    Picture p{w, h, std::vector<unsigned char>(data, data + size_t(w) * size_t(h) * 3)};
    stbi_image_free(data);
    return p;
  }
  Rgb At(int x, int y) const {
    const unsigned char* q = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
    return {q[0], q[1], q[2]};
  }
};

// A box of pixels, top row first, right and bottom edges excluded.
struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int Area() const { return std::max(0, x1 - x0) * std::max(0, y1 - y0); }
};

// A UI rectangle (origin at the bottom left, as the UI lays out) as a box of the picture.
Box ToBox(const Engine::Ui::Rect& rect, const Picture& p) {
  Box b{int(std::floor(rect.min.x)), int(std::floor(p.height - rect.Max().y)), int(std::ceil(rect.Max().x)),
        int(std::ceil(p.height - rect.min.y))};
  b.x0 = std::clamp(b.x0, 0, p.width);
  b.x1 = std::clamp(b.x1, 0, p.width);
  b.y0 = std::clamp(b.y0, 0, p.height);
  b.y1 = std::clamp(b.y1, 0, p.height);
  return b;
}

int Count(const Picture& p, const Box& box, const std::function<bool(Rgb)>& match) {
  int n = 0;
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x) n += match(p.At(x, y)) ? 1 : 0;
  return n;
}

Rgb ToRgb(const glm::vec4& c) {
  auto byte = [](float v) { return int(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
  return {byte(c.x), byte(c.y), byte(c.z)};
}

std::function<bool(Rgb)> Near(Rgb want, int tolerance) {
  return [=](Rgb c) {
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
           std::abs(c.b - want.b) <= tolerance;
  };
}

// The arrows are unlit and pure: a green with hardly any red or blue is no grass or paint.
bool ArrowGreen(Rgb c) { return c.g >= 200 && c.r <= 60 && c.b <= 60; }
bool ArrowRed(Rgb c) { return c.r >= 200 && c.g <= 20 && c.b <= 20; }
bool TextWhite(Rgb c) { return c.r >= 215 && c.g >= 215 && c.b >= 215; }

// The loading screen's parts, as the headless twin lays them out.
struct LoadingScreen {
  Engine::Ui::Rect bar, message;
  Rgb backdrop, track, fill;
};

// The share of the progress bar drawn filled, in percent, along a row through its middle:
// fill on the left, the empty track on the right. Fails the test if the row shows neither.
double ShownFill(const Picture& p, const LoadingScreen& loading) {
  const Box bar = ToBox(loading.bar, p);
  const Box row{bar.x0 + 2, (bar.y0 + bar.y1) / 2, bar.x1 - 2, (bar.y0 + bar.y1) / 2 + 1};
  const int filled = Count(p, row, Near(loading.fill, 24)), empty = Count(p, row, Near(loading.track, 24));
  EXPECT_GE(filled + empty, row.Area() * 95 / 100) << "the bar is not drawn where the loading screen has it";
  return 100.0 * filled / std::max(1, row.Area());
}

// ---- The run's trace ----------------------------------------------------------------------------

struct Trace {
  std::vector<json> records;

  static Trace Load(const fs::path& file) {
    Trace t;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) t.records.push_back(json::parse(line));
    return t;
  }
  // The trace of a run still going: the game may be half way through writing its last line,
  // which is left for the next look.
  static Trace LoadSoFar(const fs::path& file) {
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Trace t;
    for (size_t start = 0, end = 0; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      if (end > start) t.records.push_back(json::parse(text.substr(start, end - start)));
    return t;
  }
  std::vector<const json*> Signals(const std::string& name) const {
    std::vector<const json*> out;
    for (const json& r : records)
      if (r.value("signal", "") == name) out.push_back(&r);
    return out;
  }
  std::optional<double> First(const std::string& name, size_t index = 0) const {
    const auto all = Signals(name);
    if (index >= all.size()) return std::nullopt;
    return all[index]->at("time").get<double>();
  }
};

// ---- Running racer ------------------------------------------------------------------------------

// Bounded as every test's run of racer is (app/run_racer.h).
using CommandResult = RacerTesting::RunResult;
using RacerTesting::RunCommand;
using Background = RacerTesting::BackgroundCommand;

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// A copy of the real content where every race is one lap, so a run reaches the screens soon.
fs::path OneLapContent(const fs::path& folder) {
  fs::copy(RACER_CONTENT_DIR, folder, fs::copy_options::recursive);
  const fs::path settings = folder / "settings" / "GameSettings.json";
  json game = json::parse(std::ifstream(settings));
  for (json& level : game["levelsSettings"]["levels"]) level["circles"] = 1;
  std::ofstream(settings) << game.dump(2);
  return folder;
}

// The level number that plays the scene: its place in the level order, else 1.
int LevelNumberOf(const fs::path& content, const std::string& scene) {
  const json game = json::parse(std::ifstream(content / "settings" / "GameSettings.json"));
  const json& order = game["genericSettings"]["TODO_OrderScenes"];
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i].value("NameScene", "") == scene) return int(i) + 1;
  return 1;
}

// ---- The headless twin --------------------------------------------------------------------------

// The same boot without a window, on a screen of the pictures' size: where the screens' parts
// lie and what the level's cameras and arrows are.
class Twin {
 public:
  // The game's boot at that level, or (with a scene name) that scene on its own, as
  // `racer --scene` loads it.
  Twin(const fs::path& content, int level, glm::vec2 screen, const std::string& scene = "") {
    world_.GetWorld().GetInput().SetScreenSize(screen);
    TessarinFramework::Game::InstallGame(world_.GetWorld(), {.contentDir = content});
    if (!scene.empty()) {
      world_.Scenes().LoadNow(scene);
      for (int i = 0; i < 3; ++i) {
        world_.Step();
        KeepLoadingScreen();
      }
      loaded_ = true;
      return;
    }
    TessarinFramework::Game::StartGame(world_.GetWorld(), level);
    loaded_ = world_.StepUntil(
        [&] {
          KeepLoadingScreen();
          return world_.Signals().Count("LevelLoadedSignal") > 0;
        },
        600);
    world_.Step(2);  // layout groups settle
  }
  bool Loaded() const { return loaded_; }
  const std::optional<LoadingScreen>& Loading() const { return loading_; }
  Engine::World& World() { return world_.GetWorld(); }

  // The object of that name below a whole-run or scene root of that name.
  Engine::GameObject* Find(const std::string& root, const std::string& name) {
    for (Engine::GameObject* top : world_->FindObjectsByName(root))
      if (Engine::GameObject* found = Below(*top, name)) return found;
    return nullptr;
  }
  std::optional<Engine::Ui::Rect> RectOf(const std::string& root, const std::string& name) {
    Engine::GameObject* object = Find(root, name);
    auto* rect = object ? object->GetComponent<Engine::Ui::RectTransform>() : nullptr;
    if (!rect) return std::nullopt;
    return rect->ScreenRect();
  }

 private:
  void KeepLoadingScreen() {
    if (loading_ || world_.Frame() == 0) return;
    auto image = [&](const char* name) -> const Engine::Ui::Image* {
      Engine::GameObject* object = Find("PreparationCanvas", name);
      return object ? object->GetComponent<Engine::Ui::Image>() : nullptr;
    };
    const auto bar = RectOf("PreparationCanvas", "ProgressSlider");
    const auto message = RectOf("PreparationCanvas", "MessageStatusText");
    if (!bar || !message || !image("Background") || !image("ProgressSlider") || !image("Fill")) return;
    loading_ = LoadingScreen{*bar, *message, ToRgb(image("Background")->color), ToRgb(image("ProgressSlider")->color),
                             ToRgb(image("Fill")->color)};
  }

  static Engine::GameObject* Below(Engine::GameObject& object, const std::string& name) {
    if (object.Name() == name) return &object;
    for (Engine::Transform* child : object.GetTransform().Children())
      if (Engine::GameObject* found = Below(child->GetGameObject(), name)) return found;
    return nullptr;
  }

  Engine::Testing::TestWorld world_;
  bool loaded_ = false;
  std::optional<LoadingScreen> loading_;
};

// ---- The windowed run, shared by the tests ------------------------------------------------------

constexpr const char* kRaceScene = "Level1Scene";
constexpr double kRunSeconds = 31.0;
// Every frame of the run steps this much game time, however long the software renderer takes
// to draw it: the run pictures the same frames on any machine.
constexpr double kFrameSeconds = 0.02;

// A screenshot as the run reported it: the frame it shows and that frame's game time.
struct Shot {
  int64_t frame = -1;
  double time = 0.0;
  fs::path file;
};

// The shots racer reported writing ("screenshot of frame N (game time T s) written to PATH").
std::vector<Shot> WrittenShots(const std::string& output) {
  std::vector<Shot> shots;
  std::istringstream lines(output);
  const std::string marker = "written to ";
  for (std::string line; std::getline(lines, line);) {
    long long frame = 0;
    double time = 0.0;
    const size_t at = line.find("screenshot of frame ");
    const size_t to = line.find(marker);
    if (at == std::string::npos || to == std::string::npos) continue;
    if (std::sscanf(line.c_str() + at, "screenshot of frame %lld (game time %lf s)", &frame, &time) != 2) continue;
    shots.push_back({frame, time, line.substr(to + marker.size())});
  }
  std::sort(shots.begin(), shots.end(), [](const Shot& a, const Shot& b) { return a.frame < b.frame; });
  return shots;
}

class GameWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
#ifndef RACER_HAS_WINDOW
    skip_ = "this build has no window library (GLFW + OpenGL)";
    return;
#else
    xvfb_ = new RacerTesting::XvfbServer();
    if (!xvfb_->Running()) {
      skip_ = xvfb_->Error();
      return;
    }
    dir_ = fs::temp_directory_path() / ("racer_window_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "shots");
    fs::create_directories(dir_ / "data");
    content_ = OneLapContent(dir_ / "content");
    level_ = LevelNumberOf(content_, kRaceScene);

    // Every loading frame is pictured; later a picture every quarter or half second where the
    // screens of interest can be up.
    std::vector<double> times = {0.001};
    for (double t = 0.02; t < 0.6; t += 0.02) times.push_back(t);
    for (double t = 0.75; t < 3.0; t += 0.25) times.push_back(t);
    for (double t = 3.5; t < 12.0; t += 0.25) times.push_back(t);
    for (double t = 19.0; t <= kRunSeconds; t += 0.5) times.push_back(t);
    std::string command = xvfb_->CommandFor(RACER_BINARY) + " --content " + Quoted(content_) + " --data-dir " +
                          Quoted(dir_ / "data") + " --level " + std::to_string(level_) + " --bot careful --seconds " +
                          std::to_string(kRunSeconds) + " --dt " + std::to_string(kFrameSeconds) + " --trace " +
                          Quoted(dir_ / "trace.jsonl");
    for (size_t i = 0; i < times.size(); ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "shot%03zu.png", i);
      command += " --screenshot " + Quoted(dir_ / "shots" / name) + "@" + std::to_string(times[i]);
    }
    run_ = RunCommand(command);
    shots_ = WrittenShots(run_.out);
    if (run_.exitCode != 0 && run_.out.find("window cannot be opened") != std::string::npos) {
      skip_ = "racer could not open a GL window on the virtual display " + xvfb_->Display() + ": " + run_.out;
      return;
    }
    trace_ = Trace::Load(dir_ / "trace.jsonl");
#endif
  }

  static void TearDownTestSuite() {
    delete xvfb_;
    xvfb_ = nullptr;
    if (!dir_.empty() && !std::getenv("RACER_KEEP_WINDOW_SHOTS")) fs::remove_all(dir_);
  }

  void SetUp() override {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
    ASSERT_EQ(run_.exitCode, 0) << run_.out;
    ASSERT_FALSE(shots_.empty()) << "racer reported no screenshots:\n" << run_.out;
  }

  // The shots of frames at game times in [from, to], earliest first.
  static std::vector<Shot> ShotsBetween(double from, double to) {
    std::vector<Shot> out;
    for (const Shot& s : shots_)
      if (s.time >= from && s.time <= to) out.push_back(s);
    return out;
  }
  static Picture Open(const Shot& shot) {
    auto p = Picture::Load(shot.file);
    EXPECT_TRUE(p) << "no screenshot " << shot.file << " at " << shot.time << " s";
    return p ? *p : Picture{};
  }
  // The twin on the pictures' screen.
  static Twin& TwinFor(const Picture& p) {
    if (!twin_) twin_ = std::make_unique<Twin>(content_, level_, glm::vec2(p.width, p.height));
    return *twin_;
  }

  static inline RacerTesting::XvfbServer* xvfb_ = nullptr;
  static inline std::string skip_;
  static inline fs::path dir_;
  static inline fs::path content_;
  static inline int level_ = 1;
  static inline std::vector<Shot> shots_;
  static inline CommandResult run_;
  static inline Trace trace_;
  static inline std::unique_ptr<Twin> twin_;
};

TEST_F(GameWindowTest, LoadingBarFillsAsThePreparationReports) {
  const auto completed = trace_.First("PreparationCompletedSignal");
  ASSERT_TRUE(completed);
  const auto statuses = trace_.Signals("PreparationStatusSignal");
  ASSERT_FALSE(statuses.empty());
  std::vector<int64_t> pictured;
  for (const Shot& shot : ShotsBetween(0.0, *completed - 1e-6)) {
    const Picture p = Open(shot);
    if (p.width == 0) continue;
    const auto& loading = TwinFor(p).Loading();
    ASSERT_TRUE(loading) << "the twin never showed a loading screen";
    SCOPED_TRACE("shot at " + std::to_string(shot.time) + " s");
    const double shown = ShownFill(p, *loading);

    // The percentage in force: the last report made in the pictured frame or before it.
    double percent = -1.0;
    for (const json* s : statuses)
      if (s->at("frame").get<int64_t>() <= shot.frame) percent = s->at("data").at("PercentProgress").get<double>();
    const bool matches = std::abs(percent - shown) <= 3.0;
    const std::string reported = std::to_string(percent) + "%";
    EXPECT_TRUE(matches) << "the bar shows " << shown << "% filled; reported: " << reported;
    // The background fills the corners.
    EXPECT_EQ(Count(p, {0, 0, 20, 20}, Near(loading->backdrop, 12)), 400);
    pictured.push_back(shot.frame);
  }
  EXPECT_FALSE(pictured.empty()) << "no picture of the loading screen";
  // The first frame names the scene being prepared.
  const Picture first = Open(shots_.front());
  ASSERT_GT(first.width, 0);
  const auto& loading = TwinFor(first).Loading();
  ASSERT_TRUE(loading);
  EXPECT_EQ(statuses.front()->at("data").value("StatusMessage", ""), "UIScene");
  EXPECT_GE(Count(first, ToBox(loading->message, first), TextWhite), 40) << "no status text on the loading screen";
}

// The windowed run ends on its --seconds and prints the summary line a headless run prints,
// naming the race it completed.
TEST_F(GameWindowTest, TheRunEndsWithTheSummaryLineOfItsRace) {
  const auto completions = trace_.Signals("LevelCompletedSignal");
  ASSERT_FALSE(completions.empty()) << "the run completed no race";
  const json& done = completions.back()->at("data");
  const std::string expected = "racer: level " + std::to_string(done.value("LevelNumber", 0)) + ", place " +
                               std::to_string(done.value("PlayerPlace", 0)) + ", leaders [";
  EXPECT_NE(run_.out.find(expected), std::string::npos)
      << run_.out.substr(run_.out.size() > 2000 ? run_.out.size() - 2000 : 0);
  ASSERT_FALSE(shots_.empty());
  // The last mark is the run's end: pictured once game time reached it (a frame's rounding late at most).
  EXPECT_GE(shots_.back().time, kRunSeconds - 1e-6) << "the run stopped before its time";
  EXPECT_LE(shots_.back().time, kRunSeconds + 2 * kFrameSeconds) << "the run went on past its time";
}

TEST_F(GameWindowTest, PreviewShowsEveryArrowInItsSafeColourWhereItStands) {
  const auto loaded = trace_.First("LevelLoadedSignal");
  ASSERT_TRUE(loaded);
  // The first preview shot holds its pose; pick a picture from its middle.
  const auto shots = ShotsBetween(*loaded + 0.4, *loaded + 1.6);
  ASSERT_FALSE(shots.empty());
  const Picture p = Open(shots[shots.size() / 2]);
  ASSERT_GT(p.width, 0);
  Twin& twin = TwinFor(p);
  ASSERT_TRUE(twin.Loaded());
  Engine::World& world = twin.World();
  Engine::GameObject* shotCamera = world.FindObjectByName("Preview VCam 1");
  ASSERT_NE(shotCamera, nullptr);

  // A probe camera in the shot's pose projects the arrows as the window's camera does.
  Engine::Scene& scene = *world.Scenes().GetActiveScene();
  Engine::GameObject& probe = scene.CreateObject("ProbeCamera");
  probe.GetTransform().SetPosition(shotCamera->GetTransform().Position());
  probe.GetTransform().SetRotation(shotCamera->GetTransform().Rotation());
  auto& camera = probe.AddComponent<Engine::Camera>();
  camera.SetFieldOfView(shotCamera->GetComponent<Engine::VirtualCamera>()->fieldOfView);
  camera.SetRenderType(Engine::CameraRenderType::Overlay);  // outside any stack: never the main one

  int inView = 0;
  for (Engine::GameObject* arrow : world.FindObjectsByName("Arrow")) {
    if (!arrow->GetComponent<TessarinFramework::Game::Track::Arrow>()) continue;
    const Engine::Transform& t = arrow->GetTransform();
    // The three chevrons lie within a few units of the arrow's point, across and along.
    Box box{p.width, p.height, 0, 0};
    for (float across : {-2.5f, 2.5f})
      for (float along : {-4.5f, 4.5f}) {
        const glm::vec3 s = camera.WorldToScreenPoint(t.Position() + t.Right() * across + t.Forward() * along);
        box.x0 = std::min(box.x0, int(s.x));
        box.x1 = std::max(box.x1, int(s.x) + 1);
        box.y0 = std::min(box.y0, int(p.height - s.y));
        box.y1 = std::max(box.y1, int(p.height - s.y) + 1);
      }
    if (box.x0 < 0 || box.y0 < 0 || box.x1 > p.width || box.y1 > p.height || box.Area() < 16) continue;
    ++inView;
    SCOPED_TRACE(arrow->GetTransform().Parent()->GetGameObject().Name());
    EXPECT_GE(Count(p, box, ArrowGreen) * 100, box.Area() * 6) << "no green arrow at " << box.x0 << "," << box.y0;
    // Beside the road, the same box holds no such green: the match is the arrow, not the grass.
    const glm::vec3 aside = camera.WorldToScreenPoint(t.Position() + t.Right() * 30.f);
    const int dx = int(aside.x) - (box.x0 + box.x1) / 2, dy = int(p.height - aside.y) - (box.y0 + box.y1) / 2;
    Box beside{box.x0 + dx, box.y0 + dy, box.x1 + dx, box.y1 + dy};
    if (beside.x0 >= 0 && beside.y0 >= 0 && beside.x1 <= p.width && beside.y1 <= p.height) {
      EXPECT_LE(Count(p, beside, ArrowGreen) * 100, beside.Area()) << "green beside the road";
    }
  }
  EXPECT_GE(inView, 2) << "the first preview shot shows fewer than two arrows";
}

TEST_F(GameWindowTest, RaceShowsTheHudRowsAndArrowsOnTheRoad) {
  const auto start = trace_.First("RaceStartSignal");
  ASSERT_TRUE(start);
  const auto shots = ShotsBetween(*start + 0.5, *start + 6.5);
  ASSERT_GE(shots.size(), 4u);
  int arrowShots = 0;
  for (const Shot& shot : shots) {
    const Picture p = Open(shot);
    if (p.width == 0) continue;
    SCOPED_TRACE("shot at " + std::to_string(shot.time) + " s");
    Twin& twin = TwinFor(p);
    for (const char* row : {"Position", "Laps"}) {
      const auto panel = twin.RectOf(TessarinFramework::Game::Scenes::kHUDCanvas, row);
      const auto value = twin.RectOf(TessarinFramework::Game::Scenes::kHUDCanvas, std::string(row) + "Text");
      const auto icon = twin.RectOf(TessarinFramework::Game::Scenes::kHUDCanvas, std::string(row) + "Icon");
      ASSERT_TRUE(panel && value && icon) << row;
      SCOPED_TRACE(row);
      // The value ("1/3", "1/1") in white, and the row's picture in its colour.
      EXPECT_GE(Count(p, ToBox(*value, p), TextWhite), 60) << "no text in the HUD row";
      const Rgb iconColor = ToRgb(twin.Find(TessarinFramework::Game::Scenes::kHUDCanvas, std::string(row) + "Icon")
                                      ->GetComponent<Engine::Ui::Image>()
                                      ->color);
      EXPECT_GE(Count(p, ToBox(*icon, p), Near(iconColor, 40)), 60) << "no picture in the HUD row";
    }
    // Below the horizon the road ahead carries the arrows, green before a car comes, red
    // while the player's car comes in too fast.
    const Box road{0, p.height * 2 / 5, p.width, p.height};
    if (Count(p, road, [](Rgb c) { return ArrowGreen(c) || ArrowRed(c); }) >= 150) ++arrowShots;
  }
  EXPECT_GE(arrowShots, 1) << "no arrow in view during the first seconds of the race";
}

TEST_F(GameWindowTest, FinishScreenListsTheLeadersWithThePlayerInGold) {
  const auto completedSignals = trace_.Signals("LevelCompletedSignal");
  const auto continued = trace_.First("ContinueSignal");
  ASSERT_FALSE(completedSignals.empty());
  ASSERT_TRUE(continued) << "the finish screen was never tapped away";
  const json& completed = *completedSignals.front();
  const auto shots = ShotsBetween(completed.at("time").get<double>() + 2.0, *continued - 0.05);
  ASSERT_FALSE(shots.empty()) << "no picture while the finish screen was up";
  const Picture p = Open(shots.back());
  ASSERT_GT(p.width, 0);
  Twin& twin = TwinFor(p);
  const std::string canvas = TessarinFramework::Game::Scenes::kFinishCanvas;

  const auto title = twin.RectOf(canvas, "Title");
  ASSERT_TRUE(title);
  const Rgb gold = ToRgb(twin.Find(canvas, "Title")->GetComponent<Engine::Ui::Text>()->color);
  EXPECT_GE(Count(p, ToBox(*title, p), Near(gold, 30)), 500) << "no FINISH! title";

  const int playerPlace = completed.at("data").at("PlayerPlace").get<int>();
  for (int place = 1; place <= 3; ++place) {
    SCOPED_TRACE("place " + std::to_string(place));
    Engine::GameObject* row = twin.Find(canvas, "Place" + std::to_string(place));
    ASSERT_NE(row, nullptr);
    auto rectOf = [&](const char* name) {
      for (Engine::Transform* child : row->GetTransform().Children())
        if (child->GetGameObject().Name() == name)
          return child->GetGameObject().GetComponent<Engine::Ui::RectTransform>()->ScreenRect();
      ADD_FAILURE() << "no " << name << " in the row";
      return Engine::Ui::Rect{};
    };
    const Rgb ink = ToRgb(twin.Find(canvas, "Name")->GetComponent<Engine::Ui::Text>()->color);
    EXPECT_GE(Count(p, ToBox(rectOf("Name"), p), Near(ink, 40)), 80) << "no name in the row";
    // Between the name and the medal the row shows its background.
    const Engine::Ui::Rect whole = row->GetComponent<Engine::Ui::RectTransform>()->ScreenRect();
    const Engine::Ui::Rect medal = rectOf("Medal");
    Box band = ToBox(whole, p);
    band.x0 = band.x0 + (band.x1 - band.x0) * 3 / 4;
    band.x1 = ToBox(medal, p).x0 - 2;
    band.y0 += (band.y1 - band.y0) / 3;
    band.y1 -= (band.y1 - band.y0) / 2;
    // The player's row is gold (under a paler glow), the others are pale blue-grey.
    const int goldCount = Count(p, band, [](Rgb c) { return c.r >= 200 && c.g >= 150 && c.b <= 150; });
    if (place == playerPlace)
      EXPECT_GE(goldCount * 2, band.Area()) << "the player's row is not gold";
    else
      EXPECT_LE(goldCount * 10, band.Area()) << "a computer car's row is gold";
  }
  const auto leaders = completed.at("data").at("LeadersList");
  ASSERT_EQ(leaders.size(), 3u);
}

TEST_F(GameWindowTest, RewardScreenFillsTheProgressToTheStoredShare) {
  const auto shown = trace_.First("ContinueSignal", 0);
  const auto left = trace_.First("ContinueSignal", 1);
  ASSERT_TRUE(shown && left) << "the reward screen was not shown and tapped away";
  const auto shots = ShotsBetween(*shown + 2.0, *left - 0.05);
  ASSERT_FALSE(shots.empty()) << "no picture while the reward screen was up";
  const Picture p = Open(shots.back());
  ASSERT_GT(p.width, 0);
  Twin& twin = TwinFor(p);
  const std::string canvas = TessarinFramework::Game::Scenes::kCollectProgressCanvas;

  const Rgb gold = ToRgb(twin.Find(canvas, "Title")->GetComponent<Engine::Ui::Text>()->color);
  EXPECT_GE(Count(p, ToBox(*twin.RectOf(canvas, "Title"), p), Near(gold, 30)), 400) << "no title";
  EXPECT_GE(Count(p, ToBox(*twin.RectOf(canvas, "ProgressText"), p), TextWhite), 150) << "no percentage";

  // The stored share of the reward, written when the screen came up.
  const json prefs = json::parse(std::ifstream(dir_ / "data" / "prefs.json"));
  ASSERT_TRUE(prefs.contains("floats") && prefs["floats"].contains("CollectProgress")) << prefs.dump();
  const double share = prefs["floats"]["CollectProgress"].get<double>();
  ASSERT_GT(share, 0.05);
  ASSERT_LT(share, 0.95);
  // The picture fills from the bottom: the highest gold row marks the share.
  Engine::GameObject* progress = twin.Find(canvas, "Progress");
  ASSERT_NE(progress, nullptr);
  const Rgb fill = ToRgb(progress->GetComponent<Engine::Ui::Image>()->color);
  const Box box = ToBox(progress->GetComponent<Engine::Ui::RectTransform>()->ScreenRect(), p);
  int top = box.y1;
  for (int y = box.y0; y < box.y1 && top == box.y1; ++y)
    if (Count(p, {box.x0, y, box.x1, y + 1}, Near(fill, 30)) >= 3) top = y;
  const double filled = double(box.y1 - top) / std::max(1, box.y1 - box.y0);
  EXPECT_NEAR(filled, share, 0.08) << "the progress picture is filled to " << filled;
}

// The preparation example holds each step of its loading screen for seconds: each step's
// share fills the bar and each step's message (Cyrillic text) is drawn.
TEST_F(GameWindowTest, PreparationExampleFillsTheBarStepByStep) {
  const fs::path folder = dir_ / "example";
  fs::create_directories(folder / "data");
  std::string command = xvfb_->CommandFor(RACER_BINARY) + " --content " + Quoted(content_) + " --data-dir " +
                        Quoted(folder / "data") + " --scene PreparationExampleScene --seconds 11 --trace " +
                        Quoted(folder / "trace.jsonl");
  // The middle of each of the first four steps (three seconds apart).
  for (double t : {1.5, 4.5, 7.5, 10.5})
    command +=
        " --screenshot " + Quoted(folder / ("at" + std::to_string(int(t * 10)) + ".png")) + "@" + std::to_string(t);
  const CommandResult r = RunCommand(command);
  ASSERT_EQ(r.exitCode, 0) << r.out;
  const Trace trace = Trace::Load(folder / "trace.jsonl");
  const auto statuses = trace.Signals("PreparationStatusSignal");
  const std::vector<Shot> shots = WrittenShots(r.out);
  ASSERT_EQ(shots.size(), 4u) << r.out;
  std::vector<double> shownShares;
  for (const Shot& shot : shots) {
    SCOPED_TRACE("shot at " + std::to_string(shot.time) + " s");
    const Picture p = Open(shot);
    ASSERT_GT(p.width, 0);
    Twin twin(content_, level_, glm::vec2(p.width, p.height), "PreparationExampleScene");
    ASSERT_TRUE(twin.Loading()) << "the twin shows no loading screen";
    double percent = -1.0;
    std::string message;
    for (const json* s : statuses)
      if (s->at("frame").get<int64_t>() <= shot.frame) {
        percent = s->at("data").at("PercentProgress").get<double>();
        message = s->at("data").value("StatusMessage", "");
      }
    const double shown = ShownFill(p, *twin.Loading());
    EXPECT_NEAR(shown, percent, 3.0) << "the bar does not show the reported share";
    if (!message.empty()) {
      EXPECT_GE(Count(p, ToBox(twin.Loading()->message, p), TextWhite), 40) << "no text for \"" << message << "\"";
    }
    shownShares.push_back(shown);
  }
  // Four steps, four shares, rising.
  EXPECT_TRUE(std::is_sorted(shownShares.begin(), shownShares.end()));
  EXPECT_GT(shownShares.back() - shownShares.front(), 40.0);
}

// A finger held from the start (--input) drives the player's car into the first turn too
// fast: it fails there, unless the remote configuration (--remote) raises the turns' passage
// speed out of reach.
TEST_F(GameWindowTest, ScriptedFingerAndRemoteValuesReachTheWindowedGame) {
  struct Case {
    const char* name;
    std::string remote;
    bool fails;
  };
  const fs::path input = dir_ / "hold.json";
  std::ofstream(input) << R"([{"time": 0.2, "pointer": "down", "x": 270, "y": 480}])";
  for (const Case& c :
       {Case{"held finger", "", true}, Case{"unreachable passage speed", "FailTurnSpeed=1000", false}}) {
    SCOPED_TRACE(c.name);
    const fs::path data = dir_ / (std::string("data_") + (c.fails ? "fails" : "holds"));
    fs::create_directories(data);
    const CommandResult r = RunCommand(xvfb_->CommandFor(RACER_BINARY) + " --content " + Quoted(content_) +
                                       " --data-dir " + Quoted(data) + " --level " + std::to_string(level_) +
                                       " --input " + Quoted(input) + (c.remote.empty() ? "" : " --remote " + c.remote) +
                                       " --seconds 10 --trace " + Quoted(data / "trace.jsonl"));
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const Trace trace = Trace::Load(data / "trace.jsonl");
    ASSERT_TRUE(trace.First("RaceStartSignal"));
    EXPECT_EQ(!trace.Signals("CarFailSignal").empty(), c.fails);
    if (!c.remote.empty()) {
      bool configured = false;
      for (const json& record : trace.records)
        if (record.value("sdk", "") == "RemoteConfig" && record.contains("config"))
          configured = record["config"].value("FailTurnSpeed", 0.0) == 1000.0;
      EXPECT_TRUE(configured) << "the trace shows no FailTurnSpeed of 1000";
    }
  }
}

// The window as a user and a window manager handle it: the left mouse button held down on
// the window is the finger (the player's car runs into the first turn too fast and fails),
// a resized window keeps the HUD rows in their corners, and closing the window ends the run
// at once with exit code 0 and the stored settings kept.
TEST_F(GameWindowTest, MouseResizeAndCloseActOnTheGameWindow) {
  RacerTesting::XRemote x(xvfb_->Display());
  if (!x.Ready()) GTEST_SKIP() << "the window cannot be driven: " << x.Error();
  const fs::path folder = dir_ / "user";
  fs::create_directories(folder / "data");
  fs::create_directories(folder / "shots");
  std::string command = xvfb_->CommandFor(RACER_BINARY) + " --content " + Quoted(content_) + " --data-dir " +
                        Quoted(folder / "data") + " --level " + std::to_string(level_) + " --seconds 120 --trace " +
                        Quoted(folder / "trace.jsonl");
  for (int t = 2; t <= 120; ++t)
    command +=
        " --screenshot " + Quoted(folder / "shots" / ("at" + std::to_string(t) + ".png")) + "@" + std::to_string(t);
  Background racer(command, folder / "out.txt");
  auto waitFor = [&](const std::string& signal, std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      if (Trace::LoadSoFar(folder / "trace.jsonl").First(signal)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  };
  auto output = [&] {
    std::ifstream in(folder / "out.txt");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };

  const RacerTesting::XRemote::XWindow window = x.WaitForWindow("Tessarin Racer", std::chrono::seconds(30));
  ASSERT_NE(window, 0u) << "no game window appeared\n" << output();
  ASSERT_TRUE(waitFor("RaceStartSignal", std::chrono::seconds(60))) << output();
  x.LeftButton(window, 270, 480, true);
  EXPECT_TRUE(waitFor("CarFailSignal", std::chrono::seconds(60))) << "holding the mouse button did not drive the car";
  x.LeftButton(window, 270, 480, false);

  // The game sees the new size when it next handles its window's events, and a loaded machine
  // draws slowly: rather than a fixed wait, the run goes on until two pictures (a game second
  // apart) came out at the new size.
  constexpr int kWidth = 800, kHeight = 900;
  const size_t shotsBeforeResize = WrittenShots(output()).size();
  x.Resize(window, kWidth, kHeight);
  auto shotsAtNewSize = [&] {
    const std::vector<Shot> shots = WrittenShots(output());
    int count = 0;
    for (size_t i = shotsBeforeResize; i < shots.size(); ++i) {
      int w = 0, h = 0, channels = 0;
      if (stbi_info(shots[i].file.string().c_str(), &w, &h, &channels) && w == kWidth && h == kHeight) ++count;
    }
    return count;
  };
  const auto resizeDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (shotsAtNewSize() < 2 && std::chrono::steady_clock::now() < resizeDeadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  x.RequestClose(window);
  const std::optional<int> code = racer.Wait(std::chrono::seconds(20));
  ASSERT_TRUE(code) << "closing the window did not end the run\n" << output();
  EXPECT_EQ(*code, 0) << output();

  // The run ended when the window closed, long before its time limit.
  const Trace trace = Trace::Load(folder / "trace.jsonl");
  ASSERT_FALSE(trace.records.empty());
  EXPECT_LT(trace.records.back().value("time", 0.0), 100.0);
  // The stored settings are on disk.
  const json prefs = json::parse(std::ifstream(folder / "data" / "prefs.json"));
  EXPECT_EQ(prefs["ints"].value("CurrentLevelNumber", 0), level_) << prefs.dump();

  // The last picture shows the resized window with the HUD rows where the layout puts them
  // on a screen of that size.
  std::vector<Shot> shots = WrittenShots(output());
  ASSERT_FALSE(shots.empty()) << output();
  const Picture p = Open(shots.back());
  ASSERT_EQ(p.width, kWidth);
  ASSERT_EQ(p.height, kHeight);
  Twin twin(content_, level_, glm::vec2(kWidth, kHeight));
  for (const char* row : {"Position", "Laps"}) {
    SCOPED_TRACE(row);
    const std::string canvas = TessarinFramework::Game::Scenes::kHUDCanvas;
    const auto value = twin.RectOf(canvas, std::string(row) + "Text");
    const auto icon = twin.RectOf(canvas, std::string(row) + "Icon");
    ASSERT_TRUE(value && icon);
    EXPECT_GE(Count(p, ToBox(*value, p), TextWhite), 60) << "no HUD text where the layout puts it";
    const Rgb iconColor = ToRgb(twin.Find(canvas, std::string(row) + "Icon")->GetComponent<Engine::Ui::Image>()->color);
    EXPECT_GE(Count(p, ToBox(*icon, p), Near(iconColor, 40)), 60) << "no HUD picture where the layout puts it";
  }
}

TEST_F(GameWindowTest, TheRunKeepsItsStoredSettingsAndGoesOnToTheNextLevel) {
  // The careful bot won, tapped through both screens, and the next level began; the stored
  // level number outlives the window.
  const auto loaded = trace_.Signals("LevelLoadedSignal");
  ASSERT_GE(loaded.size(), 2u);
  EXPECT_EQ(loaded[0]->at("data").at("LevelNumber").get<int>(), level_);
  EXPECT_EQ(loaded[1]->at("data").at("LevelNumber").get<int>(), level_ + 1);
  const json prefs = json::parse(std::ifstream(dir_ / "data" / "prefs.json"));
  EXPECT_EQ(prefs["ints"].value("CurrentLevelNumber", 0), level_ + 1) << prefs.dump();
  // The run ended on its game-time limit.
  const double last = trace_.records.back().value("time", 0.0);
  EXPECT_LE(last, kRunSeconds + 0.5);
  EXPECT_GE(last, kRunSeconds - 2.0);
}

// A window run with real frame times and a real finger becomes a file that plays it again:
// the replay played headless writes the window run's trace line for line, and the replay F9
// saved midway (--dev) plays the run up to that moment.
TEST_F(GameWindowTest, AWindowRunIsRecordedAndItsReplayPlaysItFrameForFrame) {
  RacerTesting::XRemote x(xvfb_->Display());
  if (!x.Ready()) GTEST_SKIP() << "the window cannot be driven: " << x.Error();
  const fs::path folder = dir_ / "recorded";
  fs::create_directories(folder / "data");
  const std::string command = xvfb_->CommandFor(RACER_BINARY) + " --dev --content " + Quoted(content_) +
                              " --data-dir " + Quoted(folder / "data") + " --level " + std::to_string(level_) +
                              " --seconds 16 --record " + Quoted(folder / "run.json") + " --trace " +
                              Quoted(folder / "window.jsonl");
  Background racer(command, folder / "out.txt");
  auto output = [&] {
    std::ifstream in(folder / "out.txt");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  auto waitFor = [&](const std::function<bool()>& done, std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline && !done())
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return done();
  };
  const RacerTesting::XRemote::XWindow window = x.WaitForWindow("Tessarin Racer", std::chrono::seconds(30));
  ASSERT_NE(window, 0u) << "no game window appeared\n" << output();
  ASSERT_TRUE(waitFor([&] { return bool(Trace::Load(folder / "window.jsonl").First("RaceStartSignal")); },
                      std::chrono::seconds(40)))
      << output();
  x.LeftButton(window, 270, 480, true);
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  x.LeftButton(window, 270, 480, false);
  x.TapKey(window, "F9");
  ASSERT_TRUE(waitFor([&] { return fs::exists(folder / "data" / "replay-1.json"); }, std::chrono::seconds(10)))
      << "F9 saved no replay into the data folder\n"
      << output();
  const std::optional<int> code = racer.Wait(std::chrono::seconds(60));
  ASSERT_TRUE(code) << output();
  ASSERT_EQ(*code, 0) << output();
  EXPECT_NE(output().find("replay-1.json"), std::string::npos) << "the saved replay's place is not logged";

  // The frames were real ones: their times differ.
  const json replay = json::parse(std::ifstream(folder / "run.json"));
  EXPECT_GT(replay["frames"]["times"].size(), 1u) << replay["frames"].dump();

  struct Case {
    const char* name;
    fs::path replay;
    bool whole;
  };
  for (const Case& c :
       {Case{"--record", folder / "run.json", true}, Case{"F9 midway", folder / "data" / "replay-1.json", false}}) {
    SCOPED_TRACE(c.name);
    const fs::path played = folder / (std::string(c.whole ? "whole" : "midway") + ".jsonl");
    const CommandResult r = RunCommand(std::string(RACER_BINARY) + " --headless --replay " + Quoted(c.replay) +
                                       " --trace " + Quoted(played));
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // A replay that stops midway ends its World there: the rows of that teardown are its own.
    const int64_t frames = json::parse(std::ifstream(c.replay))["frames"]["count"].get<int64_t>();
    std::ifstream window(folder / "window.jsonl"), replayed(played);
    std::string a, b;
    int lines = 0;
    while (std::getline(replayed, b)) {
      if (!c.whole && json::parse(b).value("frame", int64_t{0}) >= frames) break;
      ASSERT_TRUE(std::getline(window, a)) << "the replay wrote more than the window run, from line " << lines + 1;
      ASSERT_EQ(b, a) << "line " << lines + 1;
      ++lines;
    }
    EXPECT_GT(lines, 20);
    if (c.whole) {
      EXPECT_FALSE(std::getline(window, a)) << "the replay stopped before the window run, at line " << lines;
    }
  }
}

}  // namespace

// ---- The countdown and the settings panel -------------------------------------------------------

namespace {

// The gold of the countdown's figures (the screens' title gold).
bool CountdownGold(Rgb c) { return Near(ToRgb(TessarinFramework::Game::Scenes::Widgets::Colors::kGold), 28)(c); }

// The countdown's box in the middle of the race view: 900 x 420 reference units centred at
// 56 % of the height from the bottom, the layout scaled to fit the picture.
Box CountdownBox(const Picture& p) {
  const double s = std::min(p.width / 1080.0, p.height / 1920.0);
  const int cx = p.width / 2, cy = int(p.height * 0.44);
  return {std::max(0, cx - int(450 * s)), cy - int(210 * s), std::min(p.width, cx + int(450 * s)), cy + int(210 * s)};
}

// Width in pixels of what matches within a box (0 when nothing does).
int MatchWidth(const Picture& p, const Box& box, const std::function<bool(Rgb)>& match) {
  int left = box.x1, right = box.x0 - 1;
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x)
      if (match(p.At(x, y))) left = std::min(left, x), right = std::max(right, x);
  return right >= left ? right - left + 1 : 0;
}

TEST_F(GameWindowTest, CountdownShowsThreeAndGoInTheMiddleThenNothing) {
  const auto three = trace_.First("RaceCountdownSignal");
  const auto start = trace_.First("RaceStartSignal");
  ASSERT_TRUE(three && start);
  auto shotAt = [](double from, double to) -> std::optional<Picture> {
    const auto shots = ShotsBetween(from, to);
    if (shots.empty()) return std::nullopt;
    return Open(shots.front());
  };
  // While each is fully shown: after its pop-in, before its fade.
  const auto threeShot = shotAt(*three + 0.3, *three + 0.68);
  const auto goShot = shotAt(*start + 0.3, *start + 0.68);
  const auto afterShot = shotAt(*start + 1.2, *start + 2.0);
  ASSERT_TRUE(threeShot && goShot && afterShot) << "no screenshot at the countdown's moments";
  const int threeWidth = MatchWidth(*threeShot, CountdownBox(*threeShot), CountdownGold);
  const int goWidth = MatchWidth(*goShot, CountdownBox(*goShot), CountdownGold);
  EXPECT_GE(Count(*threeShot, CountdownBox(*threeShot), CountdownGold), 400) << "no \"3\" in the middle";
  EXPECT_GE(Count(*goShot, CountdownBox(*goShot), CountdownGold), 800) << "no \"GO!\" in the middle";
  // "GO!" is three glyphs wide, "3" one.
  EXPECT_GT(goWidth, threeWidth * 2) << "3: " << threeWidth << " px, GO!: " << goWidth << " px";
  EXPECT_LT(Count(*afterShot, CountdownBox(*afterShot), CountdownGold), 60) << "the countdown stays after the start";
}

TEST_F(GameWindowTest, SettingsButtonOpensThePanelWithBothSwitches) {
  const Picture size = Open(shots_.front());
  ASSERT_GT(size.width, 0);
  const double s = std::min(size.width / 1080.0, size.height / 1920.0);
  // Taps in window pixels, origin bottom left; the button below the lap row, the sound switch
  // on the panel's right, 85 reference units above the panel's middle.
  const double buttonX = size.width - 96 * s, buttonY = size.height - 300 * s;
  const double switchX = size.width / 2.0 + 220 * s, soundY = size.height / 2.0 + 85 * s;
  const fs::path folder = dir_ / "settings";
  fs::create_directories(folder / "data");
  std::ofstream(folder / "taps.json") << json::array(
      {{{"time", 0.4}, {"pointer", "down"}, {"x", buttonX}, {"y", buttonY}},
       {{"time", 0.5}, {"pointer", "up"}, {"x", buttonX}, {"y", buttonY}},
       {{"time", 1.3}, {"pointer", "down"}, {"x", switchX}, {"y", soundY}},
       {{"time", 1.4}, {"pointer", "up"}, {"x", switchX}, {"y", soundY}}});
  const CommandResult r = RunCommand(xvfb_->CommandFor(RACER_BINARY) + " --content " + Quoted(content_) +
                                     " --data-dir " + Quoted(folder / "data") + " --level " + std::to_string(level_) +
                                     " --input " + Quoted(folder / "taps.json") + " --mute --seconds 2 --dt " +
                                     std::to_string(kFrameSeconds) + " --screenshot " + Quoted(folder / "open.png") +
                                     "@1.0 --screenshot " + Quoted(folder / "switched.png") + "@1.8");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  const auto open = Picture::Load(folder / "open.png");
  const auto switched = Picture::Load(folder / "switched.png");
  ASSERT_TRUE(open && switched) << r.out;
  auto switchBox = [&](const Picture& p, double yFromMiddle) {
    const int cx = int(p.width / 2.0 + 220 * s), cy = int(p.height / 2.0 + yFromMiddle * s);
    return Box{cx - int(110 * s), cy - int(45 * s), cx + int(110 * s), cy + int(45 * s)};
  };
  const auto green = Near(ToRgb(TessarinFramework::Game::Scenes::Widgets::Colors::kGreen), 30);
  const int switchArea = switchBox(*open, -85).Area();
  // Both switches on, in green, with the panel's dark box around them.
  EXPECT_GE(Count(*open, switchBox(*open, -85), green), switchArea / 2) << "no sound switch";
  EXPECT_GE(Count(*open, switchBox(*open, 65), green), switchArea / 2) << "no vibration switch";
  const Box middle{open->width / 2 - int(380 * s), open->height / 2 - int(20 * s), open->width / 2 - int(100 * s),
                   open->height / 2 + int(20 * s)};
  EXPECT_GE(Count(*open, middle, [](Rgb c) { return c.r < 60 && c.g < 60 && c.b < 80; }), middle.Area() / 3)
      << "no panel";
  // The tapped sound switch turned off (grey), the other stays on.
  EXPECT_LT(Count(*switched, switchBox(*switched, -85), green), switchArea / 10);
  EXPECT_GE(Count(*switched, switchBox(*switched, 65), green), switchArea / 2);
  std::ifstream prefs(folder / "data" / "prefs.json");
  EXPECT_EQ(json::parse(prefs)["ints"].value("SoundOn", -1), 0);
}

// A screenshot whose path was fine at the start but whose write fails (a full disk: a file size
// limit of 0, its signal ignored) fails the run with exit 5, not 0 or the 1 of a missing window.
TEST_F(GameWindowTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
  const fs::path folder = dir_ / "full-disk";
  fs::create_directories(folder);
  const CommandResult r = RunCommand("ulimit -f 0; trap '' XFSZ; " + xvfb_->CommandFor(RACER_BINARY) + " --data-dir " +
                                     Quoted(folder / "data") + " --seconds 0.5 --dt 0.05 --screenshot " +
                                     Quoted(folder / "shot.png") + "@0.2");
  EXPECT_EQ(r.exitCode, 5) << r.out;
  EXPECT_NE(r.out.find("screenshot " + (folder / "shot.png").string() + ": the file cannot be written"),
            std::string::npos)
      << r.out;
}

}  // namespace
