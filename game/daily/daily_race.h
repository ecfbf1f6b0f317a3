#pragma once
// The daily race: the day's track raced like a level, beside the level flow.
//
//   DAILY RACE button   bottom right of the finish and the reward screens (its presses are
//                       claimed before those screens see them); starts today's race
//   the race            the day's track (daily_track.h) in the scene "DailyRaceScene", three
//                       cars and the rules of a level, loaded by LevelsManager::LoadDailyRace:
//                       announced as level 0, storing no level number, no finished-race
//                       record, no reward progress; no level analytics and no rate prompt
//   its finish          its own screen: the time, the best on this day's track, the streak,
//                       the line to share, SHARE (the clipboard in the browser, standard
//                       output elsewhere; a copy the browser refuses is told, the line
//                       staying) and CONTINUE (the level flow where it was)
//
// Stored keys (absent = none; "Reset All Progress" deletes them with every other key):
//   "DailyBestDay"      day number (days since 1970-01-01) of the best time below
//   "DailyBestSeconds"  the best race time on that day's track; a best of another day is none
//   "DailyStreakDay"    day number of the last day with a finished daily race
//   "DailyStreakDays"   finished days in a row up to it (the calendar's Streak rules)
// The ghost of the day's track is kept under the track's name (DailyTrackName), for the last
// kKeptGhostDays days only (PruneDailyGhosts).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world_system.h"
#include "engine/routine/routine.h"
#include "game/content/level_file.h"
#include "game/daily/daily_calendar.h"
#include "game/ui/tap_overlay.h"
// The injected parameters are complete here, so AddComponent can inject anywhere.
#include "engine/di/container.h"
#include "engine/di/signal_bus.h"
#include "engine/di/signal_connection.h"
#include "game/managers/levels_manager.h"

namespace Engine {
class GameObject;
class Log;
class RecordStore;
class Scene;
class StoredSettings;
namespace Ui {
class Text;
}
}  // namespace Engine

namespace TessarinFramework::Game::Signals {
class LevelCompletedSignal;
class LevelLoadedSignal;
class RaceStartSignal;
}  // namespace TessarinFramework::Game::Signals

namespace TessarinFramework::Game::Scenes {
class ModelLibrary;
}

namespace TessarinFramework::Game::Garage {
struct GarageCar;
}

namespace TessarinFramework::Game::Daily {

// The scene a daily race is built in (in the build list, excluded from start-up).
inline constexpr const char* kDailyRaceScene = "DailyRaceScene";
// The analytics event a finished daily race reports (ReportCustomEvent), with the parameter
// "YYYY-MM-DD: 41.23 s, place N".
inline constexpr const char* kDailyRaceEvent = "Daily Race Finished";
// What the finish screen says when the browser refuses to copy the line to the clipboard.
inline constexpr const char* kCopyFailedLine = "COULD NOT COPY TO THE CLIPBOARD";

inline constexpr const char* kBestDayKey = "DailyBestDay";
inline constexpr const char* kBestSecondsKey = "DailyBestSeconds";
inline constexpr const char* kStreakDayKey = "DailyStreakDay";
inline constexpr const char* kStreakDaysKey = "DailyStreakDays";

// ---- Stored records --------------------------------------------------------------------------

// The best time stored for a day's track (nothing: none, or one of another day).
std::optional<float> StoredBest(const Engine::StoredSettings& storage, int64_t day);
Streak StoredStreak(const Engine::StoredSettings& storage);

// What a finished daily race leaves.
struct DailyResult {
  float seconds = 0.f;
  float best = 0.f;      // after this race
  bool newBest = false;  // this race is the best (the first of the day too)
  int streak = 0;        // days in a row, this one included
};
// Stores a finished race of a day: its best time and the streak.
DailyResult RecordDailyFinish(Engine::StoredSettings& storage, const CalendarDate& date, float seconds);

// The device's local date (the browser's in the page).
CalendarDate LocalToday();

// How many days' ghosts are kept: the day raced and the six before it. A day's track is raced
// again on its own day only (and by `racer --daily DATE`), so older ghosts are never seen; a week
// still covers a clock set back or a trip across time zones, at about 25 KB in all.
inline constexpr int kKeptGhostDays = 7;
// The day of a daily ghost's record name ("Daily-YYYY-MM-DD", DailyTrackName), or nothing for
// any other record.
std::optional<CalendarDate> DailyGhostDay(std::string_view recordName);
// Removes the daily ghosts of the days before the kKeptGhostDays ending on `day`; every other
// record stays, a later day's too (the clock was set back). A record that cannot be removed is
// told in the log and tried again at the next finish. Returns how many were removed.
int PruneDailyGhosts(Engine::RecordStore& records, int64_t day, Engine::Log& log);

// ---- The race --------------------------------------------------------------------------------

// The daily race of the run: which day is raced, and its level, made once per day asked for.
class DailyRaces : public Engine::WorldSystem {
 public:
  explicit DailyRaces(Engine::World& world) : world_(world) {}

