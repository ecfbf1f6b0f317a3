#include "game/daily/daily_race.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>
#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/sdk/publisher_sdk.h"
#include "engine/storage/record_store.h"
#include "engine/storage/stored_settings.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/daily/daily_track.h"
#include "game/garage/garage_cars.h"
#include "game/ghosts/ghost_keeper.h"
#include "game/managers/finished_race.h"
#include "game/scenes/level_builder.h"
#include "game/scenes/screen_widgets.h"
#include "game/scenes/screens_scene.h"
#include "game/signals/game_signals.h"
#include "game/signals/level_completed_signal.h"
#include "game/signals/level_loaded_signal.h"
#include "game/signals/race_start_signal.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace TessarinFramework::Game::Daily {

namespace {

// Above the finish (20) and reward (30) screens, below the settings panel's overlay (50).
constexpr int kButtonSortingOrder = 35;
constexpr int kFinishSortingOrder = 36;
// The finish screen shows this long after the player's finishing crossing (game time).
constexpr float kFinishDelay = 1.f;
constexpr std::string_view kDailyTag = "Daily";

#ifdef __EMSCRIPTEN__
// clang-format off
// The page may write the clipboard only soon after a tap, and only where it is allowed. What
// became of the last line asked for is kept in Module.racerShareState: "copying", then
// "copied" or "refused" (the page has no clipboard, or the browser said no).
EM_JS(void, TessarinCopyToClipboard, (const char* text), {
  const line = UTF8ToString(text);
  Module["racerLastShare"] = line;
  Module["racerShareState"] = "copying";
  const settle = function(state) { if (Module["racerLastShare"] === line) Module["racerShareState"] = state; };
  try {
    if (!navigator.clipboard || !navigator.clipboard.writeText) { settle("refused"); return; }
    navigator.clipboard.writeText(line).then(function() { settle("copied"); }, function() { settle("refused"); });
  } catch (e) {
    settle("refused");
  }
});
// Module.racerShareState as a number: 0 copying (or nothing asked), 1 copied, 2 refused.
EM_JS(int, TessarinShareState, (), {
  const state = Module["racerShareState"];
  return state === "copied" ? 1 : state === "refused" ? 2 : 0;
});
// Module.racerDailyLevelMatches("YYYY-MM-DD", text): whether the level file `text` (the native
// build's `racer track new --daily`) holds the very level this build makes for that day, every
// value bit for bit (LevelFile::SameData); null for no such date. The page carries no level
// writer: it reads the native file and compares the levels.
EM_JS(void, TessarinExposeDailyLevel, (), {
  Module["racerDailyLevelMatches"] = function(date, text) {
    const parts = String(date).split("-");
    if (parts.length != 3 || parts[0].length != 4 || parts[1].length != 2 || parts[2].length != 2) return null;
    const bytes = new TextEncoder().encode(String(text));
    HEAPU8.set(bytes, Module["_racer_daily_level_buffer"](bytes.length));
    const same = Module["_racer_daily_level_matches"](Number(parts[0]), Number(parts[1]), Number(parts[2]));
    return same < 0 ? null : same == 1;
  };
});
// clang-format on

[[maybe_unused]] const bool kDailyLevelExposed = (TessarinExposeDailyLevel(), true);
#endif

std::string Seconds(float seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(seconds));
  return text;
}

}  // namespace

#ifdef __EMSCRIPTEN__
// Exported to the page (C linkage: the names Module._racer_daily_level_* call).
static std::string& DailyLevelBuffer() {
  static std::string text;
  return text;
}

// Room for `size` bytes of a level file's text, which racer_daily_level_matches reads.
extern "C" EMSCRIPTEN_KEEPALIVE char* racer_daily_level_buffer(int size) {
  DailyLevelBuffer().assign(static_cast<size_t>(std::max(size, 0)), '\0');
  return DailyLevelBuffer().data();
}

