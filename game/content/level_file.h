#pragma once
// LevelFile: a level scene as authored in content/levels/<SceneName>.json (the format is
// described in content/levels/README.md). The level builder turns it into the scene's objects.
//
// Sections:
//   1. Records of the file (track, start line, turns, arrow zones, cars, scenery, shots)
//   2. LevelFile: reading (the level check, level_check.h, judges what was read) and writing
#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/content/level_camera_file.h"

namespace TessarinFramework::Game::Scenes {

// ---- 1. Records ------------------------------------------------------------------------------

// The closed track: its centre line through anchor points, and its width.
struct LevelTrack {
  std::vector<std::vector<float>> anchors;    // = none; [x, z] or [x, y, z], at least 3, in driving order
  float width = 12.f;                         // = 12; full width of the road
  glm::vec4 color{0.32f, 0.33f, 0.36f, 1.f};  // = asphalt grey
  float kerbWidth = 1.2f;                     // = 1.2; red and white strips along both edges of every turn

  // Hands each field of `self` (this record, const or not) to v(name, field[, range]), in order.
  template <class Self, class V>
  static void VisitFields(Self& self, V&& v) {
    v("anchors", self.anchors);
    v("width", self.width);
    v("color", self.color);
    v("kerbWidth", self.kerbWidth);
  }
};

// The start line: a car crossing it completes a lap.
struct LevelStartLine {
  float distance = 5.f;  // = 5; along the track from its first anchor (cars start at 0, behind it)

  // Hands each field of `self` (this record, const or not) to v(name, field[, range]), in order.
  template <class Self, class V>
  static void VisitFields(Self& self, V&& v) {
    v("distance", self.distance);
  }
};

// One turn: a stretch of the track, by distance along it, with its drift.
struct LevelTurn {
  std::string name;                   // = "Turn<n>"
  float from = 0.f;                   // start distance along the track
  float to = 0.f;                     // end distance, above from
  float driftAngle = 20.f;            // = 20 degrees; sign = direction (positive: to the right)
  bool isIgnorePassageSpeed = false;  // = false; true: the turn never fails a car
  float tiltSpeed = 10.f;             // = 10

  // Hands each field of `self` (this record, const or not) to v(name, field[, range]), in order.
  template <class Self, class V>
  static void VisitFields(Self& self, V&& v) {
    v("name", self.name);
    v("from", self.from);
    v("to", self.to);
    v("driftAngle", self.driftAngle);
    v("isIgnorePassageSpeed", self.isIgnorePassageSpeed);
    v("tiltSpeed", self.tiltSpeed);
  }
};

// One arrow zone: from its entry volume to its exit volume; the arrow stands near the exit.
struct LevelArrowZone {
  std::string name;                // = "ArrowZone<n>"
  float from = 0.f;                // distance of the "ArrowEnter" volume
  float to = 0.f;                  // distance of the "ArrowExit" volume, above from
  float nonOverspeedSpeed = 20.f;  // = 20; below it the arrow shows its safe colour

  // Hands each field of `self` (this record, const or not) to v(name, field[, range]), in order.
  template <class Self, class V>
  static void VisitFields(Self& self, V&& v) {
    v("name", self.name);
    v("from", self.from);
    v("to", self.to);
    v("nonOverspeedSpeed", self.nonOverspeedSpeed);
  }
};

// One particle effect of a car, placed relative to the car.
struct LevelCarEffect {
  std::vector<float> offset{0.f, 0.f, 0.f};  // = (0, 0, 0); [x, y, z] in the car's frame
  glm::vec4 color{1.f, 1.f, 1.f, 0.8f};      // = white smoke

