// The sound's costs. Mixing one video frame of sound (800 frames at 48 kHz) as the game does
// at its busiest: the race music playing and 24 voices looping the game's own sounds at
// different pitches, volumes and pans (engines, screech, bells), through the master bus and
// its limiter; the baseline mixes the same frame with nothing playing. And making every one
// of the game's sounds, once, as the worker does at start-up. Both as shares of a 60 Hz
// frame's 16.7 ms.
//
// Goals: mixing the busy frame takes at most 1 % of the frame budget; synthesis is reported
// as a ratio of one frame (it runs on a worker, off the game's thread).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/summary_reporter.h"
#include "engine/audio/mixer.h"
#include "game/audio/game_sounds.h"
#include "game/content/music_files.h"

namespace {

constexpr int kSampleRate = 48000;
constexpr int kFramesPerVideoFrame = kSampleRate / 60;
constexpr double kFrameBudgetNs = 1e9 / 60.0;
constexpr int kVoices = 24;

namespace Audio = Engine::Audio;
using TessarinFramework::Game::Audio::GameSound;
using TessarinFramework::Game::Audio::kGameSoundCount;
using TessarinFramework::Game::Audio::MakeGameSound;

const TessarinFramework::Game::Scenes::GameMusic& Music() {
  static const auto music = TessarinFramework::Game::Scenes::LoadGameMusic(RACER_CONTENT_DIR);
  return music;
}

// Arg: voices; a second arg of 1 plays the race music too.
void MixFrame(benchmark::State& state) {
  Audio::Mixer mixer(kSampleRate);
  const GameSound loops[] = {GameSound::Engine, GameSound::EngineCoast, GameSound::Screech, GameSound::Lap,
                             GameSound::FanfareWin};
  Audio::SoundHandle sounds[5];
  for (int i = 0; i < 5; ++i) {
    Audio::SampleBuffer b = MakeGameSound(loops[i]);
    sounds[i] = mixer.Load(std::move(b.samples), b.sampleRate);
  }
  for (int v = 0; v < state.range(0); ++v)
    mixer.Play(sounds[v % 5], {0.02f + 0.01f * static_cast<float>(v), 0.7f + 0.07f * static_cast<float>(v), true,
                               -1.f + 2.f * static_cast<float>(v) / kVoices});
  if (state.range(1)) mixer.PlayMusic(&Music().race, 0.f);
  std::vector<float> out(2 * kFramesPerVideoFrame);
  // Into the piece, where every instrument plays.
  for (int i = 0; i < 60 * 10; ++i) mixer.Mix(out.data(), kFramesPerVideoFrame);
  for (auto _ : state) {
    mixer.Mix(out.data(), kFramesPerVideoFrame);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["voices"] = static_cast<double>(mixer.BusyVoices());
}

void SynthesiseEverySound(benchmark::State& state) {
  for (auto _ : state)
    for (int i = 0; i < kGameSoundCount; ++i) benchmark::DoNotOptimize(MakeGameSound(static_cast<GameSound>(i)));
}

void SynthesiseOne(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(MakeGameSound(static_cast<GameSound>(state.range(0))));
}

}  // namespace

// On a busy machine run with --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true.
int main(int argc, char** argv) {
  Bench::AddMinStatistic(
      benchmark::RegisterBenchmark("MixFrame", MixFrame)->Args({0, 0})->Unit(benchmark::kMicrosecond));
  Bench::AddMinStatistic(
      benchmark::RegisterBenchmark("MixFrame", MixFrame)->Args({kVoices, 1})->Unit(benchmark::kMicrosecond));
  benchmark::RegisterBenchmark("MixFrame", MixFrame)->Args({kVoices, 0})->Args({0, 1})->Unit(benchmark::kMicrosecond);
  Bench::AddMinStatistic(
      benchmark::RegisterBenchmark("SynthesiseEverySound", SynthesiseEverySound)->Unit(benchmark::kMillisecond));
  for (int i = 0; i < kGameSoundCount; ++i)
    Bench::AddMinStatistic(
        benchmark::RegisterBenchmark("SynthesiseOne", SynthesiseOne)->Arg(i)->Unit(benchmark::kMillisecond));
  return Bench::RunWithSummary(argc, argv, [](const Bench::SummaryReporter& r) {
    auto pick = [&](const std::string& name) { return r.FastestNs(name) > 0 ? r.FastestNs(name) : r.Ns(name); };
    const std::string busyName = "MixFrame/" + std::to_string(kVoices) + "/1";
    const double empty = pick("MixFrame/0/0"), busy = pick(busyName), synth = pick("SynthesiseEverySound");
    if (empty <= 0 || busy <= 0) return;
    std::printf("%-30s %12s %16s\n", "frame mixed", "us/frame", "share of 16.7 ms");
    std::printf("%-30s %12.1f %15.3f%%\n", "nothing playing (baseline)", empty / 1e3, 100.0 * empty / kFrameBudgetNs);
    std::printf("%-30s %12.1f %15.3f%%\n", "race music + 24 voices", busy / 1e3, 100.0 * busy / kFrameBudgetNs);
    std::printf("busy / baseline: %.2fx\ngoal: race music + 24 voices <= 1%% of the frame budget\n", busy / empty);
    if (synth > 0) {
      double longest = 0.0;
      for (int i = 0; i < kGameSoundCount; ++i) longest = std::max(longest, pick("SynthesiseOne/" + std::to_string(i)));
      std::printf("every sound made: %.1f ms = %.2f frames; the longest single sound: %.1f ms = %.2f frames\n",
                  synth / 1e6, synth / kFrameBudgetNs, longest / 1e6, longest / kFrameBudgetNs);
    }
  });
}
