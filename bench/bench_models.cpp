// Reading the shipped models (content/models/: every car and prop) as the game does at start,
// and one car alone, against a dummy read of the same files' bytes (the floor: the disk and the
// allocation, without the parsing).
//
// Goal: all models read in at most 20 ms on one core, a small part of a start.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/summary_reporter.h"
#include "engine/model/model.h"
#include "game/content/model_library.h"

namespace {

const std::filesystem::path kModels = std::filesystem::path(RACER_CONTENT_DIR) / "models";
constexpr double kAllModelsGoalNs = 20e6;

void BM_ReadAllModels(benchmark::State& state) {
  for (auto _ : state) {
    const auto library = TessarinFramework::Game::Scenes::ModelLibrary::LoadFromFolder(kModels);
    benchmark::DoNotOptimize(library.CarNames());
  }
}
BENCHMARK(BM_ReadAllModels)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ReadFilesOnly(benchmark::State& state) {
  std::vector<std::filesystem::path> files;
  for (const char* folder : {"cars", "props"})
    for (const auto& entry : std::filesystem::directory_iterator(kModels / folder)) files.push_back(entry.path());
  for (auto _ : state) {
    size_t bytes = 0;
    for (const auto& file : files) {
      std::ifstream in(file, std::ios::binary);
      const std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      bytes += data.size();
    }
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_ReadFilesOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ReadOneCar(benchmark::State& state) {
  for (auto _ : state) {
    const Engine::ModelLoad load = Engine::LoadGltfModelFile(kModels / "cars" / "rally.glb");
    benchmark::DoNotOptimize(load.model->TriangleCount());
  }
}
BENCHMARK(BM_ReadOneCar)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  return Bench::RunWithSummary(argc, argv, [](const Bench::SummaryReporter& report) {
    const double all = report.Ns("BM_ReadAllModels/repeats:5");
    const double floor = report.Ns("BM_ReadFilesOnly/repeats:5");
    std::printf("  all models: %.2f ms (the files' bytes alone %.2f ms), goal %.0f ms: %s\n", all / 1e6, floor / 1e6,
                kAllModelsGoalNs / 1e6, all > 0 && all <= kAllModelsGoalNs ? "met" : "MISSED");
    std::printf("  one car (rally): %.0f us\n", report.Ns("BM_ReadOneCar/repeats:5") / 1e3);
  });
}
