#include "game/content/level_check.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "engine/path/sampled_path.h"
#include "game/content/ai_settings.h"
#include "game/content/cars_settings.h"
#include "game/content/content_error.h"
#include "game/content/model_library.h"
#include "game/scenes/level_geometry.h"
#include "game/tag_consts.h"

namespace TessarinFramework::Game::Scenes {

namespace {

// ---- Ranges (content/levels/README.md lists them) ---------------------------------------------

// The size a track can have: every point of a level lies within this of the origin on each axis.
constexpr float kMaxCoordinate = 5000.f;
// The longest lap; with the path spacing this bounds the vertices of every path of a level.
constexpr float kMaxLapLength = 20000.f;
constexpr size_t kMaxAnchors = 1000;
constexpr float kMaxRoadWidth = 100.f;
constexpr float kMaxKerbWidth = 20.f;
constexpr float kMaxDriftAngle = 90.f;
constexpr float kMaxTiltSpeed = 1000.f;
constexpr float kMaxSpeed = 1000.f;
constexpr float kMaxMass = 10000.f;
// Effects sit on the car; camera offsets and look-at points are measured from it.
constexpr float kMaxEffectOffset = 50.f;
constexpr float kMaxCameraOffset = 1000.f;
constexpr float kMaxYaw = 360.f;
constexpr float kMaxScale = 100.f;
// Every time of a level (shots, blends, the fog's return, damping).
constexpr float kMaxSeconds = 60.f;
constexpr float kMaxViewDistance = 100000.f;  // fog end and far clip
constexpr float kMaxNearClip = 100.f;
constexpr int32_t kMaxPriority = 1000;
constexpr int32_t kMaxBurst = 1000;
constexpr float kMaxFinishHeight = 100.f;
constexpr size_t kMaxTurns = 500, kMaxArrows = 500, kMaxEffects = 8, kMaxScenery = 5000, kMaxPreviewShots = 32,
                 kMaxVirtualCameras = 32, kMaxConfettiColors = 16;
// A race is the player's car and two computer cars: the HUD's place and its leader list show
// three drivers.
constexpr int kPlayerCars = 1, kComputerCars = 2;
// The cars checked one by one in a list of more than three (so a few extra cars still show
// their own faults).
constexpr size_t kMaxCarsChecked = 16;
// Lines about turns that overlap a third: one per turn would list every turn again for each
// (a level of many identical turns); the rest are counted in one more line.
constexpr size_t kMaxOverlapLines = 5;
// The names a line about overlapping turns lists before it counts the rest.
constexpr size_t kMaxNamesListed = 5;

// A turn's stretch may bend at most this far from the line between its ends.
constexpr float kMaxTurnBendDegrees = 80.f;
// The start line's volume must keep this far from every turn's stretch: a turn's box reaches a
// little past its ends on the outer lanes.
constexpr float kStartLineClearance = 3.f;

std::string Num(float value) { return FormatNumber(value); }
// A number of a range message: whole numbers that a float holds exactly in full ("100000"
// rather than "1e+05"), others as short as they read back.
std::string Whole(double value) {
  if (std::abs(value) < 1e7 && value == std::floor(value)) return std::to_string(static_cast<long long>(value));
  return Num(static_cast<float>(value));
}
// A distance measured along the road, to a tenth.
std::string Tenth(float value) { return Num(std::round(value * 10.f) / 10.f); }
std::string Index(size_t i) { return "[" + std::to_string(i) + "]"; }

// Heading of a direction seen from above: 0 along +Z, growing to the right (+X).
float Heading(const glm::vec3& direction) { return glm::degrees(std::atan2(direction.x, direction.z)); }

float WrapDegrees(float degrees) {
  float d = std::fmod(degrees + 180.f, 360.f);
  if (d < 0.f) d += 360.f;
  return d - 180.f;
}

// A closed range of numbers and the words for what they measure.
struct Range {
  double low = 0.0, high = 0.0;
  const char* unit = "";   // "seconds", or with its article: "a distance"
  bool lowOpen = false;    // low itself is out
  bool unitFirst = false;  // "a width above 0" rather than "0 or more seconds"

