#pragma once
// The daily race's calendar: which day a date is, the track seed and theme that day has, the
// player's streak of days with a finished daily race, and the line a player shares.
//
// Everything here is whole-number arithmetic, so every device and every build agrees on it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace TessarinFramework::Game::Daily {

// A calendar date of the Gregorian calendar.
struct CalendarDate {
  int year = 2000;
  int month = 1;  // 1-12
  int day = 1;    // 1-31

  bool operator==(const CalendarDate&) const = default;
};

// Years a daily race can be asked for.
inline constexpr int kFirstDailyYear = 2000;
inline constexpr int kLastDailyYear = 2999;

// "YYYY-MM-DD" of a real date between the first and the last daily year, or nothing.
std::optional<CalendarDate> ParseDate(std::string_view text);
std::string FormatDate(const CalendarDate& date);
// Days since 1970-01-01 (that day is 0).
int64_t DayNumber(const CalendarDate& date);
CalendarDate DateOfDay(int64_t dayNumber);

// The seed of the day's track: the day number through a 64-bit mixing function (the
// finaliser of the SplitMix64 generator), so that neighbouring days get unrelated tracks.
uint64_t DailySeed(const CalendarDate& date);
// The day's theme: the themes in turn, one a day.
std::string_view DailyTheme(const CalendarDate& date);

// The player's streak: consecutive days with a finished daily race.
struct Streak {
  int64_t lastDay = -1;  // day number of the last finished daily race (-1: none)
  int days = 0;          // how many days in a row, ending on lastDay

  bool operator==(const Streak&) const = default;
};
// The streak after a daily race of the given day is finished: the same day again changes
// nothing, the next day extends it, a later day starts again at 1. A day before the last
// one (the device's clock set back) neither breaks nor extends it.
Streak AfterFinish(const Streak& streak, int64_t day);
// The streak as it stands on a day: broken (0) once a whole day has passed without a race.
int StreakOn(const Streak& streak, int64_t day);

// "Tessarin daily 2027-01-02: 41.23 s".
std::string ShareLine(const CalendarDate& date, float raceSeconds);

}  // namespace TessarinFramework::Game::Daily
