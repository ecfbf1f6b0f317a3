#pragma once
// Replays: a run kept as a file that plays it again, frame for frame, on any machine.
//
// A recording holds what shaped the run (seed, level, first scene, remote overrides, content
// folder, console presses, development tools, whether it ran in a window), the stored
// settings and the data folder's remote_config.json at its start, and every frame's time
// step with the pointer, screen-size and console-key changes the game saw in that frame.
// Played headless, the same World gets the same frames and the same input at the same input
// stages, so it writes the same trace.
//
// The file is one JSON object (format "tessarin-racer-replay", a version number, a checksum of
// the rest); frame times are a table of the distinct values and a base64 stream of (table
// index, run length) varints, so a three-lap race with real frame times takes a few KB. A file
// is held to the command line's rules: the frame times --dt accepts, the levels --level
// accepts, the stop conditions --until accepts.
#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/options.h"
#include "engine/core/input.h"
#include "engine/storage/stored_settings.h"

namespace Engine {
class Log;
class World;
}  // namespace Engine

namespace Racer {

// The replay format this build writes and reads (2: with the checksum).
inline constexpr int kReplayFormatVersion = 2;
// The most frames a replay holds: about four days at 60 frames a second, 80 MB of frame times.
inline constexpr uint64_t kMaxReplayFrames = 20'000'000;

// Whether this build records and plays replays. A page has no files of its own to keep one in
// or play one from, so the web build leaves them out: every use tests this constant, and the
// optimiser drops the code it guards.
#ifdef __EMSCRIPTEN__
inline constexpr bool kReplaysInThisBuild = false;
#else
inline constexpr bool kReplaysInThisBuild = true;
#endif

// What the pointer did in one frame (1 = the first frame of the run).
struct ReplayPointerChange {
  enum class Kind { Down, Up, Move };
  int64_t frame = 0;
  Kind kind = Kind::Move;
  glm::vec2 position{0.f};

  bool operator==(const ReplayPointerChange&) const = default;
};

// The screen size from a frame on.
struct ReplayScreenSize {
  int64_t frame = 0;
  glm::vec2 size{0.f};

  bool operator==(const ReplayScreenSize&) const = default;
};

struct Replay {
  // What shaped the run.
  uint64_t seed = 1;
  std::optional<int> level;
  std::optional<std::string> scene;
  bool dev = false;
  bool windowed = false;  // the run had a window: its interstitials stayed up, its texts were measured by the font
  std::vector<std::pair<std::string, std::string>> remote;
  std::optional<std::string> contentDir;  // = the build's own content
  std::string contentHash;                // of the content folder's files, to warn when replayed on other content
  std::vector<ConsolePress> console;
  std::optional<UntilCondition> until;
  // The run's start: stored settings and the data folder's remote_config.json (none: absent).
  Engine::StoredValues storedSettings;
  std::optional<std::string> remoteConfigText;
  // The frames: one time step each, and the input changes seen at their input stages.
  std::vector<float> frameTimes;
  std::vector<ReplayPointerChange> pointer;
  std::vector<ReplayScreenSize> screen;
  std::vector<int64_t> consoleToggles;  // frames whose input stage toggled the debug console (its key)

  bool operator==(const Replay&) const = default;
};

// The file's text.
std::string EncodeReplay(const Replay& replay);
// The "checksum" member of a replay file: 16 hex digits of a 64-bit FNV-1a hash of the file's
// other members, written compactly. Any one changed byte of them changes it.
std::string ReplayChecksum(const nlohmann::json& document);
// The replay in text, or a one-line message naming what is wrong ("<source>: ...").
std::variant<Replay, std::string> DecodeReplay(std::string_view text, const std::string& sourceName);
std::variant<Replay, std::string> LoadReplay(const std::filesystem::path& file);
// Writes through a temporary file, so a replay on disk is whole or absent; false with a reason.
bool SaveReplay(const Replay& replay, const std::filesystem::path& file, std::string& error);

// Saves a recording as replay-N.json (the first free N) in the data folder and logs where.
void SaveReplayIntoDataFolder(const Replay& replay, const std::filesystem::path& dataDir, Engine::Log& log);

// A fingerprint of every file below a content folder (names and bytes).
std::string HashContentFolder(const std::filesystem::path& contentDir);

// Builds a recording as the run goes: CaptureFrame after every World::Step.
class ReplayRecorder {
 public:
  // start holds the run's options and start state; its frames are filled here.
  explicit ReplayRecorder(Replay start);

  // Takes the frame the world has just stepped: its time step and the input it saw.
  void CaptureFrame(const Engine::World& world);
  // The debug console's key was pressed: the coming frame's input stage toggles it.
  void NoteConsoleKey(const Engine::World& world);
  // The run so far.
  const Replay& Recording() const { return replay_; }

 private:
  Replay replay_;
  glm::vec2 lastPosition_{0.f};
  glm::vec2 lastScreen_{0.f};
  bool started_ = false;
};

// The input of a recording, frame by frame: hand it to Input::SetFeed in place of any bot or script.
Engine::Input::Feed MakeReplayFeed(Engine::World& world, std::shared_ptr<const Replay> replay);

}  // namespace Racer