  bool Holds(double v) const { return (lowOpen ? v > low : v >= low) && v <= high; }  // false for NaN
  std::string Expected() const {
    const std::string lo = Whole(low), hi = Whole(high);
    if (low < 0.0) return std::string("expected ") + unit + " from " + lo + " to " + hi;
    if (lowOpen) return std::string("expected ") + unit + " above " + lo + ", at most " + hi;
    if (unitFirst) return std::string("expected ") + unit + " of " + lo + " or more, at most " + hi;
    return "expected " + lo + " or more " + unit + ", at most " + hi;
  }
};

const Range kCoordinate{-kMaxCoordinate, kMaxCoordinate, "a coordinate"};
const Range kColorPart{0.0, 1.0, "a colour part", false, true};

// Collects the problems of one level and knows how to phrase the common ones.
class Problems {
 public:
  explicit Problems(const LevelFile& level) : level_(level) {}

  void Add(const std::string& place, const std::string& what) {
    lines_.push_back(level_.source + ": " + place + ": " + what);
  }

  bool Check(const std::string& place, double value, const Range& range) {
    if (range.Holds(value)) return true;
    Add(place, range.Expected() + ", got " + Whole(value));
    return false;
  }
  bool CheckCount(const std::string& place, size_t count, size_t most, const char* what) {
    if (count <= most) return true;
    Add(place, "expected at most " + std::to_string(most) + " " + what + ", got " + std::to_string(count));
    return false;
  }
  void CheckColor(const std::string& place, const glm::vec4& color) {
    for (int c = 0; c < 4; ++c) Check(place + Index(static_cast<size_t>(c)), color[c], kColorPart);
  }
  // A point: [x, y, z], or also [x, z] where flat ones are allowed; each part within the range.
  bool CheckPoint(const std::string& place, const std::vector<float>& values, bool allowFlat, const Range& range) {
    if (values.size() != 3 && !(allowFlat && values.size() == 2)) {
      Add(place, std::string("expected ") + (allowFlat ? "[x, z] or [x, y, z]" : "[x, y, z]") + ", got a list of " +
                     std::to_string(values.size()) + " numbers");
      return false;
    }
    bool sound = true;
    for (size_t i = 0; i < values.size(); ++i) sound = Check(place + Index(i), values[i], range) && sound;
    return sound;
  }

  std::vector<std::string> Take() { return std::move(lines_); }

 private:
  const LevelFile& level_;
  std::vector<std::string> lines_;
};

// The pass itself: one method per section of the file, called in the file's order.
class LevelChecker {
 public:
  LevelChecker(const LevelFile& level, const LevelCheckSettings& settings)
      : level_(level), settings_(settings), problems_(level) {}

  // A list longer than its limit is refused as a whole, and its entries are checked only up
  // to the limit: the check's time and its lines stay bounded whatever the file holds.
  std::vector<std::string> Run() {
    CheckTrack();
    CheckStartLine();
    problems_.CheckCount("turns", level_.turns.size(), kMaxTurns, "turns");
    turnsChecked_ = std::min(level_.turns.size(), kMaxTurns);
    MeasureTurnCover();
    for (size_t i = 0; i < turnsChecked_; ++i) CheckTurn(i);
    ReportUnlistedOverlaps();
    problems_.CheckCount("arrows", level_.arrows.size(), kMaxArrows, "arrow zones");
    for (size_t i = 0; i < std::min(level_.arrows.size(), kMaxArrows); ++i) CheckArrowZone(i);
    CheckCars();
    problems_.CheckCount("scenery", level_.scenery.size(), kMaxScenery, "pieces");
    for (size_t i = 0; i < std::min(level_.scenery.size(), kMaxScenery); ++i) CheckScenery(i);
    CheckPreviewShots();
    CheckFog();
    CheckCameras();
    CheckFinishEffect();
    return problems_.Take();
  }

  std::vector<std::string> RunCarIds() {
    for (size_t i = 0; i < level_.cars.size(); ++i) CheckCarIds(i);
    return problems_.Take();
  }

 private:
  // A distance along the track: 0 or more, and within the lap once the lap is known.
  Range Distance() const {
    return {0.0, centre_ ? static_cast<double>(centre_->Length()) : kMaxLapLength, "a distance", false, true};
  }
  std::string Lap() const { return centre_ ? " (one lap is " + Num(centre_->Length()) + ")" : ""; }

  void ClaimName(const std::string& place, const std::string& name) {
    if (!names_.insert(name).second)
      problems_.Add(place, "the name \"" + name + "\" is used twice; names must be unique");
  }

