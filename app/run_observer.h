#pragma once
// RunObserver: reads the trace of a run to decide when to stop and to summarise it.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Racer {

class RunObserver {
 public:
  // Takes one trace record ({"frame","time","signal","data"} or others).
  void Observe(const nlohmann::json& record);

  int Count(const std::string& signal) const;
  // The one-line summary of the run so far.
  std::string Summary(long long frames, double gameSeconds) const;

 private:
  std::map<std::string, int> counts_;
  std::optional<nlohmann::json> lastCompletion_;  // data of the last LevelCompletedSignal
  int currentLevel_ = 0;
  int playerLaps_ = 0;
  int playerFailures_ = 0;
  double raceStart_ = -1.0;
  double raceTime_ = -1.0;
};

}  // namespace Racer
