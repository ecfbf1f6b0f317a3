#include "app/track_tune.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/game_link.h"
#include "app/plain_text.h"
#include "app/sim.h"
#include "game/content/json_layout.h"
#include "game/content/level_file.h"
#include "game/content/settings_reader.h"
#include "game/content/track_generator.h"
#include "game/scenes/level_geometry.h"

namespace Racer {

namespace {

namespace Content = TessarinFramework::Game::Content;
namespace Scenes = TessarinFramework::Game::Scenes;
namespace fs = std::filesystem;

// Win rates within this many points of the target are close enough (--within narrows it).
constexpr double kTolerance = 3.0;
constexpr int kSteps = 10;
// The knobs' ranges: the computer cars' speed band as a factor of what it was, and the
// length of the arrow zones.
constexpr double kLowestPace = 0.6, kHighestPace = 1.3;
// A level already near its target is searched closer to where it is.
constexpr double kNearTarget = 25.0, kNearPace = 0.1;
constexpr double kShortestZone = 16.0, kLongestZone = 70.0;

int TuneUsage(const std::string& message) {
  std::fprintf(stderr, "racer: track: tune: %s\n", message.c_str());
  return 2;
}

bool WriteTuned(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

// One level under tuning: its file, the settings file, and a way to measure it.
class Tuning {
 public:
  Tuning(fs::path levelFile, fs::path content, int level, SimOptions options)
      : levelFile_(std::move(levelFile)), content_(std::move(content)), level_(level), options_(std::move(options)) {
    settingsFile_ = content_ / "settings" / "GameSettings.json";
    settings_ = nlohmann::ordered_json::parse(ReadWholeFile(settingsFile_).value_or("{}"));
    const Scenes::LevelFile parsed = Scenes::LevelFile::LoadFromFile(levelFile_);
    for (const Scenes::LevelCar& car : parsed.cars)
      if (car.aiId) profiles_.push_back(*car.aiId);
    for (int id : profiles_) {
      nlohmann::ordered_json* profile = Profile(id);
      if (!profile) throw std::runtime_error("profile " + std::to_string(id) + " is not in " + settingsFile_.string());
      baseBands_.push_back({(*profile)["minSpeedPercent"].get<double>(), (*profile)["maxSpeedPercent"].get<double>()});
    }
  }

  // The human win rate in percent with the current files.
  double Measure() {
    std::vector<SimRace> races;
    for (uint64_t seed : options_.seeds) races.push_back({level_, "", seed, options_.bots.front()});
    const std::vector<SimRun> runs = RunSimRaces(races, options_, content_, false);
    int wins = 0;
    for (const SimRun& run : runs) wins += run.completed && run.place == 1 ? 1 : 0;
    return 100.0 * wins / static_cast<double>(runs.size());
  }

  // The computer cars' speed bands at `pace` times what they were when tuning began.
  void SetPace(double pace) {
    for (size_t i = 0; i < profiles_.size(); ++i) {
      nlohmann::ordered_json& profile = *Profile(profiles_[i]);
      profile["minSpeedPercent"] = Round(std::min(200.0, baseBands_[i].first * pace));
      profile["maxSpeedPercent"] = Round(std::min(200.0, baseBands_[i].second * pace));
    }
    if (!WriteTuned(settingsFile_, Content::LayoutJson(settings_)))
      throw std::runtime_error(settingsFile_.string() + " cannot be written");
  }
  std::string PaceText(double pace) const {
    std::string ids;
    for (int id : profiles_) ids += (ids.empty() ? "" : ", ") + std::to_string(id);
    char text[160];
    std::snprintf(text, sizeof text, "computer profiles %s at %.3f of their speed band", ids.c_str(), pace);
    return text;
  }

  // Every arrow zone remade `length` long before its turn.
  void SetZones(double length) {
    Scenes::LevelFile level = Scenes::LevelFile::LoadFromFile(levelFile_);
    level.arrows = Content::ArrowZonesFor(level.turns, Scenes::LevelCentreLine(level).Length(), float(length));
    if (!WriteTuned(levelFile_, level.ToText())) throw std::runtime_error(levelFile_.string() + " cannot be written");
  }

  const fs::path& SettingsFile() const { return settingsFile_; }
  const fs::path& LevelFile() const { return levelFile_; }
  bool HasProfiles() const { return !profiles_.empty(); }

 private:
  // A hundredth of a percent: the win rate moves by points for a tenth of a percent of pace.
  static double Round(double v) { return std::round(v * 100.0) / 100.0; }
  nlohmann::ordered_json* Profile(int id) {
    for (nlohmann::ordered_json& p : settings_["aiSettings"]["aiDataList"])
      if (p.value("id", -1) == id) return &p;
    return nullptr;
  }

  fs::path levelFile_, content_, settingsFile_;
  int level_;
  SimOptions options_;
  nlohmann::ordered_json settings_;
  std::vector<int> profiles_;
  std::vector<std::pair<double, double>> baseBands_;
};

// The first level number of the order list that plays the scene; nullopt when none does.
std::optional<int> LevelOfScene(const fs::path& content, const std::string& scene) {
  const auto settings =
      nlohmann::json::parse(ReadWholeFile(content / "settings" / "GameSettings.json").value_or("{}"), nullptr, false);
  if (settings.is_discarded()) return std::nullopt;
  const auto order = settings.value("/genericSettings/TODO_OrderScenes"_json_pointer, nlohmann::json::array());
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i].value("NameScene", "") == scene) return static_cast<int>(i) + 1;
  return std::nullopt;
}

// Bisects one knob over [lo, hi] (the win rate falls as it grows when harderWhenHigher) until
// the rate is within `within` of the target; returns the last rate measured.
template <class Set, class Describe>
double Bisect(Tuning& tuning, double lo, double hi, bool harderWhenHigher, double target, double within, Set set,
              Describe describe, const fs::path& file, bool& reached) {
  double rate = 0;
  for (int step = 0; step < kSteps; ++step) {
    const double value = (lo + hi) / 2;
    set(value);
    rate = tuning.Measure();
    std::printf("racer: track: tune: %s -> %s: win rate %.1f %% (target %.1f)\n", describe(value).c_str(),
                file.string().c_str(), rate, target);
    std::fflush(stdout);
    if (std::abs(rate - target) <= within) {
      reached = true;
      return rate;
    }
    // Too easy: move towards harder values.
    const bool tooEasy = rate > target;
    if (tooEasy == harderWhenHigher)
      lo = value;
    else
      hi = value;
  }
  return rate;
}

}  // namespace