// 1 when the text in the buffer reads as the day's level, 0 when not (or it does not read),
// -1 for no such date.
extern "C" EMSCRIPTEN_KEEPALIVE int racer_daily_level_matches(int year, int month, int day) {
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, day);
  const std::optional<CalendarDate> parsed = ParseDate(date);
  if (!parsed) return -1;
  try {
    const Scenes::LevelFile native =
        Scenes::LevelFile::FromJson(nlohmann::json::parse(std::string_view(DailyLevelBuffer())), "native");
    return Scenes::LevelFile::SameData(DailyTrack(*parsed), native) ? 1 : 0;
  } catch (const std::exception&) {
    return 0;
  }
}
#endif

// ---- Stored records --------------------------------------------------------------------------

std::optional<float> StoredBest(const Engine::StoredSettings& storage, int64_t day) {
  if (!storage.HasKey(kBestDayKey) || !storage.HasKey(kBestSecondsKey)) return std::nullopt;
  if (storage.GetInt(kBestDayKey, -1) != day) return std::nullopt;
  const float best = storage.GetFloat(kBestSecondsKey, 0.f);
  if (!(best > 0.f)) return std::nullopt;
  return best;
}

Streak StoredStreak(const Engine::StoredSettings& storage) {
  if (!storage.HasKey(kStreakDayKey) || !storage.HasKey(kStreakDaysKey)) return {};
  const int day = storage.GetInt(kStreakDayKey, -1), days = storage.GetInt(kStreakDaysKey, 0);
  if (day < 0 || days < 1) return {};
  return {day, days};
}

DailyResult RecordDailyFinish(Engine::StoredSettings& storage, const CalendarDate& date, float seconds) {
  const int64_t day = DayNumber(date);
  DailyResult result;
  result.seconds = seconds;
  const std::optional<float> best = StoredBest(storage, day);
  result.newBest = !best || seconds < *best;
  result.best = result.newBest ? seconds : *best;
  if (result.newBest) {
    storage.SetInt(kBestDayKey, static_cast<int>(day));
    storage.SetFloat(kBestSecondsKey, seconds);
  }
  const Streak streak = AfterFinish(StoredStreak(storage), day);
  storage.SetInt(kStreakDayKey, static_cast<int>(streak.lastDay));
  storage.SetInt(kStreakDaysKey, streak.days);
  result.streak = StreakOn(streak, day);
  return result;
}

CalendarDate LocalToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::optional<CalendarDate> DailyGhostDay(std::string_view recordName) {
  // The name ends in the date, and the rest is what DailyTrackName puts before it.
  constexpr size_t kDateLength = 10;  // YYYY-MM-DD
  if (recordName.size() < kDateLength) return std::nullopt;
  const std::optional<CalendarDate> date = ParseDate(recordName.substr(recordName.size() - kDateLength));
  if (!date || DailyTrackName(*date) != recordName) return std::nullopt;
  return date;
}

int PruneDailyGhosts(Engine::RecordStore& records, int64_t day, Engine::Log& log) {
  const int64_t firstKept = day - (kKeptGhostDays - 1);
  int removed = 0;
  for (const std::string& name : records.List()) {
    const std::optional<CalendarDate> ghostDay = DailyGhostDay(name);
    if (!ghostDay || DayNumber(*ghostDay) >= firstKept) continue;
    if (records.Remove(name)) {
      ++removed;
    } else {
      log.Warning(kDailyTag, "the old daily ghost '" + name + "' could not be removed; the next finish tries again");
    }
  }
  return removed;
}

// ---- The race --------------------------------------------------------------------------------

void DailyRaces::Start(const CalendarDate& date, Managers::LevelsManager& levels) {
  if (date_ != date) {
    level_ = DailyTrack(date);
    level_.source = DailyTrackName(date);
    date_ = date;
  }
  levels.LoadDailyRace(kDailyRaceScene);
}

void DailyRaces::LoadFirstRace(Managers::LevelsManager& levels) {
  if (const std::optional<CalendarDate> date = std::exchange(startDate_, std::nullopt)) {
    Start(*date, levels);
    return;
  }
  levels.LoadLevel(levels.LevelNumber());
}

