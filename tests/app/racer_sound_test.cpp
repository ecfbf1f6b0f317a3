// The sound of real game runs: the trace's sound rows against the signals they answer, and
// the rendered WAV measured as a player would hear it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/run_racer.h"
#include "support/wav_file.h"

namespace {

using Engine::Testing::ReadWav;
using Engine::Testing::WavFile;

int RacerExitCode(const std::string& arguments) { return RacerTesting::RunRacer(arguments).exitCode; }

// A missing file gives an empty list, while a malformed line throws and fails the test.
std::vector<nlohmann::json> ReadTrace(const std::filesystem::path& path) {
  std::vector<nlohmann::json> rows;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) rows.push_back(nlohmann::json::parse(line));
  return rows;
}

using FrameSound = std::pair<int64_t, std::string>;

// The one-shot each signal row calls for, by the rules players hear: a beep per countdown
// value above 0, "go" at the start, a chime per completed lap of the player (not for the
// crossing that finishes the race, which has the fanfare), the crash and the whoosh for
// the player's failure and return.
std::vector<FrameSound> ExpectedSounds(const std::vector<nlohmann::json>& rows) {
  std::vector<FrameSound> expected;
  std::vector<int64_t> finishFrames;
  // Finish frames are gathered in a first pass, because the player's last crossing may stand
  // before the LevelCompletedSignal row of the same frame.
  for (const auto& r : rows)
    if (r.value("signal", "") == "LevelCompletedSignal") finishFrames.push_back(r["frame"].get<int64_t>());
  for (const auto& r : rows) {
    // Rows of other kinds have no "signal" key. They yield an empty name here and match none of
    // the conditions below.
    const std::string signal = r.value("signal", "");
    const int64_t frame = r.value("frame", int64_t{0});
    const nlohmann::json data = r.value("data", nlohmann::json::object());
    if (signal == "RaceCountdownSignal" && data.value("Countdown", 0.0) > 0.0) expected.push_back({frame, "countdown"});
    if (signal == "RaceStartSignal") expected.push_back({frame, "go"});
    if (signal == "CarFailSignal") expected.push_back({frame, "fail"});
    if (signal == "CarResetSignal") expected.push_back({frame, "reset"});
    if (signal == "LevelCompletedSignal") expected.push_back({frame, "finish"});
    // Number 1 is the crossing at the start of the race, so the first completed lap is number 2. A
    // crossing in a finish frame is left out.
    if (signal == "CircleCompleteSignal" && data.value("IsPlayer", false) && data.value("Number", 0) >= 2 &&
        std::find(finishFrames.begin(), finishFrames.end(), frame) == finishFrames.end())
      expected.push_back({frame, "lap"});
  }
  // The stable sort orders by frame and keeps sounds of one frame in trace order, which the exact
  // comparison with the heard list depends on.
  std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return expected;
}

std::vector<FrameSound> RaceSounds(const std::vector<nlohmann::json>& rows) {
  static const std::vector<std::string> kRace = {"countdown", "go", "lap", "fail", "reset", "finish"};
  std::vector<FrameSound> heard;
  // contains is tested first because operator[] on a const json object must not be given a missing
  // key. Sounds outside kRace, such as "tap", are dropped.
  for (const auto& r : rows)
    if (r.contains("sound") && std::find(kRace.begin(), kRace.end(), r["sound"]) != kRace.end())
      heard.push_back({r["frame"].get<int64_t>(), r["sound"].get<std::string>()});
  return heard;
}

int CountRows(const std::vector<nlohmann::json>& rows, const char* key) {
  return static_cast<int>(std::count_if(rows.begin(), rows.end(), [&](const auto& r) { return r.contains(key); }));
}

class RacerSound : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("racer_sound_" + std::to_string(::getpid()) + "_" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    // The data folder is made up front so that Store can write into it before the racer has run.
    std::filesystem::create_directories(dir_ / "data");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Stored settings the run starts from.
  void Store(const nlohmann::json& ints) {
    std::ofstream(dir_ / "data" / "prefs.json") << nlohmann::json{{"ints", ints}, {"floats", nlohmann::json::object()}};
  }
  // Runs share the same trace and WAV paths, so a test comparing two runs must read the first
  // one's files before starting the second.
  int Run(const std::string& args) {
    return RacerExitCode("--headless --level 3 " + args + " --data-dir " + (dir_ / "data").string() + " --trace " +
                         (dir_ / "trace.jsonl").string() + " --audio-out " + (dir_ / "run.wav").string());
  }
  std::vector<nlohmann::json> Trace() const { return ReadTrace(dir_ / "trace.jsonl"); }
  WavFile Wav() const {
    // An unreadable file is recorded as a failure and replaced by an empty WavFile, so the caller
    // can go on without dereferencing an empty optional.
    auto wav = ReadWav(dir_ / "run.wav");
    EXPECT_TRUE(wav.has_value());
    return wav.value_or(WavFile{});
  }
  std::filesystem::path dir_;
};

