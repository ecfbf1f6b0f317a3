// The daily ghosts kept: the week ending on the day raced. Older days' ghosts are removed at a
// daily finish; every other record stays, and one that cannot be removed is told and kept.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/storage/record_store.h"
#include "game/daily/daily_race.h"
#include "game/daily/daily_track.h"

namespace TessarinFramework::Game::Daily {
namespace {

using Names = std::vector<std::string>;

// A store that cannot remove some records (a file the system holds, a refusing local storage).
class StubbornStore : public Engine::MemoryRecordStore {
 public:
  // Names whose removal is refused. The transparent std::less<> lets count take a string_view
  // without building a string.
  std::set<std::string, std::less<>> stuck;
  bool Remove(std::string_view name) override {
    // A refused removal returns false and leaves the record in the store; other names go to the
    // real removal.
    return stuck.count(name) ? false : Engine::MemoryRecordStore::Remove(name);
  }
};

TEST(DailyGhostsTest, OnlyTheWeekEndingOnTheDayRacedIsKept) {
  const struct {
    const char* name;
    const char* raced;
    Names stored, kept;
  } cases[] = {
      {"the boundary: six days back is kept, seven is not",
       "2027-03-10",
       {"Daily-2027-03-03", "Daily-2027-03-04", "Daily-2027-03-10"},
       {"Daily-2027-03-04", "Daily-2027-03-10"}},
      {"over the year's turn",
       "2028-01-02",
       {"Daily-2027-12-26", "Daily-2027-12-27", "Daily-2027-12-31", "Daily-2028-01-01"},
       {"Daily-2027-12-27", "Daily-2027-12-31", "Daily-2028-01-01"}},
      {"over a leap day",
       "2028-03-03",
       {"Daily-2028-02-25", "Daily-2028-02-26", "Daily-2028-02-29"},
       {"Daily-2028-02-26", "Daily-2028-02-29"}},
      {"a year of ghosts",
       "2027-12-31",
       {},  // filled below: every day of 2027
       {"Daily-2027-12-25", "Daily-2027-12-26", "Daily-2027-12-27", "Daily-2027-12-28", "Daily-2027-12-29",
        "Daily-2027-12-30", "Daily-2027-12-31"}},
      {"a later day's ghost stays (the clock was set back)",
       "2027-03-10",
       {"Daily-2027-03-01", "Daily-2027-04-01"},
       {"Daily-2027-04-01"}},
      {"other records stay",
       "2027-03-10",
       {"Level3Scene", "Daily-2027-1-2", "Daily-garbage", "MyDaily-2020-01-01", "Daily-2020-01-01x",
        "Daily-2020-01-01"},
       {"Daily-2020-01-01x", "Daily-2027-1-2", "Daily-garbage", "Level3Scene", "MyDaily-2020-01-01"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::MemoryRecordStore records;
    Names stored = c.stored;
    // An empty list stands for every day of 2027. Of those 365 ghosts the last 7 are kept, so 358
    // have to be removed.
    if (stored.empty())
      for (int64_t day = DayNumber({2027, 1, 1}); day <= DayNumber({2027, 12, 31}); ++day)
        stored.push_back(DailyTrackName(DateOfDay(day)));
    // Each record holds its own name, so the check below can tell that a kept one was not altered
    // or swapped.
    for (const std::string& name : stored) ASSERT_TRUE(records.Write(name, "ghost of " + name));
    Engine::Log log;
    log.SetCapture(true);
    // The dates in the table must be valid, since the parsed value is used without a check. For
    // 2027-03-10 the kept week starts six days earlier, on 2027-03-04.
    const int removed = PruneDailyGhosts(records, DayNumber(*ParseDate(c.raced)), log);
    // The store lists its records in name order, so the kept names in the table have to be written
    // sorted, whatever order they were stored in.
    EXPECT_EQ(records.List(), c.kept);
    EXPECT_EQ(removed, static_cast<int>(stored.size() - c.kept.size()));
    for (const std::string& name : c.kept) EXPECT_EQ(records.Read(name), "ghost of " + name) << name;
    // Successful removals say nothing; only a failed one is logged.
    EXPECT_TRUE(log.Lines().empty());
  }
}

TEST(DailyGhostsTest, AGhostThatCannotBeRemovedIsToldAndTriedAgainAtTheNextFinish) {
  StubbornStore records;
  for (const char* name : {"Daily-2027-01-01", "Daily-2027-01-02", "Daily-2027-01-20"})
    ASSERT_TRUE(records.Write(name, "ghost"));
  records.stuck.insert("Daily-2027-01-01");
  Engine::Log log;
  log.SetCapture(true);
  const int64_t day = DayNumber({2027, 1, 20});
  // The week ending on the 20th starts on the 14th, so both early ghosts are due. The stuck one
  // comes first by name and must neither stop the other's removal nor be counted.
  EXPECT_EQ(PruneDailyGhosts(records, day, log), 1) << "the others are removed all the same";
  EXPECT_EQ(records.List(), (Names{"Daily-2027-01-01", "Daily-2027-01-20"}));
  // Fatal, because the next line reads the first log entry.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("Daily-2027-01-01"), std::string::npos) << log.Lines()[0];

  records.stuck.clear();
  // Nothing about the failure has to be remembered: the old ghost is still listed, so the next
  // call finds it again. The ghost of the 20th stays, as the week now starts on the 15th.
  EXPECT_EQ(PruneDailyGhosts(records, day + 1, log), 1);
  EXPECT_EQ(records.List(), (Names{"Daily-2027-01-20"}));
}

}  // namespace
}  // namespace TessarinFramework::Game::Daily
