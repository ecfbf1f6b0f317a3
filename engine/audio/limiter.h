#pragma once
// Limiter: the last stage of the master bus. It looks kLookahead frames ahead, so the gain
// is already down when a loud sample arrives, and no output sample exceeds the ceiling.
//
//   Limiter limiter(48000, DecibelsToGain(-2.f));
//   limiter.Process(stereo, frames);   // in place; the output lags the input by Latency()
//
// How: each frame asks for the gain that brings it to the ceiling (1 when it is under);
// that request is held at its lowest over the look-ahead window and then averaged over the
// same window, so the gain falls smoothly ahead of the peak and never exceeds what any frame
// of the window asked for. The recovery afterwards is an exponential release. A frame that
// would still exceed the ceiling (none should) is clamped to it.
#include <array>
#include <cstdint>

namespace Engine::Audio {

float DecibelsToGain(float decibels);

class Limiter {
 public:
  static constexpr int kLookahead = 96;  // frames: 2 ms at 48 kHz

  Limiter(int sampleRate, float ceiling, float releaseSeconds = 0.12f);

  // Interleaved stereo, in place.
  void Process(float* stereo, int frames);
  // Frames the output lags the input.
  static constexpr int Latency() { return kLookahead - 1; }
  // The gain applied to the last frame written (1 = untouched).
  float CurrentGain() const { return lastGain_; }
  float Ceiling() const { return ceiling_; }

 private:
  float ceiling_;
  float releaseCoefficient_;
  float released_ = 1.f;  // the request after the release, before the hold
  // The delay line of the signal and the hold window of gain requests, both kLookahead long.
  std::array<float, kLookahead * 2> delay_{};
  std::array<float, kLookahead> window_{};
  // The sliding minimum: indices into window_ of increasing requests, oldest first.
  std::array<uint32_t, kLookahead> minQueue_{};
  int minHead_ = 0, minCount_ = 0;
  std::array<float, kLookahead> held_{};  // the held minima, averaged
  double heldSum_ = kLookahead;
  uint32_t written_ = 0;
  float lastGain_ = 1.f;
};

}  // namespace Engine::Audio
