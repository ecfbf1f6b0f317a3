// `racer --daily`: the day's race from the command line, raced to the end by the careful bot
// on a table of dates, its share line printed, nothing stored for the levels; bad dates and
// options it cannot go with are refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/run_racer.h"

namespace {

namespace fs = std::filesystem;
using RacerTesting::RunRacer;

// Gives each test an empty directory of its own, named after the process id and the test, so tests
// running in parallel processes do not share stored data.
class DailyRaceCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("racer_daily_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that died before TearDown may have left a directory of the same name.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // A file that cannot be opened reads as an empty string.
  std::string Read(const fs::path& file) const {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  fs::path dir_;
};

TEST_F(DailyRaceCli, TheCarefulBotRacesEachDaysTrackToTheEnd) {
  // The table includes a leap day, 2028-02-29, and the first day of a year.
  for (const char* date : {"2027-01-02", "2027-01-03", "2028-02-29", "2031-01-01"}) {
    SCOPED_TRACE(date);
    // A separate data directory per date keeps one day's stored values out of the next day's run.
    const fs::path data = dir_ / date;
    fs::create_directories(data);
    const auto run = RunRacer(std::string("--headless --daily ") + date +
                              " --bot careful --until LevelCompletedSignal --data-dir " + data.string());
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find(std::string("Tessarin daily ") + date + ": "), std::string::npos) << run.out;
    // The daily race is reported as level 0.
    EXPECT_NE(run.out.find("racer: level 0, place "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("failures 0"), std::string::npos) << run.out;
    const std::string stored = Read(data / "prefs.json");
    // This key must be present, which also proves that the file was written: on an empty string
    // the absence check below would pass for nothing.
    EXPECT_NE(stored.find("DailyStreakDays"), std::string::npos) << stored;
    EXPECT_EQ(stored.find("CurrentLevelNumber"), std::string::npos) << stored;
  }
}

TEST_F(DailyRaceCli, WithoutADateTheLocalDayIsRaced) {
  // The local day depends on the clock, so no date is expected in the output; the traced signal
  // with level number 0 shows that the daily race was loaded. The frame limit ends the run without
  // a finished race.
  const auto run = RunRacer("--headless --daily --frames 30 --trace-only signal --trace -");
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find(R"("data":{"LevelNumber":0},"frame")"), std::string::npos) << run.out;
}

TEST_F(DailyRaceCli, BadDatesAndOptionsItCannotGoWithAreRefused) {
  struct Case {
    const char* args;
    const char* fragment;
  };
  // Covers a month of 13, a year just below the range given with the "=" form, and two options
  // that clash with --daily, the last one with no date in between.
  const Case cases[] = {
      {"--daily 2027-13-01", "--daily: '2027-13-01' is not a date YYYY-MM-DD from 2000 to 2999"},
      {"--daily=1999-12-31", "'1999-12-31' is not a date"},
      {"--daily 2027-01-02 --scene UIScene", "--daily and --scene cannot be used together"},
      {"--daily --record x.replay", "--daily: a replay does not hold the daily race"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const auto run = RunRacer(std::string("--headless ") + c.args);
    // A refusal is told from a completed run by exit code 2, and from other refusals by the
    // message fragment.
    EXPECT_EQ(run.exitCode, 2) << run.out;
    EXPECT_NE(run.out.find(c.fragment), std::string::npos) << run.out;
  }
}

}  // namespace