void BuildDailyRaceScene(Engine::Scene& scene, const Scenes::ModelLibrary& models,
                         const std::vector<Garage::GarageCar>& garage) {
  Engine::World& world = scene.GetWorld();
  const DailyRaces& races = world.System<DailyRaces>();
  if (!races.Date()) throw std::runtime_error("the daily race's scene was loaded before a day was chosen");
  // The player drives the car picked in the garage, as in the levels.
  Scenes::LevelFile level = races.Level();
  Garage::ApplyPick(level, garage, Garage::StoredPick(world.Storage(), garage, world.GetLog()));
  Scenes::BuildLevelScene(scene, level, models);
  for (Engine::GameObject* object : scene.Objects())
    if (auto* keeper = object->GetComponent<Ghosts::GhostKeeper>()) keeper->track = DailyTrackName(*races.Date());
}

// ---- The screens -----------------------------------------------------------------------------

void DailyRaceScreens::Constructor(Engine::Di::SignalBus& signalBus, Managers::LevelsManager& levelsManager) {
  signalBus_ = &signalBus;
  levelsManager_ = &levelsManager;
}

void DailyRaceScreens::OnCreated() {
  if (finishScreen) finishScreen->SetActive(false);
  if (button) button->SetActive(false);
  TapOverlay::OnCreated();
}

void DailyRaceScreens::OnEnabled() {
  if (!signalBus_) return;
  connections_.Add(Engine::Di::Connect(*signalBus_, *this, &DailyRaceScreens::LevelLoadedSignalHandler));
  connections_.Add(Engine::Di::Connect(*signalBus_, *this, &DailyRaceScreens::RaceStartSignalHandler));
  connections_.Add(Engine::Di::Connect(*signalBus_, *this, &DailyRaceScreens::LevelCompletedSignalHandler));
}

void DailyRaceScreens::OnDisabled() { connections_.DisconnectAll(); }

bool DailyRaceScreens::ButtonShown() const { return button && button->IsActiveInHierarchy(); }
bool DailyRaceScreens::FinishShown() const { return finishScreen && finishScreen->IsActiveInHierarchy(); }

void DailyRaceScreens::StartToday() {
  if (!levelsManager_ || levelsManager_->IsLoading()) return;
  if (button) button->SetActive(false);
  GetWorld().System<DailyRaces>().Start(LocalToday(), *levelsManager_);
}

void DailyRaceScreens::Share() {
  if (shareLine_.empty()) return;
#ifdef __EMSCRIPTEN__
  if (copyFailedText) copyFailedText->GetGameObject().SetActive(false);
  TessarinCopyToClipboard(shareLine_.c_str());
  copyPending_ = true;
#else
  std::printf("%s\n", shareLine_.c_str());
  std::fflush(stdout);
#endif
}

void DailyRaceScreens::Continue() {
  if (!levelsManager_ || levelsManager_->IsLoading()) return;
  if (finishScreen) finishScreen->SetActive(false);
  // Where the level flow stands: the stored level, or the next one when its race was finished
  // before the daily race (as a start after closing on the finish screen goes on).
  Engine::World& world = GetWorld();
  levelsManager_->LoadLevel(
      Managers::FinishedRace::ResumeLevel(world.Storage(), levelsManager_->LevelNumber(), world.GetLog()));
}

void DailyRaceScreens::LevelLoadedSignalHandler(const Signals::LevelLoadedSignal&) {
  raceStart_.reset();
  if (finishScreen) finishScreen->SetActive(false);
}

void DailyRaceScreens::RaceStartSignalHandler(const Signals::RaceStartSignal&) {
  if (levelsManager_ && levelsManager_->IsDailyRace()) raceStart_ = GetWorld().GetTime().TimeSinceStart();
}

