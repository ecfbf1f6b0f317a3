/*
 * Runs batches of headless races and reports how each bot fares on each level. RunSim parses the
 * arguments, checks the output paths, boots into each level to find its scene, and lists one race
 * per level, bot and seed. RunSimRaces hands that list to worker threads; each race steps a
 * SimWorld of its own while RaceWatch reads the trace and ComputerWatch polls the computer cars.
 * Summarise then folds the runs into rows per level and bot, which become the table, JSON, CSV and
 * chart. The workers share the race index, the done counter and the first error, and each result
 * goes to its own slot.
 */
#include "app/sim.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>

#include "app/game_link.h"
#include "app/headless_runner.h"
#include "app/options.h"
#include "app/output_file.h"
#include "app/plain_text.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/storage/memory_stored_settings.h"
#include "game/cars/ai_control.h"
#include "game/content/human_bot_settings.h"
#include "game/services/race_service.h"

namespace Racer {

namespace {

// Every step advances game time by this fixed amount whatever the wall clock does, so the 600
// second limit is about 36000 steps.
constexpr double kSimFrameSeconds = 1.0 / 60.0;
// After the player's finish the computer cars still behind drive on this long to finish.
constexpr double kComputerFinishGrace = 90.0;
// How long a boot may take to load a level's scene when finding out what the level plays.
constexpr double kProbeSeconds = 30.0;
// The names --bot accepts and what "all" expands to. The error text in ParseSimOptions spells them
// out by hand, so change both together.
const std::vector<std::string> kAllBots = {"careful", "human", "hold"};

// "A-B", "A,B,C" or a mix ("3-4,7"), in the order given, without repeats.
template <class Int>
std::optional<std::vector<Int>> ParseList(const std::string& text, Int lowest, Int highest) {
  std::vector<Int> out;
  std::set<Int> seen;
  std::stringstream parts(text);
  std::string part;
  while (std::getline(parts, part, ',')) {
    // A part without a dash is a range of one: "7" is read as 7 to 7.
    const size_t dash = part.find('-');
    const auto from = ParseWhole<Int>(part.substr(0, dash));
    const auto to = dash == std::string::npos ? from : ParseWhole<Int>(part.substr(dash + 1));
    // The order test comes before the subtraction, which would wrap for an unsigned Int. The cap
    // is on each range, not on the whole list: 1-100001 passes, 1-100002 does not.
    if (!from || !to || *from < lowest || *to > highest || *to < *from || *to - *from > 100000) return std::nullopt;
    // The exit sits inside the body because a test of v <= *to would never fail when *to is the
    // largest uint64_t: ++v would wrap to 0.
    for (Int v = *from;; ++v) {
      // A repeat keeps its first position: "3-5,4" gives 3, 4, 5.
      if (seen.insert(v).second) out.push_back(v);
      if (v == *to) break;
    }
  }
  // getline yields no empty part after a final comma, so "1,2," would pass the loop; it is refused
  // here.
  if (out.empty() || text.empty() || text.back() == ',') return std::nullopt;
  return out;
}

// ---- One race ------------------------------------------------------------------------------

// What the trace of a sim run says, as it goes.
struct RaceWatch {
  // Both times are in seconds of the world's clock, which also runs during loading, so a race time
  // is always a difference from start.
  std::optional<double> start;
  std::optional<double> completedAt;
  std::optional<std::string> levelScene;  // the scene loaded last before LevelLoadedSignal
  std::string lastLoadedScene;
  int failures = 0;
  int place = 0;
  std::vector<std::string> leaders;

