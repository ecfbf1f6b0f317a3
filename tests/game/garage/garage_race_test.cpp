// The garage and the paused settings panel in whole games on the real content: the car picked
// is the car raced, after a restart too; a damaged pick races the first car; the pick changes
// nothing but looks; and a pause leaves no trace of itself in the race.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/sdk/publisher_sdk.h"
#include "engine/storage/file_stored_settings.h"
#include "engine/storage/memory_stored_settings.h"
#include "engine/storage/temp_folder.h"
#include "engine/trace/trace.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/boot/game_boot.h"
#include "game/cars/careful_bot.h"
#include "game/content/shipped_models.h"
#include "game/daily/daily_calendar.h"
#include "game/daily/daily_race.h"
#include "game/garage/garage_cars.h"
#include "game/garage/garage_panel.h"
#include "game/managers/levels_manager.h"
#include "game/scenes/overlay_screen.h"
#include "game/ui/settings_panel.h"
#include "support/content_folder.h"

namespace TessarinFramework::Game::Garage::GarageRaceTests {
namespace {

using nlohmann::json;
constexpr float kFrame = 1.f / 60.f;
constexpr int kFirstRaceLevel = 3;

// One game at the first race on the given stored settings, optionally on the careful bot.
struct Game {
  // With a date the game starts with that day's daily race instead of the stored level.
  Game(std::shared_ptr<Engine::StoredSettings> stored, bool bot, std::optional<Daily::CalendarDate> daily = {}) {
    log->SetCapture(true);
    Engine::WorldConfig config;
    config.log = log;
    config.trace = trace;
    config.storedSettings = std::move(stored);
    world = std::make_unique<Engine::World>(config);
    InstallGame(*world, {.contentDir = Engine::Testing::kContent, .startLevel = kFirstRaceLevel});
    if (daily) world->System<Daily::DailyRaces>().StartWith(*daily);
    Scenes::BuildGameOverlay(*world);
    if (bot) world->GetInput().SetFeed(MakeCarefulBotFeed(*world));
    StartGame(*world);
  }
  static std::shared_ptr<Engine::StoredSettings> Memory(const Engine::StoredValues& values = {}) {
    return std::make_shared<Engine::MemoryStoredSettings>(values);
  }

  Engine::GameObject* PlayerCar() const {
    for (Engine::Scene* scene : world->Scenes().LoadedScenes())
      for (Engine::GameObject* object : scene->RootObjects())
        if (object->Name() == "PlayerCar") return object;
    return nullptr;
  }
  // Steps until the race level's player car is made.
  bool RunToPlayerCar() {
    for (int i = 0; i < 600 && !PlayerCar(); ++i) world->Step(kFrame);
    return PlayerCar() != nullptr;
  }
  // The shape of the player car's body, to tell its model.
  std::pair<size_t, size_t> Body() const {
    Engine::Transform* body = PlayerCar()->GetTransform().Find("Base")->Find("Body");
    return Shape(body ? body->GetGameObject().GetComponent<Engine::MeshRenderer>()->GetMesh() : nullptr);
  }
  static std::pair<size_t, size_t> Shape(const Engine::MeshPtr& mesh) {
    return mesh ? std::pair{mesh->VertexCount(), mesh->TriangleCount()} : std::pair<size_t, size_t>{};
  }
  bool Completed() const {
    for (const json& row : trace->Records())
      if (row.value("signal", "") == "LevelCompletedSignal") return true;
    return false;
  }
  // Runs to the finish; `each` is called before every frame with the frame's number.
  template <class Each>
  bool RunToCompletion(Each each) {
    for (int i = 0; i < 400 * 60; ++i) {
      if (Completed()) return true;
      each(world->GetTime().FrameCount() + 1);
      world->Step(kFrame);
    }
    return false;
  }
  int Warnings(const std::string& tag) const {
    int n = 0;
    for (const std::string& line : log->Lines()) n += line.find("[WARN] " + tag) != std::string::npos;
    return n;
  }

