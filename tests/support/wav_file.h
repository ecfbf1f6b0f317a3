#pragma once
// Reads the 16-bit PCM WAV files the game renders and measures windows of them: loudness
// (RMS) and pitch (zero crossings a second), channels averaged to one.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace Engine::Testing {

struct WavFile {
  int sampleRate = 0;
  int channels = 0;
  int bitsPerSample = 0;
  uint32_t declaredDataBytes = 0;
  std::vector<float> mono;         // channels averaged, in [-1, 1]
  std::vector<float> left, right;  // the first two channels (both the one of a mono file)
  int fullScaleSamples = 0;        // samples at either end of the 16-bit range

  double Seconds() const { return sampleRate ? static_cast<double>(mono.size()) / sampleRate : 0.0; }

  // Samples of [start, start + length) seconds.
  std::vector<float> Window(double start, double length) const {
    const size_t a = std::min(mono.size(), static_cast<size_t>(start * sampleRate));
    const size_t b = std::min(mono.size(), static_cast<size_t>((start + length) * sampleRate));
    return {mono.begin() + static_cast<long>(a), mono.begin() + static_cast<long>(b)};
  }
  double Rms(double start, double length) const {
    const std::vector<float> w = Window(start, length);
    double sum = 0.0;
    for (float x : w) sum += static_cast<double>(x) * x;
    return w.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(w.size()));
  }
  // Sign changes per second (about twice the dominant frequency of a plain tone).
  double ZeroCrossingRate(double start, double length) const {
    const std::vector<float> w = Window(start, length);
    int crossings = 0;
    for (size_t i = 1; i < w.size(); ++i) crossings += (w[i - 1] < 0.f) != (w[i] < 0.f);
    return w.size() > 1 ? crossings * static_cast<double>(sampleRate) / static_cast<double>(w.size()) : 0.0;
  }
  float Peak() const {
    float peak = 0.f;
    for (float x : mono) peak = std::max(peak, std::fabs(x));
    return peak;
  }
};

// The file, or nothing when it is not a PCM WAV of the plain 44-byte form we write.
inline std::optional<WavFile> ReadWav(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVEfmt ", 8))
    return std::nullopt;
  auto u16 = [&](size_t at) { return static_cast<uint32_t>(bytes[at] | (bytes[at + 1] << 8)); };
  auto u32 = [&](size_t at) { return u16(at) | (u16(at + 2) << 16); };
  WavFile wav;
  if (u16(20) != 1) return std::nullopt;  // PCM
  wav.channels = static_cast<int>(u16(22));
  wav.sampleRate = static_cast<int>(u32(24));
  wav.bitsPerSample = static_cast<int>(u16(34));
  wav.declaredDataBytes = u32(40);
  if (std::memcmp(bytes.data() + 36, "data", 4) != 0 || wav.bitsPerSample != 16 || wav.channels < 1)
    return std::nullopt;
  const size_t frames = (bytes.size() - 44) / (2 * static_cast<size_t>(wav.channels));
  wav.mono.resize(frames);
  wav.left.resize(frames);
  wav.right.resize(frames);
  for (size_t f = 0; f < frames; ++f) {
    float sum = 0.f;
    for (int c = 0; c < wav.channels; ++c) {
      const size_t at = 44 + (f * static_cast<size_t>(wav.channels) + static_cast<size_t>(c)) * 2;
      const int16_t raw = static_cast<int16_t>(u16(at));
      wav.fullScaleSamples += raw == 32767 || raw == -32768;
      const float x = static_cast<float>(raw) / 32768.f;
      sum += x;
      if (c == 0) wav.left[f] = wav.right[f] = x;
      if (c == 1) wav.right[f] = x;
    }
    wav.mono[f] = sum / static_cast<float>(wav.channels);
  }
  return wav;
}

}  // namespace Engine::Testing