  void CheckTrack() {
    const LevelTrack& track = level_.track;
    bool sound = true;
    if (track.anchors.size() < 3) {
      problems_.Add("track.anchors", "expected at least 3 anchor points of the closed track, got " +
                                         std::to_string(track.anchors.size()));
      sound = false;
    }
    sound = problems_.CheckCount("track.anchors", track.anchors.size(), kMaxAnchors, "anchor points") && sound;
    for (size_t i = 0; i < track.anchors.size(); ++i)
      sound = problems_.CheckPoint("track.anchors" + Index(i), track.anchors[i], true, kCoordinate) && sound;
    if (sound) MeasureLap();
    problems_.Check("track.width", track.width, {0.0, kMaxRoadWidth, "a width", true});
    problems_.CheckColor("track.color", track.color);
    problems_.Check("track.kerbWidth", track.kerbWidth, {0.0, kMaxKerbWidth, "a width", false, true});
    // The shape-dependent checks below need a road of a sound width too.
    if (!(track.width > 0.f && track.width <= kMaxRoadWidth)) centre_.reset();
  }

  // Samples the centre line, once its anchors are known to lie within the size of a track.
  void MeasureLap() {
    const Engine::TrackCurve curve = LevelCentreCurve(level_);
    // The control polygon is never shorter than the curve: a cheap bound before sampling.
    double bound = 0.0;
    for (size_t s = 0; s < curve.SegmentCount(); ++s) {
      const auto c = curve.SegmentControlPoints(s);
      for (size_t k = 0; k < 3; ++k) bound += glm::length(c[k + 1] - c[k]);
    }
    if (bound > 2.0 * kMaxLapLength) {
      problems_.Add("track.anchors", "the closed line through them is about " + Num(static_cast<float>(bound)) +
                                         " long; expected a lap of at most " + Num(kMaxLapLength));
      return;
    }
    Engine::SampledPath centre(curve, glm::mat4(1.f), kTrackPathSpacing);
    if (centre.Length() > kMaxLapLength) {
      problems_.Add("track.anchors", "the closed line through them is " + Num(centre.Length()) +
                                         " long; expected a lap of at most " + Num(kMaxLapLength));
      return;
    }
    if (!(centre.Length() > 1.f)) {
      problems_.Add("track.anchors", "the anchors lie on one spot; expected a closed line around the track");
      return;
    }
    centre_ = std::move(centre);
  }

  void CheckStartLine() {
    const float distance = level_.startLine.distance;
    if (distance < 0.f) {
      problems_.Add("startLine.distance", "expected a distance of 0 or more, got " + Num(distance));
    } else if (centre_ && distance >= centre_->Length()) {
      problems_.Add("startLine.distance", "expected a distance within the lap" + Lap() + ", got " + Num(distance));
    } else if (centre_) {
      startReach_ = StartLineReach(*centre_, distance, level_.track.width);
    }
  }

  void CheckTurn(size_t i) {
    const LevelTurn& turn = level_.turns[i];
    const std::string index = "turns" + Index(i);
    ClaimName(index + ".name", turn.name);
    const std::string place = index + " (" + turn.name + ")";
    bool sound = true;
    if (turn.from < 0.f) {
      problems_.Add(place + ".from", "expected 0 or more, got " + Num(turn.from));
      sound = false;
    }
    if (!(turn.to > turn.from)) {
      problems_.Add(place + ".to", "expected a distance above from (" + Num(turn.from) + "), got " + Num(turn.to));
      sound = false;
    } else if (centre_ && turn.to > centre_->Length()) {
      problems_.Add(place + ".to", "expected a distance within the lap" + Lap() + ", got " + Num(turn.to));
      sound = false;
    }
    problems_.Check(place + ".driftAngle", turn.driftAngle, {-kMaxDriftAngle, kMaxDriftAngle, "degrees"});
    problems_.Check(place + ".tiltSpeed", turn.tiltSpeed, {0.0, kMaxTiltSpeed, "degrees a second"});
    if (!sound || !centre_) return;
    CheckTurnAgainstStartLine(place, turn);
    CheckTurnShape(place, turn);
    CheckTurnOverlaps(index + " (" + turn.name + ")", turn);
  }