  // Called for each trace record. Scene records update lastLoadedScene before the signal test,
  // since a record without a signal leaves early.
  void Observe(const nlohmann::json& record) {
    const double time = record.value("time", 0.0);
    if (record.value("scene", "") == "loaded") lastLoadedScene = record.value("name", "");
    const std::string signal = record.value("signal", "");
    if (signal.empty()) return;
    // The first LevelLoadedSignal settles the scene; later loads change lastLoadedScene but not
    // this.
    if (signal == "LevelLoadedSignal" && !levelScene) levelScene = lastLoadedScene;
    if (signal == "RaceStartSignal" && !start) start = time;
    // Failures count just between the start and the player's finish, so the extra driving for the
    // computer cars adds none.
    if (signal == "CarFailSignal" && start && !completedAt) ++failures;
    if (signal == "LevelCompletedSignal" && !completedAt) {
      completedAt = time;
      // A record without "data" throws here, while fields missing inside it fall back to place 0
      // and no leaders.
      const nlohmann::json& data = record.at("data");
      place = data.value("PlayerPlace", 0);
      leaders = data.value("LeadersList", std::vector<std::string>{});
    }
  }
};

// A World of the sim's own: quiet, with stored settings in memory and no data folder.
struct SimWorld {
  // The listener is added before the game is installed and started, so that signals sent during
  // boot reach watch too. It captures this, and launch points at the options member, so a SimWorld
  // must stay where it was built.
  SimWorld(const SimRace& race, const std::filesystem::path& contentDir,
           const std::vector<std::pair<std::string, std::string>>& remote)
      : world(Config(race.seed)) {
    options.headless = true;
    options.seed = race.seed;
    options.level = race.level;
    options.bot = race.bot;
    options.remote = remote;
    world.AddTraceListener([this](const nlohmann::json& record) { watch.Observe(record); });
    GameLaunch launch;
    launch.contentDir = contentDir;
    launch.options = &options;
    InstallGameInto(world, launch);
    StartGameIn(world, launch);
  }

  // Static because it runs in the initialiser list to build world. Each call makes a new log and a
  // new settings store, so nothing saved in one race reaches another.
  static Engine::WorldConfig Config(uint64_t seed) {
    Engine::WorldConfig config;
    config.seed = seed;
    config.headless = true;
    auto log = std::make_shared<Engine::Log>();
    log->SetSink([](Engine::LogLevel, std::string_view, std::string_view) {});
    config.log = log;
    config.storedSettings = std::make_shared<Engine::MemoryStoredSettings>();
    return config;
  }

  double Now() const { return world.GetTime().TimeSinceStart(); }
  void Step() { world.Step(static_cast<float>(kSimFrameSeconds)); }

  // The order of these members matters: world comes last, so options and watch exist before it and
  // outlive it, as the listener and the launch refer to them.
  RacerOptions options;
  RaceWatch watch;
  Engine::World world;
};

// The computer cars of the race under way, failing and finishing.
struct ComputerWatch {
  // Whether each car was failed at the previous look. The addresses serve as identities within one
  // world and mean nothing outside it.
  std::map<const void*, bool> failed;
  std::map<const void*, std::pair<std::string, double>> finished;
  int failures = 0;

