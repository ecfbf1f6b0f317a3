/*
 * Checks the sound synthesis by measuring sample buffers: zero crossings for pitch, peaks for
 * envelopes, RMS for filters and neighbouring differences for loop seams. The tests fill a buffer
 * or run a filter, then compare the measurement with a value worked out from the parameters.
 * Tolerances allow for windows that cut through a cycle and for filters that need time to settle.
 */
#include "engine/audio/synth.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Engine::Audio {
namespace {

// Counts sign changes between neighbours in [from, to). Zero counts as positive, so a sample that
// is exactly zero does not add a crossing of its own.
int ZeroCrossings(const SampleBuffer& b, size_t from, size_t to) {
  int n = 0;
  for (size_t i = from + 1; i < to; ++i) n += (b.samples[i - 1] < 0.f) != (b.samples[i] < 0.f);
  return n;
}

TEST(SynthTest, NoiseIsRepeatableAndStaysInRange) {
  Noise a(5), b(5), c(6);
  bool differs = false;
  for (int i = 0; i < 10000; ++i) {
    const float x = a.Next();
    ASSERT_GE(x, -1.f);
    ASSERT_LE(x, 1.f);
    EXPECT_EQ(x, b.Next());
    // The non-short-circuiting |= keeps c drawing a number each round, in step with a and b.
    differs |= x != c.Next();
  }
  EXPECT_TRUE(differs);
}

TEST(SynthTest, TonesSoundAtTheirFrequencyAndGlideToTheEnd) {
  struct Case {
    Wave wave;
    float startHz, endHz;
  };
  for (const Case& c : {Case{Wave::Sine, 440.f, 0.f}, Case{Wave::Square, 220.f, 0.f}, Case{Wave::Saw, 330.f, 0.f},
                        Case{Wave::Triangle, 500.f, 0.f}, Case{Wave::Sine, 200.f, 800.f}}) {
    SampleBuffer b(1.f);
    Tone tone;
    tone.length = 1.f;
    tone.startHz = c.startHz;
    tone.endHz = c.endHz;
    tone.wave = c.wave;
    tone.decay = 0.f;
    AddTone(b, tone);
    const size_t tenth = b.samples.size() / 10;
    // An end frequency of zero means no glide.
    const float endHz = c.endHz > 0.f ? c.endHz : c.startHz;
    // Over the first and the last tenth, two crossings a cycle.
    const float expectStart = c.startHz * std::pow(endHz / c.startHz, 0.05f) * 0.2f;
    // The glide is exponential, and the middle of the last tenth is at 0.95. From 200 to 800 Hz
    // that is 200 * 4^0.95, about 746 Hz, or 149 crossings in 0.1 s; the first tenth gives about
    // 43.
    const float expectEnd = c.startHz * std::pow(endHz / c.startHz, 0.95f) * 0.2f;
    EXPECT_NEAR(ZeroCrossings(b, 0, tenth), expectStart, expectStart * 0.06f + 2) << static_cast<int>(c.wave);
    EXPECT_NEAR(ZeroCrossings(b, b.samples.size() - tenth, b.samples.size()), expectEnd, expectEnd * 0.06f + 2);
  }
}

TEST(SynthTest, ToneEnvelopeRisesFallsAndEndsSilent) {
  SampleBuffer b(0.5f);
  Tone tone;
  tone.start = 0.1f;
  tone.length = 0.3f;
  tone.attack = 0.01f;
  tone.decay = 0.05f;
  AddTone(b, tone);
  auto peakIn = [&](float from, float to) {
    float p = 0.f;
    for (size_t i = b.IndexOf(from); i < b.IndexOf(to); ++i) p = std::max(p, std::fabs(b.samples[i]));
    return p;
  };
  EXPECT_EQ(peakIn(0.f, 0.1f), 0.f);
  EXPECT_GT(peakIn(0.11f, 0.13f), 0.6f);
  // Roughly four decay times after the attack, so little of the tone is left; from 0.4 s, where it
  // ends, there must be exact silence.
  EXPECT_LT(peakIn(0.3f, 0.35f), 0.05f);
  EXPECT_EQ(peakIn(0.4f, 0.5f), 0.f);
}

TEST(SynthTest, SeamlessLoopJoinsItsEndToItsStart) {
  // A ramp jumps from its top to its bottom at the end; after the seam it must not.
  SampleBuffer b(0.2f);
  for (size_t i = 0; i < b.samples.size(); ++i)
    b.samples[i] = static_cast<float>(i) / static_cast<float>(b.samples.size()) * 2.f - 1.f;
  const size_t before = b.samples.size();
  MakeSeamlessLoop(b, 0.02f);
  // The blended stretch is taken out of the length: 0.2 s with a 0.02 s blend leaves 0.18 s.
  EXPECT_EQ(b.samples.size(), before - b.IndexOf(0.02f));
  const float step = 2.f / static_cast<float>(before);
  EXPECT_LT(std::fabs(b.samples.front() - b.samples.back()), 4.f * step + 1e-4f);
  // The ramp's jump is 2 units high. This bound makes sure that it was spread over the blend and
  // not merely moved inside the buffer.
  for (size_t i = 1; i < b.samples.size(); ++i) ASSERT_LT(std::fabs(b.samples[i] - b.samples[i - 1]), 0.05f) << i;
}

TEST(SynthTest, FiltersPassTheirBandAndStopTheRest) {
  auto rmsThrough = [](float hz, auto&& filter) {
    SampleBuffer b(0.5f);
    double sum = 0.0;
    for (size_t i = 0; i < b.samples.size(); ++i) {
      const float y = filter(static_cast<float>(std::sin(6.283185307 * hz * b.TimeOf(i))));
      // Just the second half is summed, so the filter's settling at the start does not count.
      if (i > b.samples.size() / 2) sum += static_cast<double>(y) * y;
    }
    return std::sqrt(sum / (b.samples.size() / 2));
  };
  OnePole low;
  low.Set(500.f, kSynthSampleRate);
  StateVariableFilter band;
  band.Set(2000.f, 4.f, kSynthSampleRate);
  const double lowPassed = rmsThrough(100.f, [&](float x) { return low.LowPass(x); });
  // Filters carry state from sample to sample, so each measurement gets a fresh one.
  OnePole low2;
  low2.Set(500.f, kSynthSampleRate);
  const double lowStopped = rmsThrough(8000.f, [&](float x) { return low2.LowPass(x); });
  // A full-scale sine has an RMS of about 0.707, so 0.65 means that 100 Hz passes almost
  // unchanged, while 8000 Hz lies four octaves above the cutoff.
  EXPECT_GT(lowPassed, 0.65);
  EXPECT_LT(lowStopped, 0.1);
  const double inBand = rmsThrough(2000.f, [&](float x) { return band.Process(x).band; });
  StateVariableFilter band2;
  band2.Set(2000.f, 4.f, kSynthSampleRate);
  const double offBand = rmsThrough(200.f, [&](float x) { return band2.Process(x).band; });
  EXPECT_GT(inBand, 0.6);
  EXPECT_LT(offBand, inBand * 0.1);
}

TEST(SynthTest, NormalizeScalesToThePeakAndLeavesSilenceAlone) {
  SampleBuffer b(0.01f);
  b.samples[3] = 0.25f;
  b.samples[7] = -0.5f;
  // The larger magnitude is the negative one, 0.5, so the gain is 0.9 / 0.5 = 1.8 and 0.25 becomes
  // 0.45.
  Normalize(b, 0.9f);
  EXPECT_FLOAT_EQ(b.samples[7], -0.9f);
  EXPECT_FLOAT_EQ(b.samples[3], 0.45f);
  SampleBuffer silent(0.01f);
  // Silence has a peak of zero, which gives no usable gain, so the buffer must come back
  // unchanged.
  Normalize(silent, 0.9f);
  for (float x : silent.samples) EXPECT_EQ(x, 0.f);
}

}  // namespace
}  // namespace Engine::Audio
