/*
 * Turns the frames of a drive into evenly spaced distance samples, reads distances back from them,
 * and converts them to and from JSON text. Frames enter through Add, and Finish copies the
 * collected grid into a GhostRun that DistanceAt interpolates. Encoding rounds to whole units,
 * takes the change of each step and packs it into half-bytes; decoding sums the changes back up
 * under range checks. Both directions share the zigzag mapping, the escape and the half-byte
 * order, so a change to one side needs its match on the other.
 */
#include "game/ghosts/ghost_run.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/storage/base64.h"

namespace TessarinFramework::Game::Ghosts {

namespace {

constexpr std::string_view kFormat = "tessarin-racer-ghost";
constexpr int kVersion = 1;
// 900 seconds at 60 samples a second make about 54000 steps; the 2 covers the sample at time 0 and
// a quotient cut down by truncation.
constexpr size_t kMaxSamples = static_cast<size_t>(kGhostMaxSeconds / kGhostStep) + 2;
// A half-byte of 15 says that the value follows in the next sixteen half-bytes, whole.
constexpr uint8_t kEscape = 15;

// Folds the sign into the lowest bit so small changes either way stay small: 0, -1, 1, -2 become
// 0, 1, 2, 3. Changes from -7 to 7 land below 15 and need one half-byte.
uint64_t ZigZag(int64_t value) { return (static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63); }
int64_t UnZigZag(uint64_t value) { return static_cast<int64_t>(value >> 1) ^ -static_cast<int64_t>(value & 1); }

class NibbleWriter {
 public:
  // The low half of a byte fills first: 3 and then 5 give 0x53.
  void Put(uint8_t nibble) {
    if (high_) {
      bytes_.back() |= static_cast<uint8_t>(nibble << 4);
    } else {
      bytes_.push_back(nibble);
    }
    high_ = !high_;
  }
  void PutValue(uint64_t value) {
    if (value < kEscape) {
      Put(static_cast<uint8_t>(value));
      return;
    }
    // 15 itself must take this path too, since alone it would read as the escape. The value then
    // costs 17 half-bytes, highest first.
    Put(kEscape);
    for (int shift = 60; shift >= 0; shift -= 4) Put(static_cast<uint8_t>((value >> shift) & 15));
  }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  bool high_ = false;
};

class NibbleReader {
 public:
  // Keeps a reference, so the bytes must outlive the reader.
  explicit NibbleReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  std::optional<uint8_t> Get() {
    if (at_ / 2 >= bytes_.size()) return std::nullopt;
    const uint8_t byte = bytes_[at_ / 2];
    const uint8_t nibble = at_ % 2 == 0 ? byte & 15 : byte >> 4;
    ++at_;
    return nibble;
  }
  std::optional<uint64_t> GetValue() {
    const auto first = Get();
    if (!first) return std::nullopt;
    if (*first != kEscape) return *first;
    uint64_t value = 0;
    for (int i = 0; i < 16; ++i) {
      const auto part = Get();
      if (!part) return std::nullopt;
      value = (value << 4) | *part;
    }
    return value;
  }
  // Half-bytes left: at most one, the padding of an odd count, which is 0.
  bool OnlyPaddingLeft() const {
    const size_t total = bytes_.size() * 2;
    if (at_ == total) return true;
    // An empty buffer has already returned above, so back() has a byte to look at.
    return at_ + 1 == total && (bytes_.back() >> 4) == 0;
  }

