/*
 * Runs RaceService in a small level scene and checks the countdown, the camera preview with its
 * fog, the standings and the finish. RaceWorld builds the scene from a RaceSpec, keeps the traced
 * signals and measures time from the service's first update. Tests call StepFirst once, then step
 * frames, set car progress or fire lap crossings, and read back signals and object states. Two
 * plain functions, PlayerPlace and LeadersListFor, are checked without a world.
 */
#include "game/services/race_service.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/di/context.h"
#include "engine/path/track_path.h"
#include "engine/vcam/virtual_camera.h"
#include "game/boot/boot_test_world.h"
#include "game/cars/ai_control.h"
#include "game/cars/drift_control.h"
#include "game/cars/player_control.h"
#include "game/cars/speed_control.h"
#include "game/installers/level_installer.h"
#include "game/services/ab_test_service.h"
#include "game/signals/game_signals.h"
#include "game/signals/signal_trace_data.h"

namespace TessarinFramework::Game::Services {
namespace {

using nlohmann::json;

// Has to equal the game time of one Step: StepFirst adds it to find the start, and the time checks
// use it as their tolerance.
constexpr float kFrame = 1.f / 60.f;

// What the race scene of a test holds.
struct RaceSpec {
  float startRaceDelay = 3.f;
  // When false the camera object still exists and stays active; the service is just not given it.
  bool mainVCam = true;
  std::vector<float> previewWaits = {};  // one preview shot per entry
  float visibleFogTime = 1.f;
  float fogEndDistance = 100.f;
  int enemies = 2;
  int laps = 3;
};

// The whole-run objects, and a level scene with a LevelInstaller, a track, the player's car,
// the computer cars (without records, so they stand still and their progress is set by hand),
// the cameras and, last, the RaceService.
class RaceWorld {
 public:
  explicit RaceWorld(RaceSpec setup) : spec_(setup), world_({"RaceScene"}, Settings(setup)) {
    // Build runs during LoadScene below, when the members it fills have already been constructed.
    world_.Scenes().RegisterBuilder("RaceScene", [this](Engine::Scene& scene) { Build(scene); });
    world_->AddTraceListener([this](const json& record) {
      if (record.contains("signal")) trace_.push_back(record);
    });
    world_.MakeProjectLive();
    scene_ = world_.LoadScene("RaceScene");
  }

  // Steps one frame; the first call runs the service's start.
  void Step() { world_.Step(); }
  // Game seconds since the service's start (the frame of its first update).
  double SinceStart() { return world_->GetTime().TimeSinceStart() - startTime_; }
  // The small margin keeps a rounding error in the summed frame times from costing one more frame.
  void StepUntilSinceStart(double seconds) {
    while (SinceStart() < seconds - 1e-6) world_.Step();
  }

  RaceService& Service() { return *service_; }
  PlayerControl& Player() { return *player_; }
  AIControl& Enemy(int i) { return *enemies_.at(static_cast<size_t>(i)); }
  Engine::GameObject& MainVCam() { return *mainVCam_; }
  Engine::GameObject& Shot(int i) { return *shots_.at(static_cast<size_t>(i)); }
  Engine::GameObject& FinishFX() { return *finishFX_; }
  float Fog() const { return scene_->RenderSettings().fogEndDistance; }
  Testing::BootTestWorld& World() { return world_; }

  // The traced signals of these names, as {"signal", "data", "time" since the start}.
  std::vector<json> Fired(const std::vector<std::string>& names) const {
    // Keeps the order of firing across all the names asked for. Times are relative to startTime_,
    // so they mean seconds since the start only once StepFirst has run.
    std::vector<json> out;
    for (const json& record : trace_)
      if (std::find(names.begin(), names.end(), record["signal"].get<std::string>()) != names.end())
        out.push_back({{"signal", record["signal"]},
                       {"data", record["data"]},
                       {"time", record["time"].get<double>() - startTime_}});
    return out;
  }
  // Goes through the speedControl pointer that MakeCar has set. The car stands still, so the value
  // holds until a test changes it.
  void SetProgress(BaseCarControl& car, float moveProgress) { car.speedControl->SetMoveProgress(moveProgress); }
  template <class S>
  void Fire(const S& signal) {
    world_.Bus().Fire(signal);
  }