TEST_F(RacerSound, SoundRowsLineUpWithTheSignalsTheyAnswer) {
  struct Case {
    const char* what;
    const char* args;
    std::vector<const char*> mustHear;
  };
  const Case cases[] = {
      {"a careful race to the finish",
       "--bot careful --until LevelCompletedSignal --seconds 300",
       {"countdown", "go", "lap", "finish"}},
      {"holding on through every turn", "--bot hold --seconds 20", {"countdown", "go", "fail", "reset"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Run(c.args), 0);
    const auto rows = Trace();
    const auto heard = RaceSounds(rows);
    EXPECT_EQ(heard, ExpectedSounds(rows));
    for (const char* name : c.mustHear)
      EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [&](const auto& h) { return h.second == name; })) << name;
  }
}

TEST_F(RacerSound, TheEngineIsLouderAndHigherAtSpeedThanAtTheStartLine) {
  ASSERT_EQ(Run("--bot hold --seconds 6"), 0);
  const WavFile wav = Wav();
  EXPECT_EQ(wav.sampleRate, 48000);
  EXPECT_EQ(wav.bitsPerSample, 16);
  // The length may differ from the game time by one frame at 60 frames per second.
  EXPECT_NEAR(wav.Seconds(), 6.0, 1.0 / 60.0);
  // Idle between the countdown's beeps (at 0.1, 1.1 and 2.1 s), then flat out down the
  // straight before the first turn (the race starts at 3.1 s).
  const double idleRms = wav.Rms(0.4, 0.6), idleZcr = wav.ZeroCrossingRate(0.4, 0.6);
  // The arguments are a start and a length, so this window runs from 5.0 to 5.5 s, about two
  // seconds after the race starts, and the idle one from 0.4 to 1.0 s.
  const double fastRms = wav.Rms(5.0, 0.5), fastZcr = wav.ZeroCrossingRate(5.0, 0.5);
  EXPECT_GT(idleRms, 0.02) << "the idling engine is heard";
  EXPECT_GT(fastRms, idleRms * 1.5);
  // The zero crossing rate stands in for pitch: a higher tone changes sign more often in the same
  // time.
  EXPECT_GT(fastZcr, idleZcr * 1.5);
}

TEST_F(RacerSound, SameRunSameSound) {
  ASSERT_EQ(Run("--bot hold --seconds 4"), 0);
  const WavFile first = Wav();
  ASSERT_EQ(Run("--bot hold --seconds 4"), 0);
  EXPECT_EQ(first.mono, Wav().mono);
}

