#pragma once
// A console reporter that also keeps each benchmark's time, so that a benchmark file can
// print ratios between measurements of the same run (ours against a baseline, against a
// goal) once everything has run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace Bench {

class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // With --benchmark_repetitions the median stands for the benchmark, else its one run.
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const double ns = run.GetAdjustedCPUTime() * Scale(run.time_unit);  // CPU: steadier on a busy machine
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        nanoseconds_[name] = ns;
        medians_[name] = true;
      } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min") {
        fastest_[name] = ns;
      } else if (run.run_type == Run::RT_Iteration && !medians_[name]) {
        nanoseconds_[name] = ns;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // CPU time per iteration in nanoseconds, or a negative value if it did not run.
  double Ns(const std::string& name) const {
    auto it = nanoseconds_.find(name);
    return it == nanoseconds_.end() ? -1.0 : it->second;
  }
  bool Has(const std::string& name) const { return nanoseconds_.count(name) != 0; }
  // The fastest repetition's CPU time per iteration, for a benchmark that computes a "min"
  // statistic (see AddMinStatistic), or a negative value.
  double FastestNs(const std::string& name) const {
    auto it = fastest_.find(name);
    return it == fastest_.end() ? -1.0 : it->second;
  }

 private:
  static double Scale(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kNanosecond:
        return 1.0;
      case benchmark::kMicrosecond:
        return 1e3;
      case benchmark::kMillisecond:
        return 1e6;
      case benchmark::kSecond:
        return 1e9;
    }
    return 1.0;
  }
  std::map<std::string, double> nanoseconds_;
  std::map<std::string, bool> medians_;
  std::map<std::string, double> fastest_;
};

// Adds the fastest repetition to a benchmark's statistics. On a shared machine a neighbour's
// burst of work only ever slows a run down, so the fastest of several interleaved runs is
// the steadiest estimate of the code's own cost (the median is printed beside it).
inline benchmark::internal::Benchmark* AddMinStatistic(benchmark::internal::Benchmark* benchmark) {
  return benchmark->ComputeStatistics("min", [](const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
  });
}

// Runs the registered benchmarks, then hands the reporter to the summary.
template <class Summary>
int RunWithSummary(int argc, char** argv, Summary&& summary) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nSummary (same run)\n");
  summary(reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace Bench