  // Hands each field of `self` (this record, const or not) to v(name, field[, range]), in order.
  template <class Self, class V>
  static void VisitFields(Self& self, V&& v) {
    v("offset", self.offset);
    v("color", self.color);
  }
};

// Who drives a car.
enum class LevelDriver : int32_t { Player = 0, Computer = 1 };
inline constexpr std::string_view kLevelDriverNames[] = {"Player", "Computer"};
constexpr std::span<const std::string_view> EnumNames(LevelDriver) { return kLevelDriverNames; }

// One car: its driver, records, lane and looks.
struct LevelCar {
  std::string name;                            // the car's object ("PlayerCar", "EnemyCar1", ...)
  LevelDriver driver = LevelDriver::Computer;  // = Computer
  int32_t carId = 0;                           // its record in CarsSettings
  std::optional<int32_t> aiId;                 // its profile in AISettings (computer cars only)
  float lane = 0.f;                            // sideways offset from the centre line (+: right)
  bool useRageMode = false;                    // = false
  glm::vec4 color{0.9f, 0.15f, 0.1f, 1.f};     // = red body
  std::string model{"hatchback"};              // = "hatchback"; its car model in content/models/cars/
  float mass = 10.f;                           // = 10; of the rigid body, decides how far a failing car flies
  std::vector<LevelCarEffect> driftFX;         // = none; smoke while drifting
  std::vector<LevelCarEffect> rageFX;          // = none; glow while in rage mode

  // Hands each field of `self` (this record, const or not) to v(name, field[, range]), in order.
  template <class Self, class V>
  static void VisitFields(Self& self, V&& v) {
    v("name", self.name);
    v("driver", self.driver);
    v("carId", self.carId);
    v("aiId", self.aiId);
    v("lane", self.lane);
    v("useRageMode", self.useRageMode);
    v("color", self.color);
    v("model", self.model);
    v("mass", self.mass);
    v("driftFX", self.driftFX);
    v("rageFX", self.rageFX);
  }
};

// The built-in kinds of scenery pieces (shapes made by code); any other kind names a prop model.
enum class LevelSceneryKind : int32_t { Tree = 0, Box = 1, Rock = 2, Cone = 3 };
inline constexpr std::string_view kLevelSceneryKindNames[] = {"Tree", "Box", "Rock", "Cone"};
// The built-in kind of that name, or none (the name of a prop model, or of nothing).
std::optional<LevelSceneryKind> BuiltInSceneryKind(std::string_view kind);

// One piece of scenery, drawn only (no collider).
struct LevelScenery {
  std::string name;                        // = "<Kind><n>"
  std::string kind{"Tree"};                // = "Tree"; a built-in kind or a prop model's name
  std::vector<float> position;             // [x, z] or [x, y, z]
  float yaw = 0.f;                         // = 0 degrees about the up axis
  float scale = 1.f;                       // = 1
  glm::vec4 color{0.6f, 0.6f, 0.6f, 1.f};  // = grey (trees keep their own colours)
  std::string tag;                         // = none; the object's tag

  // Hands each field of `self` (this record, const or not) to v(name, field[, range]), in order.
  template <class Self, class V>
  static void VisitFields(Self& self, V&& v) {
    v("name", self.name);
    v("kind", self.kind);
    v("position", self.position);
    v("yaw", self.yaw);
    v("scale", self.scale);
    v("color", self.color);
    v("tag", self.tag);
  }
};

// The look of a level: ground, sky, fog, sun and the scenery lining the track (level_theme.h).
enum class LevelTheme : int32_t { Meadow = 0, Desert = 1, Snow = 2, Dusk = 3, Town = 4 };
inline constexpr std::string_view kLevelThemeNames[] = {"meadow", "desert", "snow", "dusk", "town"};
constexpr std::span<const std::string_view> EnumNames(LevelTheme) { return kLevelThemeNames; }

// One preview shot of the track before the race: a camera pose held for a while.
struct LevelPreviewShot {
  std::vector<float> position;  // [x, y, z]
  std::vector<float> lookAt;    // [x, y, z]
  float waitTime = 2.f;         // = 2 s