void DailyRaceScreens::LevelCompletedSignalHandler(const Signals::LevelCompletedSignal& signal) {
  // A daily race's finish (announced as level 0), once per race.
  if (signal.LevelNumber() != Managers::LevelsManager::kDailyRaceLevelNumber || !raceStart_) return;
  const std::optional<CalendarDate> date = GetWorld().System<DailyRaces>().Date();
  if (!date) return;
  Engine::World& world = GetWorld();
  const float seconds = static_cast<float>(world.GetTime().TimeSinceStart() - *raceStart_);
  raceStart_.reset();
  const DailyResult result = RecordDailyFinish(world.Storage(), *date, seconds);
  PruneDailyGhosts(world.Records(), DayNumber(*date), world.GetLog());
  shareLine_ = ShareLine(*date, seconds);
  char parameter[96];
  std::snprintf(parameter, sizeof parameter, "%s: %.2f s, place %d", FormatDate(*date).c_str(),
                static_cast<double>(seconds), static_cast<int>(signal.PlayerPlace()));
  world.System<Engine::Sdk::PublisherSdk>().ReportCustomEvent(kDailyRaceEvent, parameter);
#ifndef __EMSCRIPTEN__
  // A window or headless run says the line too, for whoever runs it.
  std::printf("%s\n", shareLine_.c_str());
  std::fflush(stdout);
#endif
  StartRoutine(ShowFinish(result, kFinishDelay));
}

Engine::Routine DailyRaceScreens::ShowFinish(DailyResult result, float delay) {
  co_await Engine::WaitSeconds(delay);
  const std::optional<CalendarDate> date = GetWorld().System<DailyRaces>().Date();
  if (dateText && date) dateText->text = FormatDate(*date);
  if (timeText) timeText->text = "TIME  " + Seconds(result.seconds);
  if (bestText) bestText->text = result.newBest ? "NEW BEST!" : "BEST  " + Seconds(result.best);
  if (streakText)
    streakText->text = "STREAK  " + std::to_string(result.streak) + (result.streak == 1 ? " DAY" : " DAYS");
  if (shareText) shareText->text = shareLine_;
  if (copyFailedText) copyFailedText->GetGameObject().SetActive(false);
  if (finishScreen) finishScreen->SetActive(true);
}

Engine::GameObject* DailyRaceScreens::ControlAt(glm::vec2 screenPoint) const {
  if (FinishShown()) {
    for (Engine::GameObject* control : {shareButton, continueButton})
      if (UI::HitsControl(control, screenPoint)) return control;
    return nullptr;
  }
  return UI::HitsControl(button, screenPoint) ? button : nullptr;
}

void DailyRaceScreens::OnFrame() {
  // The button stands on the finish and the reward screens while no race is being swapped in.
  const bool onScreen =
      (finishCanvas && finishCanvas->IsActiveInHierarchy()) || (rewardCanvas && rewardCanvas->IsActiveInHierarchy());
  const bool show = onScreen && !FinishShown() && levelsManager_ && !levelsManager_->IsLoading();
  if (button && button->IsActiveSelf() != show) button->SetActive(show);
#ifdef __EMSCRIPTEN__
  // The browser answers a copy later; a refusal is told, the line staying on the screen.
  if (copyPending_ && TessarinShareState() != 0) {
    copyPending_ = false;
    if (copyFailedText) copyFailedText->GetGameObject().SetActive(TessarinShareState() == 2);
  }
#endif
  TapOverlay::OnFrame();
}

void DailyRaceScreens::Tapped(Engine::GameObject& control) {
  if (&control == button) StartToday();
  if (&control == shareButton) Share();
  if (&control == continueButton) Continue();
}

// ---- Building --------------------------------------------------------------------------------

namespace {

using namespace Scenes::Widgets;

// A button of the bottom band: a face over its shadow, with a label that fits it.
Engine::GameObject& MakeBandButton(Engine::Scene& scene, Engine::GameObject& parent, const std::string& name,
                                   glm::vec2 anchor, glm::vec2 position, const std::string& label, glm::vec4 color) {
  const glm::vec2 size{440.f, 140.f};
  Engine::GameObject& object = MakeRect(scene, parent, name, anchor, position, size);
  MakeImage(scene, object, "Shadow", {0.5f, 0.5f}, {0.f, -12.f}, size, "RoundedRect",
            {color.x * 0.55f, color.y * 0.55f, color.z * 0.55f, 1.f});
  MakeImage(scene, object, "Face", {0.5f, 0.5f}, {0.f, 0.f}, size, "RoundedRect", color);
  MakeText(scene, object, "Label", {0.5f, 0.5f}, {0.f, 4.f}, size, label, 56, Colors::kWhite);
  return object;
}

Engine::GameObject* FindRoot(Engine::Scene& scene, const std::string& name) {
  for (Engine::GameObject* object : scene.RootObjects())
    if (object->Name() == name) return object;
  return nullptr;
}

// The buttons of the bottom band: 40 in from the sides of the safe area, 40 up from its bottom,
// below the tap hint (which starts 190 up).
constexpr glm::vec2 kBandRight{-40.f, 40.f};
constexpr glm::vec2 kBandLeft{40.f, 40.f};

}  // namespace