  // Returns how many computer cars are still racing.
  size_t Observe(Engine::World& world, double raceTime) {
    using TessarinFramework::Game::Services::RaceService;
    const RaceService* race = world.FindFirstActive<RaceService>();
    // Without a race service the answer is "one still racing", so the caller does not take it that
    // all cars have finished.
    if (!race) return 1;
    size_t racing = 0;
    for (const TessarinFramework::Game::AIControl* car : race->CarsEnemies()) {
      if (!car) continue;
      // A car seen for the first time starts as false. A failure counts on the change from false
      // to true, so a car that stays failed for 50 steps adds one.
      bool& wasFailed = failed[car];
      if (car->IsFailed() && !wasFailed) ++failures;
      wasFailed = car->IsFailed();
      // A car has finished once its circle number passes the total: with 3 circles, on reaching 4.
      // The first look that sees this fixes the time, so it is exact to one step.
      if (!finished.count(car) && car->CurrentCircleNumber() > car->Circles())
        finished[car] = {car->GetGameObject().Name(), raceTime};
      if (!finished.count(car)) ++racing;
    }
    return racing;
  }
};

}  // namespace

SimRun RunSimRace(const SimRace& race, const std::filesystem::path& contentDir,
                  const std::vector<std::pair<std::string, std::string>>& remote) {
  SimRun run;
  run.race = race;
  SimWorld sim(race, contentDir, remote);
  ComputerWatch computers;
  // The limit runs from the world's start, loading included, not from the start signal.
  while (sim.Now() < kSimRaceTimeLimit && !sim.watch.completedAt) {
    sim.Step();
    if (sim.watch.start) computers.Observe(sim.world, sim.Now() - *sim.watch.start);
  }
  // A race out of time returns the defaults, with place 0 and race time 0, even if failures were
  // counted on the way.
  if (!sim.watch.completedAt) return run;
  const double finish = *sim.watch.completedAt;
  // Observe both records the cars and says whether to go on. It looks again at the state after the
  // last step, which is harmless because finishes and failures already noted are not counted
  // twice.
  while (sim.Now() < finish + kComputerFinishGrace && computers.Observe(sim.world, sim.Now() - *sim.watch.start) > 0)
    sim.Step();
  run.completed = true;
  run.place = sim.watch.place;
  run.failures = sim.watch.failures;
  run.computerFailures = computers.failures;
  run.raceTime = finish - sim.watch.start.value_or(finish);
  run.leaders = sim.watch.leaders;
  // From here cars are known by name, since addresses differ between runs. Summarise relies on the
  // names to match a car across seeds, so they must differ within a race.
  for (const auto& [car, finishOf] : computers.finished) run.computerFinishes[finishOf.first] = finishOf.second;
  return run;
}

namespace {

// The scene a level plays, found by booting into it; nullopt when none loads in time.
std::optional<std::string> SceneOfLevel(int level, const std::filesystem::path& contentDir) {
  // The scene is left empty because it is what is being sought. The fixed seed, the bot "none" and
  // the empty remote list make the answer depend on level and content alone.
  SimWorld sim({level, "", 1, "none"}, contentDir, {});
  while (sim.Now() < kProbeSeconds && !sim.watch.levelScene) sim.Step();
  return sim.watch.levelScene;
}

int OrderLength(const std::filesystem::path& contentDir) {
  std::ifstream in(contentDir / "settings" / "GameSettings.json");
  // With exceptions off, a missing file or broken JSON gives a discarded value and so a length of
  // 0, which RunSim raises to 1.
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded()) return 0;
  const nlohmann::json* order = &doc;
  // Steps down one key at a time, checking that each value is an object first, since at() throws
  // on other types.
  for (const char* key : {"genericSettings", "TODO_OrderScenes"}) {
    if (!order->is_object() || !order->contains(key)) return 0;
    order = &order->at(key);
  }
  return order->is_array() ? static_cast<int>(order->size()) : 0;
}

// Keeps trailing zeros: Fixed(80, 3) is "80.000", where a rounded JSON number reads 80.0.
std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Rounds for the files, so they read the same on every machine.
double Round(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::round(value * scale) / scale;
}

}  // namespace