  std::shared_ptr<Engine::Log> log = std::make_shared<Engine::Log>();
  std::shared_ptr<Engine::TraceSink> trace = std::make_shared<Engine::TraceSink>();
  std::unique_ptr<Engine::World> world;
};

std::pair<size_t, size_t> ShippedBody(const char* car) {
  return Game::Shape(Testing::ShippedModels().FindCar(car)->FindPart("Body")->mesh);
}

TEST(GarageRace, TheCarPickedInTheGarageIsRacedAfterARestart) {
  Engine::Testing::TempFolder folder;
  const auto prefs = folder.Path() / "prefs.json";
  Engine::Log fileLog;
  {
    auto stored = std::make_shared<Engine::FileStoredSettings>(prefs, fileLog);
    stored->SetInt("ProgressIndex", 3);  // two cars won
    Game game(stored, /*bot=*/false);
    ASSERT_TRUE(game.RunToPlayerCar());
    EXPECT_EQ(game.Body(), ShippedBody("hatchback")) << "no pick: the first car";
    auto panels = game.world->FindAll<GaragePanel>();
    ASSERT_EQ(panels.size(), 1u);
    panels.front()->TapCard(4);  // still locked: nothing
    panels.front()->TapCard(2);
    EXPECT_EQ(panels.front()->StatusOf(2), "DRIVING");
    EXPECT_EQ(panels.front()->StatusOf(4), "6 RACES TO GO");
  }
  auto stored = std::make_shared<Engine::FileStoredSettings>(prefs, fileLog);
  EXPECT_EQ(stored->GetInt(kSelectedCarKey, -1), 2);
  Game again(stored, /*bot=*/false);
  ASSERT_TRUE(again.RunToPlayerCar());
  EXPECT_EQ(again.Body(), ShippedBody("rally"));
  EXPECT_EQ(again.Warnings("Garage"), 0);
}

TEST(GarageRace, TheDailyRaceIsDrivenInThePickedCarToo) {
  Engine::StoredValues values;
  values.ints = {{"ProgressIndex", 3}, {"SelectedCar", 2}};
  Game game(Game::Memory(values), /*bot=*/false, Daily::ParseDate("2027-01-02"));
  ASSERT_TRUE(game.RunToPlayerCar());
  ASSERT_TRUE(game.world->ProjectContainer().Resolve<Managers::LevelsManager>().IsDailyRace());
  EXPECT_EQ(game.Body(), ShippedBody("rally"));
}

TEST(GarageRace, ADamagedPickRacesTheFirstCarWithAWarning) {
  Engine::StoredValues values;
  values.ints = {{"ProgressIndex", 2}, {"SelectedCar", 4}};  // car 4 is still locked
  Game game(Game::Memory(values), /*bot=*/false);
  ASSERT_TRUE(game.RunToPlayerCar());
  EXPECT_EQ(game.Body(), ShippedBody("hatchback"));
  EXPECT_EQ(game.Warnings("Garage"), 1);
  EXPECT_FALSE(game.world->Storage().HasKey(kSelectedCarKey)) << "mended, so it warns once";
}

// Every row of a run with the frame numbers of rows after `from` moved back by `shift`.
std::vector<std::string> Rows(const Engine::TraceSink& trace, int64_t from = 0, int64_t shift = 0) {
  std::vector<std::string> rows;
  for (json row : trace.Records()) {
    if (shift && row["frame"].get<int64_t>() >= from) row["frame"] = row["frame"].get<int64_t>() - shift;
    rows.push_back(row.dump());
  }
  return rows;
}

TEST(GarageRace, APickChangesTheLooksOfThePlayerCarAndNotTheRace) {
  Game plain(Game::Memory(), /*bot=*/true);
  ASSERT_TRUE(plain.RunToCompletion([](int64_t) {}));
  Engine::StoredValues values;
  values.ints = {{"ProgressIndex", 6}, {"SelectedCar", 5}, {"PaintRaces", 3}, {"SelectedPaint", 0}};
  Game sports(Game::Memory(values), /*bot=*/true);
  ASSERT_TRUE(sports.RunToCompletion([](int64_t) {}));
  EXPECT_EQ(sports.Body(), ShippedBody("sports"));
  EXPECT_EQ(Rows(*sports.trace), Rows(*plain.trace));
}

TEST(GarageRace, ThePausedSettingsPanelLeavesNoTraceInTheRace) {
  Game plain(Game::Memory(), /*bot=*/true);
  ASSERT_TRUE(plain.RunToCompletion([](int64_t) {}));

  // Opened mid-race (the car drifting through the first laps), held for five seconds.
  constexpr int64_t kOpenAt = 1500, kPausedFrames = 300;
  Game paused(Game::Memory(), /*bot=*/true);
  auto panels = paused.world->FindAll<UI::SettingsPanel>();
  ASSERT_EQ(panels.size(), 1u);
  UI::SettingsPanel& panel = *panels.front();
  double gameTimeAtOpen = 0.0;
  ASSERT_TRUE(paused.RunToCompletion([&](int64_t frame) {
    if (frame == kOpenAt) {
      panel.Open();
      gameTimeAtOpen = paused.world->GetTime().TimeSinceStart();
    }
    if (frame == kOpenAt + kPausedFrames) {
      EXPECT_EQ(paused.world->GetTime().TimeSinceStart(), gameTimeAtOpen) << "nothing moved while open";
      panel.Close();
    }
  }));
  EXPECT_FALSE(paused.world->GetTime().IsPaused());
  EXPECT_EQ(Rows(*paused.trace, kOpenAt, kPausedFrames), Rows(*plain.trace));
}

// Taps on the open garage are its own: a card picks its car (a locked one nothing), a tap beside
// the box closes it, and the race under it sees none of them; after it closes, presses are the
// game's again.
TEST(GarageRace, TheOpenGarageTakesEveryPressAndATapBesideItsBoxClosesIt) {
  Engine::StoredValues values;
  values.ints = {{"ProgressIndex", 3}};
  Game game(Game::Memory(values), /*bot=*/false);
  ASSERT_TRUE(game.RunToPlayerCar());
  Engine::World& world = *game.world;
  Engine::Input& input = world.GetInput();
  GaragePanel& garage = *world.FindAll<GaragePanel>().front();
  garage.Open();
  world.Step(kFrame);
  auto centre = [](const Engine::GameObject* object) {
    return object->GetComponent<Engine::Ui::RectTransform>()->ScreenRect().Center();
  };
  int gameSaw = 0;
  auto tap = [&](glm::vec2 at) {
    input.PushPointer(true, at);
    world.Step(kFrame);
    gameSaw += input.PointerWentDown() || input.PointerHeld();
    input.PushPointer(false, at);
    world.Step(kFrame);
  };
  tap(centre(garage.cards[2].object));
  EXPECT_EQ(world.Storage().GetInt(kSelectedCarKey, -1), 2);
  tap(centre(garage.cards[4].object));  // locked
  EXPECT_EQ(world.Storage().GetInt(kSelectedCarKey, -1), 2);
  EXPECT_TRUE(garage.IsOpen());
  EXPECT_EQ(garage.cards[2].status->text, "DRIVING");
  EXPECT_EQ(garage.cards[4].status->text, "6 RACES TO GO");
  tap({2.f, 2.f});  // the screen's corner, beside the box
  EXPECT_FALSE(garage.IsOpen());
  EXPECT_EQ(gameSaw, 0);
  input.PushPointer(true, {2.f, 2.f});
  world.Step(kFrame);
  EXPECT_TRUE(input.PointerWentDown()) << "closed, it claims nothing";
}

// The advertisement's close sets the time scale back to 1, as the ads service asks; a settings
// panel open meanwhile still holds the game until it closes itself.
TEST(GarageRace, AnAdvertisementClosingNeverResumesAGameThePanelHolds) {
  Game game(Game::Memory(), /*bot=*/false);
  ASSERT_TRUE(game.RunToPlayerCar());
  Engine::World& world = *game.world;
  UI::SettingsPanel& panel = *world.FindAll<UI::SettingsPanel>().front();
  panel.Open();
  world.GetTime().SetTimeScale(0.5f);
  // Headless the placeholder closes at once.
  world.System<Engine::Sdk::PublisherSdk>().ShowInterstitial("ad", [&world] { world.GetTime().SetTimeScale(1.f); });
  const double before = world.GetTime().TimeSinceStart();
  world.Step(kFrame);
  EXPECT_EQ(world.GetTime().TimeSinceStart(), before) << "the panel still holds the game";
  panel.Close();
  world.Step(kFrame);
  EXPECT_NEAR(world.GetTime().TimeSinceStart() - before, kFrame, 1e-6) << "at the scale the close set";
}

}  // namespace
}  // namespace TessarinFramework::Game::Garage::GarageRaceTests
