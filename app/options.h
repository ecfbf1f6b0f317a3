#pragma once
// The racer command line.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Racer {

// A PNG of the frame at a game time.
struct ScreenshotRequest {
  std::string path;
  double seconds = 0.0;
};

// A window size in pixels (--window WxH).
struct WindowSize {
  int width = 0;
  int height = 0;
};

// How far in from each edge a phone's safe area begins, in pixels (--safe-area T,R,B,L).
struct SafeAreaInsets {
  float top = 0.f, right = 0.f, bottom = 0.f, left = 0.f;
};

// A debug-console action pressed at a game time.
struct ConsolePress {
  std::string label;
  double seconds = 0.0;

  bool operator==(const ConsolePress&) const = default;
};

// Stop once a signal has fired this many times.
struct UntilCondition {
  std::string signal;
  int count = 1;

  bool operator==(const UntilCondition&) const = default;
};

// The numbers the command line accepts; a replay file is held to the same rules.
// Game time per frame (--dt): a shorter step rounds to no time at all on the game's clock
// (it counts in floats), so a run asked for in seconds would never end.
inline constexpr double kMinFrameSeconds = 0.0001;
inline constexpr double kMaxFrameSeconds = 1.0;
// --level: far beyond any player's progress, and far from where level arithmetic overflows.
inline constexpr int kMaxLevelNumber = 1'000'000;

// True for a frame time --dt accepts (as the float the world steps).
bool IsAcceptedFrameTime(double seconds);
// True for a stop condition --until accepts: a signal name (no ':') and a count of 1 or more.
bool IsAcceptedUntil(const UntilCondition& until);

struct RacerOptions {
  bool help = false;
  bool headless = false;
  bool validate = false;             // check all content and exit
  bool dev = false;                  // development tools (debug console) in any build
  std::optional<std::string> scene;  // first scene instead of the boot scene
  std::optional<int64_t> frames;     // stop after this many frames
  std::optional<double> seconds;     // stop after this much game time
  double dt = 1.0 / 60.0;            // game time per frame, headless
  bool dtGiven = false;              // --dt given: windowed frames step dt too, not real time
  uint64_t seed = 1;
  std::optional<std::string> dataDir;
  std::optional<std::string> trace;              // a path, or "-" for standard output
  std::set<std::string, std::less<>> traceOnly;  // the trace's row categories to keep (empty: all)
  std::optional<std::string> input;              // JSON list of pointer events
  std::optional<std::string> contentDir;         // = the content folder of the build
  std::optional<int> level;                      // start as if this level were stored
  bool daily = false;                            // start with the daily race
  std::optional<std::string> dailyDate;          // of this date (YYYY-MM-DD; none: the local date)
  std::string bot = "none";                      // hold | none | careful | human
  std::optional<UntilCondition> until;
  std::vector<std::pair<std::string, std::string>> remote;  // remote-configuration overrides
  std::vector<ConsolePress> console;
  std::vector<ScreenshotRequest> screenshots;
  std::optional<WindowSize> window;         // the window's (or a headless run's screen) size
  std::optional<SafeAreaInsets> safeArea;   // a phone's cut-outs, for layout checks
  std::vector<ScreenshotRequest> layouts;   // the laid-out UI's boxes as JSON at game times
  std::optional<std::string> record;        // write a replay of the run to this file
  std::optional<std::string> replay;        // play this replay headless instead of a new run
  std::vector<std::string> given;           // every option named on the command line, in order
  std::optional<std::string> audioOut;      // render the run's sound to this WAV instead of a device
  std::optional<std::string> audioWithout;  // a one-shot (by its sound row's name) left silent
  bool mute = false;                        // no sound at all
  bool noSceneDraw = false;                 // a window draws no 3D scene (measures its cost)
  std::optional<std::string> videoOut;      // a 30 fps H.264/AAC video of the window run (ffmpeg)
};

// A video's frame rate; --video-out steps the game this much per frame.
inline constexpr int kVideoFramesPerSecond = 30;
// A video run's window when --window is not given: a phone's portrait screen.
inline constexpr WindowSize kVideoWindow{1080, 1920};
// A video run's length when no --frames, --seconds or --until ends it.
inline constexpr double kVideoDefaultSeconds = 20.0;

// Parses the arguments after the program name: the options, or a one-line error.
std::variant<RacerOptions, std::string> ParseOptions(const std::vector<std::string>& args);

// The usage text printed by --help.
std::string UsageText();

}  // namespace Racer
