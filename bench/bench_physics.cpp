// Cost of one physics step with N kinematic cars driven along a closed track through 40
// static trigger volumes, as in a race (there: 3 cars). Reported per body and step; the
// broad phase should keep it flat as N grows.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/path/lane_path.h"
#include "engine/path/track_path.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace {

using namespace Engine;

constexpr float kStep = 0.02f;
constexpr int kTriggers = 40;

struct Race {
  World world;
  std::vector<TrackPath*> lanes;
  struct Car {
    GameObject* object;
    TrackPath* lane;
    float distance;
    float speed;
  };
  std::vector<Car> cars;

  explicit Race(int carCount) {
    world.EnsureProjectLive();
    // A rounded track about 1.9 km long, with three lanes.
    std::vector<glm::vec3> anchors;
    for (int k = 0; k < 12; ++k) {
      const float a = 6.2831853f * static_cast<float>(k) / 12.f;
      anchors.push_back({300.f * std::cos(a), 0.f, 220.f * std::sin(a)});
    }
    const TrackCurve centre(anchors);
    for (float offset : {-2.5f, 0.f, 2.5f}) {
      auto& lane = world.CreateObject("lane").AddComponent<TrackPath>(MakeLanePath(centre, offset));
      lanes.push_back(&lane);
    }
    const TrackPath& main = *lanes[1];
    for (int i = 0; i < kTriggers; ++i) {
      const float d = main.Length() * static_cast<float>(i) / kTriggers;
      GameObject& zone = world.CreateObject("zone");
      zone.GetTransform().SetPosition(main.GetPointAtDistance(d));
      zone.GetTransform().SetRotation(main.GetRotationAtDistance(d));
      auto& box = zone.AddComponent<BoxCollider>();
      box.SetSize({12.f, 4.f, 30.f});
      box.SetTrigger(true);
    }
    for (int i = 0; i < carCount; ++i) {
      GameObject& car = world.CreateObject("car");
      car.AddComponent<BoxCollider>().SetSize({1.f, 0.6f, 2.f});
      car.AddComponent<Rigidbody>().SetKinematic(true);
      TrackPath* lane = lanes[static_cast<size_t>(i % 3)];
      cars.push_back({&car, lane, lane->Length() * static_cast<float>(i) / static_cast<float>(carCount),
                      20.f + static_cast<float>(i % 7)});
    }
    Drive();
  }

  void Drive() {
    for (Car& car : cars) {
      car.distance += car.speed * kStep;
      Transform& t = car.object->GetTransform();
      t.SetPosition(car.lane->GetPointAtDistance(car.distance));
      t.SetRotation(car.lane->GetRotationAtDistance(car.distance));
    }
  }
};

void ReportPerBody(benchmark::State& state) {
  state.counters["per_body_step"] = benchmark::Counter(
      static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Cars driven along their lanes by code, then the step (as in the game's frame).
void BM_PhysicsStepDrivingCars(benchmark::State& state) {
  Race race(static_cast<int>(state.range(0)));
  PhysicsWorld& physics = race.world.System<PhysicsWorld>();
  physics.PhysicsStep(kStep);
  for (auto _ : state) {
    race.Drive();
    physics.PhysicsStep(kStep);
  }
  ReportPerBody(state);
}
BENCHMARK(BM_PhysicsStepDrivingCars)->Arg(3)->Arg(100)->Arg(1000)->Arg(4000);

// The step alone, cars standing (the static triggers stay hashed).
void BM_PhysicsStepStandingCars(benchmark::State& state) {
  Race race(static_cast<int>(state.range(0)));
  PhysicsWorld& physics = race.world.System<PhysicsWorld>();
  physics.PhysicsStep(kStep);
  for (auto _ : state) physics.PhysicsStep(kStep);
  ReportPerBody(state);
}
BENCHMARK(BM_PhysicsStepStandingCars)->Arg(3)->Arg(100)->Arg(1000)->Arg(4000);

// Placing the cars on their lanes alone, to tell the path lookups from the step.
void BM_DriveCarsAlongLanes(benchmark::State& state) {
  Race race(static_cast<int>(state.range(0)));
  for (auto _ : state) race.Drive();
  ReportPerBody(state);
}
BENCHMARK(BM_DriveCarsAlongLanes)->Arg(3)->Arg(100)->Arg(1000)->Arg(4000);

}  // namespace

BENCHMARK_MAIN();
