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

// One screen: how racer gets there, when it is up, and a text that shows it is.
struct Screen {
  const char* name;
  std::string arguments;
  double seconds;
  const char* shows;
  std::string storedSettings = "";  // prefs.json of the data folder, when the screen needs one
};

std::vector<Screen> Screens() {
  return {
      {"first car", "--level 1", 2.5, "YOUR FIRST CAR"},
      {"first track", "--level 2", 2.5, "YOUR FIRST TRACK"},
      {"workshop", "--level 5", 1.5, "BUILD A NEW CAR"},
      {"countdown", "--level 3", 1.5, "2"},
      {"go", "--level 3", 4.0, "GO!"},
      {"race", "--level 3 --bot careful", 12.0, "LAP"},
      {"finish", "--level 3 --bot careful", 89.0, "FINISH!"},
      {"reward progress", "--level 3 --bot careful", 92.5, "NEXT REWARD"},
      {"reward reveal", "--level 3 --bot careful", 94.5, "NEW REWARD!",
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

  // The layout report of a screen at a size ("" arguments: none), or null with a failure.
  nlohmann::json Layout(const Screen& screen, const Size& size, const std::string& more = "") {
    const std::string tag = std::to_string(++runs_);
    const fs::path data = dir_ / ("data" + tag), file = dir_ / ("layout" + tag + ".json");
    fs::create_directories(data);
    if (!screen.storedSettings.empty()) std::ofstream(data / "prefs.json") << screen.storedSettings;
    const auto run = RunRacer("--headless " + screen.arguments + " --window " + size.Name() + " " + more +
                              " --data-dir " + data.string() + " --seconds " + std::to_string(screen.seconds + 0.05) +
                              " --layout " + file.string() + "@" + std::to_string(screen.seconds));
    EXPECT_EQ(run.exitCode, 0) << screen.name << " at " << size.Name() << ": " << run.out;
    std::ifstream in(file);
    if (!in) {
      ADD_FAILURE() << screen.name << " at " << size.Name() << ": no layout written\n" << run.out;
      return nullptr;
    }
    return nlohmann::json::parse(in);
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

  void ExpectFits(const Screen& screen, const Size& size, const std::string& more = "") {
    const nlohmann::json layout = Layout(screen, size, more);
    if (layout.is_null()) return;
    const std::string where = std::string(screen.name) + " at " + size.Name() + (more.empty() ? "" : " " + more);
    EXPECT_TRUE(Shows(layout, screen.shows)) << where << ": \"" << screen.shows << "\" is not on the screen";
    EXPECT_TRUE(layout["problems"].empty()) << where << ":\n" << Problems(layout);
  }

  fs::path dir_;
  int runs_ = 0;
};

TEST_F(ScreenLayout, EveryScreenFitsEveryPhoneSizeUpright) {
  for (const Screen& screen : Screens())
    for (const Size& size : kPortrait) ExpectFits(screen, size);
}

TEST_F(ScreenLayout, EveryScreenFitsEveryPhoneSizeTurned) {
  for (const Screen& screen : Screens())
    for (const Size& size : AllSizes())
      if (size.width > size.height) ExpectFits(screen, size);
}

// An iPhone-like camera cut-out and home bar, upright and turned (insets in pixels at 3x).
TEST_F(ScreenLayout, TextsAndButtonsKeepInsideTheSafeArea) {
  struct Case {
    Size size;
    const char* insets;  // top, right, bottom, left
  };
  const Case cases[] = {{{1170, 2532}, "177,0,102,0"}, {{2532, 1170}, "0,177,63,177"}};
  for (const Case& c : cases)
    for (const Screen& screen : Screens()) ExpectFits(screen, c.size, std::string("--safe-area ") + c.insets);
}

// The settings panel over a screen: the panel's own boxes fit (what it dims is left out).
TEST_F(ScreenLayout, TheSettingsPanelFitsOverTheScreens) {
  for (const Size& size : {Size{320, 568}, Size{430, 932}, Size{844, 390}}) {
    const Screen firstCar = Screens()[0];
    const nlohmann::json before = Layout(firstCar, size);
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
    ExpectFits({"settings panel", "--level 1", 2.0, "SETTINGS"}, size, "--input " + script.string());
  }
}

}  // namespace