 private:
  // Runs in the constructor's initialiser list while the world is still to be built, so it works
  // from its argument alone. The lap count goes to the first level, which MakeSettings has to
  // provide.
  static GameSettingsFiles Settings(const RaceSpec& setup) {
    GameSettingsFiles files = Testing::MakeSettings();
    files.game.genericSettings.startRaceDelay = setup.startRaceDelay;
    files.game.levelsSettings.levels[0].circles = setup.laps;
    return files;
  }

  // Builds the player's car and the computer cars alike, and links the control to its speed and
  // drift parts by hand, as no scene file does it here.
  template <class Car>
  Car& MakeCar(Engine::Scene& scene, const std::string& name) {
    Engine::GameObject& object = scene.CreateObject(name);
    auto& speed = object.AddComponent<SpeedControl>();
    auto& drift = object.AddComponent<DriftControl>();
    auto& car = object.AddComponent<Car>();
    car.speedControl = &speed;
    car.driftControl = &drift;
    car.carId = 99;  // no such record: the car stands still
    return car;
  }

  void Build(Engine::Scene& scene) {
    // The normal fog distance has to be in the scene before the service starts, as
    // DefaultFogEndDistance is later expected to return it.
    scene.RenderSettings().fogEndDistance = spec_.fogEndDistance;
    Engine::GameObject& contextObject = scene.CreateObject("LevelContext");
    contextObject.AddComponent<Engine::Di::Context>().AddInstaller(contextObject.AddComponent<LevelInstaller>());
    // The four points are the corners of a square with sides of 100 on the ground plane, closed
    // into a loop.
    auto& track = scene.CreateObject("Track").AddComponent<Engine::TrackPath>(Engine::TrackCurve(
        {{0.f, 0.f, 0.f}, {100.f, 0.f, 0.f}, {100.f, 0.f, 100.f}, {0.f, 0.f, 100.f}}, /*closed=*/true));
    player_ = &MakeCar<PlayerControl>(scene, "PlayerCar");
    for (int i = 0; i < spec_.enemies; ++i)
      enemies_.push_back(&MakeCar<AIControl>(scene, "EnemyCar" + std::to_string(i + 1)));
    mainVCam_ = &scene.CreateObject("Follow VCam");
    mainVCam_->AddComponent<Engine::VirtualCamera>();
    for (size_t i = 0; i < spec_.previewWaits.size(); ++i) {
      Engine::GameObject& shot = scene.CreateObject("Preview VCam " + std::to_string(i + 1));
      // Switched off before the camera is added, so no preview shot is active until the service
      // picks one.
      shot.SetActive(false);
      shot.AddComponent<Engine::VirtualCamera>();
      shots_.push_back(&shot);
    }
    finishFX_ = &scene.CreateObject("FinishFX");
    finishFX_->SetActive(false);

    Engine::GameObject& serviceObject = scene.CreateObject("RaceService");
    // The fields are filled in after the component is added. That is early enough, because the
    // service's start runs in the first Step and not here.
    service_ = &serviceObject.AddComponent<RaceService>();
    service_->mainPath = &track;
    service_->finishFX = finishFX_;
    service_->visibleFogTime = spec_.visibleFogTime;
    if (spec_.mainVCam) service_->mainVCam = mainVCam_->GetComponent<Engine::VirtualCamera>();
    // Shots and waits match by index, one shot having been made per wait: {2, 3} shows shot 0 for
    // 2 s and shot 1 for 3 s.
    for (size_t i = 0; i < shots_.size(); ++i)
      service_->previewTrackVCams.push_back({shots_[i]->GetComponent<Engine::VirtualCamera>(), spec_.previewWaits[i]});
  }

 public:
  // Called by the first Step: remembers when the service started.
  void StepFirst() {
    // Tests call this once in place of their first Step. The start is worked out before stepping,
    // as the time now plus one frame, so that the first update falls at 0 and signals fired within
    // it get a time of about 0 too.
    startTime_ = world_->GetTime().TimeSinceStart() + kFrame;
    Step();
  }

