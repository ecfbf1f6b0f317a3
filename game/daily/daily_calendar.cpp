/*
 * Turns dates into day numbers and works out the daily race's seed, theme and streak from them.
 * ParseDate is where text is checked; the other functions take their dates as given. DayNumber and
 * DateOfDay are inverses, and the seed and theme go through DayNumber, so both depend on the date
 * alone. The streak functions work on day numbers and keep no state: the caller stores the Streak
 * that AfterFinish returns and passes it to StreakOn.
 */
#include "game/daily/daily_calendar.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace TessarinFramework::Game::Daily {

namespace {

// The day number picks the index, so reordering or resizing this list changes the theme of
// existing dates.
constexpr std::array<std::string_view, 5> kThemes = {"meadow", "desert", "snow", "dusk", "town"};

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[static_cast<size_t>(month - 1)];
}

// Whole digits text[from, from + count), or -1.
int Digits(std::string_view text, size_t from, size_t count) {
  int value = 0;
  for (size_t i = from; i < from + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::optional<CalendarDate> ParseDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const CalendarDate date{Digits(text, 0, 4), Digits(text, 5, 2), Digits(text, 8, 2)};
  // A -1 from Digits fails these lower bounds. The month is tested before DaysInMonth uses it as
  // an index.
  if (date.year < kFirstDailyYear || date.year > kLastDailyYear || date.month < 1 || date.month > 12 || date.day < 1 ||
      date.day > DaysInMonth(date.year, date.month))
    return std::nullopt;
  return date;
}

std::string FormatDate(const CalendarDate& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

// Days from the civil date and back, counted in eras of 400 years (146097 days), each
// starting on the 1st of March so that the leap day ends its year.
int64_t DayNumber(const CalendarDate& date) {
  const int64_t year = date.month <= 2 ? date.year - 1 : date.year;
  // Division truncates towards zero, so 399 is taken off first to round negative years down.
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t monthFromMarch = date.month > 2 ? date.month - 3 : date.month + 9;
  // Days before the month, counted from March: April gives 155 / 5 = 31, May 308 / 5 = 61.
  const int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + date.day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

CalendarDate DateOfDay(int64_t dayNumber) {
  const int64_t z = dayNumber + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t dayOfEra = z - era * 146097;
  // Takes out the leap days before dividing: day 1460, a 29 February, gives 1459 / 365 = 3, not 4.
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  CalendarDate date;
  date.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  date.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  date.year = static_cast<int>(yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0));
  return date;
}

uint64_t DailySeed(const CalendarDate& date) {
  // Unsigned arithmetic wraps, and each step is reversible, so different days never share a seed.
  uint64_t z = static_cast<uint64_t>(DayNumber(date)) + 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

std::string_view DailyTheme(const CalendarDate& date) {
  const int64_t day = DayNumber(date);
  const int64_t count = static_cast<int64_t>(kThemes.size());
  // The second remainder keeps days before 1970 in range: -1 becomes 4, "town".
  return kThemes[static_cast<size_t>(((day % count) + count) % count)];
}

Streak AfterFinish(const Streak& streak, int64_t day) {
  if (streak.lastDay < 0) return {day, 1};
  if (day <= streak.lastDay) return streak;
  if (day == streak.lastDay + 1) return {day, streak.days + 1};
  return {day, 1};
}

int StreakOn(const Streak& streak, int64_t day) {
  if (streak.lastDay < 0) return 0;
  // With lastDay 100, day 101 still shows the streak and day 102 shows 0.
  return day <= streak.lastDay + 1 ? streak.days : 0;
}

std::string ShareLine(const CalendarDate& date, float raceSeconds) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.2f", static_cast<double>(raceSeconds));
  return "Tessarin daily " + FormatDate(date) + ": " + seconds + " s";
}

}  // namespace TessarinFramework::Game::Daily