TEST_F(RacerSound, SoundOffOrMutedGivesASilentFileAndNoSoundRows) {
  struct Case {
    const char* what;
    nlohmann::json stored;
    const char* args;
  };
  const Case cases[] = {
      {"SoundOn 0", {{"SoundOn", 0}}, "--bot hold --seconds 8"},
      {"--mute", nlohmann::json::object(), "--bot hold --seconds 8 --mute"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // For the --mute case this stores an empty object, which wipes the SoundOn 0 of the case
    // before it, so the option alone has to silence the run.
    Store(c.stored);
    ASSERT_EQ(Run(c.args), 0);
    const WavFile wav = Wav();
    EXPECT_NEAR(wav.Seconds(), 8.0, 1.0 / 60.0);
    // Exactly zero, not merely quiet, while the file keeps its full length of 8 s.
    EXPECT_EQ(wav.Peak(), 0.f);
    EXPECT_EQ(CountRows(Trace(), "sound"), 0);
  }
}

TEST_F(RacerSound, HapticsOffRemovesThePulsesAndNothingElse) {
  ASSERT_EQ(Run("--bot careful --seconds 12"), 0);
  auto withPulses = Trace();
  // Without pulses in the first run, their absence in the second would prove nothing.
  ASSERT_GT(CountRows(withPulses, "haptics"), 0);
  Store({{"HapticsOn", 0}});
  ASSERT_EQ(Run("--bot careful --seconds 12"), 0);
  const auto without = Trace();
  EXPECT_EQ(CountRows(without, "haptics"), 0);
  // With its haptics rows taken out, the first trace must equal the second row for row, so the
  // setting may not shift a signal, sound or time.
  std::erase_if(withPulses, [](const auto& r) { return r.contains("haptics"); });
  EXPECT_EQ(withPulses, without);
}

TEST_F(RacerSound, AbsentKeysMeanOnAndExistingKeysAreLeftAlone) {
  Store({{"CurrentLevelNumber", 3}});
  ASSERT_EQ(Run("--bot hold --seconds 4"), 0);
  EXPECT_GT(CountRows(Trace(), "sound"), 0);
  EXPECT_GT(Wav().Peak(), 0.1f);
  std::ifstream in(dir_ / "data" / "prefs.json");
  const nlohmann::json stored = nlohmann::json::parse(in);
  EXPECT_FALSE(stored["ints"].contains("SoundOn"));  // nothing is written for a default
  EXPECT_FALSE(stored["ints"].contains("HapticsOn"));
}

// Taps, in pixels of the headless 720 x 1280 screen (origin bottom left), on the settings
// button below the lap row and on the panel's controls.
struct ScreenPoint {
  float x, y;
};
constexpr ScreenPoint kSettingsButton{656.f, 1080.f};
constexpr ScreenPoint kSoundSwitch{507.f, 670.f};
constexpr ScreenPoint kHapticsSwitch{507.f, 570.f};
constexpr ScreenPoint kMusicSwitch{507.f, 470.f};
constexpr ScreenPoint kGhostsSwitch{507.f, 370.f};
constexpr ScreenPoint kCloseButton{360.f, 227.f};

// Turns a tap into a press and a release 0.1 s later at the same point: one at 1.0 s gives down at
// 1.0 and up at 1.1. Taps must be given in time order and further apart than that to keep the
// events in order.
nlohmann::json Taps(const std::vector<std::pair<double, ScreenPoint>>& taps) {
  nlohmann::json events = nlohmann::json::array();
  for (const auto& [time, at] : taps) {
    events.push_back({{"time", time}, {"pointer", "down"}, {"x", at.x}, {"y", at.y}});
    events.push_back({{"time", time + 0.1}, {"pointer", "up"}, {"x", at.x}, {"y", at.y}});
  }
  return events;
}

nlohmann::json StoredInts(const std::filesystem::path& dataDir) {
  std::ifstream in(dataDir / "prefs.json");
  return nlohmann::json::parse(in).value("ints", nlohmann::json::object());
}

TEST_F(RacerSound, TheSettingsPanelSwitchesSoundAndVibrationAndTheGameSeesNoneOfItsTaps) {
  std::ofstream(dir_ / "taps.json") << Taps(
      {{1.0, kSettingsButton}, {1.5, kSoundSwitch}, {2.0, kHapticsSwitch}, {2.25, kGhostsSwitch}, {2.5, kCloseButton}});
  ASSERT_EQ(Run("--seconds 4 --input " + (dir_ / "taps.json").string()), 0);
  const nlohmann::json stored = StoredInts(dir_ / "data");
  EXPECT_EQ(stored.value("SoundOn", -1), 0);
  EXPECT_EQ(stored.value("HapticsOn", -1), 0);
  EXPECT_EQ(stored.value("GhostsOn", -1), 0);
  const auto rows = Trace();
  // The button's click is heard; the switch that turns sound off, and all after it, are not.
  std::vector<std::string> sounds;
  for (const auto& r : rows)
    if (r.contains("sound"))
      sounds.push_back(r["sound"].get<std::string>() + "@" + std::to_string(r["frame"].get<int>()));
  EXPECT_EQ(sounds, (std::vector<std::string>{"countdown@6", "countdown@66", "tap@67"}));
  // Pressing the remote control's trigger would have pulsed, and the car would have moved.
  EXPECT_EQ(CountRows(rows, "haptics"), 0);
  const WavFile wav = Wav();
  EXPECT_GT(wav.Rms(0.4, 0.5), 0.02);
  EXPECT_EQ(wav.Rms(1.7, 2.2), 0.0);
}

// A click answers a tap and nothing else: the presentation screens, which announce the car they
// show as they load, are silent until the finger taps on (here the careful bot's tap).
TEST_F(RacerSound, APresentationScreenClicksOnlyWhenTapped) {
  for (const char* level : {"1", "2"}) {
    SCOPED_TRACE(std::string("level ") + level);
    ASSERT_EQ(Run(std::string("--level ") + level + " --bot careful --until LevelLoadingSignal:2 --seconds 300"), 0);
    std::vector<int64_t> taps, continues;
    int shown = 0;
    for (const auto& r : Trace()) {
      if (r.value("sound", "") == "tap") taps.push_back(r["frame"].get<int64_t>());
      if (r.value("signal", "") == "ContinueSignal") continues.push_back(r["frame"].get<int64_t>());
      shown += r.value("signal", "") == "CarBuildSignal";
    }
    EXPECT_EQ(shown, 1) << "the screen announced its car";
    EXPECT_FALSE(continues.empty());
    EXPECT_EQ(taps, continues);
  }
}

TEST_F(RacerSound, TheMusicSwitchStopsTheMusicAndLeavesTheSounds) {
  std::ofstream(dir_ / "taps.json") << Taps({{1.0, kSettingsButton}, {1.5, kMusicSwitch}, {2.0, kCloseButton}});
  ASSERT_EQ(Run("--seconds 4 --input " + (dir_ / "taps.json").string()), 0);
  EXPECT_EQ(StoredInts(dir_ / "data").value("MusicOn", -1), 0);
  std::vector<std::string> changes;
  for (const auto& r : Trace())
    if (r.contains("music"))
      changes.push_back(r["music"].get<std::string>() + "@" + std::to_string(r["frame"].get<int>()));
  // The switch is tapped on the frame the release at 1.6 s lands in.
  EXPECT_EQ(changes, (std::vector<std::string>{"screens@1", "race@6", "stop@97"}));
  int tapsAfter = 0;
  for (const auto& r : Trace()) tapsAfter += r.value("sound", "") == "tap" && r["frame"].get<int>() >= 97;
  EXPECT_EQ(tapsAfter, 2) << "the switch's and the close button's clicks are heard";
}

TEST_F(RacerSound, ResetAllProgressTurnsSoundMusicAndVibrationBackOn) {
  Store({{"SoundOn", 0},
         {"HapticsOn", 0},
         {"MusicOn", 0},
         {"CurrentLevelNumber", 3},
         {"ProgressIndex", 6},
         {"SelectedCar", 0},
         {"SelectedPaint", 1},  // the first car's one paint so far
         {"PaintRaces", 4}});
  ASSERT_EQ(Run("--dev --seconds 5 --console \"Reset All Progress\"@1"), 0);
  const nlohmann::json stored = StoredInts(dir_ / "data");
  EXPECT_FALSE(stored.contains("SoundOn"));
  EXPECT_FALSE(stored.contains("HapticsOn"));
  EXPECT_FALSE(stored.contains("MusicOn"));
  for (const char* garage : {"SelectedCar", "SelectedPaint", "PaintRaces"}) EXPECT_FALSE(stored.contains(garage));
  // Sound and music come back with the reset.
  std::vector<std::string> changes;
  for (const auto& r : Trace())
    if (r.contains("music")) changes.push_back(r["music"].get<std::string>());
  EXPECT_FALSE(changes.empty());
}

// A race held on, then let go and paused from the settings panel for a while: apart from the
// panel's own clicks, every row comes at the same game time as in the same race without the
// pause, the rows after it one fixed number of frames later, and the mix is silent meanwhile.
TEST_F(RacerSound, ThePausedSettingsPanelLeavesNoTraceOfItselfInTheRace) {
  const nlohmann::json hold = nlohmann::json::array({{{"time", 0.5}, {"pointer", "down"}, {"x", 360}, {"y", 300}},
                                                     {{"time", 10.0}, {"pointer", "up"}, {"x", 360}, {"y", 300}}});
  std::ofstream(dir_ / "hold.json") << hold;
  ASSERT_EQ(Run("--seconds 20 --input " + (dir_ / "hold.json").string()), 0);
  const std::vector<nlohmann::json> plain = Trace();

  nlohmann::json paused = hold;
  for (const auto& event : Taps({{10.5, kSettingsButton}, {13.0, kCloseButton}})) paused.push_back(event);
  std::ofstream(dir_ / "paused.json") << paused;
  ASSERT_EQ(Run("--seconds 22.5 --input " + (dir_ / "paused.json").string()), 0);
  std::vector<nlohmann::json> rows;
  for (const auto& r : Trace())
    if (r.value("sound", "") != "tap") rows.push_back(r);  // the panel's button and close clicks

  ASSERT_EQ(rows.size(), plain.size());
  std::set<int64_t> shifts;
  for (size_t i = 0; i < rows.size(); ++i) {
    nlohmann::json a = rows[i], b = plain[i];
    shifts.insert(a["frame"].get<int64_t>() - b["frame"].get<int64_t>());
    a.erase("frame");
    b.erase("frame");
    EXPECT_EQ(a, b) << "row " << i;
  }
  // Before the pause no shift, after it the paused frames (2.5 s at 60 Hz).
  EXPECT_EQ(shifts, (std::set<int64_t>{0, 150}));
  EXPECT_EQ(Wav().Rms(11.0, 1.8), 0.0) << "every voice holds while the panel is open";
  EXPECT_GT(Wav().Rms(8.0, 1.5), 0.02);
  EXPECT_GT(Wav().Rms(13.5, 1.5), 0.02) << "and plays on once it closes";
}

}  // namespace