 private:
  const std::vector<uint8_t>& bytes_;
  size_t at_ = 0;
};

}  // namespace

double GhostRun::DistanceAt(float raceSeconds) const {
  if (distances.empty()) return 0.0;
  // Written as a negated test so that NaN also gets the first sample.
  if (!(raceSeconds > 0.f)) return distances.front();
  const double position = static_cast<double>(raceSeconds) / static_cast<double>(kGhostStep);
  const size_t below = static_cast<size_t>(position);
  if (below + 1 >= distances.size()) return distances.back();
  // With samples 0, 1, 3 at 0.025 seconds, position is about 1.5, below is 1 and the result is
  // about 2.
  const double along = position - static_cast<double>(below);
  return distances[below] + (distances[below + 1] - distances[below]) * along;
}

void GhostRecorder::Add(float raceSeconds, double distance) {
  // A rejected frame leaves the last point alone, so the next good frame draws its line across the
  // gap.
  if (full_ || !std::isfinite(distance) || std::fabs(distance) > kGhostMaxDistance) return;
  if (!started_) {
    started_ = true;
    // The first accepted distance becomes the sample for time 0, whatever raceSeconds says.
    samples_.push_back(distance);
    lastTime_ = 0.f;
    lastDistance_ = distance;
    return;
  }
  // Drops repeated, backward and NaN times, which keeps the divisor below above zero.
  if (!(raceSeconds > lastTime_)) return;
  // Every grid moment this frame passed, on the straight line from the last frame's point.
  for (;;) {
    // The sample count is the index of the next grid moment; multiplying it out keeps rounding
    // errors from adding up over a long run.
    const float next = static_cast<float>(samples_.size()) * kGhostStep;
    // A frame that lands a rounding error short of a grid moment counts as reaching it.
    if (next > raceSeconds + kGhostStep * 1e-3f) break;
    // From distance 0 at time 0, a frame at 0.05 seconds and distance 6 adds about 2, 4 and 6. The
    // cap matters when next lies just past raceSeconds within the tolerance.
    const double along = std::min(1.0, static_cast<double>(next - lastTime_) / (raceSeconds - lastTime_));
    samples_.push_back(lastDistance_ + (distance - lastDistance_) * along);
    if (samples_.size() >= kMaxSamples) {
      full_ = true;
      return;
    }
  }
  lastTime_ = raceSeconds;
  lastDistance_ = distance;
}

GhostRun GhostRecorder::Finish(std::string track, float raceTime) const {
  GhostRun run;
  run.track = std::move(track);
  run.raceTime = raceTime;
  run.distances = samples_;
  return run;
}

std::string EncodeGhostRun(const GhostRun& run) {
  NibbleWriter stream;
  int64_t previous = 0;
  int64_t previousStep = 0;
  for (const double distance : run.distances) {
    // Rounding the position rather than the step keeps errors from accumulating. Distances 0, 0.1,
    // 0.2, 0.301 become units 0, 100, 200, 301, steps 0, 100, 100, 101 and changes 0, 100, 0, 1.
    const int64_t units = std::llround(distance / kGhostQuantum);
    const int64_t step = units - previous;
    stream.PutValue(ZigZag(step - previousStep));
    previous = units;
    previousStep = step;
  }
  const nlohmann::json record = {{"format", kFormat},
                                 {"version", kVersion},
                                 {"track", run.track},
                                 {"raceTime", run.raceTime},
                                 {"samples", run.distances.size()},
                                 {"distances", Engine::ToBase64(stream.Bytes())}};
  // By default dump throws on a string that is not valid UTF-8; here a bad byte in the track name
  // is replaced instead.
  return record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<GhostRun> DecodeGhostRun(std::string_view text, std::string& error) {
  // With exceptions off, a syntax error comes back as a discarded value.
  const nlohmann::json record = nlohmann::json::parse(text, nullptr, false);
  if (record.is_discarded() || !record.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  if (record.value("format", "") != kFormat) {
    error = "not a ghost run (format is not \"" + std::string(kFormat) + "\")";
    return std::nullopt;
  }
  const auto version = record.find("version");
  if (version == record.end() || !version->is_number_integer() || version->get<int64_t>() != kVersion) {
    error = "a ghost run of another version (this game reads version " + std::to_string(kVersion) + ")";
    return std::nullopt;
  }
  const auto track = record.find("track");
  const auto raceTime = record.find("raceTime");
  const auto samples = record.find("samples");
  const auto distances = record.find("distances");
  if (track == record.end() || !track->is_string() || raceTime == record.end() || !raceTime->is_number() ||
      samples == record.end() || !samples->is_number_unsigned() || distances == record.end() ||
      !distances->is_string()) {
    error = "\"track\", \"raceTime\", \"samples\" or \"distances\" is missing or of the wrong type";
    return std::nullopt;
  }
  const double seconds = raceTime->get<double>();
  if (!(seconds > 0.0 && seconds <= kGhostMaxSeconds)) {
    error = "raceTime is not between 0 and " + std::to_string(static_cast<int>(kGhostMaxSeconds)) + " seconds";
    return std::nullopt;
  }
  const uint64_t count = samples->get<uint64_t>();
  // Bounds the count before it sizes the reserve below. A recorder that stopped at kMaxSamples
  // still passes.
  if (count == 0 || count > kMaxSamples) {
    error = "samples is not between 1 and " + std::to_string(kMaxSamples);
    return std::nullopt;
  }
  const auto bytes = Engine::FromBase64(distances->get<std::string>());
  if (!bytes) {
    error = "distances is not base64 text";
    return std::nullopt;
  }
  GhostRun run;
  run.track = track->get<std::string>();
  run.raceTime = static_cast<float>(seconds);
  run.distances.reserve(count);
  NibbleReader stream(*bytes);
  const int64_t limit = std::llround(kGhostMaxDistance / kGhostQuantum);
  int64_t units = 0;
  int64_t step = 0;
  for (uint64_t i = 0; i < count; ++i) {
    const auto value = stream.GetValue();
    if (!value) {
      error = "distances ends after " + std::to_string(i) + " of " + std::to_string(count) + " samples";
      return std::nullopt;
    }
    const int64_t change = UnZigZag(*value);
    // An escaped value can hold any 64 bits, so it is bounded before it is added, which keeps the
    // sums far from overflow. The limit is 1e9 units, and two steps within it differ by at most
    // twice that.
    if (change > 2 * limit || change < -2 * limit) {
      error = "distances leaves the range of a track at sample " + std::to_string(i);
      return std::nullopt;
    }
    // Undoes the encoder's two differences: changes 0, 100, 0, 1 give steps 0, 100, 100, 101 and
    // units 0, 100, 200, 301.
    step += change;
    units += step;
    if (std::llabs(step) > limit || std::llabs(units) > limit) {
      error = "distances leaves the range of a track at sample " + std::to_string(i);
      return std::nullopt;
    }
    run.distances.push_back(static_cast<double>(units) * kGhostQuantum);
  }
  if (!stream.OnlyPaddingLeft()) {
    error = "distances holds more than " + std::to_string(count) + " samples";
    return std::nullopt;
  }
  return run;
}

}  // namespace TessarinFramework::Game::Ghosts
