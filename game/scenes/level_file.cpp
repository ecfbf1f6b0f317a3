/*
 * Turns a level's JSON into a LevelFile and refuses it at the first broken rule. Loading from a
 * path only reads the JSON and hands it to the parser, which fills the record, notes the source,
 * then checks track, turns, arrow zones, cars, scenery and preview shots in that order. One set of
 * names runs through these checks, so an unnamed turn, zone or piece gets its default name before
 * it is compared with the rest. Car and driving profile ids can only be looked up in the settings,
 * which a separate function does on a parsed level.
 */
#include "game/scenes/level_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "game/settings/ai_settings.h"
#include "game/settings/cars_settings.h"
#include "game/settings/content_error.h"
#include "game/settings/settings_reader.h"
#include "game/tag_consts.h"

namespace TessarinFramework::Game::Scenes {

namespace {

std::string Num(float value) { return FormatNumber(value); }

// Lists the known ids for an error message, as in "1, 4, 7"; the separator is left out while the
// text is still empty.
std::string Ids(const std::vector<int32_t>& ids) {
  if (ids.empty()) return "none";
  std::string out;
  for (int32_t id : ids) out += (out.empty() ? "" : ", ") + std::to_string(id);
  return out;
}

// Counts the numbers without looking at their values. With allowFlat a pair passes too, which
// LevelPoint reads as x and z at height 0.
void CheckPoint(const LevelFile& level, const std::string& place, const std::vector<float>& values, bool allowFlat) {
  if (values.size() == 3 || (allowFlat && values.size() == 2)) return;
  level.Fail(place, std::string("expected ") + (allowFlat ? "[x, z] or [x, y, z]" : "[x, y, z]") + ", got a list of " +
                        std::to_string(values.size()) + " numbers");
}

}  // namespace

std::string FormatNumber(float value) {
  // The shortest text that reads back as the same float, fixed or scientific, whichever is
  // shorter (fixed on a tie). Built on printf: the web build's library has no float to_chars.
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
  char scientific[32];
  int digits = 1;
  // Nine significant digits tell any two floats apart, so the break is reached by 9 at the latest.
  // The precision is one less because %e puts one digit before the point.
  for (; digits <= 9; ++digits) {
    std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
    if (std::strtof(scientific, nullptr) == value) break;
  }
  const int exponent = std::atoi(std::strchr(scientific, 'e') + 1);
  // A negative float near 1e-38 can need 46 decimals, 49 characters with its sign and "0.", and
  // the largest floats have 39 digits; both fit.
  char fixed[64];
  // 12.5 is found as 1.25e+01, so 3 digits and exponent 1 leave 3 - 1 - 1 = 1 decimal. For 1500
  // the sum is -2, raised to 0. 1000000 needs 7 characters here, so the shorter 1e+06 is returned.
  std::snprintf(fixed, sizeof fixed, "%.*f", std::max(0, digits - 1 - exponent), static_cast<double>(value));
  return std::strlen(fixed) <= std::strlen(scientific) ? fixed : scientific;
}

// Does not return, so the code after a check can rely on its rule being kept.
void LevelFile::Fail(const std::string& place, const std::string& what) const {
  throw Settings::ContentError(source + ": " + place + ": " + what);
}

// Gives "cars[2] (name)", or only "cars[2]" while the name is empty, since the place is built
// before the name is checked. The index must be within the list.
std::string CarPlace(const LevelFile& level, size_t index) {
  const std::string& name = level.cars[index].name;
  return "cars[" + std::to_string(index) + "]" + (name.empty() ? "" : " (" + name + ")");
}

// [3, 7] becomes (3, 0, 7). Fewer than two numbers give the origin, and numbers after the third
// are ignored.
glm::vec3 LevelPoint(const std::vector<float>& values) {
  if (values.size() == 2) return {values[0], 0.f, values[1]};
  if (values.size() >= 3) return {values[0], values[1], values[2]};
  return glm::vec3(0.f);
}

LevelFile LevelFile::LoadFromFile(const std::filesystem::path& file) {
  return FromJson(Settings::ReadJsonFile(file), file.string());
}

LevelFile LevelFile::FromJson(const nlohmann::json& json, std::string_view file) {
  LevelFile level = Settings::ReadRecord<LevelFile>(json, file);
  // Set before the first check, because Fail begins its message with it.
  level.source = std::string(file);

  if (level.track.anchors.size() < 3)
    level.Fail("track.anchors", "expected at least 3 anchor points of the closed track, got " +
                                    std::to_string(level.track.anchors.size()));
  for (size_t i = 0; i < level.track.anchors.size(); ++i)
    CheckPoint(level, "track.anchors[" + std::to_string(i) + "]", level.track.anchors[i], true);
  // Written as "not above 0" so that a NaN is refused as well.
  if (!(level.track.width > 0.f)) level.Fail("track.width", "expected a width above 0, got " + Num(level.track.width));
  if (level.track.kerbWidth < 0.f)
    level.Fail("track.kerbWidth", "expected 0 or more, got " + Num(level.track.kerbWidth));
  if (level.startLine.distance < 0.f)
    level.Fail("startLine.distance", "expected a distance of 0 or more, got " + Num(level.startLine.distance));
  if (!(level.fogEndDistance > 0.f))
    level.Fail("fogEndDistance", "expected a distance above 0, got " + Num(level.fogEndDistance));

  std::set<std::string> names;
  // insert reports false for a name already in the set, so the later of two equal names is the one
  // blamed, even when one is a turn and the other a car.
  auto claimName = [&](const std::string& place, const std::string& name) {
    if (!names.insert(name).second) level.Fail(place, "the name \"" + name + "\" is used twice; names must be unique");
  };

  for (size_t i = 0; i < level.turns.size(); ++i) {
    LevelTurn& turn = level.turns[i];
    const std::string place = "turns[" + std::to_string(i) + "]";
    // Numbered from 1 by place in the list, not by count of unnamed turns: an unnamed second turn
    // becomes "Turn2" and collides with another object given that name.
    if (turn.name.empty()) turn.name = "Turn" + std::to_string(i + 1);
    claimName(place + ".name", turn.name);
    if (turn.from < 0.f) level.Fail(place + " (" + turn.name + ").from", "expected 0 or more, got " + Num(turn.from));
    if (!(turn.to > turn.from))
      level.Fail(place + " (" + turn.name + ").to",
                 "expected a distance above from (" + Num(turn.from) + "), got " + Num(turn.to));
  }
  for (size_t i = 0; i < level.arrows.size(); ++i) {
    LevelArrowZone& zone = level.arrows[i];
    const std::string place = "arrows[" + std::to_string(i) + "]";
    if (zone.name.empty()) zone.name = "ArrowZone" + std::to_string(i + 1);
    claimName(place + ".name", zone.name);
    if (zone.from < 0.f) level.Fail(place + " (" + zone.name + ").from", "expected 0 or more, got " + Num(zone.from));
    if (!(zone.to > zone.from))
      level.Fail(place + " (" + zone.name + ").to",
                 "expected a distance above from (" + Num(zone.from) + "), got " + Num(zone.to));
  }

  int players = 0;
  if (level.cars.empty()) level.Fail("cars", "expected the player's car and the computer cars, got none");
  for (size_t i = 0; i < level.cars.size(); ++i) {
    const LevelCar& car = level.cars[i];
    const std::string place = CarPlace(level, i);
    // Unlike turns, zones and scenery, a car gets no default name.
    if (car.name.empty()) level.Fail(place + ".name", "expected the car's object name, got none");
    claimName(place + ".name", car.name);
    if (car.driver == LevelDriver::Player) ++players;
    // Only the presence of the id is checked here; CheckLevelAgainstSettings finds out whether
    // such a profile exists.
    if (car.driver == LevelDriver::Computer && !car.aiId)
      level.Fail(place + ".aiId", "a computer car needs the id of its driving profile in AISettings");
    if (!(car.mass > 0.f)) level.Fail(place + ".mass", "expected a mass above 0, got " + Num(car.mass));
    // The limits themselves are allowed: a road 10 wide takes lanes from -5 to 5.
    if (std::abs(car.lane) > level.track.width * 0.5f)
      level.Fail(place + ".lane", "expected an offset within the road's half width " + Num(level.track.width * 0.5f) +
                                      ", got " + Num(car.lane));
    for (size_t e = 0; e < car.driftFX.size(); ++e)
      CheckPoint(level, place + ".driftFX[" + std::to_string(e) + "].offset", car.driftFX[e].offset, false);
    for (size_t e = 0; e < car.rageFX.size(); ++e)
      CheckPoint(level, place + ".rageFX[" + std::to_string(e) + "].offset", car.rageFX[e].offset, false);
  }
  // Tested after the loop, so a fault in a single car is reported before a wrong number of
  // players.
  if (players != 1)
    level.Fail("cars", "expected exactly one car with driver \"Player\", got " + std::to_string(players));

  for (size_t i = 0; i < level.scenery.size(); ++i) {
    LevelScenery& piece = level.scenery[i];
    const std::string place = "scenery[" + std::to_string(i) + "]";
    // The kind's value is the index into the name table, so the table must keep the enum's order.
    // The number is the place in the whole scenery list, not a count per kind.
    if (piece.name.empty())
      piece.name = std::string(kLevelSceneryKindNames[static_cast<size_t>(piece.kind)]) + std::to_string(i + 1);
    claimName(place + ".name", piece.name);
    CheckPoint(level, place + " (" + piece.name + ").position", piece.position, true);
    if (!(piece.scale > 0.f))
      level.Fail(place + " (" + piece.name + ").scale", "expected a scale above 0, got " + Num(piece.scale));
    // A "Drift" volume is a turn; every car reads the Turn of such a volume.
    if (piece.tag == TagConsts::TURN_DRIFT)
      level.Fail(place + " (" + piece.name + ").tag",
                 "\"Drift\" marks a turn's volume, which must carry a Turn; author the turn under \"turns\"");
  }
  for (size_t i = 0; i < level.previewShots.size(); ++i) {
    const LevelPreviewShot& shot = level.previewShots[i];
    const std::string place = "previewShots[" + std::to_string(i) + "]";
    CheckPoint(level, place + ".position", shot.position, false);
    CheckPoint(level, place + ".lookAt", shot.lookAt, false);
    if (shot.waitTime < 0.f) level.Fail(place + ".waitTime", "expected 0 or more seconds, got " + Num(shot.waitTime));
  }
  return level;
}

void CheckLevelAgainstSettings(const LevelFile& level, const Settings::Game::CarsSettings& cars,
                               const Settings::Game::AISettings& ai) {
  // The id lists serve only the error messages; the lookups go through the settings' own getters.
  std::vector<int32_t> carIds;
  for (const auto& record : cars.cars) carIds.push_back(record.id);
  std::vector<int32_t> aiIds;
  for (const auto& profile : ai.aiDataList) aiIds.push_back(profile.id);
  for (size_t i = 0; i < level.cars.size(); ++i) {
    const LevelCar& car = level.cars[i];
    if (!cars.GetCarData(car.carId))
      level.Fail(CarPlace(level, i) + ".carId",
                 std::to_string(car.carId) + " matches no record in CarsSettings (its ids: " + Ids(carIds) + ")");
    // A player's car is skipped even if it carries an aiId. Testing aiId first keeps the
    // dereference valid for a level that did not come through FromJson.
    if (car.driver == LevelDriver::Computer && car.aiId && !ai.GetAIData(*car.aiId))
      level.Fail(CarPlace(level, i) + ".aiId",
                 std::to_string(*car.aiId) + " matches no profile in AISettings (its ids: " + Ids(aiIds) + ")");
  }
}

}  // namespace TessarinFramework::Game::Scenes
