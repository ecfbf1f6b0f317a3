// What a finished daily race stores: the best time on the day's track (a best of another day
// is none) and the streak of days in a row, and what it tells the finish screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/storage/memory_stored_settings.h"
#include "game/daily/daily_race.h"

namespace TessarinFramework::Game::Daily {
namespace {

struct Finish {
  const char* date;
  float seconds;
};

struct Case {
  const char* name;
  std::vector<Finish> finishes;
  DailyResult last;  // what the last finish tells
};

TEST(DailyRecordsTest, FinishesStoreTheDaysBestAndTheStreak) {
  const Case cases[] = {
      {"the first race", {{"2027-01-02", 41.23f}}, {41.23f, 41.23f, true, 1}},
      {"slower again the same day", {{"2027-01-02", 41.f}, {"2027-01-02", 45.f}}, {45.f, 41.f, false, 1}},
      {"faster again the same day", {{"2027-01-02", 41.f}, {"2027-01-02", 39.5f}}, {39.5f, 39.5f, true, 1}},
      {"the next day: a best of its own", {{"2027-01-02", 30.f}, {"2027-01-03", 45.f}}, {45.f, 45.f, true, 2}},
      {"over the year's turn",
       {{"2027-12-30", 40.f}, {"2027-12-31", 40.f}, {"2028-01-01", 40.f}},
       {40.f, 40.f, true, 3}},
      {"a day left out starts again",
       {{"2027-01-02", 40.f}, {"2027-01-03", 40.f}, {"2027-01-05", 42.f}},
       {42.f, 42.f, true, 1}},
      // The clock set back: the streak neither breaks nor grows; that day's best is its own.
      {"the clock set back", {{"2027-01-02", 40.f}, {"2027-01-03", 40.f}, {"2027-01-01", 50.f}}, {50.f, 50.f, true, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::MemoryStoredSettings storage;
    DailyResult result;
    for (const Finish& f : c.finishes) result = RecordDailyFinish(storage, *ParseDate(f.date), f.seconds);
    EXPECT_FLOAT_EQ(result.seconds, c.last.seconds);
    EXPECT_FLOAT_EQ(result.best, c.last.best);
    EXPECT_EQ(result.newBest, c.last.newBest);
    EXPECT_EQ(result.streak, c.last.streak);
    const int64_t lastDay = DayNumber(*ParseDate(c.finishes.back().date));
    EXPECT_EQ(StoredBest(storage, lastDay), c.last.best);
  }
}

TEST(DailyRecordsTest, NothingStoredOrDamagedValuesAreNoRecord) {
  Engine::MemoryStoredSettings storage;
  const int64_t day = DayNumber(*ParseDate("2027-01-02"));
  EXPECT_EQ(StoredBest(storage, day), std::nullopt);
  EXPECT_EQ(StoredStreak(storage), Streak{});
  // A best of another day, a best that is no time, a streak of no days.
  storage.SetInt(kBestDayKey, static_cast<int>(day - 1));
  storage.SetFloat(kBestSecondsKey, 40.f);
  EXPECT_EQ(StoredBest(storage, day), std::nullopt);
  storage.SetInt(kBestDayKey, static_cast<int>(day));
  storage.SetFloat(kBestSecondsKey, -3.f);
  EXPECT_EQ(StoredBest(storage, day), std::nullopt);
  storage.SetInt(kStreakDayKey, static_cast<int>(day));
  storage.SetInt(kStreakDaysKey, 0);
  EXPECT_EQ(StoredStreak(storage), Streak{});
  // The next finish starts afresh from them.
  const DailyResult result = RecordDailyFinish(storage, *ParseDate("2027-01-02"), 44.f);
  EXPECT_TRUE(result.newBest);
  EXPECT_EQ(result.streak, 1);
}

}  // namespace
}  // namespace TessarinFramework::Game::Daily