  // A turn placed on a measured lap: the ones the overlap check counts.
  bool IsPlaced(const LevelTurn& turn) const {
    return centre_ && turn.from >= 0.f && turn.to > turn.from && turn.to <= centre_->Length();
  }

  // The starts and ends of the placed turns, sorted, so that the turns covering a point are
  // counted in log time: those starting at or before it less those ending before it.
  void MeasureTurnCover() {
    for (size_t i = 0; i < turnsChecked_; ++i) {
      const LevelTurn& turn = level_.turns[i];
      if (!IsPlaced(turn)) continue;
      turnStarts_.push_back(turn.from);
      turnEnds_.push_back(turn.to);
    }
    std::sort(turnStarts_.begin(), turnStarts_.end());
    std::sort(turnEnds_.begin(), turnEnds_.end());
  }

  size_t TurnsCovering(float point) const {
    const auto started = std::upper_bound(turnStarts_.begin(), turnStarts_.end(), point) - turnStarts_.begin();
    const auto ended = std::lower_bound(turnEnds_.begin(), turnEnds_.end(), point) - turnEnds_.begin();
    return static_cast<size_t>(started - ended);
  }

  // A car that fails in a turn is put back where it failed; were that inside the start line's
  // volume, it would enter the volume again and count a lap it did not drive.
  void CheckTurnAgainstStartLine(const std::string& place, const LevelTurn& turn) {
    if (!startReach_) return;
    const float lap = centre_->Length();
    const float from = startReach_->from - kStartLineClearance, to = startReach_->to + kStartLineClearance;
    for (float wrap : {-lap, 0.f, lap}) {
      if (from + wrap <= turn.to && to + wrap >= turn.from) {
        problems_.Add(place, "the start line at " + Num(level_.startLine.distance) +
                                 " lies within reach of this turn (" + Num(turn.from) + " to " + Num(turn.to) +
                                 "): its volume covers the road from " + Tenth(startReach_->from) + " to " +
                                 Tenth(startReach_->to) + ", and must keep " + Num(kStartLineClearance) +
                                 " clear of every turn; a car put back in the turn would count a lap it did not drive");
        return;
      }
    }
  }

  void CheckTurnShape(const std::string& place, const LevelTurn& turn) {
    const Engine::SampledPath& centre = *centre_;
    glm::vec3 along = centre.GetPointAtDistance(turn.to) - centre.GetPointAtDistance(turn.from);
    along.y = 0.f;
    if (glm::length(along) < 1.f) {
      problems_.Add(place, "its ends lie less than 1 apart; a turn must be a stretch of road, not a loop");
      return;
    }
    along = glm::normalize(along);
    for (float d = turn.from; d <= turn.to; d += 0.5f) {
      glm::vec3 direction = centre.GetDirectionAtDistance(d);
      direction.y = 0.f;
      if (glm::dot(glm::normalize(direction), along) < std::cos(glm::radians(kMaxTurnBendDegrees))) {
        problems_.Add(place, "the road bends more than " + Num(kMaxTurnBendDegrees) +
                                 " degrees away from the line between the turn's ends (at " + Num(d) +
                                 "); split it into two turns");
        return;
      }
    }
    const float bend = WrapDegrees(Heading(centre.GetDirectionAtDistance(turn.to)) -
                                   Heading(centre.GetDirectionAtDistance(turn.from)));
    if (std::abs(bend) >= 10.f && turn.driftAngle != 0.f && (bend > 0.f) != (turn.driftAngle > 0.f))
      problems_.Add(place + ".driftAngle", Num(turn.driftAngle) + " drifts the cars to the " +
                                               (turn.driftAngle > 0.f ? "right" : "left") + ", but the road bends " +
                                               (bend > 0.f ? "right" : "left") + " here (by " + Num(std::round(bend)) +
                                               " degrees); positive angles are right-hand turns");
  }

  // A car follows at most a current and a next turn; a third overlapping volume would make it
  // forget the first while still inside it.
  void CheckTurnOverlaps(const std::string& place, const LevelTurn& turn) {
    const size_t count = TurnsCovering(turn.from);
    if (count <= 2) return;
    if (++overlapping_ > kMaxOverlapLines) return;
    std::string names;
    size_t listed = 0;
    for (size_t i = 0; i < turnsChecked_ && listed < kMaxNamesListed; ++i) {
      const LevelTurn& other = level_.turns[i];
      if (IsPlaced(other) && other.from <= turn.from && turn.from <= other.to) {
        names += (names.empty() ? "" : ", ") + other.name;
        ++listed;
      }
    }
    if (count > listed) names += " and " + std::to_string(count - listed) + " more";
    problems_.Add(place, "at " + Num(turn.from) + " the turns " + names + " overlap; at most two turns may overlap");
  }

