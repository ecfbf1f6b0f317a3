// Engine overhead per component per frame: World::Step over 1,000 and 10,000 components
// whose moments do nothing (each on its own object, all moments sent), divided by the
// number of components. The baseline is the bare minimum: the same number of heap
// objects, each called through the same four virtual moments in four passes.
//
// Goal: at most 20 ns per component per frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/summary_reporter.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace {

class Idle : public Engine::Component {
 protected:
  void OnFrame() override {}
};

constexpr float kFrame = 1.f / 60.f;
const std::vector<int64_t> kCounts{1000, 10000};

void WorldStep(benchmark::State& state) {
  Engine::World world;
  for (int64_t i = 0; i < state.range(0); ++i) world.CreateObject("Idle").AddComponent<Idle>();
  world.Step(kFrame);  // every component created, enabled and started
  for (auto _ : state) world.Step(kFrame);
  state.counters["ns_per_component"] = benchmark::Counter(
      static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

// The floor: what any engine must do to call four empty moments on each component. Out
// of the anonymous namespace and made through an opaque factory, so that the compiler
// cannot see every override and turn the calls into nothing.
namespace bench_floor {
struct Moments {
  virtual ~Moments() = default;
  virtual void PhysicsStep() {}
  virtual void Frame() {}
  virtual void AfterFrame() {}
  virtual void ImmediateGui() {}
};
struct IdleMoments : Moments {
  void Frame() override {}
  char payload[160] = {};  // about the size of a component and its object, for the same cache behaviour
};
std::unique_ptr<Moments> MakeIdle() { return std::make_unique<IdleMoments>(); }
}  // namespace bench_floor

namespace {

std::unique_ptr<bench_floor::Moments> (*volatile makeMoments)() = &bench_floor::MakeIdle;

void VirtualLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<bench_floor::Moments>> objects;
  for (int64_t i = 0; i < state.range(0); ++i) objects.push_back(makeMoments());
  for (auto _ : state) {
    for (auto& o : objects) o->PhysicsStep();
    for (auto& o : objects) o->Frame();
    for (auto& o : objects) o->AfterFrame();
    for (auto& o : objects) o->ImmediateGui();
    benchmark::ClobberMemory();
  }
}

}  // namespace

// On a busy machine run with --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true.
int main(int argc, char** argv) {
  for (int64_t n : kCounts) {
    benchmark::RegisterBenchmark("WorldStep", WorldStep)->Arg(n)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("VirtualLoop", VirtualLoop)->Arg(n)->Unit(benchmark::kMicrosecond);
  }
  return Bench::RunWithSummary(argc, argv, [](const Bench::SummaryReporter& r) {
    std::printf("%-12s %16s %18s %14s\n", "components", "engine ns/comp", "baseline ns/comp", "engine/base");
    for (int64_t n : kCounts) {
      const std::string arg = "/" + std::to_string(n);
      const double engine = r.Ns("WorldStep" + arg) / static_cast<double>(n);
      const double base = r.Ns("VirtualLoop" + arg) / static_cast<double>(n);
      if (engine <= 0 || base <= 0) continue;
      std::printf("%-12lld %16.2f %18.2f %13.2fx\n", static_cast<long long>(n), engine, base, engine / base);
    }
    std::printf("goal: engine <= 20 ns per component per frame\n");
  });
}