  // Hands each field of `self` (this record, const or not) to v(name, field[, range]), in order.
  template <class Self, class V>
  static void VisitFields(Self& self, V&& v) {
    v("position", self.position);
    v("lookAt", self.lookAt);
    v("waitTime", self.waitTime);
  }
};

// ---- 2. LevelFile ----------------------------------------------------------------------------

struct LevelFile {
  LevelTrack track;
  LevelStartLine startLine;
  std::vector<LevelTurn> turns;
  std::vector<LevelArrowZone> arrows;
  std::vector<LevelCar> cars;
  std::vector<LevelScenery> scenery;
  std::vector<LevelPreviewShot> previewShots;
  bool fog = true;                       // = true
  float fogEndDistance = 300.f;          // = 300
  std::optional<glm::vec4> fogColor;     // = the theme's horizon (pale blue without a theme)
  std::optional<glm::vec4> groundColor;  // = the theme's ground (grass green without a theme)
  std::optional<LevelTheme> theme;       // = none: flat sky, no shadows, only the listed scenery
  int32_t scatterSeed = 0;               // = 0; picks the theme's scenery along the track
  LevelCameras cameras;                  // = the main camera and the five race cameras
  float visibleFogTime = 1.f;            // = 1 s; the fog's way back after the preview
  LevelFinishEffect finishFX;            // = confetti at the start line

  // The file it was read from (messages name it); not a key of the file.
  std::string source;

  // Reads a level file: a file that is not JSON, an unknown key or a value of the wrong type
  // is a Settings::ContentError naming the file, the key and the value. Unnamed turns, arrow
  // zones and scenery get their default names. Ranges and the rest are CheckLevel's.
  static LevelFile LoadFromFile(const std::filesystem::path& file);
  // The same from parsed JSON; `file` names the source in messages.
  static LevelFile FromJson(const nlohmann::json& json, std::string_view file);
  // The level as its file holds it, in the order of the keys above, leaving out every key
  // (also of a list's entries) that holds its default: reading it back gives this level.
  nlohmann::ordered_json ToJson() const;
  // ToJson laid out as the content tools write files (json_layout.h).
  std::string ToText() const;
  // Whether `a` and `b` hold the same keys and values, every float bit for bit (`source` is
  // no key): the same data, also where one was generated and the other read from a file.
  static bool SameData(const LevelFile& a, const LevelFile& b);
  // `level` as writing it to its file and reading that back (FromJson with `file` as its
  // source) gives it, without the JSON between: every float as its shortest text reads
  // back, what the file leaves out as its default, unnamed entries named.
  static LevelFile AsReadBack(LevelFile level, std::string_view file);

  // Hands each field of `self` (this record, const or not) to v(name, field[, range]), in order.
  template <class Self, class V>
  static void VisitFields(Self& self, V&& v) {
    v("track", self.track);
    v("startLine", self.startLine);
    v("turns", self.turns);
    v("arrows", self.arrows);
    v("cars", self.cars);
    v("scenery", self.scenery);
    v("previewShots", self.previewShots);
    v("fog", self.fog);
    v("fogEndDistance", self.fogEndDistance);
    v("fogColor", self.fogColor);
    v("groundColor", self.groundColor);
    v("theme", self.theme);
    v("scatterSeed", self.scatterSeed);
    v("cameras", self.cameras);
    v("visibleFogTime", self.visibleFogTime);
    v("finishFX", self.finishFX);
  }
};

// A number as messages show it: the shortest text that reads back as the same float ("62", "0.1").
std::string FormatNumber(float value);
// "cars[1] (EnemyCar1)": the place of a car in messages.
std::string CarPlace(const LevelFile& level, size_t index);
// A point of the file as a vector ([x, z] lies at height 0); its size has been checked.
glm::vec3 LevelPoint(const std::vector<float>& values);

}  // namespace TessarinFramework::Game::Scenes
