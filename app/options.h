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
  std::string bot = "none";                      // hold | none | careful | human
  std::optional<UntilCondition> until;
  std::vector<std::pair<std::string, std::string>> remote;  // remote-configuration overrides
  std::vector<ConsolePress> console;
  std::vector<ScreenshotRequest> screenshots;
  std::optional<std::string> record;    // write a replay of the run to this file
  std::optional<std::string> replay;    // play this replay headless instead of a new run
  std::vector<std::string> given;       // every option named on the command line, in order
  std::optional<std::string> audioOut;  // render the run's sound to this WAV instead of a device
  bool mute = false;                    // no sound at all
};

// Parses the arguments after the program name: the options, or a one-line error.
std::variant<RacerOptions, std::string> ParseOptions(const std::vector<std::string>& args);

// The usage text printed by --help.
std::string UsageText();

}  // namespace Racer
