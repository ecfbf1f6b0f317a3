/*
 * Checks the date arithmetic behind the daily race with plain function calls and no world. Dates
 * are turned into day numbers, so that neighbours, gaps and year changes become simple
 * differences, and back into dates for seeds, themes and texts. The streak is built by feeding
 * each result into the next call.
 */
#include "game/daily/daily_calendar.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace TessarinFramework::Game::Daily::DailyCalendarTests {
namespace {

TEST(DailyCalendar, ReadsRealDatesOnly) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"2027-01-02", true},   {"2000-01-01", true},  {"2999-12-31", true},  {"2024-02-29", true},
      {"2023-02-29", false},  {"2100-02-29", false}, {"2000-02-29", true},  {"2027-13-01", false},
      {"2027-00-10", false},  {"2027-04-31", false}, {"1999-12-31", false}, {"3000-01-01", false},
      {"2027-1-02", false},   {"2027/01/02", false}, {"27-01-02xx", false}, {"", false},
      {"2027-01-02 ", false}, {"+027-01-02", false},
  };
  // Accepted texts must also come back unchanged from FormatDate. The table covers the year range
  // 2000 to 2999, exact length and separators, and the century rule: 2100 is no leap year, 2000 is
  // one.
  for (const auto& c : cases) {
    const auto date = ParseDate(c.text);
    EXPECT_EQ(date.has_value(), c.valid) << c.text;
    if (date) {
      EXPECT_EQ(FormatDate(*date), c.text);
    }
  }
}

TEST(DailyCalendar, DayNumbersCountFrom1970AndComeBack) {
  EXPECT_EQ(DayNumber({1970, 1, 1}), 0);
  // 30 years of 365 days, 7 leap days and the 60 days of January and February 2000 make 11017.
  EXPECT_EQ(DayNumber({2000, 3, 1}), 11017);
  EXPECT_EQ(DayNumber({2027, 1, 2}), 20820);
  // Steps of 37 days cover the thousand years in just under ten thousand dates, at shifting days
  // of the month.
  for (int64_t day = DayNumber({2000, 1, 1}); day <= DayNumber({2999, 12, 31}); day += 37) {
    const CalendarDate date = DateOfDay(day);
    ASSERT_EQ(DayNumber(date), day) << FormatDate(date);
    ASSERT_TRUE(ParseDate(FormatDate(date)));
  }
  EXPECT_EQ(DayNumber({2028, 1, 1}) - DayNumber({2027, 12, 31}), 1);  // a year change is one day
}

TEST(DailyCalendar, NeighbouringDaysGetOtherSeedsAndTheThemesTakeTurns) {
  std::set<uint64_t> seeds;
  std::set<std::string_view> themes;
  for (int64_t day = DayNumber({2027, 1, 1}); day < DayNumber({2027, 1, 1}) + 365; ++day) {
    seeds.insert(DailySeed(DateOfDay(day)));
    themes.insert(DailyTheme(DateOfDay(day)));
    EXPECT_NE(DailyTheme(DateOfDay(day)), DailyTheme(DateOfDay(day + 1)));
  }
  // As many seeds as days means that none repeated within the year.
  EXPECT_EQ(seeds.size(), 365u);
  EXPECT_EQ(themes.size(), 5u);
  EXPECT_EQ(DailySeed({2027, 1, 2}), DailySeed({2027, 1, 2}));
}

TEST(DailyCalendar, StreakFollowsTheDaysRaced) {
  const int64_t d = DayNumber({2027, 12, 30});
  const struct {
    const char* what;
    std::vector<int64_t> days;  // days with a finished daily race, in the order raced
    Streak expected;
  } cases[] = {
      {"none", {}, {-1, 0}},
      {"one day", {d}, {d, 1}},
      {"consecutive, across a year change", {d, d + 1, d + 2, d + 3}, {d + 3, 4}},
      {"twice on one day", {d, d, d + 1, d + 1}, {d + 1, 2}},
      {"a gap starts again", {d, d + 1, d + 3}, {d + 3, 1}},
      {"a clock set back neither breaks nor extends", {d, d + 1, d - 5, d + 2}, {d + 2, 3}},
  };
  for (const auto& c : cases) {
    Streak streak;
    // In the clock case, d and d + 1 give 2 days, d - 5 changes nothing, and d + 2 still follows d
    // + 1 and gives 3.
    for (const int64_t day : c.days) streak = AfterFinish(streak, day);
    EXPECT_EQ(streak, c.expected) << c.what;
  }
  EXPECT_EQ(StreakOn({d, 3}, d), 3);
  EXPECT_EQ(StreakOn({d, 3}, d + 1), 3);  // today's race is still to come
  // Day d + 1 passed without a race, so the streak is over.
  EXPECT_EQ(StreakOn({d, 3}, d + 2), 0);
  EXPECT_EQ(StreakOn({d, 3}, d - 4), 3);
}

TEST(DailyCalendar, ShareLineNamesTheDateAndTheTime) {
  EXPECT_EQ(ShareLine({2027, 1, 2}, 41.234f), "Tessarin daily 2027-01-02: 41.23 s");
  EXPECT_EQ(ShareLine({2027, 11, 30}, 7.f), "Tessarin daily 2027-11-30: 7.00 s");
}

}  // namespace
}  // namespace TessarinFramework::Game::Daily::DailyCalendarTests
