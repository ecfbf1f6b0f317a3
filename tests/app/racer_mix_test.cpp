// The mix of real runs, measured on their rendered WAVs as a player's ears and a loudness
// meter would: headroom and loudness, the music on the screens, the engine's spectrum and
// gears, the cues over the mix, and the stereo of a passing car.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/loudness.h"
#include "app/run_racer.h"
#include "support/sample.h"
#include "support/spectrum.h"
#include "support/wav_file.h"

namespace {

using Engine::Testing::CueMarginDb;
using Engine::Testing::MeasureLoudness;
using Engine::Testing::PitchOf;
using Engine::Testing::ReadWav;
using Engine::Testing::SpectrumOf;
using Engine::Testing::WavFile;
using Json = nlohmann::json;

// Countdown to the reward screen's end; the seconds only bound a run that never gets there.
constexpr const char* kWholeRun = "--seed 1 --until ContinueSignal:2 --seconds 300";

double Db(double ratio) { return 10.0 * std::log10(std::max(ratio, 1e-30)); }

class RacerMix : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("racer_mix_" + std::to_string(::getpid()) + "_" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "data");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Runs level 3 headless with the stored ints given; the WAV and the trace are kept by name.
  void Run(const std::string& name, const std::string& args, const Json& ints = Json::object()) {
    std::filesystem::remove_all(dir_ / "data");
    std::filesystem::create_directories(dir_ / "data");
    std::ofstream(dir_ / "data" / "prefs.json") << Json{{"ints", ints}, {"floats", Json::object()}};
    const RacerTesting::RunResult run = RacerTesting::RunRacer(
        "--headless --level 3 " + args + " --data-dir " + (dir_ / "data").string() + " --trace " +
        (dir_ / (name + ".jsonl")).string() + " --audio-out " + (dir_ / (name + ".wav")).string());
    ASSERT_EQ(run.exitCode, 0) << args << "\n" << run.out;
  }
  WavFile Wav(const std::string& name) const {
    auto wav = ReadWav(dir_ / (name + ".wav"));
    EXPECT_TRUE(wav.has_value()) << name;
    return wav.value_or(WavFile{});
  }
  std::vector<Json> Trace(const std::string& name) const {
    std::vector<Json> rows;
    std::ifstream in(dir_ / (name + ".jsonl"));
    for (std::string line; std::getline(in, line);) rows.push_back(Json::parse(line));
    return rows;
  }
  // Times of the rows with this key and value ("sound": "lap", "signal": "ContinueSignal").
  std::vector<double> Times(const std::string& name, const char* key, const std::string& value) const {
    std::vector<double> times;
    for (const Json& r : Trace(name))
      if (r.value(key, "") == value) times.push_back(r["time"].get<double>());
    return times;
  }

  std::filesystem::path dir_;
};

double Rms(const std::vector<float>& w) {
  double sum = 0.0;
  for (float x : w) sum += static_cast<double>(x) * x;
  return w.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(w.size()));
}

std::vector<float> Slice(const std::vector<float>& s, int rate, double start, double length) {
  const size_t a = std::min(s.size(), static_cast<size_t>(std::max(0.0, start) * rate));
  const size_t b = std::min(s.size(), static_cast<size_t>((start + length) * rate));
  return {s.begin() + static_cast<long>(a), s.begin() + static_cast<long>(b)};
}

TEST_F(RacerMix, WholeRunsNeverClipAndSitAtTheTargetLoudness) {
  struct Case {
    const char* bot;
    std::string args;
  };
  const Case cases[] = {
      {"hold", "--bot hold --seconds 60"},
      {"careful", std::string("--bot careful ") + kWholeRun},
      {"human", std::string("--bot human ") + kWholeRun},
  };
  // The sanitizer build takes the careful bot's run only.
  for (const Case& c : Engine::Testing::kSanitizedBuild ? std::span(cases).subspan(1, 1) : std::span(cases)) {
    SCOPED_TRACE(c.bot);
    Run(c.bot, c.args);
    const WavFile wav = Wav(c.bot);
    const auto loudness = MeasureLoudness(wav);
    std::printf("%s: %.2f LUFS, true peak %.2f dBTP, %d at full scale\n", c.bot, loudness.integratedLufs,
                loudness.truePeakDb, wav.fullScaleSamples);
    EXPECT_EQ(wav.fullScaleSamples, 0);
    EXPECT_LE(loudness.truePeakDb, -1.0);
    EXPECT_NEAR(loudness.integratedLufs, -16.0, 2.0);
  }
}

TEST_F(RacerMix, MusicPlaysOnTheFinishAndRewardScreensAndStopsWithMusicOff) {
  Run("music", std::string("--bot careful ") + kWholeRun);
  Run("quiet", std::string("--bot careful ") + kWholeRun, {{"MusicOn", 0}});
  const double finish = Times("music", "sound", "finish").at(0);
  const std::vector<double> continues = Times("music", "signal", "ContinueSignal");
  ASSERT_EQ(continues.size(), 2u);
  // The rows: the screens' music while the game loads, the race's from the countdown, the
  // screens' again at the finish; none at all with the music off.
  std::vector<std::pair<std::string, double>> rows;
  for (const Json& r : Trace("music"))
    if (r.contains("music")) rows.emplace_back(r["music"].get<std::string>(), r["time"].get<double>());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].first, "screens");
  EXPECT_EQ(rows[1].first, "race");
  EXPECT_EQ(rows[2].first, "screens");
  EXPECT_NEAR(rows[2].second, finish, 0.05);
  for (const Json& r : Trace("quiet")) EXPECT_FALSE(r.contains("music")) << r.dump();

  struct Window {
    const char* screen;
    double start, end;
  };
  // Past the fanfare and the engines' fade; the reward screen's ticks come in its first seconds.
  const Window windows[] = {{"finish", finish + 2.5, continues[0]}, {"reward", continues[0] + 0.5, continues[1]}};
  const WavFile with = Wav("music"), without = Wav("quiet");
  for (const Window& w : windows) {
    SCOPED_TRACE(w.screen);
    // Below 1 kHz: the music's bass, chords and tune, and where engines would be; the taps
    // and ticks of the screens lie above.
    auto below1k = [&](const WavFile& wav) {
      return SpectrumOf(Slice(wav.mono, wav.sampleRate, w.start, w.end - w.start), wav.sampleRate).Band(80.0, 1000.0);
    };
    const double on = below1k(with), off = below1k(without);
    std::printf("%s: music on / off below 1 kHz %.1f dB\n", w.screen, Db(on / off));
    EXPECT_GT(Rms(Slice(with.mono, with.sampleRate, w.start, w.end - w.start)), 0.03) << "the music is heard";
    EXPECT_GT(Db(on / off), 20.0) << "without music the screen has no engines either";
  }
}

