// The daily track: every day's track passes the level check with the game's settings, its
// knobs come from the date, the same date gives the same file, and neighbouring days differ.
#include "game/daily/daily_track.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/content/game_settings_asset.h"
#include "game/content/level_check.h"
#include "game/scenes/level_geometry.h"
#include "support/content_folder.h"

namespace TessarinFramework::Game::Daily {
namespace {

CalendarDate Date(const char* text) { return *ParseDate(text); }

// Days that matter: today's neighbours, a leap day, the year's turn, the first and last day a
// daily race can be asked for.
const char* const kDates[] = {"2027-01-02", "2027-01-03", "2028-02-29", "2030-12-31",
                              "2031-01-01", "2000-01-01", "2999-12-31"};

TEST(DailyTrackTest, EachDaysTrackPassesTheCheckWithKnobsFromItsDate) {
  const auto settings =
      Settings::GameSettingsAsset::LoadFromFile(Engine::Testing::kContent / "settings" / "GameSettings.json");
  for (const char* text : kDates) {
    SCOPED_TRACE(text);
    const CalendarDate date = Date(text);
    const Content::TrackParams params = DailyTrackParams(date);
    EXPECT_EQ(params.seed, DailySeed(date));
    EXPECT_EQ(params.theme, DailyTheme(date));
    EXPECT_EQ(Content::CheckTrackParams(params), "");
    const Scenes::LevelFile level = DailyTrack(date);
    EXPECT_EQ(Scenes::CheckLevel(level, {&settings.carsSettings, &settings.aiSettings}), std::vector<std::string>{});
    EXPECT_NEAR(Scenes::LevelCentreLine(level).Length(), params.length, params.length * 0.02f);
    EXPECT_EQ(level.cars.size(), 3u);
    // The day's theme is the level's look, not only its scenery's kinds.
    ASSERT_TRUE(level.theme);
    EXPECT_EQ(Scenes::kLevelThemeNames[static_cast<size_t>(*level.theme)], DailyTheme(date));
  }
}

TEST(DailyTrackTest, TheSameDayGivesTheSameFileAndTheNextDayAnother) {
  for (const char* text : kDates) {
    SCOPED_TRACE(text);
    const CalendarDate date = Date(text);
    const std::string first = DailyTrack(date).ToText();
    EXPECT_EQ(DailyTrack(date).ToText(), first);
    const int64_t day = DayNumber(date);
    if (DateOfDay(day + 1).year <= kLastDailyYear) {
      EXPECT_NE(DailyTrack(DateOfDay(day + 1)).ToText(), first);
    }
    if (DateOfDay(day - 1).year >= kFirstDailyYear) {
      EXPECT_NE(DailyTrack(DateOfDay(day - 1)).ToText(), first);
    }
  }
}

// The generator keeps every choice clear of the check's limits; were one to land on the edge,
// it would throw rather than let the check's float maths choose the track. A year and a half
// of days, in a row, none of them on it.
TEST(DailyTrackTest, EveryDayOfAYearAndAHalfMakesATrackTheCheckPasses) {
  const int64_t first = DayNumber(Date("2027-01-01"));
  for (int64_t day = first; day < first + 550; ++day) {
    const CalendarDate date = DateOfDay(day);
    SCOPED_TRACE(FormatDate(date));
    Scenes::LevelFile level;
    ASSERT_NO_THROW(level = DailyTrack(date));
    ASSERT_EQ(Scenes::CheckLevel(level), std::vector<std::string>{});
  }
}

TEST(DailyTrackTest, TheTrackIsNamedAfterItsDay) {
  EXPECT_EQ(DailyTrackName(Date("2027-01-02")), "Daily-2027-01-02");
  EXPECT_NE(DailyTrackName(Date("2027-01-02")), DailyTrackName(Date("2027-01-03")));
}

}  // namespace
}  // namespace TessarinFramework::Game::Daily
