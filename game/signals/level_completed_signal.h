#pragma once
// LevelCompletedSignal: the player has finished the race, with the standings.

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>
#include <vector>

namespace TessarinFramework::Game::Signals {

// The player's car has finished the race.
class LevelCompletedSignal {
 public:
  // All properties at their zero values.
  LevelCompletedSignal() = default;
  // Sets every property, in the order they are listed below.
  LevelCompletedSignal(bool isPlayerWin, int32_t playerPlace, std::vector<std::string> leadersList, int32_t levelNumber)
      : isPlayerWin_(isPlayerWin),
        playerPlace_(playerPlace),
        leadersList_(std::move(leadersList)),
        levelNumber_(levelNumber) {}

  // The player's car finished.
  bool IsPlayerWin() const { return isPlayerWin_; }
  void SetIsPlayerWin(bool value) { isPlayerWin_ = value; }
  // The player's finishing place, from 1.
  int32_t PlayerPlace() const { return playerPlace_; }
  void SetPlayerPlace(int32_t value) { playerPlace_ = value; }
  // Car names in finishing order.
  const std::vector<std::string>& LeadersList() const { return leadersList_; }
  void SetLeadersList(std::vector<std::string> value) { leadersList_ = std::move(value); }
  // The level just completed.
  int32_t LevelNumber() const { return levelNumber_; }
  void SetLevelNumber(int32_t value) { levelNumber_ = value; }

 private:
  bool isPlayerWin_ = false;
  int32_t playerPlace_ = 0;
  std::vector<std::string> leadersList_;
  int32_t levelNumber_ = 0;
};

// Trace form {"IsPlayerWin": b, "PlayerPlace": n, "LeadersList": [names], "LevelNumber": n};
// declared beside the signal so the bus always finds it (see signal_trace_data.h).
nlohmann::json TraceData(const LevelCompletedSignal& signal);

}  // namespace TessarinFramework::Game::Signals