void BuildDailyRaceScreens(Engine::Scene& scene) {
  Engine::GameObject& buttonCanvas = scene.CreateObject("DailyRaceCanvas");
  MakeCanvas(buttonCanvas, kButtonSortingOrder);
  Engine::GameObject& button =
      MakeBandButton(scene, buttonCanvas, "DailyRaceButton", {1.f, 0.f}, kBandRight, "DAILY RACE", Colors::kOrange);

  Engine::GameObject& finish = scene.CreateObject("DailyFinishCanvas");
  MakeCanvas(finish, kFinishSortingOrder);
  glm::vec4 shade = Colors::kNight;
  shade.w = 0.9f;
  MakeBackdrop(scene, finish, shade);
  MakeTopText(scene, finish, "Title", -200.f, 200.f, "DAILY RACE", 150, Colors::kGold);
  Engine::Ui::Text& date = MakeTopText(scene, finish, "Date", -410.f, 90.f, "", 64, Colors::kSoftWhite);
  Engine::GameObject& board = MakeRect(scene, finish, "Results", {0.5f, 0.5f}, {0.f, 60.f}, {900.f, 600.f});
  auto& back = board.AddComponent<Engine::Ui::Image>();
  back.sprite = "RoundedRect";
  back.color = Colors::kPanel;
  back.raycastTarget = false;
  Engine::Ui::Text& time =
      MakeText(scene, board, "Time", {0.5f, 1.f}, {0.f, -60.f}, {860.f, 140.f}, "", 100, Colors::kWhite);
  Engine::Ui::Text& best =
      MakeText(scene, board, "Best", {0.5f, 1.f}, {0.f, -230.f}, {860.f, 120.f}, "", 80, Colors::kGold);
  Engine::Ui::Text& streak =
      MakeText(scene, board, "Streak", {0.5f, 1.f}, {0.f, -390.f}, {860.f, 120.f}, "", 80, Colors::kOrange);
  Engine::Ui::Text& share = MakeText(scene, finish, "ShareLine", {0.5f, 0.f}, {0.f, 230.f}, {1000.f, 80.f}, "", 48,
                                     Colors::kSoftWhite, false);
  // Above the line, while the browser refuses to copy it.
  Engine::Ui::Text& copyFailed = MakeText(scene, finish, "CopyFailed", {0.5f, 0.f}, {0.f, 320.f}, {1000.f, 60.f},
                                          kCopyFailedLine, 40, Colors::kOrange);
  copyFailed.GetGameObject().SetActive(false);
  Engine::GameObject& shareButton =
      MakeBandButton(scene, finish, "ShareButton", {0.f, 0.f}, kBandLeft, "SHARE", {0.2f, 0.45f, 0.9f, 1.f});
  Engine::GameObject& continueButton =
      MakeBandButton(scene, finish, "ContinueButton", {1.f, 0.f}, kBandRight, "CONTINUE", Colors::kGreen);

  Engine::GameObject& holder = scene.CreateObject("DailyRaceScreens");
  auto& screens = holder.AddComponent<DailyRaceScreens>();
  screens.button = &button;
  screens.finishScreen = &finish;
  screens.shareButton = &shareButton;
  screens.continueButton = &continueButton;
  screens.timeText = &time;
  screens.bestText = &best;
  screens.streakText = &streak;
  screens.dateText = &date;
  screens.shareText = &share;
  screens.copyFailedText = &copyFailed;
  screens.finishCanvas = FindRoot(scene, Scenes::kFinishCanvas);
  screens.rewardCanvas = FindRoot(scene, Scenes::kCollectProgressCanvas);
}

}  // namespace TessarinFramework::Game::Daily