TEST_F(RacerMix, TheEnginePlaysWhereAPhoneSpeakerDoes) {
  Run("engine", "--bot hold --seconds 7", {{"MusicOn", 0}});
  const WavFile wav = Wav("engine");
  struct Case {
    const char* what;
    double start;
  };
  // Idle between the countdown's first two beeps; flat out before the first turn.
  for (const Case& c : {Case{"idle", 0.4}, Case{"top of the straight", 6.2}}) {
    SCOPED_TRACE(c.what);
    const auto spectrum = SpectrumOf(Slice(wav.mono, wav.sampleRate, c.start, 0.5), wav.sampleRate);
    const double phone = spectrum.Band(150.0, 2000.0), below = spectrum.Band(0.0, 150.0), total = spectrum.Total();
    std::printf("%s: 150 Hz-2 kHz %.2f of the energy, below 150 Hz %.3f\n", c.what, phone / total, below / total);
    EXPECT_GT(phone / total, 0.7);
    EXPECT_LT(below / total, 0.1);
  }
}

TEST_F(RacerMix, EachGearChangeIsAFallInTheEnginesPitch) {
  Run("gears", "--bot hold --seconds 7", {{"MusicOn", 0}});
  const WavFile wav = Wav("gears");
  const double go = Times("gears", "sound", "go").at(0);
  std::vector<double> pitch;
  for (double t = go + 0.6; t < 7.0; t += 0.05)
    pitch.push_back(PitchOf(Slice(wav.mono, wav.sampleRate, t, 0.05), wav.sampleRate, 80.0, 400.0));
  // An autocorrelation may lock an octave off for a window: fold each value next to the last.
  for (size_t i = 1; i < pitch.size(); ++i) {
    while (pitch[i] < 0.6 * pitch[i - 1]) pitch[i] *= 2.0;
    while (pitch[i] > 1.6 * pitch[i - 1]) pitch[i] /= 2.0;
  }
  // A shift: the pitch falls by an eighth or more within 0.1 s and stays down.
  int falls = 0;
  for (size_t i = 2; i + 1 < pitch.size(); ++i) {
    if (pitch[i] < 0.88 * pitch[i - 2] && pitch[i + 1] < 0.88 * pitch[i - 2]) {
      ++falls;
      i += 4;
    }
  }
  // Two upshifts on the straight from the start line to the first turn.
  EXPECT_GE(falls, 2);
}

TEST_F(RacerMix, CuesStandAboveTheMixAtTheirMoments) {
  Run("all", std::string("--bot careful ") + kWholeRun);
  const WavFile all = Wav("all");
  int cue = 0;
  for (const char* sound : {"countdown", "go", "lap", "tap", "reward"}) {
    // A run for each cue: the sanitizer build takes every third one.
    if (Engine::Testing::kSanitizedBuild && cue++ % 3 != 0) continue;
    SCOPED_TRACE(sound);
    Run(sound, std::string("--bot careful ") + kWholeRun + " --audio-without " + sound);
    const WavFile without = Wav(sound);
    ASSERT_EQ(without.mono.size(), all.mono.size());
    const std::vector<double> times = Times("all", "sound", sound);
    ASSERT_FALSE(times.empty());
    double worst = 1e9;
    for (double t : times) {
      if (t + 0.2 > all.Seconds()) continue;  // the run ends with it
      const double margin = CueMarginDb(Slice(all.mono, all.sampleRate, t, 0.2),
                                        Slice(without.mono, without.sampleRate, t, 0.2), all.sampleRate);
      worst = std::min(worst, margin);
    }
    std::printf("%s: worst margin %.1f dB over %zu\n", sound, worst, times.size());
    EXPECT_GE(worst, 6.0);
  }
}

TEST_F(RacerMix, LeftAndRightDifferWhileAComputerCarPasses) {
  Run("stereo", std::string("--bot careful ") + kWholeRun, {{"MusicOn", 0}});
  const WavFile wav = Wav("stereo");
  double mostLeft = 0.0, mostRight = 0.0;
  for (double t = 3.5; t < 80.0; t += 0.25) {
    const auto l = Slice(wav.left, wav.sampleRate, t, 0.25), r = Slice(wav.right, wav.sampleRate, t, 0.25);
    const double balance = Db(Rms(l) * Rms(l) / std::max(1e-12, Rms(r) * Rms(r)));
    mostLeft = std::max(mostLeft, balance);
    mostRight = std::max(mostRight, -balance);
  }
  std::printf("left by %.1f dB, right by %.1f dB\n", mostLeft, mostRight);
  EXPECT_GT(mostLeft, 1.5);
  EXPECT_GT(mostRight, 1.5);
}

}  // namespace