std::vector<SimRun> RunSimRaces(const std::vector<SimRace>& races, const SimOptions& options,
                                const std::filesystem::path& contentDir, bool progress) {
  // Sized before any thread starts, so the vector never reallocates and each worker can write its
  // own slot without a lock.
  std::vector<SimRun> runs(races.size());
  std::atomic<size_t> next{0}, done{0};
  std::mutex errorLock;
  std::exception_ptr firstError;  // rethrown as it was thrown: a content error stays one
  auto worker = [&] {
    // next++ gives each index to one worker. Every worker also takes one index past the end before
    // it stops: 3 races on 2 threads leave next at 5.
    for (size_t i = next++; i < races.size(); i = next++) {
      try {
        runs[i] = RunSimRace(races[i], contentDir, options.remote);
      } catch (const std::exception&) {
        // The lock guards firstError alone. The error kept is the first to get here, which need
        // not be from the earliest race in the list.
        std::lock_guard lock(errorLock);
        if (!firstError) firstError = std::current_exception();
        runs[i].race = races[i];
      }
      // Failed races count as done too; otherwise the progress loop below would never end.
      ++done;
    }
  };
  // No more threads than races. The inner max keeps the upper bound at 1 or more for an empty
  // list, as std::clamp needs bounds in order.
  const int jobs = std::clamp(options.jobs, 1, std::max(1, static_cast<int>(races.size())));
  std::vector<std::thread> threads;
  for (int j = 0; j < jobs; ++j) threads.emplace_back(worker);
  while (progress && done < races.size()) {
    // Read once so that the bar and the number agree: 25 of 100 races fill 10 of the 40 places.
    const size_t n = done;
    const int width = 40, filled = static_cast<int>(width * n / races.size());
    std::fprintf(stderr, "\r[%s%s] %zu/%zu races", std::string(size_t(filled), '#').c_str(),
                 std::string(size_t(width - filled), '.').c_str(), n, races.size());
    std::fflush(stderr);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  for (std::thread& t : threads) t.join();
  if (progress) std::fprintf(stderr, "\r%*s\r", 70, "");
  // Only after the joins, because destroying a thread that is still joinable ends the process. One
  // failed race thus discards all results, but after the others have run.
  if (firstError) std::rethrow_exception(firstError);
  return runs;
}

int UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // Counts the cores in the process's affinity mask. If that call fails, hardware_concurrency
  // stands in; it may return 0, hence the lower bound of 1.
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

std::variant<SimOptions, std::string> ParseSimOptions(const std::vector<std::string>& args) {
  SimOptions o;
  // These defaults are replaced whole, not added to, when the option is given.
  for (uint64_t s = 1; s <= 100; ++s) o.seeds.push_back(s);
  o.bots = {"human"};
  o.jobs = UsableCores();
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Every option takes a value, so an argument in last place has none: "--jobs" needs a value,
    // "abc" is unknown.
    if (i + 1 >= args.size())
      return "sim: " + arg + (arg.rfind("--", 0) == 0 ? " needs a value" : ": unknown argument");
    const std::string& v = args[++i];
    if (arg == "--levels") {
      o.levels = ParseList<int>(v, 1, kMaxLevelNumber);
      if (!o.levels)
        return "sim: --levels: '" + v + "' is not a list of level numbers (1 to 1000000: A-B, A,B,C or a mix)";
    } else if (arg == "--seeds") {
      auto seeds = ParseList<uint64_t>(v, 0, std::numeric_limits<uint64_t>::max());
      if (!seeds) return "sim: --seeds: '" + v + "' is not a list of seeds (A-B, A,B,C or a mix)";
      o.seeds = *seeds;
    } else if (arg == "--bot") {
      if (v == "all")
        o.bots = kAllBots;
      else if (std::find(kAllBots.begin(), kAllBots.end(), v) != kAllBots.end())
        o.bots = {v};
      else
        return "sim: --bot: '" + v + "' is not one of careful, human, hold, all";
    } else if (arg == "--jobs") {
      auto n = ParseWhole<int>(v);
      if (!n || *n < 1 || *n > 1024) return "sim: --jobs: '" + v + "' is not a number of threads (1 to 1024)";
      o.jobs = *n;
    } else if (arg == "--json" || arg == "--csv" || arg == "--svg") {
      // The nested conditional picks the member to assign, so the three options share one branch.
      if (v.empty()) return "sim: " + arg + ": the file path is empty";
      (arg == "--json" ? o.json : arg == "--csv" ? o.csv : o.svg) = v;
    } else if (arg == "--remote") {
      // Splits at the first '=', so "a=b=c" is key a with value b=c, and "a=" is an empty value.
      // Repeated --remote options add up, while for the others the last one wins.
      const size_t eq = v.find('=');
      if (eq == std::string::npos || eq == 0) return "sim: --remote: '" + v + "' is not KEY=VALUE";
      o.remote.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    } else if (arg == "--content") {
      if (v.empty()) return std::string("sim: --content: the folder is empty");
      o.contentDir = v;
    } else {
      return "sim: unknown option '" + arg + "' (see racer --help)";
    }
  }
  return o;
}