  // Makes the day's track and has the level manager swap it in.
  void Start(const CalendarDate& date, Managers::LevelsManager& levels);
  // The day raced last (nothing before the first).
  const std::optional<CalendarDate>& Date() const { return date_; }
  // Its level (Start made it).
  const Scenes::LevelFile& Level() const { return level_; }

  // A day to race at the start instead of the stored level (`racer --daily`).
  void StartWith(const CalendarDate& date) { startDate_ = date; }
  // The first race of the run: the daily race asked for with StartWith, else the stored level.
  void LoadFirstRace(Managers::LevelsManager& levels);

 private:
  Engine::World& world_;
  std::optional<CalendarDate> date_;
  Scenes::LevelFile level_;
  std::optional<CalendarDate> startDate_;
};

// The daily race's scene: the level of DailyRaces, its ghost kept under the day's track name.
void BuildDailyRaceScene(Engine::Scene& scene, const Scenes::ModelLibrary& models,
                         const std::vector<Garage::GarageCar>& garage);

// ---- The screens -----------------------------------------------------------------------------

// The DAILY RACE button and the daily finish screen, on canvases of their own above the finish
// and reward screens and below the settings panel. Their presses are claimed (a TapOverlay, asked
// after the garage and the settings panel), so neither the race nor a screen below sees them;
// the finish screen takes every press while it shows, as a screen of its own.
class DailyRaceScreens : public UI::TapOverlay {
 public:
  // Its canvases lie above the finish (20) and reward (30) screens, below the garage (40)
  // and the settings panel (50): presses are asked of those first.
  static constexpr int kClaimOrder = 35;

  DailyRaceScreens() : TapOverlay(kClaimOrder) {}

  // Built by BuildDailyRaceScreens.
  Engine::GameObject* button = nullptr;          // DAILY RACE
  Engine::GameObject* finishScreen = nullptr;    // the daily finish screen
  Engine::GameObject* shareButton = nullptr;     // on the finish screen
  Engine::GameObject* continueButton = nullptr;  // on the finish screen
  Engine::Ui::Text* timeText = nullptr;
  Engine::Ui::Text* bestText = nullptr;
  Engine::Ui::Text* streakText = nullptr;
  Engine::Ui::Text* dateText = nullptr;
  Engine::Ui::Text* shareText = nullptr;
  Engine::Ui::Text* copyFailedText = nullptr;  // kCopyFailedLine, shown while a copy was refused
  // The screens the button stands on.
  Engine::GameObject* finishCanvas = nullptr;
  Engine::GameObject* rewardCanvas = nullptr;

  // Injected.
  void Constructor(Engine::Di::SignalBus& signalBus, Managers::LevelsManager& levelsManager);

  // Today's daily race (the button's tap).
  void StartToday();
  // The finish screen's buttons.
  void Share();
  void Continue();

  bool ButtonShown() const;
  bool FinishShown() const;
  // The line the finish screen offers (empty before a daily race is finished).
  const std::string& LastShareLine() const { return shareLine_; }

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

  Engine::GameObject* ControlAt(glm::vec2 screenPoint) const override;
  bool TakesEveryPress() const override { return FinishShown(); }
  void Tapped(Engine::GameObject& control) override;

 private:
  void LevelLoadedSignalHandler(const Signals::LevelLoadedSignal& signal);
  void RaceStartSignalHandler(const Signals::RaceStartSignal& signal);
  void LevelCompletedSignalHandler(const Signals::LevelCompletedSignal& signal);
  Engine::Routine ShowFinish(DailyResult result, float delay);

  Engine::Di::SignalBus* signalBus_ = nullptr;
  Managers::LevelsManager* levelsManager_ = nullptr;
  Engine::Di::SignalConnections connections_;
  std::optional<double> raceStart_;  // game time of the daily race's start signal
  std::string shareLine_;
  [[maybe_unused]] bool copyPending_ = false;  // the browser has not yet answered SHARE's copy (page only)
};

// Makes the button's and the finish screen's canvases in the UI scene, once its finish and
// reward screens exist.
void BuildDailyRaceScreens(Engine::Scene& scene);

}  // namespace TessarinFramework::Game::Daily
