// Per-car cost of a race frame with many computer cars on one track: every car component
// (speed control, drift control, physics control, the drivers), the race service, the
// trigger volumes and the physics step, i.e. one World::Step of 1/60 s. The level is
// Level1Scene with its computer cars replaced by N of them (profiles and records alternating,
// four shared lanes), spread evenly round the lap and racing; the player's car is driven by
// the careful bot. Laps are set high enough that nobody finishes while it is measured.
//
// Reported: ns per car per frame (N computer cars + the player's), the fastest and the median of
// seven interleaved runs of each size. Goals (on the fastest): at most 1,000 ns per
// car at 1,000 cars, and no more than 1.3 times the per-car cost at 100 cars.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/summary_reporter.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/di/container.h"
#include "engine/di/signal_bus.h"
#include "engine/log/log.h"
#include "game/boot/game_boot.h"
#include "game/cars/ai_control.h"
#include "game/cars/careful_bot.h"
#include "game/cars/speed_control.h"
#include "game/content/levels_settings.h"
#include "game/content/settings_reader.h"
#include "game/scenes/level_builder.h"
#include "game/services/race_service.h"
#include "game/signals/race_start_signal.h"
#include "tests/game/content/shipped_models.h"

namespace {

namespace Game = TessarinFramework::Game;

const std::filesystem::path kContent = RACER_CONTENT_DIR;
constexpr float kFrame = 1.f / 60.f;
constexpr double kPerCarGoalNs = 1000.0;
constexpr double kGrowthGoal = 1.3;

struct Race {
  std::unique_ptr<Engine::World> world;
  int cars = 0;

  explicit Race(int computerCars) {
    Engine::WorldConfig config;
    config.log = std::make_shared<Engine::Log>();
    config.log->SetCapture(true);
    world = std::make_unique<Engine::World>(config);
    Game::InstallGame(*world, {.contentDir = kContent});
    world->EnsureProjectLive();
    Engine::Di::Container& project = world->ProjectContainer();
    for (auto& level : project.Resolve<Game::Settings::Game::LevelsSettings>().levels) level.circles = 1000000;

    nlohmann::json json = Game::Settings::ReadJsonFile(kContent / "levels" / "Level1Scene.json");
    nlohmann::json player = json["cars"][0];
    nlohmann::json enemy = json["cars"][1];
    json["cars"] = nlohmann::json::array({player});
    const float lanes[] = {-4.f, -2.f, 2.f, 4.f};
    for (int i = 0; i < computerCars; ++i) {
      nlohmann::json car = enemy;
      car["name"] = "EnemyCar" + std::to_string(i + 1);
      car["carId"] = 1 + i % 2;
      car["aiId"] = 1 + i % 2;
      car["lane"] = lanes[i % 4];
      car["useRageMode"] = i % 2 == 0;
      json["cars"].push_back(car);
    }
    const Game::Scenes::LevelFile level = Game::Scenes::LevelFile::FromJson(json, "bench Level1Scene");
    Engine::SceneManager& scenes = world->Scenes();
    scenes.RegisterBuilder("BenchLevelScene", [level](Engine::Scene& scene) {
      Game::Scenes::BuildLevelScene(scene, level, Game::Testing::ShippedModels());
    });
    std::vector<std::string> list = scenes.BuildList();
    list.push_back("BenchLevelScene");
    scenes.SetBuildList(list);
    if (!scenes.LoadNow("BenchLevelScene")) {
      for (const std::string& line : config.log->Lines()) std::fprintf(stderr, "%s\n", line.c_str());
      std::abort();
    }
    world->GetInput().SetFeed(Game::MakeCarefulBotFeed(*world));
    world->Step(kFrame);  // the cars initialise

    const float lap = world->FindFirstActive<Game::Services::RaceService>()->RaceLength();
    int index = 0;
    for (Game::AIControl* car : world->FindAll<Game::AIControl>()) {
      car->speedControl->SetMoveProgress(lap * static_cast<float>(index++) / static_cast<float>(computerCars));
    }
    cars = computerCars + 1;
    project.Resolve<Engine::Di::SignalBus>().Fire(Game::Signals::RaceStartSignal{});
    for (int i = 0; i < 120; ++i) world->Step(kFrame);  // up to racing speed
  }
};

void BM_RaceFramePerCar(benchmark::State& state) {
  Race race(static_cast<int>(state.range(0)));
  for (auto _ : state) race.world->Step(kFrame);
  state.counters["per_car_frame"] = benchmark::Counter(
      static_cast<double>(race.cars), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// Seven repetitions of each size, interleaved; the summary takes the fastest of each (and
// prints the medians): the machine we measure on is shared, and one slow stretch would
// otherwise decide the ratio between two sizes.
constexpr int kRepetitions = 7;
BENCHMARK(BM_RaceFramePerCar)
    ->Arg(3)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)
    ->Apply([](benchmark::internal::Benchmark* b) { Bench::AddMinStatistic(b); });

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave.data());  // later arguments may still turn it off
  int count = static_cast<int>(args.size());
  return Bench::RunWithSummary(count, args.data(), [](const Bench::SummaryReporter& report) {
    const auto name = [](int computerCars) {
      return "BM_RaceFramePerCar/" + std::to_string(computerCars) +
             "/min_time:1.000/repeats:" + std::to_string(kRepetitions);
    };
    const auto perCar = [&](double ns, int computerCars) { return ns > 0 ? ns / (computerCars + 1) : -1.0; };
    std::printf("  ns per car per frame, median of runs: %.0f (3 cars), %.0f (100), %.0f (1,000)\n",
                perCar(report.Ns(name(3)), 3), perCar(report.Ns(name(100)), 100), perCar(report.Ns(name(1000)), 1000));
    const double few = perCar(report.FastestNs(name(3)), 3), hundred = perCar(report.FastestNs(name(100)), 100),
                 thousand = perCar(report.FastestNs(name(1000)), 1000);
    std::printf("  ns per car per frame, fastest run:   %.0f (3 cars), %.0f (100), %.0f (1,000)\n", few, hundred,
                thousand);
    if (thousand > 0)
      std::printf("  at 1,000 cars: %.0f ns per car, goal %.0f: %s\n", thousand, kPerCarGoalNs,
                  thousand <= kPerCarGoalNs ? "met" : "NOT met");
    if (thousand > 0 && hundred > 0)
      std::printf("  growth 100 -> 1,000 cars: %.2fx per car, goal at most %.1fx: %s\n", thousand / hundred,
                  kGrowthGoal, thousand / hundred <= kGrowthGoal ? "met" : "NOT met");
  });
}
