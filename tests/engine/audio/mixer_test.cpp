#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Engine::Audio {
namespace {

constexpr int kMixRate = 48000;

std::vector<float> MixSine(float hz, float amplitude, float seconds) {
  std::vector<float> s(static_cast<size_t>(seconds * kMixRate));
  for (size_t i = 0; i < s.size(); ++i) s[i] = amplitude * static_cast<float>(std::sin(kTau * hz * i / kMixRate));
  return s;
}

// Interleaved stereo of frames mixed in chunks of the given size.
std::vector<float> MixFor(Mixer& mixer, int frames, int chunk = 1024) {
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  for (int done = 0; done < frames; done += chunk) mixer.Mix(out.data() + 2 * done, std::min(chunk, frames - done));
  return out;
}

double ChannelRms(const std::vector<float>& stereo, int channel, size_t fromFrame = 0) {
  double sum = 0.0;
  size_t n = 0;
  for (size_t f = fromFrame; f < stereo.size() / 2; ++f, ++n) sum += stereo[2 * f + channel] * stereo[2 * f + channel];
  return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

TEST(MixerTest, TheLimiterKeepsEveryMixUnderItsCeilingAndLeavesQuietOnesAlone) {
  struct Case {
    const char* what;
    std::vector<float> sound;
    float volume;
  };
  std::vector<float> click(4800, 0.f);
  click[1000] = 1.f;
  click[1001] = -1.f;
  const Case loud[] = {
      {"a sine 6 dB over full scale", MixSine(440.f, 1.f, 0.5f), 2.f},
      {"a click far over it", click, 6.f},
      {"a deep sine, loud", MixSine(55.f, 1.f, 0.5f), 3.f},
  };
  const float ceiling = DecibelsToGain(Mixer::kCeilingDb);
  for (const Case& c : loud) {
    SCOPED_TRACE(c.what);
    Mixer mixer(kMixRate);
    mixer.Play(mixer.Load(c.sound, kMixRate), {c.volume, 1.f, false});
    const std::vector<float> out = MixFor(mixer, 24000, 333);
    float peak = 0.f;
    for (float x : out) peak = std::max(peak, std::fabs(x));
    EXPECT_LE(peak, ceiling);
    EXPECT_GT(peak, 0.8f * ceiling);  // limited, not silenced
  }
  // Under the ceiling the mix comes out as it went in, one look-ahead later.
  Mixer mixer(kMixRate);
  const std::vector<float> quiet = MixSine(440.f, 0.5f, 0.5f);
  mixer.Play(mixer.Load(quiet, kMixRate), {1.f, 1.f, false});
  const std::vector<float> out = MixFor(mixer, 12000);
  for (size_t f = 0; f + Limiter::Latency() < 12000; f += 97)
    EXPECT_NEAR(out[2 * (f + Limiter::Latency())], quiet[f], 1e-5f) << f;
}

TEST(MixerTest, PanPlacesAVoiceAndTheMiddleKeepsItsLevel) {
  struct Case {
    float pan;
    double left, right;  // channel levels against the same voice unpanned
  };
  const Case cases[] = {{0.f, 1.0, 1.0}, {-1.f, 1.0, 0.0}, {1.f, 0.0, 1.0}, {0.5f, 0.541, 1.0}, {-0.5f, 1.0, 0.541}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pan);
    Mixer mixer(kMixRate);
    mixer.Play(mixer.Load(MixSine(480.f, 0.2f, 1.f), kMixRate), {1.f, 1.f, true, c.pan});
    const std::vector<float> out = MixFor(mixer, 9600);
    const double level = 0.2 / std::sqrt(2.0);
    EXPECT_NEAR(ChannelRms(out, 0, 480) / level, c.left, 0.01);
    EXPECT_NEAR(ChannelRms(out, 1, 480) / level, c.right, 0.01);
  }
}

// Four steps a bar at 97 beats a minute (2 steps a beat): a step is 14845.36... frames, so
// the onsets only stay on their samples if they are kept from the piece's start.
constexpr const char* kClicks = R"({
  "tempo": 97, "beatsPerBar": 2, "stepsPerBeat": 2,
  "instruments": {"tick": {"kind": "hat", "decay": 0.002, "volume": 0.5}},
  "patterns": {"each": {"instrument": "tick", "steps": "x x x x"}},
  "sections": {"all": {"bars": 3, "tracks": [["each"]]}},
  "order": ["all"], "loopFrom": "all"
})";

