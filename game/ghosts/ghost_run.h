#pragma once
// GhostRun: how far along the track the player's car was at each moment of one finished race,
// the record a ghost car replays on the next attempt, and its compact stored form.
//
// The distance is sampled on a fixed grid of race time (kGhostStep from the start signal),
// which a headless run at 60 frames a second meets exactly and a window run's uneven frames
// are resampled onto. Stored, each sample is a whole number of kGhostQuantum units, and the
// samples go as the change of their step from the step before, a zigzag number in one
// half-byte where it fits (nearly always: a car's step changes little from frame to frame),
// in base64: about a kilobyte and a half for a minute of racing.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TessarinFramework::Game::Ghosts {

inline constexpr float kGhostStep = 1.f / 60.f;   // seconds between samples
inline constexpr double kGhostQuantum = 0.001;    // distance units a stored sample counts in
inline constexpr float kGhostMaxSeconds = 900.f;  // longer runs are not kept
inline constexpr double kGhostMaxDistance = 1e6;  // a distance beyond this is not a real run

struct GhostRun {
  std::string track;              // the track's scene the run was raced on
  float raceTime = 0.f;           // seconds from the start signal to the finish
  std::vector<double> distances;  // distance along the track at i * kGhostStep

  // The distance at a race time, linear between samples; before the start the first sample,
  // after the last one the last (the ghost waits at the finish).
  double DistanceAt(float raceSeconds) const;
};

// Collects a run as it is driven: one call a frame with the race time and the distance reached.
class GhostRecorder {
 public:
  void Add(float raceSeconds, double distance);
  // The run so far, finished at raceTime.
  GhostRun Finish(std::string track, float raceTime) const;
  bool Full() const { return full_; }

 private:
  std::vector<double> samples_;
  float lastTime_ = 0.f;
  double lastDistance_ = 0.0;
  bool started_ = false;
  bool full_ = false;
};

// The stored JSON text of a run.
std::string EncodeGhostRun(const GhostRun& run);
// The run stored in text, or nothing with the reason in error (another format or version,
// a damaged or truncated stream, numbers out of range).
std::optional<GhostRun> DecodeGhostRun(std::string_view text, std::string& error);

}  // namespace TessarinFramework::Game::Ghosts
