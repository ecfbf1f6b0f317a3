// content_mutator: the whole game against damaged content. Each mutant is a copy of the content
// folder in which one JSON file was changed by its structure (a value of the wrong type, a key
// or element taken out, a huge, tiny, negative or non-finite number, a list emptied or its
// elements repeated, an odd string), then played headless from the start of a race level with
// the hold bot (the finger always down: the car fails turns, is put back and laps) for long
// enough to drive a lap and more (150 s of game time by default, a fraction of a second of
// wall time). Every run must end with exit 0 or with exit 3 and a line naming the changed
// file, the place and what was expected, within the wall-time limit and without a sanitizer
// report. Each run's trace tells whether it reached the race and whether the player's car
// drove a lap; the summary counts both.
//
//   content_mutator --racer PATH [--content DIR] [--mutants N] [--seed S] [--seconds T]
//                   [--timeout S] [--work DIR]
//
// Prints one line per faulty mutant (kept in WORK/failed-<n>/ with its log) and a summary;
// exits 1 when any mutant was faulty, 2 on a bad command line.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

struct Options {
  fs::path racer;
  fs::path content = RACER_CONTENT_DIR;
  int mutants = 100;
  unsigned long long seed = 1;
  double seconds = 150.0;
  double timeout = 60.0;
  fs::path work = fs::temp_directory_path() / "content-mutants";
};