TEST(MixerTest, MusicNotesStartOnTheirSampleHoweverTheMixIsCut) {
  const ScoreResult parsed = ParseScore(kClicks);
  ASSERT_TRUE(parsed.score) << parsed.error;
  const int frames = static_cast<int>(2.5 * 12 * parsed.score->SecondsPerStep() * kMixRate);  // past the loop
  std::vector<std::vector<float>> renders;
  for (int chunk : {frames, 1024, 333, 1}) {
    Mixer mixer(kMixRate);
    mixer.PlayMusic(&*parsed.score, 0.f);
    renders.push_back(MixFor(mixer, frames, chunk));
  }
  for (size_t i = 1; i < renders.size(); ++i) EXPECT_EQ(renders[i], renders[0]) << i;
  // Each tick is heard from its step's own sample (the first sample of a drum is silent, it
  // rises over a millisecond), through the loop and on.
  const std::vector<float>& out = renders[0];
  for (int64_t step = 0; step < 30; ++step) {
    const auto frame =
        static_cast<size_t>(std::llround(step * parsed.score->SecondsPerStep() * kMixRate)) + Limiter::Latency();
    EXPECT_EQ(out[2 * (frame - 2)], 0.f) << step;
    EXPECT_NE(out[2 * (frame + 2)], 0.f) << step;
  }
}

TEST(MixerTest, PausingHoldsVoicesAndMusicWhereTheyAre) {
  const ScoreResult parsed = ParseScore(kClicks);
  ASSERT_TRUE(parsed.score);
  auto run = [&](bool pause) {
    Mixer mixer(kMixRate);
    mixer.SetMasterGain(0.5f);
    mixer.PlayMusic(&*parsed.score, 0.f);
    mixer.Play(mixer.Load(MixSine(300.f, 0.3f, 2.f), kMixRate), {1.f, 1.f, false});
    std::vector<float> out = MixFor(mixer, 24000);
    if (pause) {
      mixer.SetPaused(true);
      const std::vector<float> held = MixFor(mixer, 14400);
      // The look-ahead's last samples drain out, then silence.
      for (size_t i = 2 * Limiter::kLookahead; i < held.size(); ++i) EXPECT_EQ(held[i], 0.f);
      mixer.SetPaused(false);
    }
    const std::vector<float> after = MixFor(mixer, 24000);
    out.insert(out.end(), after.begin(), after.end());
    return out;
  };
  const std::vector<float> straight = run(false), paused = run(true);
  // After the resume the mix goes on as if the pause had not been.
  for (size_t f = 24000 + Limiter::kLookahead; f < 48000; f += 7)
    EXPECT_NEAR(paused[2 * f], straight[2 * f], 1e-6f) << f;
}

TEST(MixerTest, ANewPieceFadesInAsTheOldOneFadesOut) {
  const ScoreResult a = ParseScore(kClicks);
  ASSERT_TRUE(a.score);
  Score b = *a.score;
  b.tempo = 150.f;
  Mixer mixer(kMixRate);
  mixer.PlayMusic(&*a.score, 0.f);
  MixFor(mixer, 4800);
  mixer.PlayMusic(&b, 0.5f);
  EXPECT_EQ(mixer.Music(), &b);
  mixer.PlayMusic(&b, 0.5f);  // the same piece again changes nothing
  const std::vector<float> fade = MixFor(mixer, 48000);
  // Both play during the fade; the old one is gone after it, and stopping fades it all out.
  EXPECT_GT(ChannelRms(fade, 0), 0.0);
  mixer.PlayMusic(nullptr, 0.1f);
  MixFor(mixer, 9600);
  const std::vector<float> silence = MixFor(mixer, 4800);
  EXPECT_EQ(ChannelRms(silence, 0), 0.0);
  EXPECT_EQ(mixer.Music(), nullptr);
}

}  // namespace
}  // namespace Engine::Audio