  void ReportUnlistedOverlaps() {
    if (overlapping_ > kMaxOverlapLines)
      problems_.Add("turns", "and " + std::to_string(overlapping_ - kMaxOverlapLines) +
                                 " more turns start where more than two turns overlap");
  }

  void CheckArrowZone(size_t i) {
    const LevelArrowZone& zone = level_.arrows[i];
    const std::string index = "arrows" + Index(i);
    ClaimName(index + ".name", zone.name);
    const std::string place = index + " (" + zone.name + ")";
    if (zone.from < 0.f) problems_.Add(place + ".from", "expected 0 or more, got " + Num(zone.from));
    if (!(zone.to > zone.from))
      problems_.Add(place + ".to", "expected a distance above from (" + Num(zone.from) + "), got " + Num(zone.to));
    else if (centre_ && zone.to > centre_->Length())
      problems_.Add(place + ".to", "expected a distance within the lap" + Lap() + ", got " + Num(zone.to));
    problems_.Check(place + ".nonOverspeedSpeed", zone.nonOverspeedSpeed, {0.0, kMaxSpeed, "a speed", false, true});
  }

  void CheckCars() {
    const auto players = std::count_if(level_.cars.begin(), level_.cars.end(),
                                       [](const LevelCar& c) { return c.driver == LevelDriver::Player; });
    const auto computers = static_cast<std::ptrdiff_t>(level_.cars.size()) - players;
    if (players != kPlayerCars || computers != kComputerCars)
      problems_.Add("cars", "expected " + std::to_string(kPlayerCars + kComputerCars) +
                                " cars, exactly one with driver \"Player\" and two \"Computer\" (the race shows "
                                "three drivers), got " +
                                std::to_string(level_.cars.size()) + ": " + std::to_string(players) + " \"Player\", " +
                                std::to_string(computers) + " \"Computer\"");
    for (size_t i = 0; i < std::min(level_.cars.size(), kMaxCarsChecked); ++i) CheckCar(i);
  }

  void CheckCar(size_t i) {
    const LevelCar& car = level_.cars[i];
    const std::string place = CarPlace(level_, i);
    if (car.name.empty()) problems_.Add(place + ".name", "expected the car's object name, got none");
    ClaimName(place + ".name", car.name);
    if (car.driver == LevelDriver::Computer && !car.aiId)
      problems_.Add(place + ".aiId", "a computer car needs the id of its driving profile in AISettings");
    CheckCarIds(i);
    const float halfWidth = level_.track.width * 0.5f;
    if (!(std::abs(car.lane) <= halfWidth))
      problems_.Add(place + ".lane",
                    "expected an offset within the road's half width " + Num(halfWidth) + ", got " + Num(car.lane));
    problems_.CheckColor(place + ".color", car.color);
    if (settings_.models && !settings_.models->FindCar(car.model)) {
      std::string names;
      for (const std::string& name : settings_.models->CarNames()) names += (names.empty() ? "" : ", ") + name;
      problems_.Add(place + ".model", "\"" + car.model + "\" names no car model in models/cars (its models: " +
                                          (names.empty() ? "none" : names) + ")");
    }
    problems_.Check(place + ".mass", car.mass, {0.0, kMaxMass, "a mass", true});
    CheckEffects(place + ".driftFX", car.driftFX);
    CheckEffects(place + ".rageFX", car.rageFX);
  }

  void CheckCarIds(size_t i) {
    const LevelCar& car = level_.cars[i];
    if (settings_.cars && !settings_.cars->GetCarData(car.carId)) {
      std::vector<int32_t> ids;
      for (const auto& record : settings_.cars->cars) ids.push_back(record.id);
      problems_.Add(CarPlace(level_, i) + ".carId",
                    std::to_string(car.carId) + " matches no record in CarsSettings (its ids: " + Ids(ids) + ")");
    }
    if (settings_.ai && car.driver == LevelDriver::Computer && car.aiId && !settings_.ai->GetAIData(*car.aiId)) {
      std::vector<int32_t> ids;
      for (const auto& profile : settings_.ai->aiDataList) ids.push_back(profile.id);
      problems_.Add(CarPlace(level_, i) + ".aiId",
                    std::to_string(*car.aiId) + " matches no profile in AISettings (its ids: " + Ids(ids) + ")");
    }
  }