 private:
  RaceSpec spec_;
  Testing::BootTestWorld world_;
  Engine::Scene* scene_ = nullptr;
  RaceService* service_ = nullptr;
  PlayerControl* player_ = nullptr;
  std::vector<AIControl*> enemies_;
  Engine::GameObject* mainVCam_ = nullptr;
  std::vector<Engine::GameObject*> shots_;
  Engine::GameObject* finishFX_ = nullptr;
  // Holds signal records from the whole run, including any fired while the scene was loading.
  std::vector<json> trace_;
  double startTime_ = 0.0;
};

// ---- Countdown -------------------------------------------------------------------------------

TEST(RaceServiceTest, CountdownFiresTheDelayThenOneLessEachSecondThenZeroAndTheStart) {
  struct Case {
    float delay;
    std::vector<float> countdowns;
    double startAt;  // seconds after the service's start
  };
  // A delay of 2.5 fires 2.5, 1.5 and 0.5 at 0, 1 and 2 s. The next value would be below zero, so
  // 0 is fired at 3 s together with the start: a fraction costs a full second. A delay of zero or
  // less fires no countdown and starts the race in the first update.
  const std::vector<Case> cases = {
      {3.f, {3.f, 2.f, 1.f, 0.f}, 3.0},
      {2.5f, {2.5f, 1.5f, 0.5f, 0.f}, 3.0},
      {1.f, {1.f, 0.f}, 1.0},
      {0.f, {}, 0.0},
      {-1.f, {}, 0.0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::Message() << "startRaceDelay " << test.delay);
    RaceWorld race({.startRaceDelay = test.delay});
    EXPECT_TRUE(race.Fired({"RaceCountdownSignal", "RaceStartSignal"}).empty()) << "nothing before the first update";
    race.StepFirst();
    // Runs one second past the start, so that a countdown or start fired too often would upset the
    // count below.
    race.StepUntilSinceStart(test.startAt + 1.0);
    const std::vector<json> fired = race.Fired({"RaceCountdownSignal", "RaceStartSignal"});
    ASSERT_EQ(fired.size(), test.countdowns.size() + 1);
    for (size_t i = 0; i < test.countdowns.size(); ++i) {
      EXPECT_EQ(fired[i]["signal"], "RaceCountdownSignal");
      EXPECT_FLOAT_EQ(fired[i]["data"]["Countdown"].get<float>(), test.countdowns[i]) << "step " << i;
      // One second apart; the last 0 comes with the start.
      const double at = i + 1 == test.countdowns.size() ? test.startAt : static_cast<double>(i);
      // For a delay of 3, step 1 is due at 1 s and step 3, the last, at 3 s with the start. One
      // frame of tolerance covers the rounding up to whole frames.
      EXPECT_NEAR(fired[i]["time"].get<double>(), at, kFrame) << "step " << i;
    }
    EXPECT_EQ(fired.back()["signal"], "RaceStartSignal");
    EXPECT_NEAR(fired.back()["time"].get<double>(), test.startAt, kFrame);
  }
}

// ---- Preview and fog -------------------------------------------------------------------------

// Which camera objects are active after each frame, and the fog.
struct Sample {
  double at;
  float fog;
  int shot;  // the active preview shot, -1 for none, -2 for more than one
  bool main;
};

// Takes a sample after each frame, the first one at 0 s, and stops with the first at or past the
// given time. The race is left at that point, so signals read afterwards cover the same span.
std::vector<Sample> Record(RaceWorld& race, int shots, double until) {
  std::vector<Sample> samples;
  race.StepFirst();
  for (;;) {
    int active = -1;
    // A first active shot gives its index; any further one turns the result into -2, which no
    // expected value matches.
    for (int i = 0; i < shots; ++i)
      if (race.Shot(i).IsActiveSelf()) active = active == -1 ? i : -2;
    samples.push_back({race.SinceStart(), race.Fog(), active, race.MainVCam().IsActiveSelf()});
    if (race.SinceStart() >= until) break;
    race.Step();
  }
  return samples;
}

TEST(RaceServiceTest, PreviewShowsEachShotForItsTimeWhileTheFogIsPushedAwayAndComesBackDuringTheLast) {
  // Shots of 2 and 3 seconds, a start delay of 3 and a fog time of 1.
  RaceWorld race({.startRaceDelay = 3.f, .previewWaits = {2.f, 3.f}, .visibleFogTime = 1.f, .fogEndDistance = 100.f});
  // The shots last 2 + 3 = 5 s, so 6 s also shows a full second of the race camera.
  const std::vector<Sample> samples = Record(race, 2, 6.0);
  EXPECT_FLOAT_EQ(race.Service().DefaultFogEndDistance(), 100.f);
  for (const Sample& s : samples) {
    SCOPED_TRACE(::testing::Message() << "at " << s.at << " s");
    // The small margin puts a frame that should fall exactly on 2 s into the next band even if its
    // summed time is slightly short.
    if (s.at < 2.0 - 1e-6) {
      EXPECT_EQ(s.shot, 0);
      EXPECT_FALSE(s.main);
      EXPECT_FLOAT_EQ(s.fog, 1000.f) << "pushed ten times away";
    } else if (s.at < 5.0 - 1e-6) {
      EXPECT_EQ(s.shot, 1);
      EXPECT_FALSE(s.main);
    } else {
      EXPECT_EQ(s.shot, -1);
      EXPECT_TRUE(s.main) << "the race camera takes over at 5 s";
    }
    // Back to normal along a straight line between 2 s and 3 s.
    if (s.at >= 2.0 + kFrame && s.at < 3.0 - kFrame) {
      // Halfway, at 2.5 s, this gives 1000 - 900 * 0.5 = 550.
      const double expected = 1000.0 + (100.0 - 1000.0) * (s.at - 2.0);
      // Allows the way the fog covers in one frame, 900 / 60 = 15, plus one percent for rounding.
      EXPECT_NEAR(s.fog, expected, 900.0 * kFrame * 1.01);
      EXPECT_LT(s.fog, 1000.f);
      EXPECT_GT(s.fog, 100.f);
    }
    if (s.at >= 3.0 + kFrame) {
      // An exact comparison, so a fade that stops just short of 100 fails.
      EXPECT_EQ(s.fog, 100.f) << "ends exactly on the normal distance";
    }
  }
  // The race starts at 3 s while the second shot is still shown.
  const std::vector<json> start = race.Fired({"RaceStartSignal"});
  ASSERT_EQ(start.size(), 1u);
  EXPECT_NEAR(start[0]["time"].get<double>(), 3.0, kFrame);
}

TEST(RaceServiceTest, PreviewEdgeCases) {
  struct Case {
    const char* name;
    RaceSpec setup;
    double fogBackBy;   // the fog is normal from this time on (-1: never touched)
    double mainBackAt;  // the race camera is active again from this time on
  };
  // The fog returns during the last shot. A single shot is also the last one, so its fog starts
  // back at 0 s and is normal at 0.5 s, while the shot itself stays until 2 s.
  const std::vector<Case> cases = {
      {"one shot: the fog returns at once, with that shot", {.previewWaits = {2.f}, .visibleFogTime = 0.5f}, 0.5, 2.0},
      {"no race camera: no preview, no fog change", {.mainVCam = false, .previewWaits = {2.f, 3.f}}, -1.0, 0.0},
      {"no preview shots: no preview, no fog change", {.previewWaits = {}}, -1.0, 0.0},
      {"a fog time of 0: the fog is normal after one frame",
       {.previewWaits = {1.f}, .visibleFogTime = 0.f},
       kFrame,
       1.0},
      {"a negative fog time: the same", {.previewWaits = {1.f}, .visibleFogTime = -2.f}, kFrame, 1.0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    RaceWorld race(test.setup);
    const int shots = static_cast<int>(test.setup.previewWaits.size());
    // Four seconds go past the default start delay of 3, so the race start checked at the end lies
    // within the run.
    const std::vector<Sample> samples = Record(race, shots, 4.0);
    for (const Sample& s : samples) {
      SCOPED_TRACE(::testing::Message() << "at " << s.at << " s");
      if (test.fogBackBy < 0.0) {
        EXPECT_EQ(s.fog, 100.f);
        EXPECT_EQ(s.shot, -1);
        EXPECT_TRUE(s.main);
        continue;
      }
      // Holds for the sample at 0 s alone: the fog is pushed away in the very first update,
      // whatever the fog time.
      if (s.at < kFrame / 2) {
        EXPECT_FLOAT_EQ(s.fog, 1000.f);
      }
      // Samples lie one frame apart, so a margin of half a frame picks the intended one. With a
      // fog time of 0 the second sample, at 1/60 s, must already show 100.
      if (s.at >= test.fogBackBy + kFrame / 2) {
        EXPECT_EQ(s.fog, 100.f);
      }
      // Leaves out the frame before the end. For a fog time of zero or less the range is empty and
      // nothing is checked.
      if (s.at > kFrame / 2 && s.at < test.fogBackBy - kFrame) {
        EXPECT_LT(s.fog, 1000.f) << "already returning";
      }
      // Comparing the two truth values checks both sides: off before the time, on from it.
      EXPECT_EQ(s.main, s.at >= test.mainBackAt - 1e-6);
    }
    // The countdown runs all the same.
    EXPECT_EQ(race.Fired({"RaceStartSignal"}).size(), 1u);
  }
}

// ---- Standings -------------------------------------------------------------------------------

TEST(RaceServiceTest, PlaceCountsTheComputerCarsStrictlyAheadWithTiesInThePlayersFavour) {
  struct Case {
    float player;
    std::vector<float> enemies;
    int32_t place;
  };
  // The place is one more than the number of computer cars ahead: 0.4 against 0.5 and 0.1 has one
  // ahead and gives 2. Equal progress does not count as ahead, and with no computer cars the place
  // is 1.
  const std::vector<Case> cases = {
      {0.f, {0.f, 0.f}, 1},    {0.5f, {0.5f, 0.5f}, 1}, {0.4f, {0.5f, 0.1f}, 2},
      {0.1f, {0.5f, 0.2f}, 3}, {0.9f, {0.5f, 0.2f}, 1}, {0.2f, {}, 1},
  };
  for (const Case& test : cases) EXPECT_EQ(PlayerPlace(test.player, test.enemies), test.place) << test.player;
}

TEST(RaceServiceTest, PlaceIsAnnouncedInTheFirstFrameAndThenOnlyWhenItChanges) {
  // The long delay keeps the race from starting during the test; places are announced during the
  // countdown as well.
  RaceWorld race({.startRaceDelay = 100.f});
  // The count is the computer cars found plus the player, so it is 1 before the start and 3 after
  // it.
  EXPECT_EQ(race.Service().CarsCount(), 1) << "the cars are found at the service's start";
  race.StepFirst();
  EXPECT_EQ(race.Service().CarsCount(), 3);
  ASSERT_EQ(race.Service().Player(), &race.Player());
  ASSERT_EQ(race.Service().CarsEnemies(), (std::vector<AIControl*>{&race.Enemy(0), &race.Enemy(1)}));

  struct Step {
    float player, enemy1, enemy2;
    std::vector<int> announced;  // places fired by this frame
  };
  // Each step is compared with the place left by the one before, so the order matters. The last
  // goes from 3 straight to 1 with a single signal, without passing through 2.
  const std::vector<Step> steps = {
      {0.f, 0.f, 0.f, {}},      // the first frame announced 1 already (checked below)
      {10.f, 10.f, 10.f, {}},   // all equal: still 1
      {10.f, 30.f, 10.f, {2}},  // one ahead
      {10.f, 30.f, 20.f, {3}},  // both ahead
      {10.f, 30.f, 20.f, {}},   // no change, no signal
      {50.f, 30.f, 20.f, {1}},  // the player overtakes both in one frame
  };
  EXPECT_EQ(race.Fired({"PlayerChangedPlaceSignal"}).size(), 1u);
  EXPECT_EQ(race.Fired({"PlayerChangedPlaceSignal"})[0]["data"]["PlaceNumber"], 1);
  // Skips the announcement of the first frame, so that each step looks only at signals fired by
  // its own frame.
  size_t seen = 1;
  for (const Step& step : steps) {
    race.SetProgress(race.Player(), step.player);
    race.SetProgress(race.Enemy(0), step.enemy1);
    race.SetProgress(race.Enemy(1), step.enemy2);
    race.Step();
    const std::vector<json> fired = race.Fired({"PlayerChangedPlaceSignal"});
    std::vector<int> announced;
    for (size_t i = seen; i < fired.size(); ++i) announced.push_back(fired[i]["data"]["PlaceNumber"].get<int>());
    seen = fired.size();
    EXPECT_EQ(announced, step.announced) << "progress " << step.player << ", " << step.enemy1 << ", " << step.enemy2;
  }
  EXPECT_EQ(race.Service().PlayerPlaceNumber(), 1);
}

// ---- Finish ----------------------------------------------------------------------------------

TEST(RaceServiceTest, LeadersListPutsThePlayerAtItsPlaceBetweenJoshAndStacy) {
  using List = std::vector<std::string>;
  // The player goes in at index place - 1. From place 4 on there is no such position among two
  // names, so the player is left out and the list keeps just Josh and Stacy.
  const std::vector<std::pair<int32_t, List>> cases = {
      {1, {"Player 1", "Josh", "Stacy"}},
      {2, {"Josh", "Player 1", "Stacy"}},
      {3, {"Josh", "Stacy", "Player 1"}},
      {4, {"Josh", "Stacy"}},
      {7, {"Josh", "Stacy"}},
  };
  for (const auto& [place, list] : cases) EXPECT_EQ(LeadersListFor(place), list) << "place " << place;
}

TEST(RaceServiceTest, FinishCountsCrossingsPastTheLapCountAndCompletesTheLevelOnThePlayersOne) {
  // With 3 laps a car finishes on crossing 4, because its first crossing merely begins lap 1.
  RaceWorld race({.startRaceDelay = 100.f, .laps = 3});
  race.StepFirst();
  EXPECT_FALSE(race.FinishFX().IsActiveSelf());
  struct Crossing {
    bool isPlayer;
    int number;
    int finishedAfter;
    bool completes;
  };
  const std::vector<Crossing> crossings = {
      {false, 3, 0, false},  // a computer car's last lap begins
      {false, 4, 1, false},  // ... and it finishes first
      {true, 3, 1, false},   // the player's crossing with the lap count changes nothing
      {true, 4, 2, true},    // the player finishes second
      {false, 4, 3, false},  // the other computer car still counts, nothing more is fired
  };
  for (const Crossing& c : crossings) {
    SCOPED_TRACE(::testing::Message() << (c.isPlayer ? "player " : "computer ") << c.number);
    const size_t before = race.Fired({"LevelCompletedSignal"}).size();
    race.Fire(Signals::CircleCompleteSignal(c.isPlayer, c.number));
    EXPECT_EQ(race.Service().CurrentNumberFinished(), c.finishedAfter);
    // Compares with the count before the crossing, so a second completion signal after the
    // player's finish would be noticed.
    EXPECT_EQ(race.Fired({"LevelCompletedSignal"}).size(), before + (c.completes ? 1 : 0));
  }
  const std::vector<json> completed = race.Fired({"LevelCompletedSignal"});
  ASSERT_EQ(completed.size(), 1u);
  // The place is the number of cars finished, the player included: one computer car came in
  // before, so it is 2. The win flag is true for second place too.
  EXPECT_EQ(completed[0]["data"], (json{{"IsPlayerWin", true},
                                        {"PlayerPlace", 2},
                                        {"LeadersList", {"Josh", "Player 1", "Stacy"}},
                                        {"LevelNumber", 1}}));
  EXPECT_TRUE(race.FinishFX().IsActiveSelf());
}

TEST(RaceServiceTest, ADisabledServiceMissesCrossings) {
  // With one lap, crossing 2 is already past the lap count and finishes the race.
  RaceWorld race({.startRaceDelay = 100.f, .laps = 1});
  race.StepFirst();
  race.Service().SetEnabled(false);
  race.Fire(Signals::CircleCompleteSignal(true, 2));
  EXPECT_EQ(race.Service().CurrentNumberFinished(), 0);
  race.Service().SetEnabled(true);
  race.Fire(Signals::CircleCompleteSignal(true, 2));
  // 1 and not 2: the crossing sent while the service was disabled is lost, and the level is
  // completed by the second one alone.
  EXPECT_EQ(race.Service().CurrentNumberFinished(), 1);
  EXPECT_EQ(race.Fired({"LevelCompletedSignal"}).size(), 1u);
}

}  // namespace
}  // namespace TessarinFramework::Game::Services