std::vector<SimLevelSummary> Summarise(const std::vector<SimRun>& runs) {
  std::vector<SimLevelSummary> out;
  std::map<std::pair<int, std::string>, size_t> indexOf;
  std::vector<std::map<std::string, std::vector<double>>> finishes;  // per summary, per car
  std::vector<std::vector<double>> raceTimes;                        // per summary
  for (const SimRun& run : runs) {
    // out.size() is the index a new row is about to get; for a known pair emplace ignores it and
    // returns the old one. out, finishes and raceTimes must grow together, as one index serves all
    // three.
    auto [it, added] = indexOf.emplace(std::make_pair(run.race.level, run.race.bot), out.size());
    if (added) {
      out.push_back({});
      out.back().level = run.race.level;
      out.back().scene = run.race.scene;
      out.back().bot = run.race.bot;
      finishes.emplace_back();
      raceTimes.emplace_back();
    }
    SimLevelSummary& s = out[it->second];
    ++s.races;
    // Such a race still counts in races, and so lowers the win rate, but stays out of the means.
    // With 10 races, 4 wins and 2 not completed, the win rate is 0.4 and the means divide by 8.
    if (!run.completed) {
      ++s.notCompleted;
      continue;
    }
    if (run.place == 1) ++s.wins;
    if (run.place >= 1 && run.place <= 3) ++s.places[run.place - 1];
    // The mean and rate fields hold sums until the second loop divides them.
    s.meanFailures += run.failures;
    // One per race however many failures it had, so the result is the share of races with at least
    // one.
    s.computerFailureRate += run.computerFailures > 0 ? 1 : 0;
    s.meanRaceTime += run.raceTime;
    raceTimes[it->second].push_back(run.raceTime);
    for (const auto& [car, time] : run.computerFinishes) finishes[it->second][car].push_back(time);
  }
  for (size_t i = 0; i < out.size(); ++i) {
    SimLevelSummary& s = out[i];
    const int completed = s.races - s.notCompleted;
    s.winRate = s.races > 0 ? double(s.wins) / s.races : 0.0;
    if (completed > 0) {
      s.meanFailures /= completed;
      s.computerFailureRate /= completed;
      s.meanRaceTime /= completed;
      std::vector<double>& times = raceTimes[i];
      std::sort(times.begin(), times.end());
      const size_t middle = times.size() / 2;
      // For an even count, the mean of the middle two: 50, 52, 54, 60 gives 53. completed > 0
      // ensures that times is not empty.
      s.medianRaceTime = times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
    }
    std::optional<double> smallest;
    for (const auto& [car, times] : finishes[i]) {
      // A car gets an entry only along with its first time, so the list is never empty and both
      // iterators can be read. A single finish gives a spread of 0.
      const auto [lo, hi] = std::minmax_element(times.begin(), times.end());
      // The first car's own spread seeds the minimum. Cars finishing at 80 to 84 and 82 to 83 give
      // 4, then 1.
      smallest = std::min(smallest.value_or(*hi - *lo), *hi - *lo);
    }
    s.computerFinishSpread = smallest.value_or(0.0);
  }
  return out;
}

