// The scenery a theme lines a track with: clear of the road and kerbs on every shipped level,
// along the whole lap, out of the way of cars failing a turn, barriers on the outside of the
// turns, and the same pieces from the same file.
#include "game/scenes/level_scatter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "game/content/shipped_models.h"
#include "game/scenes/level_geometry.h"
#include "game/scenes/level_props.h"
#include "support/content_folder.h"

namespace TessarinFramework::Game::Scenes::LevelScatterTests {
namespace {

using Engine::Testing::kContent;

LevelFile ShippedLevel(int n) {
  return LevelFile::LoadFromFile(kContent / "levels" / ("Level" + std::to_string(n) + "Scene.json"));
}

// Closest distance on the ground from a point to the centre line's vertices (0.2 apart).
float DistanceToCentre(const Engine::SampledPath& centre, const glm::vec3& p) {
  float best = 1e30f;
  for (const glm::vec3& q : centre.Points()) best = std::min(best, glm::length(glm::vec2(p.x - q.x, p.z - q.z)));
  return best;
}

bool IsDressing(std::string_view kind) { return kind == kBarrierKind || kind == kTyreStackKind; }

TEST(LevelScatterTest, EveryShippedLevelIsLinedAlongItsWholeLapWithNothingOnTheRoad) {
  PropLibrary props(Testing::ShippedModels());
  for (int n = 1; std::filesystem::exists(kContent / "levels" / ("Level" + std::to_string(n) + "Scene.json")); ++n) {
    SCOPED_TRACE("Level" + std::to_string(n) + "Scene");
    const LevelFile level = ShippedLevel(n);
    ASSERT_TRUE(level.theme.has_value());
    const Engine::SampledPath centre = LevelCentreLine(level);
    const std::vector<ScatterPiece> pieces = ScatterScenery(level, centre, Testing::ShippedModels());
    ASSERT_FALSE(pieces.empty());
    // The road and its kerbs (laid along every turn) reach this far from the centre line.
    const float road = level.track.width * 0.5f + level.track.kerbWidth;
    for (const ScatterPiece& piece : pieces) {
      EXPECT_GE(DistanceToCentre(centre, piece.position), road + piece.radius)
          << piece.kind << " at " << piece.position.x << ", " << piece.position.z;
      ASSERT_TRUE(props.Knows(piece.kind)) << piece.kind;
      // The footprint holds what is drawn: every corner of the piece as the level places it.
      // Rails, whose footprints are shorter than they are, are held to the road itself.
      const PropModel& model = *props.Find(piece.kind, piece.variant);
      glm::mat4 placed = glm::translate(glm::mat4(1.f), piece.position);
      placed = glm::rotate(placed, glm::radians(piece.yaw), glm::vec3(0.f, 1.f, 0.f));
      placed = glm::scale(placed, glm::vec3(piece.scale));
      for (const glm::vec3& corner : model.solid->positions) {
        const glm::vec3 at = glm::vec3(placed * glm::vec4(corner, 1.f));
        if (piece.kind == kBarrierKind) {
          ASSERT_GE(DistanceToCentre(centre, at), road) << "a rail on the road at " << piece.distance;
        } else {
          const glm::vec3 out = at - piece.position;
          ASSERT_LE(glm::length(glm::vec2(out.x, out.z)), piece.radius + 1e-3f)
              << piece.kind << " reaches past its footprint";
        }
      }
    }
    // Nearly every stretch of 30 units has pieces close by. A side stays bare where cars
    // failing a turn fly (between the legs of a hairpin, outside a long bend), which on the
    // twistiest level is nearly half of the lap; elsewhere both sides are lined.
    constexpr float kStretch = 30.f;
    int stretches = 0, lined = 0, sparse = 0;
    for (float from = 0.f; from < centre.Length(); from += kStretch) {
      int left = 0, right = 0;
      for (const ScatterPiece& piece : pieces) {
        const float d = std::fmod(piece.distance + centre.Length(), centre.Length());
        if (d < from || d >= from + kStretch) continue;
        const glm::vec3 at = centre.GetPointAtDistance(d);
        const glm::vec3 side = glm::cross(glm::vec3(0.f, 1.f, 0.f), centre.GetDirectionAtDistance(d));
        const glm::vec3 to = piece.position - at;
        if (glm::length(glm::vec2(to.x, to.z)) > road + 20.f) continue;
        (glm::dot(to, side) > 0.f ? right : left)++;
      }
      sparse += left + right < 3 ? 1 : 0;
      ++stretches;
      lined += left >= 2 && right >= 2 ? 1 : 0;
    }
    EXPECT_GE(lined * 2, stretches) << lined << " of " << stretches << " stretches lined on both sides";
    // Where a small track folds back on itself the road leaves little room on either side:
    // one stretch in ten at most.
    EXPECT_LE(sparse * 10, stretches) << sparse << " of " << stretches << " stretches with fewer than 3 pieces";
  }
}

TEST(LevelScatterTest, PiecesNeverOverlap) {
  const LevelFile level = ShippedLevel(3);
  const std::vector<ScatterPiece> pieces = ScatterScenery(level, LevelCentreLine(level), Testing::ShippedModels());
  for (size_t i = 0; i < pieces.size(); ++i)
    for (size_t j = i + 1; j < pieces.size(); ++j) {
      const glm::vec3 d = pieces[i].position - pieces[j].position;
      ASSERT_GE(glm::length(glm::vec2(d.x, d.z)), pieces[i].radius + pieces[j].radius)
          << pieces[i].kind << " and " << pieces[j].kind;
    }
}

// A loop whose one turn fails cars: a right-hand bend from 62 to 100 after a straight along +z.
LevelFile OneTurnLevel(const char* theme = "meadow", int seed = 5) {
  nlohmann::json json = nlohmann::json::parse(R"({
    "track": { "anchors": [[0, 0], [0, 20], [0, 40], [0, 60], [10, 80], [40, 90], [80, 90], [110, 80], [120, 60],
                           [120, 0], [110, -20], [80, -30], [40, -30], [10, -20]], "width": 10 },
    "turns": [ { "from": 62, "to": 100, "driftAngle": 20 } ],
    "cars": [ { "name": "PlayerCar", "driver": "Player", "carId": 0 } ]
  })");
  json["theme"] = theme;
  json["scatterSeed"] = seed;
  return LevelFile::FromJson(json, "levels/Test.json");
}

TEST(LevelScatterTest, ACarFailingATurnFliesPastOnlyBarriersWhichLineItsOutside) {
  const LevelFile level = OneTurnLevel();
  const Engine::SampledPath centre = LevelCentreLine(level);
  const std::vector<ScatterPiece> pieces = ScatterScenery(level, centre, Testing::ShippedModels());
  const float road = ScatterClearance(level.track);
  int outside = 0;
  for (const ScatterPiece& piece : pieces) {
    if (!IsDressing(piece.kind)) continue;
    // Along the turn, on its left (the outside of a right-hand bend), just beyond the kerb.
    EXPECT_GE(piece.distance, 62.f - 10.f) << piece.kind;
    EXPECT_LE(piece.distance, 100.f + 10.f) << piece.kind;
    const glm::vec3 at = centre.GetPointAtDistance(piece.distance);
    const glm::vec3 right = glm::cross(glm::vec3(0.f, 1.f, 0.f), centre.GetDirectionAtDistance(piece.distance));
    EXPECT_LT(glm::dot(piece.position - at, right), -road) << piece.kind << " at " << piece.distance;
    ++outside;
  }
  EXPECT_GE(outside, 12) << "barriers line the 38 units of the turn";
  // A car failing anywhere in the turn flies on along its heading and drifts outwards: the
  // first 30 units of that line, a car's width either side, hold nothing but barriers.
  for (float d = 62.f; d <= 100.f; d += 2.f) {
    const glm::vec3 at = centre.GetPointAtDistance(d), heading = centre.GetDirectionAtDistance(d);
    const glm::vec3 left = -glm::cross(glm::vec3(0.f, 1.f, 0.f), heading);
    for (float along = 0.f; along <= 30.f; along += 1.f) {
      const glm::vec3 car = at + heading * along + left * (along * 0.3f);
      for (const ScatterPiece& piece : pieces) {
        if (IsDressing(piece.kind)) continue;
        const glm::vec3 gap = piece.position - car;
        ASSERT_GT(glm::length(glm::vec2(gap.x, gap.z)), piece.radius + 1.5f)
            << piece.kind << " in the way of a car failing at " << d << ", " << along << " on";
      }
    }
  }
}

TEST(LevelScatterTest, TheSameFileGivesTheSamePiecesAndTheSeedChangesThem) {
  auto places = [](const LevelFile& level) {
    std::vector<std::string> out;
    for (const ScatterPiece& p : ScatterScenery(level, LevelCentreLine(level), Testing::ShippedModels()))
      out.push_back(std::string(p.kind) + " " + std::to_string(p.position.x) + " " + std::to_string(p.position.z) +
                    " " + std::to_string(p.yaw) + " " + std::to_string(p.scale));
    return out;
  };
  EXPECT_EQ(places(OneTurnLevel("meadow", 5)), places(OneTurnLevel("meadow", 5)));
  EXPECT_NE(places(OneTurnLevel("meadow", 5)), places(OneTurnLevel("meadow", 6)));

  // Each theme scatters its own kinds.
  std::set<std::string> meadow, desert;
  for (const ScatterPiece& p :
       ScatterScenery(OneTurnLevel("meadow"), LevelCentreLine(OneTurnLevel("meadow")), Testing::ShippedModels()))
    meadow.insert(std::string(p.kind));
  for (const ScatterPiece& p :
       ScatterScenery(OneTurnLevel("desert"), LevelCentreLine(OneTurnLevel("desert")), Testing::ShippedModels()))
    desert.insert(std::string(p.kind));
  EXPECT_TRUE(desert.count("cactus") && !meadow.count("cactus"));
  EXPECT_TRUE(meadow.count("tree_round") && !desert.count("tree_round"));

  // A level without a theme gets only what its file lists.
  LevelFile plain = OneTurnLevel();
  plain.theme.reset();
  EXPECT_TRUE(ScatterScenery(plain, LevelCentreLine(plain), Testing::ShippedModels()).empty());
}

}  // namespace
}  // namespace TessarinFramework::Game::Scenes::LevelScatterTests