  static std::string Ids(const std::vector<int32_t>& ids) {
    if (ids.empty()) return "none";
    std::string out;
    for (int32_t id : ids) out += (out.empty() ? "" : ", ") + std::to_string(id);
    return out;
  }

  void CheckEffects(const std::string& place, const std::vector<LevelCarEffect>& effects) {
    problems_.CheckCount(place, effects.size(), kMaxEffects, "effects");
    for (size_t e = 0; e < effects.size(); ++e) {
      problems_.CheckPoint(place + Index(e) + ".offset", effects[e].offset, false,
                           {-kMaxEffectOffset, kMaxEffectOffset, "an offset"});
      problems_.CheckColor(place + Index(e) + ".color", effects[e].color);
    }
  }

  void CheckScenery(size_t i) {
    const LevelScenery& piece = level_.scenery[i];
    const std::string index = "scenery" + Index(i);
    ClaimName(index + ".name", piece.name);
    const std::string place = index + " (" + piece.name + ")";
    if (!BuiltInSceneryKind(piece.kind) && settings_.models && !settings_.models->FindProp(piece.kind)) {
      std::string kinds;
      for (std::string_view name : kLevelSceneryKindNames) kinds += (kinds.empty() ? "" : ", ") + std::string(name);
      for (const std::string& name : settings_.models->PropNames()) kinds += ", " + name;
      problems_.Add(place + ".kind", "expected one of " + kinds + ", got \"" + piece.kind + "\"");
    }
    problems_.CheckPoint(place + ".position", piece.position, true, kCoordinate);
    problems_.Check(place + ".yaw", piece.yaw, {-kMaxYaw, kMaxYaw, "degrees"});
    problems_.Check(place + ".scale", piece.scale, {0.0, kMaxScale, "a scale", true});
    problems_.CheckColor(place + ".color", piece.color);
    // A "Drift" volume is a turn; every car reads the Turn of such a volume.
    if (piece.tag == TagConsts::TURN_DRIFT)
      problems_.Add(place + ".tag",
                    "\"Drift\" marks a turn's volume, which must carry a Turn; author the turn under \"turns\"");
  }

  void CheckPreviewShots() {
    problems_.CheckCount("previewShots", level_.previewShots.size(), kMaxPreviewShots, "shots");
    for (size_t i = 0; i < level_.previewShots.size(); ++i) {
      const LevelPreviewShot& shot = level_.previewShots[i];
      const std::string place = "previewShots" + Index(i);
      problems_.CheckPoint(place + ".position", shot.position, false, kCoordinate);
      problems_.CheckPoint(place + ".lookAt", shot.lookAt, false, kCoordinate);
      problems_.Check(place + ".waitTime", shot.waitTime, {0.0, kMaxSeconds, "seconds"});
    }
  }

  void CheckFog() {
    problems_.Check("fogEndDistance", level_.fogEndDistance, {0.0, kMaxViewDistance, "a distance", true});
    if (level_.fogColor) problems_.CheckColor("fogColor", *level_.fogColor);
    if (level_.groundColor) problems_.CheckColor("groundColor", *level_.groundColor);
  }