std::string SimJson(const std::vector<SimRun>& runs, const std::vector<SimLevelSummary>& levels) {
  // ordered_json keeps the keys in the order they are added, where plain json would sort them.
  nlohmann::ordered_json doc;
  doc["runs"] = nlohmann::ordered_json::array();
  for (const SimRun& r : runs) {
    nlohmann::ordered_json row;
    row["level"] = r.race.level;
    row["scene"] = r.race.scene;
    row["seed"] = r.race.seed;
    row["bot"] = r.race.bot;
    row["completed"] = r.completed;
    row["place"] = r.place;
    row["failures"] = r.failures;
    row["computerFailures"] = r.computerFailures;
    row["raceTime"] = Round(r.raceTime, 3);
    row["leaders"] = r.leaders;
    // Made an object at once, so a run without computer finishes writes {} and not null.
    nlohmann::ordered_json finishes = nlohmann::ordered_json::object();
    for (const auto& [car, time] : r.computerFinishes) finishes[car] = Round(time, 3);
    row["computerFinishes"] = finishes;
    doc["runs"].push_back(row);
  }
  doc["levels"] = nlohmann::ordered_json::array();
  for (const SimLevelSummary& s : levels) {
    nlohmann::ordered_json row;
    row["level"] = s.level;
    row["scene"] = s.scene;
    row["bot"] = s.bot;
    row["races"] = s.races;
    row["wins"] = s.wins;
    row["winRate"] = Round(s.winRate, 4);
    row["places"] = {s.places[0], s.places[1], s.places[2]};
    row["notCompleted"] = s.notCompleted;
    row["meanFailures"] = Round(s.meanFailures, 4);
    row["computerFailureRate"] = Round(s.computerFailureRate, 4);
    row["meanRaceTime"] = Round(s.meanRaceTime, 3);
    row["medianRaceTime"] = Round(s.medianRaceTime, 3);
    row["computerFinishSpread"] = Round(s.computerFinishSpread, 3);
    doc["levels"].push_back(row);
  }
  return doc.dump(1) + "\n";
}

std::string SimCsv(const std::vector<SimRun>& runs) {
  std::string out = "level,scene,seed,bot,completed,place,failures,computerFailures,raceTime,leaders\n";
  for (const SimRun& r : runs) {
    std::string leaders;
    // The names share one quoted field with semicolons between them, so the number of columns does
    // not depend on the number of cars.
    for (const std::string& name : r.leaders) leaders += (leaders.empty() ? "" : ";") + name;
    out += std::to_string(r.race.level) + "," + r.race.scene + "," + std::to_string(r.race.seed) + "," + r.race.bot +
           "," + (r.completed ? "1" : "0") + "," + std::to_string(r.place) + "," + std::to_string(r.failures) + "," +
           std::to_string(r.computerFailures) + "," + Fixed(r.raceTime, 3) + ",\"" + leaders + "\"\n";
  }
  return out;
}

std::string SimTable(const std::vector<SimLevelSummary>& levels) {
  std::string out =
      "level scene          bot      races  wins  win%   1st  2nd  3rd  fails/race  cpu-fail%  race s  cpu spread s\n";
  for (const SimLevelSummary& s : levels) {
    char line[256];
    // The temporary string behind the last c_str() lives until this call ends, so the pointer is
    // good while snprintf reads it.
    std::snprintf(line, sizeof line, "%5d %-14s %-8s %5d %5d %5.1f %5d %4d %4d %11.2f %10.1f %7.1f %13.2f%s\n", s.level,
                  s.scene.c_str(), s.bot.c_str(), s.races, s.wins, 100.0 * s.winRate, s.places[0], s.places[1],
                  s.places[2], s.meanFailures, 100.0 * s.computerFailureRate, s.meanRaceTime, s.computerFinishSpread,
                  s.notCompleted ? ("  (" + std::to_string(s.notCompleted) + " not completed)").c_str() : "");
    out += line;
  }
  return out;
}

