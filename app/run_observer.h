#pragma once
// RunObserver: reads the trace of a run to decide when to stop and to summarise it.
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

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
  // The last finished race: what the summary shows of the signal's data, and the player's
  // laps, failures and time then.
  struct Completion {
    std::optional<int> levelNumber;  // = none: the current level
    int playerPlace = 0;
    std::vector<std::string> leaders;
    int laps = 0;
    int failures = 0;
    double raceTime = -1.0;
  };
  std::optional<Completion> lastCompletion_;
  int currentLevel_ = 0;
  int playerLaps_ = 0;
  int playerFailures_ = 0;
  double raceStart_ = -1.0;
  double raceTime_ = -1.0;
};

}  // namespace Racer