int RunTrackTune(const std::vector<std::string>& args) {
  std::optional<fs::path> file;
  std::optional<double> target;
  double within = kTolerance;
  std::vector<std::string> simArgs;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.rfind("--", 0) != 0) {
      if (file) return TuneUsage("one level file, please (got '" + arg + "' too)");
      file = arg;
      continue;
    }
    if (i + 1 >= args.size()) return TuneUsage(arg + " needs a value");
    const std::string& value = args[++i];
    if (arg == "--target-win-rate") {
      char* end = nullptr;
      const double w = std::strtod(value.c_str(), &end);
      if (value.empty() || *end || !(w >= 0 && w <= 100))
        return TuneUsage("--target-win-rate: expected 0 to 100 (percent)");
      target = w <= 1.0 && value.find('.') != std::string::npos ? w * 100 : w;
    } else if (arg == "--within") {
      char* end = nullptr;
      within = std::strtod(value.c_str(), &end);
      if (value.empty() || *end || !(within > 0 && within <= kTolerance))
        return TuneUsage("--within: expected more than 0, at most 3 (points)");
    } else if (arg == "--bot" || arg == "--seeds" || arg == "--jobs") {
      simArgs.push_back(arg);
      simArgs.push_back(value);
    } else {
      return TuneUsage("unknown option '" + arg + "'");
    }
  }
  if (!file || !target) return TuneUsage("expected FILE --target-win-rate W");
  auto parsed = ParseSimOptions(simArgs);
  if (auto* error = std::get_if<std::string>(&parsed)) return TuneUsage(*error);
  SimOptions options = std::get<SimOptions>(parsed);
  if (std::find(simArgs.begin(), simArgs.end(), "--seeds") == simArgs.end()) {
    options.seeds.clear();
    for (uint64_t s = 1; s <= 60; ++s) options.seeds.push_back(s);
  }
  if (options.bots.size() != 1) return TuneUsage("--bot: one bot, please");
  // The level's folder is content/levels/: its settings lie beside it.
  const fs::path content = fs::absolute(*file).parent_path().parent_path();
  const std::string scene = file->stem().string();
  const std::optional<int> level = LevelOfScene(content, scene);
  if (!level) return TuneUsage(scene + " is not in the level order of " + (content / "settings").string());
  try {
    Tuning tuning(*file, content, *level, options);
    if (!tuning.HasProfiles()) return TuneUsage(file->string() + " has no computer car with a profile");
    double rate = tuning.Measure();
    std::printf("racer: track: tune: %s (level %d) starts at a win rate of %.1f %% (target %.1f)\n", scene.c_str(),
                *level, rate, *target);
    bool reached = std::abs(rate - *target) <= within;
    // The computer cars' pace first; the arrow zones when that alone cannot reach the target.
    const bool near = std::abs(rate - *target) <= kNearTarget;
    if (!reached)
      rate = Bisect(
          tuning, near ? 1.0 - kNearPace : kLowestPace, near ? 1.0 + kNearPace : kHighestPace, true, *target, within,
          [&](double pace) { tuning.SetPace(pace); }, [&](double pace) { return tuning.PaceText(pace); },
          tuning.SettingsFile(), reached);
    if (!reached)
      rate = Bisect(
          tuning, kShortestZone, kLongestZone, false, *target, within, [&](double length) { tuning.SetZones(length); },
          [](double length) {
            char text[64];
            std::snprintf(text, sizeof text, "arrow zones %.1f long", length);
            return std::string(text);
          },
          tuning.LevelFile(), reached);
    std::printf("racer: track: tune: %s: win rate %.1f %% %s\n", scene.c_str(), rate,
                reached ? "reached" : "is as close as the knobs go");
    return reached ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "racer: track: tune: %s\n", e.what());
    return IsContentError(e) ? 3 : 1;
  }
}

}  // namespace Racer
