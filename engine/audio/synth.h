#pragma once
// Synthesis helpers: the pieces sounds are made of at start-up (no sound files anywhere).
//
//   SampleBuffer crash(0.9f);                        // 0.9 s of silence at 48 kHz
//   Noise noise(7);                                  // the same noise on every start
//   StateVariableFilter body; body.Set(900.f, 0.7f, crash.sampleRate);
//   for (size_t i = 0; i < crash.samples.size(); ++i)
//     crash.samples[i] += body.Process(noise.Next()).low * DecayAt(crash.TimeOf(i), 0.2f);
//   Normalize(crash, 0.9f);
//
// Sections: buffers; sources (noise, waveforms); shapes in time (envelopes); filters;
// finishing (loop seams, saturation, normalising).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine::Audio {

// ---- buffers ----

inline constexpr int kSynthSampleRate = 48000;
inline constexpr double kTau = 6.283185307179586;  // one cycle, in radians

// Left and right gains for a pan in [-1, 1]: 1 and 1 in the middle (a centred sound keeps
// its level), the far side falling away on an equal-power curve as the sound moves over.
struct PanPair {
  float left, right;
};
PanPair PanGains(float pan);

// sin(2 pi turns) from a table (error below 1e-6): the oscillators' sine, cheap enough to
// run for every sample of every note.
inline constexpr int kSineTableSize = 4096;
const float* SineTable();  // kSineTableSize + 1 values over one cycle
inline float SineOfTurns(double turns) {
  static const float* const table = SineTable();
  // A cast, not std::floor: without SSE4.1 floor is a library call, and this runs per sample.
  double wrapped = turns - static_cast<double>(static_cast<int64_t>(turns));
  if (wrapped < 0.0) wrapped += 1.0;
  const double at = wrapped * kSineTableSize;
  const int i = std::min(static_cast<int>(at), kSineTableSize - 1);
  const float frac = static_cast<float>(at - i);
  return table[i] + (table[i + 1] - table[i]) * frac;
}
// tanh(x) to within 0.3 %, for soft clipping as sounds play.
inline float SoftClip(float x) {
  if (x > 3.f) return 1.f;
  if (x < -3.f) return -1.f;
  const float x2 = x * x;
  return x * (27.f + x2) / (27.f + 9.f * x2);
}

// A mono sound being made: samples nominally in [-1, 1].
struct SampleBuffer {
  SampleBuffer() = default;
  // seconds of silence.
  explicit SampleBuffer(float seconds, int rate = kSynthSampleRate);

  int sampleRate = kSynthSampleRate;
  std::vector<float> samples;

  float Seconds() const { return static_cast<float>(samples.size()) / static_cast<float>(sampleRate); }
  float TimeOf(size_t index) const { return static_cast<float>(index) / static_cast<float>(sampleRate); }
  size_t IndexOf(float seconds) const;
};

// ---- sources ----

// White noise in [-1, 1] from a small xorshift generator: the same seed gives the same sound
// on every machine and every start.
class Noise {
 public:
  explicit Noise(uint32_t seed = 1) : state_(seed ? seed : 1u) {}
  float Next();
  // A uniform value in [0, 1).
  float Uniform();

 private:
  uint32_t state_;
};

enum class Wave { Sine, Triangle, Saw, Square };

// The waveform at a phase in cycles; saw and square are band-limited to harmonics below
// maxHarmonic so they do not alias (0 = as many as stay below 20 kHz at frequency).
float WaveAt(Wave wave, double phase, float frequency = 440.f, int maxHarmonic = 0);

// A tone added into a buffer: frequency glides exponentially from startHz to endHz.
struct Tone {
  float start = 0.f;    // seconds into the buffer
  float length = 0.2f;  // seconds
  float startHz = 440.f;
  float endHz = 0.f;  // = startHz when 0
  Wave wave = Wave::Sine;
  float volume = 1.f;
  float attack = 0.005f;     // seconds of linear rise
  float decay = 0.1f;        // time constant of the exponential fall after the attack (0 = none)
  float release = 0.02f;     // seconds of fade at the end, so nothing clicks
  float vibratoHz = 0.f;     // = no vibrato
  float vibratoDepth = 0.f;  // fraction of the frequency
  float vibratoDelay = 0.f;  // seconds before the vibrato sets in
};
void AddTone(SampleBuffer& buffer, const Tone& tone);

// A struck bell or chime: inharmonic partials, each decaying at its own rate.
void AddBell(SampleBuffer& buffer, float start, float frequency, float volume, float decay);

// ---- shapes in time ----

// exp(-t / timeConstant) for t >= 0, 0 before.
float DecayAt(float t, float timeConstant);
// A smooth hump over [start, start + length]: sin^2, 0 outside.
float HumpAt(float t, float start, float length);

// ---- filters ----

// A one-pole low-pass; HighPass gives the input minus that low-pass.
class OnePole {
 public:
  void Set(float cutoffHz, int sampleRate);
  float LowPass(float x);
  float HighPass(float x) { return x - LowPass(x); }

 private:
  float coefficient_ = 1.f;
  float state_ = 0.f;
};

// A state-variable filter (stable at any cutoff below Nyquist); q = 0.707 is flat.
class StateVariableFilter {
 public:
  struct Output {
    float low, band, high;
  };
  void Set(float cutoffHz, float q, int sampleRate);
  // Inline: music runs it for every sample of every note.
  Output Process(float x) {
    const float v3 = x - ic2_;
    const float v1 = a1_ * ic1_ + a2_ * v3;
    const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.f * v1 - ic1_;
    ic2_ = 2.f * v2 - ic2_;
    return {v2, v1, x - k_ * v1 - v2};
  }

 private:
  float a1_ = 0.f, a2_ = 0.f, a3_ = 0.f, k_ = 1.f;
  float ic1_ = 0.f, ic2_ = 0.f;
};

// ---- finishing ----

// Makes the buffer loop without a seam: its last seam seconds are cross-faded into its start
// and removed. Periodic content should span whole cycles of the shortened length.
void MakeSeamlessLoop(SampleBuffer& buffer, float seamSeconds);
// Soft clipping: tanh(drive x) / tanh(drive).
void Saturate(SampleBuffer& buffer, float drive);
// Scales the buffer so its largest magnitude is peak (silence stays silence).
void Normalize(SampleBuffer& buffer, float peak);
// Short linear fades at both ends.
void FadeEdges(SampleBuffer& buffer, float fadeInSeconds, float fadeOutSeconds);

}  // namespace Engine::Audio
