#pragma once
// Spectra of windows of sound, for tests that measure where a sound's energy lies: a plain
// radix-2 FFT, energy in a band of frequencies, third-octave bands, and the pitch of a
// harmonic sound.
#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace Engine::Testing {

// Power at each FFT bin of the samples (zero-padded to a power of two, Hann-windowed);
// bin k is k * rate / size Hz.
struct PowerSpectrum {
  std::vector<double> power;
  double binHz = 0.0;

  // Energy of the bins in [lowHz, highHz).
  double Band(double lowHz, double highHz) const {
    double sum = 0.0;
    for (size_t k = 0; k < power.size(); ++k) {
      const double hz = static_cast<double>(k) * binHz;
      if (hz >= lowHz && hz < highHz) sum += power[k];
    }
    return sum;
  }
  double Total() const { return Band(0.0, 1e9); }
};

inline PowerSpectrum SpectrumOf(const std::vector<float>& samples, int rate) {
  size_t n = 1;
  while (n < samples.size()) n <<= 1;
  std::vector<std::complex<double>> a(n);
  for (size_t i = 0; i < samples.size(); ++i) {
    const double hann =
        0.5 - 0.5 * std::cos(6.283185307179586 * static_cast<double>(i) / static_cast<double>(samples.size()));
    a[i] = samples[i] * hann;
  }
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -6.283185307179586 / static_cast<double>(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1.0;
      for (size_t k = 0; k < len / 2; ++k, wk *= w) {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
  PowerSpectrum s;
  s.binHz = static_cast<double>(rate) / static_cast<double>(n);
  s.power.resize(n / 2);
  for (size_t k = 0; k < n / 2; ++k) s.power[k] = std::norm(a[k]);
  return s;
}

// The third-octave bands from 25 Hz to 20 kHz: [low, high) edges around the standard centres.
inline std::vector<std::pair<double, double>> ThirdOctaveBands() {
  std::vector<std::pair<double, double>> bands;
  for (int i = -16; i <= 13; ++i) {  // 1 kHz * 2^(i/3): 25 Hz .. 20 kHz
    const double centre = 1000.0 * std::pow(2.0, i / 3.0);
    bands.emplace_back(centre / std::pow(2.0, 1.0 / 6.0), centre * std::pow(2.0, 1.0 / 6.0));
  }
  return bands;
}

// How far a cue stands above the rest of the mix, in dB: over a window, the cue alone (the
// mix with it less the mix without it) against the mix without it, in the third-octave
// bands that together hold at least 80 % of the cue's energy (the strongest first).
inline double CueMarginDb(const std::vector<float>& with, const std::vector<float>& without, int rate) {
  std::vector<float> cue(with.size());
  for (size_t i = 0; i < cue.size(); ++i) cue[i] = with[i] - without[i];
  const PowerSpectrum c = SpectrumOf(cue, rate), rest = SpectrumOf(without, rate);
  std::vector<std::pair<double, double>> bands = ThirdOctaveBands();  // (cue energy, rest energy) below
  std::vector<std::pair<double, double>> energy;
  for (const auto& [low, high] : bands) energy.emplace_back(c.Band(low, high), rest.Band(low, high));
  std::sort(energy.begin(), energy.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  double total = 0.0;
  for (const auto& e : energy) total += e.first;
  double cueSum = 0.0, restSum = 0.0;
  for (const auto& [cueEnergy, restEnergy] : energy) {
    if (cueSum >= 0.8 * total) break;
    cueSum += cueEnergy;
    restSum += restEnergy;
  }
  return 10.0 * std::log10(std::max(cueSum, 1e-30) / std::max(restSum, 1e-30));
}

// The fundamental of a harmonic sound in [lowHz, highHz], from the autocorrelation's
// strongest lag in that range.
inline double PitchOf(const std::vector<float>& w, int rate, double lowHz, double highHz) {
  const int shortest = static_cast<int>(rate / highHz), longest = static_cast<int>(rate / lowHz);
  double best = -1e30;
  int bestLag = shortest;
  for (int lag = shortest; lag <= longest && lag < static_cast<int>(w.size()); ++lag) {
    double sum = 0.0;
    for (size_t i = 0; i + static_cast<size_t>(lag) < w.size(); ++i)
      sum += static_cast<double>(w[i]) * w[i + static_cast<size_t>(lag)];
    sum /= static_cast<double>(w.size() - static_cast<size_t>(lag));
    if (sum > best) {
      best = sum;
      bestLag = lag;
    }
  }
  return static_cast<double>(rate) / bestLag;
}

}  // namespace Engine::Testing
