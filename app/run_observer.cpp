/*
 * Turns a stream of trace records into counts per signal and the facts of the latest finished
 * race, then prints them as one line. Observe needs the records in the order they happened: a
 * level load resets the laps, failures and times that later signals fill in and a completion
 * copies. Until a race has finished, the summary falls back to frames and game time.
 */
#include "app/run_observer.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace Racer {

void RunObserver::Observe(const nlohmann::json& record) {
  if (!record.contains("signal") || !record["signal"].is_string()) return;
  const std::string name = record["signal"].get<std::string>();
  ++counts_[name];
  const nlohmann::json data = record.value("data", nlohmann::json::object());
  const double time = record.value("time", 0.0);
  if (name == "LevelLoadingSignal") {
    currentLevel_ = data.value("LevelNumber", 0);
    // These belong to one level load. lastCompletion_ is left alone, so the summary still
    // describes the last finished race while the next one runs.
    playerLaps_ = playerFailures_ = 0;
    raceStart_ = raceTime_ = -1.0;
  } else if (name == "RaceStartSignal") {
    raceStart_ = time;
  } else if (name == "CircleCompleteSignal" && data.value("IsPlayer", false)) {
    playerLaps_ = data.value("Number", playerLaps_);
  } else if (name == "CarFailSignal") {
    ++playerFailures_;
  } else if (name == "LevelCompletedSignal") {
    // With no start signal since the load, raceTime_ stays -1 and the summary prints 0.00. A start
    // at 3.0 and a completion at 63.5 give 60.5.
    if (raceStart_ >= 0) raceTime_ = time - raceStart_;
    Completion done{{}, data.value("PlayerPlace", 0), {}, playerLaps_, playerFailures_, raceTime_};
    if (data.contains("LevelNumber")) done.levelNumber = data["LevelNumber"].get<int>();
    for (const auto& name : data.value("LeadersList", nlohmann::json::array()))
      done.leaders.push_back(name.is_string() ? name.get<std::string>() : name.dump());
    lastCompletion_ = std::move(done);
  }
}

int RunObserver::Count(const std::string& signal) const {
  // find, unlike operator[], adds no entry for a signal that was never seen, which also lets the
  // method be const.
  auto it = counts_.find(signal);
  return it == counts_.end() ? 0 : it->second;
}

std::string RunObserver::Summary(long long frames, double gameSeconds) const {
  char buffer[160];
  if (!lastCompletion_) {
    std::snprintf(buffer, sizeof buffer, "racer: %lld frames, %.2f s of game time%s", frames, gameSeconds,
                  currentLevel_ ? (", level " + std::to_string(currentLevel_)).c_str() : "");
    return buffer;
  }
  const Completion& c = *lastCompletion_;
  std::string leaders;
  for (const std::string& name : c.leaders) {
    if (!leaders.empty()) leaders += ", ";
    leaders += name;
  }
  std::snprintf(buffer, sizeof buffer, "level %d, place %d, leaders [", c.levelNumber.value_or(currentLevel_),
                c.playerPlace);
  std::string line = std::string("racer: ") + buffer + leaders + "]";
  // Laps: the crossing that finished the race counts one past the lap count.
  std::snprintf(buffer, sizeof buffer, ", laps %d, failures %d, race time %.2f s", c.laps > 0 ? c.laps - 1 : 0,
                c.failures, c.raceTime >= 0 ? c.raceTime : 0.0);
  return line + buffer;
}

}  // namespace Racer