std::string SimSvg(const std::vector<SimLevelSummary>& levels) {
  std::vector<int> levelNumbers;
  std::vector<std::string> bots;
  for (const SimLevelSummary& s : levels) {
    // Levels are sorted afterwards, while bots keep the order in which they first appear, which
    // sets their colour and legend line.
    if (std::find(levelNumbers.begin(), levelNumbers.end(), s.level) == levelNumbers.end())
      levelNumbers.push_back(s.level);
    if (std::find(bots.begin(), bots.end(), s.bot) == bots.end()) bots.push_back(s.bot);
  }
  std::sort(levelNumbers.begin(), levelNumbers.end());
  const int width = 640, height = 400, left = 60, right = 120, top = 40, bottom = 50;
  const int plotW = width - left - right, plotH = height - top - bottom;
  // Levels are spaced evenly by position, not by number: three of them sit at 60, 290 and 520. A
  // single level goes to the middle, which also avoids dividing by zero.
  auto x = [&](size_t i) {
    return left + (levelNumbers.size() <= 1 ? plotW / 2 : int(i * plotW / (levelNumbers.size() - 1)));
  };
  // SVG's y grows downwards, so a rate of 1 is at 40, the top, and 0 at 350; 0.75 lands on 117.
  auto y = [&](double rate) { return top + int((1.0 - rate) * plotH); };
  const char* colours[] = {"#2b8a3e", "#1971c2", "#e8590c", "#862e9c"};
  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
      << "\" font-family=\"sans-serif\" font-size=\"12\">\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
      << "<text x=\"" << left << "\" y=\"24\" font-size=\"15\">Win rate by level</text>\n";
  for (int pct = 0; pct <= 100; pct += 25) {
    svg << "<line x1=\"" << left << "\" x2=\"" << left + plotW << "\" y1=\"" << y(pct / 100.0) << "\" y2=\""
        << y(pct / 100.0) << "\" stroke=\"#ddd\"/>\n"
        << "<text x=\"" << left - 8 << "\" y=\"" << y(pct / 100.0) + 4 << "\" text-anchor=\"end\">" << pct
        << "%</text>\n";
  }
  for (size_t i = 0; i < levelNumbers.size(); ++i)
    svg << "<text x=\"" << x(i) << "\" y=\"" << top + plotH + 20 << "\" text-anchor=\"middle\">" << levelNumbers[i]
        << "</text>\n";
  svg << "<text x=\"" << left + plotW / 2 << "\" y=\"" << height - 10 << "\" text-anchor=\"middle\">level</text>\n";
  for (size_t b = 0; b < bots.size(); ++b) {
    const char* colour = colours[b % 4];
    std::string points;
    // Goes through the sorted levels on the outside because the polyline joins its points in the
    // order given. A level without a row for this bot adds no point.
    for (size_t i = 0; i < levelNumbers.size(); ++i)
      for (const SimLevelSummary& s : levels)
        if (s.level == levelNumbers[i] && s.bot == bots[b]) {
          points += std::to_string(x(i)) + "," + std::to_string(y(s.winRate)) + " ";
          // The circles also make a single level visible, as a polyline of one point draws
          // nothing.
          svg << "<circle cx=\"" << x(i) << "\" cy=\"" << y(s.winRate) << "\" r=\"3.5\" fill=\"" << colour << "\"/>\n";
        }
    svg << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"2\" points=\"" << points << "\"/>\n"
        << "<text x=\"" << left + plotW + 12 << "\" y=\"" << top + 16 + 18 * int(b) << "\" fill=\"" << colour << "\">"
        << bots[b] << " bot</text>\n";
  }
  svg << "</svg>\n";
  return svg.str();
}

