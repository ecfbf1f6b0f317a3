/*
 * Turns peaks above the ceiling into a smooth gain curve and applies it to a delayed copy of the
 * signal. All state carries over between calls, so a stream can be processed in blocks of any
 * size, but must arrive in order.
 */
#include "engine/audio/limiter.h"

#include <algorithm>
#include <cmath>

namespace Engine::Audio {

// Amplitude scale: 20 dB is a factor of 10, and -20 dB is 0.1.
float DecibelsToGain(float decibels) { return std::pow(10.f, decibels / 20.f); }

Limiter::Limiter(int sampleRate, float ceiling, float releaseSeconds)
    : ceiling_(ceiling),
      releaseCoefficient_(1.f - std::exp(-1.f / (std::max(1e-3f, releaseSeconds) * static_cast<float>(sampleRate)))) {
  window_.fill(1.f);
  held_.fill(1.f);
}

void Limiter::Process(float* stereo, int frames) {
  constexpr uint32_t L = kLookahead;
  for (int f = 0; f < frames; ++f) {
    float& left = stereo[2 * f];
    float& right = stereo[2 * f + 1];
    const float peak = std::max(std::fabs(left), std::fabs(right));
    const float request = peak > ceiling_ ? ceiling_ / peak : 1.f;
    // Falls at once, recovers slowly: the release never asks for more than the frame allows.
    released_ = std::min(request, released_ + (1.f - released_) * releaseCoefficient_);

    const uint32_t n = written_++;
    // Earlier requests that are not lower can never be the minimum again, so they leave the queue
    // and its head stays the lowest.
    window_[n % L] = released_;
    while (minCount_ > 0 && window_[minQueue_[(minHead_ + minCount_ - 1) % L] % L] >= released_) --minCount_;
    minQueue_[(minHead_ + minCount_) % L] = n;
    ++minCount_;
    while (n - minQueue_[minHead_] >= L) {
      minHead_ = (minHead_ + 1) % static_cast<int>(L);
      --minCount_;
    }
    const float held = window_[minQueue_[minHead_] % L];
    heldSum_ += static_cast<double>(held) - held_[n % L];
    held_[n % L] = held;
    if (n % L == L - 1) {  // keeps the running sum from drifting
      heldSum_ = 0.0;
      for (float h : held_) heldSum_ += h;
    }
    const float gain = static_cast<float>(heldSum_ / L);

    // The slot after the newest holds the oldest frame, written 95 frames ago.
    const uint32_t slot = n % L, out = (n + 1) % L;
    delay_[2 * slot] = left;
    delay_[2 * slot + 1] = right;
    left = std::clamp(delay_[2 * out] * gain, -ceiling_, ceiling_);
    right = std::clamp(delay_[2 * out + 1] * gain, -ceiling_, ceiling_);
    lastGain_ = gain;
  }
}

}  // namespace Engine::Audio
