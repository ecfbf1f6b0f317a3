// Every screen of the game laid out at the phone sizes the game is made for, portrait and
// landscape, and with a phone's safe-area insets: each text fits its box, nothing is cut off
// by the screen's edge or the safe area, and no two boxes overlap (the settings button and
// a title among them). racer runs headless with --window and --layout, so the boxes are the
// engine's own layout report, with texts measured by the font as a window draws them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/run_racer.h"
#include "support/sample.h"

namespace {

namespace fs = std::filesystem;
using RacerTesting::RunRacer;

struct Size {
  int width, height;
  std::string Name() const { return std::to_string(width) + "x" + std::to_string(height); }
};

// The small and the large phones, a 720p phone window, and each of them turned.
const std::vector<Size> kPortrait = {{320, 568}, {360, 640}, {375, 667}, {390, 844},
                                     {412, 915}, {430, 932}, {720, 1280}};

std::vector<Size> AllSizes() {
  std::vector<Size> sizes = kPortrait;
  for (const Size& s : kPortrait) sizes.push_back({s.height, s.width});
  return sizes;
}

// The sizes a test lays the screens out at: all of them, or under the sanitizers (where each
// run takes many times longer) the first, the smallest phone.
std::vector<Size> Sampled(const std::vector<Size>& sizes) {
  if (!Engine::Testing::kSanitizedBuild || sizes.empty()) return sizes;
  return {sizes.front()};
}

// Every size, upright and turned, or under the sanitizers the smallest phone both ways.
std::vector<Size> SampledBothWays() {
  if (!Engine::Testing::kSanitizedBuild) return AllSizes();
  const Size smallest = kPortrait.front();
  return {smallest, {smallest.height, smallest.width}};
}

// One screen: when it is up in its run, and a text that shows it is.
struct Screen {
  const char* name;
  double seconds;
  const char* shows;
};

// One visit: a run of racer and the screens it passes through (one run pictures several, as the
// careful bot plays a race to its reward).
struct Visit {
  std::string arguments;
  std::vector<Screen> screens;
  std::string storedSettings = "";  // prefs.json of the data folder, when the screens need one
};

std::vector<Visit> Visits() {
  return {
      {"--level 1", {{"first car", 2.5, "YOUR FIRST CAR"}}},
      {"--level 2", {{"first track", 2.5, "YOUR FIRST TRACK"}}},
      {"--level 5", {{"workshop", 1.5, "BUILD A NEW CAR"}}},
      {"--level 3", {{"countdown", 1.5, "2"}, {"go", 4.0, "GO!"}}},
      {"--level 3 --bot careful",
       {{"race", 12.0, "LAP"},
        {"finish", 55.0, "FINISH!"},
        {"finish's garage button", 55.0, "GARAGE"},
        {"daily race button on the finish", 55.0, "DAILY RACE"},
        {"reward progress", 58.5, "NEXT REWARD"},
        {"reward's garage button", 58.5, "GARAGE"},
        {"daily race button on the reward progress", 58.5, "DAILY RACE"}}},
      {"--daily 2027-01-02 --bot careful",
       {{"daily race's banner", 1.5, "DAILY RACE"},
        {"daily race", 20.0, "LAP"},
        {"daily finish", 88.0, "CONTINUE"},
        {"daily finish's share line", 88.0, "Tessarin daily"}}},
      {"--level 3 --bot careful",
       {{"reward reveal", 60.5, "NEW REWARD!"}, {"the reward is a car", 60.5, "YOUR CAR IN THE NEXT RACE"}},
       R"({"floats":{"CollectProgress":0.9},"ints":{}})"},
  };
}

class ScreenLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("racer_layout_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The layout reports of a run's screens at a size, in their order (null where none was
  // written, with a failure).
  std::vector<nlohmann::json> Layouts(const Visit& visit, const Size& size, const std::string& more = "") {
    const std::string tag = std::to_string(++runs_);
    const fs::path data = dir_ / ("data" + tag);
    fs::create_directories(data);
    if (!visit.storedSettings.empty()) std::ofstream(data / "prefs.json") << visit.storedSettings;
    std::string marks;
    std::vector<fs::path> files;
    for (size_t i = 0; i < visit.screens.size(); ++i) {
      files.push_back(dir_ / ("layout" + tag + "_" + std::to_string(i) + ".json"));
      marks += " --layout " + files.back().string() + "@" + std::to_string(visit.screens[i].seconds);
    }
    const auto result =
        RunRacer("--headless " + visit.arguments + " --window " + size.Name() + " " + more + " --data-dir " +
                 data.string() + " --seconds " + std::to_string(visit.screens.back().seconds + 0.05) + marks);
    EXPECT_EQ(result.exitCode, 0) << visit.arguments << " at " << size.Name() << ": " << result.out;
    std::vector<nlohmann::json> layouts;
    for (size_t i = 0; i < files.size(); ++i) {
      std::ifstream in(files[i]);
      if (!in) ADD_FAILURE() << visit.screens[i].name << " at " << size.Name() << ": no layout written\n" << result.out;
      layouts.push_back(in ? nlohmann::json::parse(in) : nlohmann::json());
    }
    return layouts;
  }

  static bool Shows(const nlohmann::json& layout, const std::string& text) {
    for (const auto& box : layout["boxes"])
      if (box["kind"] == "text" && !box["covered"].get<bool>() &&
          box["text"].get<std::string>().find(text) != std::string::npos)
        return true;
    return false;
  }

  static std::string Problems(const nlohmann::json& layout) {
    std::string lines;
    for (const auto& problem : layout["problems"]) lines += "  " + problem.get<std::string>() + "\n";
    return lines;
  }

  void ExpectFits(const Visit& visit, const Size& size, const std::string& more = "") {
    const std::vector<nlohmann::json> layouts = Layouts(visit, size, more);
    for (size_t i = 0; i < layouts.size(); ++i) {
      const nlohmann::json& layout = layouts[i];
      if (layout.is_null()) continue;
      const Screen& screen = visit.screens[i];
      const std::string where = std::string(screen.name) + " at " + size.Name() + (more.empty() ? "" : " " + more);
      EXPECT_TRUE(Shows(layout, screen.shows)) << where << ": \"" << screen.shows << "\" is not on the screen";
      EXPECT_TRUE(layout["problems"].empty()) << where << ":\n" << Problems(layout);
    }
  }

  fs::path dir_;
  int runs_ = 0;
};

TEST_F(ScreenLayout, EveryScreenFitsEveryPhoneSizeUpright) {
  for (const Visit& visit : Visits())
    for (const Size& size : Sampled(kPortrait)) ExpectFits(visit, size);
}

TEST_F(ScreenLayout, EveryScreenFitsEveryPhoneSizeTurned) {
  std::vector<Size> turned;
  for (const Size& size : AllSizes())
    if (size.width > size.height) turned.push_back(size);
  for (const Visit& visit : Visits())
    for (const Size& size : Sampled(turned)) ExpectFits(visit, size);
}

// An iPhone-like camera cut-out and home bar, upright and turned (insets in pixels at 3x).
TEST_F(ScreenLayout, TextsAndButtonsKeepInsideTheSafeArea) {
  struct Case {
    Size size;
    const char* insets;  // top, right, bottom, left
  };
  const Case cases[] = {{{1170, 2532}, "177,0,102,0"}, {{2532, 1170}, "0,177,63,177"}};
  for (const Case& c : cases)
    for (const Visit& visit : Visits()) ExpectFits(visit, c.size, std::string("--safe-area ") + c.insets);
}

// The settings panel over a screen: the panel's own boxes fit (what it dims is left out).
TEST_F(ScreenLayout, TheSettingsPanelFitsOverTheScreens) {
  for (const Size& size : {Size{320, 568}, Size{430, 932}, Size{844, 390}}) {
    const nlohmann::json before = Layouts(Visits()[0], size)[0];
    if (before.is_null()) continue;
    // Tap the settings button where the layout put it (its icon fills it).
    std::vector<double> button;
    for (const auto& box : before["boxes"])
      if (box["path"] == "GameOverlay/SettingsButton/SettingsIcon") button = box["rect"].get<std::vector<double>>();
    ASSERT_EQ(button.size(), 4u) << "no settings button at " << size.Name();
    const double x = button[0] + button[2] / 2, y = button[1] + button[3] / 2;
    const fs::path script = dir_ / ("tap" + size.Name() + ".json");
    std::ofstream(script) << nlohmann::json::array({{{"time", 1.0}, {"pointer", "down"}, {"x", x}, {"y", y}},
                                                    {{"time", 1.1}, {"pointer", "up"}, {"x", x}, {"y", y}}});
    ExpectFits({"--level 1", {{"settings panel", 2.0, "SETTINGS"}}}, size, "--input " + script.string());
  }
}

// The centre of the first box uncovered whose path ends with `suffix`, or none.
std::vector<double> CentreOf(const nlohmann::json& layout, const std::string& suffix) {
  for (const auto& box : layout["boxes"]) {
    const std::string path = box["path"].get<std::string>();
    if (box["covered"].get<bool>() || path.size() < suffix.size() ||
        path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    const auto rect = box["rect"].get<std::vector<double>>();
    return {rect[0] + rect[2] / 2, rect[1] + rect[3] / 2};
  }
  return {};
}

// A press and its release at a point.
nlohmann::json Tap(double time, const std::vector<double>& at) {
  return nlohmann::json::array({{{"time", time}, {"pointer", "down"}, {"x", at[0]}, {"y", at[1]}},
                                {{"time", time + 0.1}, {"pointer", "up"}, {"x", at[0]}, {"y", at[1]}}});
}

// The settings panel opened in the middle of a race, which it pauses: it says so, and its
// switches (the ghosts' among them) fit.
TEST_F(ScreenLayout, ThePausedSettingsPanelFitsOverTheRace) {
  for (const Size& size : SampledBothWays()) {
    const nlohmann::json race = Layouts({"--level 3", {{"race", 7.0, "LAP"}}}, size)[0];
    if (race.is_null()) continue;
    const std::vector<double> button = CentreOf(race, "SettingsButton/SettingsIcon");
    ASSERT_EQ(button.size(), 2u) << "no settings button at " << size.Name();
    const fs::path script = dir_ / ("pause" + size.Name() + ".json");
    std::ofstream(script) << Tap(7.5, button);
    const Visit paused{"--level 3", {{"paused", 9.0, "PAUSED"}}};
    ExpectFits(paused, size, "--input " + script.string());
    EXPECT_TRUE(Shows(Layouts(paused, size, "--input " + script.string())[0], "GHOSTS")) << size.Name();
  }
}

// The garage over the finish screen, opened from its GARAGE button: the player holds the whole
// race (the finish comes late, but it comes), then taps the button.
TEST_F(ScreenLayout, TheGarageFitsOverTheFinishScreen) {
  for (const Size& size : SampledBothWays()) {
    const std::vector<double> hold = {size.width * 0.5, size.height * 0.3};
    const nlohmann::json holding =
        nlohmann::json::array({{{"time", 0.2}, {"pointer", "down"}, {"x", hold[0]}, {"y", hold[1]}},
                               {{"time", 92.0}, {"pointer", "up"}, {"x", hold[0]}, {"y", hold[1]}}});
    const fs::path first = dir_ / ("hold" + size.Name() + ".json");
    std::ofstream(first) << holding;
    const Visit finish{"--level 3", {{"finish", 94.0, "FINISH!"}}};
    const nlohmann::json shown = Layouts(finish, size, "--input " + first.string())[0];
    if (shown.is_null()) continue;
    const std::vector<double> button = CentreOf(shown, "GarageButton/GarageLabel");
    ASSERT_EQ(button.size(), 2u) << "no GARAGE button at " << size.Name();
    EXPECT_TRUE(Shows(shown, "TAP TO CONTINUE")) << size.Name() << ": the screen would take a tap";
    nlohmann::json taps = holding;
    for (const auto& event : Tap(94.5, button)) taps.push_back(event);
    const fs::path second = dir_ / ("garage" + size.Name() + ".json");
    std::ofstream(second) << taps;
    const fs::path trace = dir_ / ("garage" + size.Name() + ".jsonl");
    const std::string more = "--input " + second.string() + " --trace-only signal --trace " + trace.string();
    ExpectFits({"--level 3", {{"garage", 95.5, "GARAGE"}}}, size, more);
    const nlohmann::json open = Layouts({"--level 3", {{"garage", 95.5, "GARAGE"}}}, size, more)[0];
    EXPECT_TRUE(Shows(open, "RACES TO GO")) << size.Name() << ": the locked cars say when they come";
    EXPECT_FALSE(Shows(open, "TAP TO CONTINUE")) << size.Name() << ": the panel covers the screen";
    // The tap on the button was the garage's: the finish screen took none.
    std::ifstream rows(trace);
    for (std::string line; std::getline(rows, line);)
      EXPECT_EQ(line.find("ContinueSignal"), std::string::npos) << size.Name() << ": " << line;
  }
}

}  // namespace