int RunSim(const std::vector<std::string>& args) {
  auto parsed = ParseSimOptions(args);
  if (auto* error = std::get_if<std::string>(&parsed)) {
    std::fprintf(stderr, "racer: %s\n", error->c_str());
    return 2;
  }
  const SimOptions options = std::get<SimOptions>(parsed);
  const std::filesystem::path contentDir =
      options.contentDir ? std::filesystem::path(*options.contentDir) : std::filesystem::path(RACER_CONTENT_DIR);
  // The order must match texts below, since the index pairs each path with its content.
  const std::vector<std::pair<const char*, std::optional<std::string>>> outputs = {
      {"--json", options.json}, {"--csv", options.csv}, {"--svg", options.svg}};
  // Checked before any race runs, so that a bad path does not cost a whole simulation.
  for (const auto& [option, path] : outputs)
    if (auto error = path ? CheckOutputPath(*path, OutputWrite::Replaced) : std::nullopt) {
      std::fprintf(stderr, "racer: sim: %s: %s\n", option, error->c_str());
      return kExitUsage;
    }
  try {
    // The human bot's numbers are read by every race; a bad file is said once, before any.
    if (std::find(options.bots.begin(), options.bots.end(), "human") != options.bots.end())
      TessarinFramework::Game::Settings::Game::ReadHumanBotSettings((contentDir / kHumanBotSettingsFile).string());
    std::vector<int> levels;
    if (options.levels) {
      levels = *options.levels;
    } else {
      // Without a readable level order, level 1 alone is tried.
      for (int l = 1; l <= std::max(1, OrderLength(contentDir)); ++l) levels.push_back(l);
    }
    std::vector<SimRace> races;
    std::vector<std::string> skipped;
    for (int level : levels) {
      const std::optional<std::string> scene = SceneOfLevel(level, contentDir);
      // A level counts as a race when its scene has a file of that name in levels. One whose scene
      // never loaded is skipped too, and listed by its number alone.
      if (!scene || !std::filesystem::exists(contentDir / "levels" / (*scene + ".json"))) {
        skipped.push_back(std::to_string(level) + (scene ? " (" + *scene + ")" : ""));
        continue;
      }
      // This nesting fixes the order of the runs and of the summary rows: level, then bot, then
      // seed. 2 levels, 3 bots and 100 seeds make 600 races.
      for (const std::string& bot : options.bots)
        for (uint64_t seed : options.seeds) races.push_back({level, *scene, seed, bot});
    }
    if (!skipped.empty()) {
      std::string list;
      for (const std::string& s : skipped) list += (list.empty() ? "" : ", ") + s;
      std::fprintf(stderr, "racer: sim: levels that are not races are skipped: %s\n", list.c_str());
    }
    if (races.empty()) {
      std::fprintf(stderr, "racer: sim: no race among the levels asked for\n");
      return 2;
    }
    const std::vector<SimRun> runs = RunSimRaces(races, options, contentDir, ::isatty(STDOUT_FILENO) != 0);
    const std::vector<SimLevelSummary> summary = Summarise(runs);
    std::printf("%s", SimTable(summary).c_str());
    const std::string texts[] = {SimJson(runs, summary), SimCsv(runs), SimSvg(summary)};
    int code = kExitOk;
    // A failed write does not stop the remaining files; the exit code remembers it.
    for (size_t i = 0; i < outputs.size(); ++i)
      if (auto error = outputs[i].second ? WriteWholeFile(*outputs[i].second, texts[i]) : std::nullopt) {
        std::fprintf(stderr, "racer: sim: %s: %s\n", outputs[i].first, error->c_str());
        code = kExitOutputFailed;
      }
    // printf may just fill a buffer, so an error such as a full disk can first show at the flush;
    // ferror catches one from an earlier write.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      std::fprintf(stderr, "racer: sim: standard output: writing failed (the table)\n");
      code = kExitOutputFailed;
    }
    return code;
  } catch (const std::exception& e) {
    // A content error reads as it does when racer itself starts on that content.
    if (IsContentError(e)) {
      std::fprintf(stderr, "racer: %s\n", e.what());
      return kExitContent;
    }
    std::fprintf(stderr, "racer: sim: %s\n", e.what());
    return 1;
  }
}

}  // namespace Racer
