// Firing one signal to 1, 5 and 50 subscribers: our SignalBus against a plain loop over
// std::function (the floor), Boost.Signals2 and libsigc++. Every handler is the same
// out-of-line member function, as a game handler would be.
//
// Goals: the bus within 1.5x of the std::function loop, at least 5x faster than Signals2.
#include <benchmark/benchmark.h>
#include <sigc++/sigc++.h>

#include <boost/signals2.hpp>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/summary_reporter.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/di/signal_bus.h"

namespace {

struct LapSignal {
  int Number = 0;
};

// The sigc::trackable base is there for LibSigc: slots made with sigc::mem_fun disconnect
// themselves when a trackable object dies. The other plain-object benchmarks use this same type,
// so the handler and its data are alike in each of them.
struct Listener : sigc::trackable {
  long sum = 0;
  // Kept out of line so that each variant pays for a real call; inlined, the plain loop could
  // shrink to a bare addition and the ratios would mean nothing.
  __attribute__((noinline)) void OnLap(const LapSignal& s) { sum += s.Number; }
};

// The same handler on a component: the bus checks its liveness on every fire.
class LapView : public Engine::Component {
 public:
  long sum = 0;
  // The same body as Listener::OnLap, so the difference between the two bus benchmarks comes from
  // the kind of subscriber and not from the handler.
  __attribute__((noinline)) void OnLap(const LapSignal& s) { sum += s.Number; }
};

const std::vector<int64_t> kSubscribers{1, 5, 50};

void StdFunctionLoop(benchmark::State& state) {
  // Sized once and never grown afterwards, because the handlers capture references to the
  // elements; a reallocation would leave them dangling.
  std::vector<Listener> listeners(static_cast<size_t>(state.range(0)));
  std::vector<std::function<void(const LapSignal&)>> handlers;
  for (auto& l : listeners) handlers.emplace_back([&l](const LapSignal& s) { l.OnLap(s); });
  LapSignal signal{1};
  for (auto _ : state) {
    for (auto& h : handlers) h(signal);
    // Makes the compiler count the signal as used in each iteration, so it can't merge or drop
    // firings whose argument never changes.
    benchmark::DoNotOptimize(signal);
  }
  benchmark::DoNotOptimize(listeners.front().sum);
}

void OurBusPlainObjects(benchmark::State& state) {
  Engine::Di::SignalBus bus;
  bus.DeclareSignal<LapSignal>();
  std::vector<Listener> listeners(static_cast<size_t>(state.range(0)));
  for (auto& l : listeners) bus.Subscribe<LapSignal>(l, &Listener::OnLap);
  LapSignal signal{1};
  for (auto _ : state) {
    bus.Fire(signal);
    benchmark::DoNotOptimize(signal);
  }
  benchmark::DoNotOptimize(listeners.front().sum);
}

void OurBusComponents(benchmark::State& state) {
  // Declared before the bus and therefore destroyed after it, so the components outlive the
  // subscriptions made to them.
  Engine::World world;
  Engine::Di::SignalBus bus;
  bus.DeclareSignal<LapSignal>();
  for (int64_t i = 0; i < state.range(0); ++i) {
    // Each component gets an object of its own, and the creation and subscribing stay outside the
    // timed loop.
    auto& view = world.CreateObject("View").AddComponent<LapView>();
    bus.Subscribe<LapSignal>(view, &LapView::OnLap);
  }
  LapSignal signal{1};
  for (auto _ : state) {
    bus.Fire(signal);
    benchmark::DoNotOptimize(signal);
  }
}

void BoostSignals2(benchmark::State& state) {
  boost::signals2::signal<void(const LapSignal&)> signal;
  std::vector<Listener> listeners(static_cast<size_t>(state.range(0)));
  // Connected as a plain lambda without slot tracking, so the time is that of the emission with
  // the library's default mutex, not of lifetime checks on the listener.
  for (auto& l : listeners) signal.connect([&l](const LapSignal& s) { l.OnLap(s); });
  LapSignal value{1};
  for (auto _ : state) {
    signal(value);
    benchmark::DoNotOptimize(value);
  }
  benchmark::DoNotOptimize(listeners.front().sum);
}

void LibSigc(benchmark::State& state) {
  sigc::signal<void, const LapSignal&> signal;
  std::vector<Listener> listeners(static_cast<size_t>(state.range(0)));
  // Binding a trackable object registers the slot with it. The listeners are declared after the
  // signal and so die first, and that registration is what removes their slots from the still
  // living signal.
  for (auto& l : listeners) signal.connect(sigc::mem_fun(l, &Listener::OnLap));
  LapSignal value{1};
  for (auto _ : state) {
    signal.emit(value);
    benchmark::DoNotOptimize(value);
  }
  benchmark::DoNotOptimize(listeners.front().sum);
}

}  // namespace

// Ratios are only as good as the conditions were alike: on a busy machine run with
// --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true.
int main(int argc, char** argv) {
  // The argument becomes part of the reported name, as in "OurBusComponents/50"; the summary below
  // rebuilds the same strings to find the times, so names must change in both places.
  for (int64_t n : kSubscribers) {
    benchmark::RegisterBenchmark("StdFunctionLoop", StdFunctionLoop)->Arg(n);
    benchmark::RegisterBenchmark("OurBusPlainObjects", OurBusPlainObjects)->Arg(n);
    benchmark::RegisterBenchmark("OurBusComponents", OurBusComponents)->Arg(n);
    benchmark::RegisterBenchmark("BoostSignals2", BoostSignals2)->Arg(n);
    benchmark::RegisterBenchmark("LibSigc", LibSigc)->Arg(n);
  }
  return Bench::RunWithSummary(argc, argv, [](const Bench::SummaryReporter& r) {
    std::printf("%-12s %10s %12s %12s %12s %12s\n", "subscribers", "std::fn ns", "bus/std::fn", "comp/std::fn",
                "signals2/bus", "sigc/bus");
    for (int64_t n : kSubscribers) {
      const std::string arg = "/" + std::to_string(n);
      // Each time covers one fire to all n subscribers, not one handler call: 10 ns at n = 5 is 2
      // ns per handler.
      const double base = r.Ns("StdFunctionLoop" + arg);
      const double bus = r.Ns("OurBusPlainObjects" + arg);
      const double comp = r.Ns("OurBusComponents" + arg);
      // Skips a row without usable times, for example when a filter on the command line left a
      // benchmark out; base and bus are divisors below.
      if (base <= 0 || bus <= 0 || comp <= 0) continue;
      // The bus is divided by the plain loop, but the two libraries are divided by the bus. With
      // 10 ns for the loop, 14 for the bus and 70 for Signals2 the row shows 1.40x and 5.00x,
      // which meets both goals.
      std::printf("%-12lld %10.1f %11.2fx %11.2fx %11.2fx %11.2fx\n", static_cast<long long>(n), base, bus / base,
                  comp / base, r.Ns("BoostSignals2" + arg) / bus, r.Ns("LibSigc" + arg) / bus);
    }
    std::printf("goals: bus/std::fn <= 1.5x, signals2/bus >= 5x\n");
  });
}
