#pragma once
// `racer sim`: many headless races on a pool of threads, one World each, and how a player of a
// given skill (a bot) fares on every level. Results depend only on level, seed, bot and content:
// each race has its own World, random source, in-memory store and log, and the results are
// gathered in the order of the race list whatever thread ran them.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Racer {

struct SimOptions {
  std::optional<std::vector<int>> levels;  // = every race of the level order's first loop
  std::vector<uint64_t> seeds;             // = 1-100
  std::vector<std::string> bots;           // = human
  int jobs = 0;                            // = the number of cores
  std::optional<std::string> json, csv, svg;
  std::vector<std::pair<std::string, std::string>> remote;
  std::optional<std::string> contentDir;  // = the build's own content
};

// The cores this process may run on (taskset and containers narrow them): the default --jobs.
int UsableCores();

// Parses the arguments after "sim"; a one-line message on error.
std::variant<SimOptions, std::string> ParseSimOptions(const std::vector<std::string>& args);

// One race to run.
struct SimRace {
  int level = 1;
  std::string scene;
  uint64_t seed = 1;
  std::string bot;
};

// What came of it.
struct SimRun {
  SimRace race;
  bool completed = false;                          // LevelCompletedSignal within the time limit
  int place = 0;                                   // the player's, 1 to 3; 0 when not completed
  int failures = 0;                                // the player's failed turns
  int computerFailures = 0;                        // failed turns of the computer cars
  double raceTime = 0.0;                           // from the start signal to the player's finish, game seconds
  std::vector<std::string> leaders;                // finishing order
  std::map<std::string, double> computerFinishes;  // race time at which each computer car finished, by name
};

// Seconds of game time a race may take from the level's load before it counts as not completed.
inline constexpr double kSimRaceTimeLimit = 600.0;

// Runs one race headless on a World of its own.
SimRun RunSimRace(const SimRace& race, const std::filesystem::path& contentDir,
                  const std::vector<std::pair<std::string, std::string>>& remote);

// Runs every race on options.jobs threads; the results in the order of races. A progress bar
// goes to standard error when asked.
std::vector<SimRun> RunSimRaces(const std::vector<SimRace>& races, const SimOptions& options,
                                const std::filesystem::path& contentDir, bool progress);

// Per level and bot.
struct SimLevelSummary {
  int level = 0;
  std::string scene, bot;
  int races = 0, wins = 0, notCompleted = 0;
  int places[3] = {0, 0, 0};
  double winRate = 0, meanFailures = 0, computerFailureRate = 0, meanRaceTime = 0;
  double medianRaceTime = 0;  // of the completed races
  // The smallest, over the computer cars, of the spread (max - min) of that car's finish time
  // across the seeds: how much every computer car's race can turn out differently.
  double computerFinishSpread = 0;
};

std::vector<SimLevelSummary> Summarise(const std::vector<SimRun>& runs);

// The files of a simulation.
std::string SimJson(const std::vector<SimRun>& runs, const std::vector<SimLevelSummary>& levels);
std::string SimCsv(const std::vector<SimRun>& runs);
std::string SimSvg(const std::vector<SimLevelSummary>& levels);
std::string SimTable(const std::vector<SimLevelSummary>& levels);

// `racer sim ARGS`: returns the exit code.
int RunSim(const std::vector<std::string>& args);

}  // namespace Racer
