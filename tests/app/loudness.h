#pragma once
// Loudness of a rendered run by EBU R128 (integrated, gated) and its true peak, measured
// with libebur128.
#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/wav_file.h"

namespace Engine::Testing {

struct Loudness {
  double integratedLufs = -HUGE_VAL;
  double truePeakDb = -HUGE_VAL;  // dBTP, the louder channel
};

inline Loudness MeasureLoudness(const WavFile& wav) {
  Loudness result;
  ebur128_state* meter =
      ebur128_init(2, static_cast<unsigned long>(wav.sampleRate), EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
  if (!meter) return result;
  std::vector<float> interleaved(wav.left.size() * 2);
  for (size_t i = 0; i < wav.left.size(); ++i) {
    interleaved[2 * i] = wav.left[i];
    interleaved[2 * i + 1] = wav.right[i];
  }
  ebur128_add_frames_float(meter, interleaved.data(), wav.left.size());
  ebur128_loudness_global(meter, &result.integratedLufs);
  double peak = 0.0;
  for (unsigned c = 0; c < 2; ++c) {
    double channelPeak = 0.0;
    ebur128_true_peak(meter, c, &channelPeak);
    peak = std::max(peak, channelPeak);
  }
  result.truePeakDb = 20.0 * std::log10(std::max(peak, 1e-12));
  ebur128_destroy(&meter);
  return result;
}

}  // namespace Engine::Testing
