// Mixing one frame of sound: 16 voices looping the game's own sounds at different pitches
// and volumes (engines, screech, bells), rendered offline exactly as a run renders its WAV
// (the file is /dev/null, so the disk is not measured). The baseline mixes the same frame
// with no voice playing. The figure is the share of a 60 Hz frame's 16.7 ms.
//
// Goal: mixing a frame with 16 voices takes at most 1 % of the frame budget.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/summary_reporter.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "game/audio/game_sounds.h"

namespace {

constexpr int kSampleRate = 48000;
constexpr int kFramesPerVideoFrame = kSampleRate / 60;
constexpr double kFrameBudgetNs = 1e9 / 60.0;
constexpr int kVoices = 16;

namespace Audio = Engine::Audio;
using TessarinFramework::Game::Audio::GameSound;
using TessarinFramework::Game::Audio::MakeGameSound;

void MixFrame(benchmark::State& state) {
  Engine::World world;
  auto& audio = world.System<Audio::AudioSystem>();
  if (!audio.Open({Audio::AudioOutputMode::Offline, "/dev/null", kSampleRate})) {
    state.SkipWithError("no OpenAL loopback device");
    return;
  }
  const GameSound loops[] = {GameSound::Engine, GameSound::Screech, GameSound::Lap, GameSound::FanfareWin};
  Audio::SoundHandle sounds[4];
  for (int i = 0; i < 4; ++i) sounds[i] = audio.LoadSound(MakeGameSound(loops[i]));
  for (int v = 0; v < state.range(0); ++v)
    audio.Play(sounds[v % 4], {0.2f + 0.04f * static_cast<float>(v), 0.7f + 0.13f * static_cast<float>(v), true});
  for (auto _ : state) audio.RenderFrames(kFramesPerVideoFrame);
  state.counters["voices"] = static_cast<double>(audio.BusyVoices());
}

}  // namespace

// On a busy machine run with --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true.
int main(int argc, char** argv) {
  for (int64_t voices : {0, kVoices})
    Bench::AddMinStatistic(
        benchmark::RegisterBenchmark("MixFrame", MixFrame)->Arg(voices)->Unit(benchmark::kMicrosecond));
  return Bench::RunWithSummary(argc, argv, [](const Bench::SummaryReporter& r) {
    const std::string full = "MixFrame/" + std::to_string(kVoices);
    auto pick = [&](const std::string& name) { return r.FastestNs(name) > 0 ? r.FastestNs(name) : r.Ns(name); };
    const double empty = pick("MixFrame/0"), busy = pick(full);
    if (empty <= 0 || busy <= 0) return;
    std::printf("%-22s %12s %16s\n", "frame mixed", "us/frame", "share of 16.7 ms");
    std::printf("%-22s %12.1f %15.3f%%\n", "no voice (baseline)", empty / 1e3, 100.0 * empty / kFrameBudgetNs);
    std::printf("%-22s %12.1f %15.3f%%\n", (std::to_string(kVoices) + " voices").c_str(), busy / 1e3,
                100.0 * busy / kFrameBudgetNs);
    std::printf("16 voices / no voice: %.2fx\ngoal: 16 voices <= 1%% of the frame budget\n", busy / empty);
  });
}