  void CheckCameras() {
    const LevelCameras& cameras = level_.cameras;
    problems_.Check("cameras.blendTime", cameras.blendTime, {0.0, kMaxSeconds, "seconds"});
    problems_.Check("cameras.nearClip", cameras.nearClip, {0.0, kMaxNearClip, "a distance", true});
    if (!(cameras.farClip > cameras.nearClip))
      problems_.Add("cameras.farClip",
                    "expected a distance above nearClip (" + Num(cameras.nearClip) + "), got " + Num(cameras.farClip));
    else
      problems_.Check("cameras.farClip", cameras.farClip, {0.0, kMaxViewDistance, "a distance", true});

    problems_.CheckCount("cameras.virtualCameras", cameras.virtualCameras.size(), kMaxVirtualCameras, "cameras");
    std::set<std::string> cars;
    for (const LevelCar& car : level_.cars) cars.insert(car.name);
    // The debug console finds cameras by object name, so no other object may carry one.
    for (size_t i = 0; i < cameras.virtualCameras.size(); ++i) {
      const LevelVirtualCamera& camera = cameras.virtualCameras[i];
      const std::string index = "cameras.virtualCameras" + Index(i);
      if (camera.name.empty()) problems_.Add(index + ".name", "expected the camera's object name, got none");
      const std::string place = index + " (" + camera.name + ")";
      ClaimName(place + ".name", camera.name);
      if (!camera.follow.empty() && !cars.count(camera.follow))
        problems_.Add(place + ".follow", "\"" + camera.follow + "\" names no car of this level");
      const Range offset{-kMaxCameraOffset, kMaxCameraOffset, "an offset"};
      problems_.CheckPoint(place + ".offset", camera.offset, false, offset);
      problems_.CheckPoint(place + ".lookAt", camera.lookAt, false, offset);
      problems_.Check(place + ".followDamping", camera.followDamping, {0.0, kMaxSeconds, "seconds"});
      if (!(camera.fieldOfView > 0.f && camera.fieldOfView < 180.f))
        problems_.Add(place + ".fieldOfView", "expected degrees between 0 and 180, got " + Num(camera.fieldOfView));
      problems_.Check(place + ".priority", camera.priority, {-kMaxPriority, kMaxPriority, "a priority"});
    }
    // The race camera is one of the list, so it is judged after the list.
    std::set<std::string> cameraNames;
    for (const LevelVirtualCamera& camera : cameras.virtualCameras) cameraNames.insert(camera.name);
    if (!cameras.raceCamera.empty() && !cameraNames.count(cameras.raceCamera))
      problems_.Add("cameras.raceCamera", "\"" + cameras.raceCamera + "\" names none of cameras.virtualCameras");
  }

  void CheckFinishEffect() {
    problems_.Check("visibleFogTime", level_.visibleFogTime, {0.0, kMaxSeconds, "seconds"});
    const LevelFinishEffect& finish = level_.finishFX;
    problems_.CheckCount("finishFX.colors", finish.colors.size(), kMaxConfettiColors, "colours");
    for (size_t i = 0; i < finish.colors.size(); ++i)
      problems_.CheckColor("finishFX.colors" + Index(i), finish.colors[i]);
    problems_.Check("finishFX.burst", finish.burst, {0.0, kMaxBurst, "pieces"});
    problems_.Check("finishFX.height", finish.height, {-kMaxFinishHeight, kMaxFinishHeight, "a height"});
    problems_.Check("finishFX.distance", finish.distance, Distance());
  }

  const LevelFile& level_;
  const LevelCheckSettings& settings_;
  Problems problems_;
  std::set<std::string> names_;                // object names claimed so far
  std::optional<Engine::SampledPath> centre_;  // the centre line, once the track is sound
  std::optional<DistanceSpan> startReach_;     // the road the start line's volume covers
  size_t turnsChecked_ = 0;                    // the turns within the limit of the list
  std::vector<float> turnStarts_, turnEnds_;   // of the placed turns, sorted
  size_t overlapping_ = 0;                     // turns found starting where three overlap
};

void ThrowFirst(const std::vector<std::string>& problems) {
  if (problems.empty()) return;
  std::string message = problems.front();
  if (problems.size() > 1)
    message += " (and " + std::to_string(problems.size() - 1) + " more; racer --validate lists them all)";
  throw Settings::ContentError(message);
}

}  // namespace

std::vector<std::string> CheckLevel(const LevelFile& level, const LevelCheckSettings& settings) {
  return LevelChecker(level, settings).Run();
}

void RequireValidLevel(const LevelFile& level, const LevelCheckSettings& settings) {
  ThrowFirst(CheckLevel(level, settings));
}

void RequireLevelCarIds(const LevelFile& level, const LevelCheckSettings& settings) {
  ThrowFirst(LevelChecker(level, settings).RunCarIds());
}

LevelFile LoadLevel(const std::filesystem::path& file, const LevelCheckSettings& settings) {
  LevelFile level = LevelFile::LoadFromFile(file);
  RequireValidLevel(level, settings);
  return level;
}

}  // namespace TessarinFramework::Game::Scenes
