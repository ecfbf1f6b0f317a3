/*
 * Supplies the building blocks of synthesised sound: sine table, noise, filters and pan gains,
 * which the sequencer draws on while mixing, and routines that work on a whole SampleBuffer.
 * AddTone and AddBell add to what the buffer holds and never lengthen it, since IndexOf clamps
 * their times to its ends. The shaping functions at the end rework the samples in place, so they
 * affect everything added before them, and their order changes the result.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>

namespace Engine::Audio {

namespace {
constexpr double kTwoPi = kTau;
constexpr float kHighestAudible = 20000.f;
}  // namespace

SampleBuffer::SampleBuffer(float seconds, int rate)
    : sampleRate(rate), samples(static_cast<size_t>(std::max(0.f, seconds) * static_cast<float>(rate)), 0.f) {}

// Negative times give 0 and late ones give the size, which serves as the end of a loop but not as
// an index.
size_t SampleBuffer::IndexOf(float seconds) const {
  const double index = std::max(0.0, static_cast<double>(seconds) * sampleRate);
  return std::min(samples.size(), static_cast<size_t>(index));
}

// The middle gives both sides 1, and panning only lowers the far side, because the near one is
// capped at 1. At pan 0.5 the angle is 67.5 degrees: the right stays 1 and the left drops to about
// 0.54.
PanPair PanGains(float pan) {
  const double angle = (std::clamp(pan, -1.f, 1.f) + 1.0) * kTau / 8.0;  // 0 .. a quarter turn
  return {static_cast<float>(std::min(1.0, std::sqrt(2.0) * std::cos(angle))),
          static_cast<float>(std::min(1.0, std::sqrt(2.0) * std::sin(angle)))};
}

const float* SineTable() {
  // Built once, on the first call. The extra last entry repeats the start of the turn, so
  // interpolation can read one past the final step without wrapping.
  static const std::vector<float> table = [] {
    std::vector<float> values(kSineTableSize + 1);
    for (int i = 0; i <= kSineTableSize; ++i)
      values[static_cast<size_t>(i)] = static_cast<float>(std::sin(kTau * static_cast<double>(i) / kSineTableSize));
    return values;
  }();
  return table.data();
}

float Noise::Next() { return Uniform() * 2.f - 1.f; }

// Xorshift would stay at 0 for good once there, so the state must start as something else.
// Dropping 8 bits leaves 24, which a float holds exactly, so the result stays below 1.
float Noise::Uniform() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(state_ >> 8) / 16777216.f;
}

float WaveAt(Wave wave, double phase, float frequency, int maxHarmonic) {
  if (wave == Wave::Sine) return SineOfTurns(phase);
  phase -= std::floor(phase);
  if (wave == Wave::Sine) return SineOfTurns(phase);
  if (wave == Wave::Triangle) return static_cast<float>(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
  // Saw and square by their Fourier series: a naive edge aliases audibly at these pitches.
  int harmonics = static_cast<int>(kHighestAudible / std::max(1.f, frequency));
  // At 440 Hz the limit allows 45 harmonics; a maxHarmonic of 0 sets no further limit. The floor
  // of one below keeps a very high pitch sounding, as a plain sine.
  if (maxHarmonic > 0) harmonics = std::min(harmonics, maxHarmonic);
  harmonics = std::max(1, harmonics);
  double sum = 0.0;
  const int step = wave == Wave::Square ? 2 : 1;
  for (int k = 1; k <= harmonics; k += step) sum += std::sin(kTwoPi * k * phase) / k;
  // The factors bring the series to about -1 .. 1. This saw falls through its turn, while the
  // sequencer's rises.
  return static_cast<float>(wave == Wave::Square ? sum * 4.0 / 3.14159265 : sum * 2.0 / 3.14159265);
}

void AddTone(SampleBuffer& buffer, const Tone& tone) {
  const size_t first = buffer.IndexOf(tone.start);
  const size_t last = buffer.IndexOf(tone.start + tone.length);
  // Also keeps the glide below from dividing by a length of zero. That line divides by startHz as
  // well, so it must be above 0.
  if (last <= first) return;
  const float endHz = tone.endHz > 0.f ? tone.endHz : tone.startHz;
  const double dt = 1.0 / buffer.sampleRate;
  // The glide and the decay as a factor a sample: no pow or exp in the loop.
  const double glide = std::pow(static_cast<double>(endHz) / tone.startHz, 1.0 / static_cast<double>(last - first));
  const double fall = tone.decay > 0.f ? std::exp(-dt / tone.decay) : 1.0;
  double frequency = tone.startHz, decay = 1.0;
  double phase = 0.0, vibratoPhase = 0.0;
  for (size_t i = first; i < last; ++i) {
    const float t = static_cast<float>(static_cast<double>(i - first) * dt);
    // Vibrato bends this copy only, so the glide goes on from the unbent frequency.
    double hz = frequency;
    if (tone.vibratoDepth > 0.f && t > tone.vibratoDelay) {
      hz *= 1.0 + tone.vibratoDepth * SineOfTurns(vibratoPhase);
      vibratoPhase += tone.vibratoHz * dt;
    }
    float envelope = tone.attack > 0.f ? std::min(1.f, t / tone.attack) : 1.f;
    if (tone.decay > 0.f && t > tone.attack) {
      envelope *= static_cast<float>(decay);
      decay *= fall;
    }
    const float untilEnd = tone.length - t;
    if (tone.release > 0.f && untilEnd < tone.release) envelope *= std::max(0.f, untilEnd / tone.release);
    buffer.samples[i] += tone.volume * envelope * WaveAt(tone.wave, phase, static_cast<float>(hz));
    // Adding up the phase, instead of computing it from the time, keeps the wave unbroken as the
    // pitch moves.
    phase += hz * dt;
    frequency *= glide;
  }
}

void AddBell(SampleBuffer& buffer, float start, float frequency, float volume, float decay) {
  // Partials of a small struck bar: the higher ones are brighter and die sooner.
  struct Partial {
    float ratio, level, decayShare;
  };
  static constexpr Partial kPartials[] = {
      {1.f, 1.f, 1.f}, {2.76f, 0.45f, 0.55f}, {5.40f, 0.22f, 0.3f}, {8.93f, 0.1f, 0.18f}, {2.f, 0.25f, 0.7f}};
  constexpr int kCount = static_cast<int>(std::size(kPartials));
  constexpr float kAttack = 0.002f, kRelease = 0.05f;
  const size_t first = buffer.IndexOf(start);
  // Cut to the buffer's end, so the release below closes on the last sample really written, even
  // for a bell that starts late.
  const size_t last = buffer.IndexOf(start + std::min(decay * 6.f, buffer.Seconds() - start));
  const double dt = 1.0 / buffer.sampleRate;
  const float length = static_cast<float>(static_cast<double>(last - first) * dt);
  // All partials in one pass, each with its own decay as a factor a sample.
  double step[kCount], phase[kCount] = {};
  float level[kCount], fall[kCount];
  for (int p = 0; p < kCount; ++p) {
    // At 3000 Hz the 8.93 partial would lie at 26790 Hz, so it is silenced instead of folding back
    // as a false tone.
    const bool audible = frequency * kPartials[p].ratio < kHighestAudible;
    step[p] = frequency * kPartials[p].ratio * dt;
    level[p] = audible ? volume * kPartials[p].level : 0.f;
    fall[p] = static_cast<float>(std::exp(-dt / (decay * kPartials[p].decayShare)));
  }
  for (size_t i = first; i < last; ++i) {
    const float t = static_cast<float>(static_cast<double>(i - first) * dt);
    float envelope = std::min(1.f, t / kAttack);
    if (length - t < kRelease) envelope *= std::max(0.f, (length - t) / kRelease);
    float x = 0.f;
    for (int p = 0; p < kCount; ++p) {
      if (level[p] < 1e-5f) continue;  // died away
      x += level[p] * SineOfTurns(phase[p]);
      phase[p] += step[p];
      if (t > kAttack) level[p] *= fall[p];
    }
    buffer.samples[i] += x * envelope;
  }
}

float DecayAt(float t, float timeConstant) {
  if (t < 0.f) return 0.f;
  return timeConstant > 0.f ? std::exp(-t / timeConstant) : 0.f;
}

// A squared sine, so it leaves and reaches 0 without a corner. From start 1 with length 2, it is
// 0.5 at 1.5 and 1 at 2.
float HumpAt(float t, float start, float length) {
  if (t < start || t > start + length || length <= 0.f) return 0.f;
  const float s = static_cast<float>(std::sin(3.14159265 * (t - start) / length));
  return s * s;
}

void OnePole::Set(float cutoffHz, int sampleRate) {
  coefficient_ = 1.f - std::exp(static_cast<float>(-kTwoPi) * cutoffHz / static_cast<float>(sampleRate));
}

float OnePole::LowPass(float x) {
  state_ += coefficient_ * (x - state_);
  return state_;
}

void StateVariableFilter::Set(float cutoffHz, float q, int sampleRate) {
  // The tangent runs off to infinity at half the sample rate, so the cutoff stops at 0.45 of it,
  // 21600 Hz at 48000. Only coefficients change here, which lets the sequencer retune a sounding
  // note.
  const float nyquistSafe = std::min(cutoffHz, 0.45f * static_cast<float>(sampleRate));
  const float g = std::tan(3.14159265f * nyquistSafe / static_cast<float>(sampleRate));
  k_ = 1.f / std::max(0.05f, q);
  a1_ = 1.f / (1.f + g * (g + k_));
  a2_ = g * a1_;
  a3_ = g * a2_;
}

void MakeSeamlessLoop(SampleBuffer& buffer, float seamSeconds) {
  std::vector<float>& s = buffer.samples;
  // At most half the buffer, so the head and the tail blended into it never overlap. With 1000
  // samples and a seam of 100, sample 0 becomes the old 900, which used to follow 899, now the
  // last; the loop joins there.
  const size_t seam = std::min(s.size() / 2, buffer.IndexOf(seamSeconds));
  if (seam == 0) return;
  const size_t kept = s.size() - seam;
  for (size_t i = 0; i < seam; ++i) {
    const float w = static_cast<float>(i) / static_cast<float>(seam);
    s[i] = s[i] * w + s[kept + i] * (1.f - w);
  }
  s.resize(kept);
}

void Saturate(SampleBuffer& buffer, float drive) {
  // Dividing by this keeps an input of 1 at 1. A drive of 0 would divide by zero, so it must not
  // be passed.
  const float norm = std::tanh(drive);
  for (float& x : buffer.samples) x = std::tanh(drive * x) / norm;
}

void Normalize(SampleBuffer& buffer, float peak) {
  float largest = 0.f;
  for (float x : buffer.samples) largest = std::max(largest, std::fabs(x));
  // Silence has no peak to scale by and is left as it is.
  if (largest <= 0.f) return;
  const float scale = peak / largest;
  for (float& x : buffer.samples) x *= scale;
}

void FadeEdges(SampleBuffer& buffer, float fadeInSeconds, float fadeOutSeconds) {
  std::vector<float>& s = buffer.samples;
  // A fade of 0 gives no samples and skips its loop, division included. Fades that overlap
  // multiply together.
  const size_t in = buffer.IndexOf(fadeInSeconds), out = buffer.IndexOf(fadeOutSeconds);
  for (size_t i = 0; i < in && i < s.size(); ++i) s[i] *= static_cast<float>(i) / static_cast<float>(in);
  for (size_t i = 0; i < out && i < s.size(); ++i)
    s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

}  // namespace Engine::Audio