std::optional<Options> ParseArgs(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    const std::string value = argv[i + 1];
    try {
      if (key == "--racer") {
        options.racer = value;
      } else if (key == "--content") {
        options.content = value;
      } else if (key == "--mutants") {
        options.mutants = std::stoi(value);
      } else if (key == "--seed") {
        options.seed = std::stoull(value);
      } else if (key == "--seconds") {
        options.seconds = std::stod(value);
      } else if (key == "--timeout") {
        options.timeout = std::stod(value);
      } else if (key == "--work") {
        options.work = value;
      } else {
        return std::nullopt;
      }
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  if (argc % 2 == 0 || options.racer.empty()) return std::nullopt;
  return options;
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Stands for a number JSON text can hold but a double cannot; written out as 1e999.
const std::string kHugeMarker = "@@content-mutator-overflow@@";

class Mutator {
 public:
  explicit Mutator(unsigned long long seed) : random_(seed) {}

  // Changes one place of document; returns what was done, e.g. "/cars/1/lane: negative".
  std::string Mutate(Json& document) {
    std::vector<Json::json_pointer> places;
    Collect(document, Json::json_pointer(), places);
    const Json::json_pointer place = places[Pick(places.size())];
    Json& node = document[place];
    const std::string where = place.to_string().empty() ? "/" : place.to_string();
    switch (Pick(9)) {
      case 0: {
        const Json others[] = {"text", true, nullptr, Json::array(), Json::object(), 7, 0.5};
        node = others[Pick(std::size(others))];
        return where + ": wrong type " + node.dump();
      }
      case 1:
        if (place.empty()) break;
        {
          Json& parent = document[place.parent_pointer()];
          if (parent.is_object()) {
            parent.erase(place.back());
          } else {
            parent.erase(parent.begin() + static_cast<long>(std::stoul(place.back())));
          }
        }
        return where + ": taken out";
      case 2: {
        const Json huge[] = {1e308, 3.4e38, 2147483648.0, 4294967296LL, 9223372036854775807LL, 1e19};
        node = huge[Pick(std::size(huge))];
        return where + ": huge " + node.dump();
      }
      case 3: {
        const Json tiny[] = {0, 0.0, -0.0, 1e-300, 5e-324, 1e-7};
        node = tiny[Pick(std::size(tiny))];
        return where + ": tiny " + node.dump();
      }
      case 4:
        if (node.is_number()) {
          node = -node.get<double>();
        } else {
          node = -1;
        }
        return where + ": negative " + node.dump();
      case 5:
        node = Pick(2) ? kHugeMarker : "-" + kHugeMarker;
        return where + ": not finite";
      case 6:
        node = node.is_object() ? Json::object() : Json::array();
        return where + ": emptied";
      case 7:
        if (node.is_array() && !node.empty()) {
          const Json element = node[Pick(node.size())];
          const size_t copies = Pick(2) ? 1 + Pick(4) : 200 + Pick(2000);
          for (size_t i = 0; i < copies; ++i) node.push_back(element);
          return where + ": an element repeated " + std::to_string(copies) + " times";
        }
        node = Json::array({node, node});
        return where + ": repeated in a list";
      default: {
        const std::string odd[] = {"",
                                   " ",
                                   std::string(20000, 'x'),
                                   "№ü漢字",
                                   std::string("nul\0inside", 10),
                                   "../../../etc/passwd",
                                   "%s%n%x",
                                   "Level1Scene",
                                   "\xff\xfe"};
        node = odd[Pick(std::size(odd))];
        return where + ": odd string";
      }
    }
    node = nullptr;
    return where + ": null";
  }

  size_t Pick(size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(random_); }

 private:
  static void Collect(const Json& node, const Json::json_pointer& at, std::vector<Json::json_pointer>& out) {
    out.push_back(at);
    if (node.is_object()) {
      for (auto it = node.begin(); it != node.end(); ++it) Collect(it.value(), at / it.key(), out);
    } else if (node.is_array()) {
      for (size_t i = 0; i < node.size(); ++i) Collect(node[i], at / i, out);
    }
  }

  std::mt19937_64 random_;
};

struct RunResult {
  bool finished = false;  // false: killed at the time limit
  int exitCode = -1;      // -1 when ended by a signal
  int signal = 0;
  double seconds = 0.0;
};

RunResult Run(const std::vector<std::string>& args, const fs::path& logFile, double timeout) {
  std::vector<char*> argv;
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  RunResult result;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return result;
  int status = 0;
  for (;;) {
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      result.finished = true;
      break;
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (result.seconds > timeout) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return result;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

// Why the run was faulty, or empty when it ended as it must.
std::string Fault(const RunResult& run, const std::string& log, const fs::path& copy) {
  if (!run.finished) return "still running at the time limit";
  for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
    if (log.find(report) != std::string::npos) return std::string("sanitizer report (") + report + ")";
  if (run.exitCode != 0 && run.exitCode != 3) {
    return run.signal ? "ended by signal " + std::to_string(run.signal) : "exit " + std::to_string(run.exitCode);
  }
  if (run.exitCode == 3) {
    // One line "<file>: <place>: <what>" naming a file of the copy: the changed one, or the one
    // that refers to what the change took away (a level naming a car record no longer there).
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
      const size_t at = line.find(copy.string() + "/");
      const size_t json = line.find(".json: ", at);
      if (at != std::string::npos && json != std::string::npos && line.size() > json + 8) return {};
    }
    return "exit 3 without a line naming a content file, the place and what was expected";
  }
  return {};
}

// How far a run got, from its trace: the race's start, and a lap of the player's car (its
// first crossing of the line begins lap 1, the next one ends it).
struct RaceReached {
  bool started = false;
  bool lapped = false;
};

RaceReached ReadRace(const fs::path& trace) {
  RaceReached reached;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    if (line.find("\"signal\"") == std::string::npos) continue;
    const Json record = Json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (!record.is_object()) continue;
    const std::string signal = record.value("signal", "");
    if (signal == "RaceStartSignal") reached.started = true;
    if (signal == "CircleCompleteSignal" && record.contains("data")) {
      const Json& data = record["data"];
      if (data.value("IsPlayer", false) && data.value("Number", 0) >= 2) reached.lapped = true;
    }
  }
  return reached;
}

// The levels that open on a race (the others are presentation screens that wait for a tap,
// which the hold bot never gives).
constexpr const char* kRaceLevels[] = {"3", "4", "6", "7", "8", "9"};

std::vector<fs::path> JsonFiles(const fs::path& content) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(content))
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      files.push_back(fs::relative(entry.path(), content));
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> parsed = ParseArgs(argc, argv);
  if (!parsed) {
    std::fprintf(stderr,
                 "usage: content_mutator --racer PATH [--content DIR] [--mutants N] [--seed S] [--seconds T] "
                 "[--timeout S] [--work DIR]\n");
    return 2;
  }
  const Options& options = *parsed;
  const std::vector<fs::path> files = JsonFiles(options.content);
  fs::remove_all(options.work);
  fs::create_directories(options.work);
  int exit0 = 0;
  int exit3 = 0;
  int faulty = 0;
  int raced = 0;
  int lapped = 0;
  double longest = 0.0;
  double total = 0.0;
  for (int n = 0; n < options.mutants; ++n) {
    Mutator mutator(options.seed * 1000003ULL + static_cast<unsigned long long>(n));
    const fs::path copy = options.work / "mutant";
    fs::remove_all(copy);
    fs::copy(options.content, copy, fs::copy_options::recursive);
    const fs::path& changed = files[mutator.Pick(files.size())];
    Json document = Json::parse(ReadText(options.content / changed));
    std::string what;
    for (size_t i = 0, count = 1 + mutator.Pick(3); i < count; ++i) what += (i ? ", " : "") + mutator.Mutate(document);
    std::string text = document.dump(2, ' ', false, Json::error_handler_t::ignore);
    for (const auto& [marker, number] :
         {std::pair{"\"" + kHugeMarker + "\"", "1e999"}, std::pair{"\"-" + kHugeMarker + "\"", "-1e999"}})
      for (size_t at; (at = text.find(marker)) != std::string::npos;) text.replace(at, marker.size(), number);
    std::ofstream(copy / changed, std::ios::binary | std::ios::trunc) << text;

    const fs::path data = options.work / "data";
    fs::remove_all(data);
    const std::string level = kRaceLevels[mutator.Pick(std::size(kRaceLevels))];
    const fs::path logFile = options.work / "run.log";
    const fs::path traceFile = options.work / "trace.jsonl";
    fs::remove(traceFile);
    const RunResult run =
        Run({options.racer.string(), "--headless", "--content", copy.string(), "--data-dir", data.string(), "--level",
             level, "--bot", "hold", "--seconds", std::to_string(options.seconds), "--trace", traceFile.string()},
            logFile, options.timeout);
    longest = std::max(longest, run.seconds);
    total += run.seconds;
    const RaceReached reached = ReadRace(traceFile);
    raced += reached.started;
    lapped += reached.lapped;
    const std::string log = ReadText(logFile);
    const std::string fault = Fault(run, log, copy);
    if (fault.empty()) {
      (run.exitCode == 0 ? exit0 : exit3) += 1;
      continue;
    }
    ++faulty;
    const fs::path kept = options.work / ("failed-" + std::to_string(n));
    fs::rename(copy, kept);
    fs::copy_file(logFile, kept / "run.log");
    if (fs::exists(traceFile)) fs::copy_file(traceFile, kept / "trace.jsonl");
    std::printf("mutant %d (%s, level %s; %s): %s; kept in %s\n", n, changed.string().c_str(), level.c_str(),
                what.c_str(), fault.c_str(), kept.string().c_str());
  }
  std::printf(
      "content mutants: %d run, %d exit 0, %d exit 3 naming file and place, %d faulty; %d reached the race, %d drove "
      "a lap; %.1f s in all, longest %.2f s\n",
      options.mutants, exit0, exit3, faulty, raced, lapped, total, longest);
  return faulty ? 1 : 0;
}
