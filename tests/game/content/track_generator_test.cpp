// The track generator: closed tracks that never cross themselves and pass the level check on
// a thousand seeds, the same level from the same seed, its knobs' errors, and arrow zones
// that fit between the turns.
#include "game/content/track_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/content/game_settings_asset.h"
#include "game/content/generated_tracks.h"
#include "game/content/level_check.h"
#include "game/content/settings_reader.h"
#include "game/scenes/level_geometry.h"
#include "support/content_folder.h"
#include "support/sample.h"

namespace TessarinFramework::Game::Content {
namespace {

using Scenes::LevelFile;
using Testing::ParamsOfSeed;

// True when segments ab and cd cross (touching ends do not count).
bool Cross(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
  auto side = [](glm::vec2 p, glm::vec2 q, glm::vec2 r) {
    return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
  };
  return side(a, b, c) * side(a, b, d) < 0.f && side(c, d, a) * side(c, d, b) < 0.f;
}

// Where the game's centre line crosses itself, or -1.
int FirstSelfCrossing(const Engine::SampledPath& line) {
  std::vector<glm::vec2> p;
  for (float d = 0.f; d < line.Length(); d += 3.f)
    p.emplace_back(line.GetPointAtDistance(d).x, line.GetPointAtDistance(d).z);
  const size_t n = p.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // neighbours across the lap's end
      if (Cross(p[i], p[i + 1], p[j], p[(j + 1) % n])) return static_cast<int>(i);
    }
  return -1;
}

TEST(TrackGeneratorTest, AThousandSeedsGiveClosedClearTracksThatPassTheLevelCheck) {
  const auto settings =
      Settings::GameSettingsAsset::LoadFromFile(Engine::Testing::kContent / "settings" / "GameSettings.json");
  // The app's tests race each of these tracks to the end.
  for (uint64_t seed = 1; seed <= Engine::Testing::Sample<uint64_t>(Testing::kGeneratedSeeds, 100); ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const TrackParams params = ParamsOfSeed(seed);
    const LevelFile level = GenerateTrack(params);
    const Engine::SampledPath line = Scenes::LevelCentreLine(level);
    ASSERT_TRUE(line.IsClosed());
    EXPECT_LT(glm::distance(line.GetPointAtDistance(0.f), line.GetPointAtDistance(line.Length() - 0.01f)), 0.1f);
    EXPECT_NEAR(line.Length(), params.length, params.length * 0.02f);
    EXPECT_EQ(FirstSelfCrossing(line), -1);
    EXPECT_EQ(Scenes::CheckLevel(level, {&settings.carsSettings, &settings.aiSettings}), std::vector<std::string>{});
    EXPECT_GE(level.turns.size(), 2u);
    EXPECT_FALSE(level.arrows.empty());
    if (testing::Test::HasFailure()) break;
  }
}

TEST(TrackGeneratorTest, TheSameSeedGivesTheSameFileAndOtherSeedsOtherTracks) {
  const std::string first = GenerateTrack(ParamsOfSeed(7)).ToText();
  EXPECT_EQ(GenerateTrack(ParamsOfSeed(7)).ToText(), first);
  TrackParams other = ParamsOfSeed(7);
  other.seed = 8;
  EXPECT_NE(GenerateTrack(other).ToText(), first);
  // What the file holds reads back as the same level.
  const LevelFile back = LevelFile::FromJson(nlohmann::json::parse(first), "written");
  EXPECT_EQ(back.ToText(), first);
}

// The level the generator hands out is the one its file reads back as, field for field (-0
// and 0 told apart): the shipped levels, generated ones, and values the file leaves out (a -0
// where the default is 0, nothing where there is a default) or names by default.
TEST(TrackGeneratorTest, ALevelAsReadBackIsWhatItsFileReadsBackAs) {
  const auto viaFile = [](const LevelFile& level) {
    return LevelFile::FromJson(nlohmann::json::parse(level.ToJson().dump()), "generated");
  };
  const auto fields = [](const LevelFile& level) { return Settings::WriteRecord(level).dump(); };
  std::vector<LevelFile> levels;
  for (const auto& entry : std::filesystem::directory_iterator(Engine::Testing::kContent / "levels"))
    if (entry.path().extension() == ".json") levels.push_back(LevelFile::LoadFromFile(entry.path()));
  ASSERT_GE(levels.size(), 30u);
  for (uint64_t seed = 1; seed <= 40; ++seed) levels.push_back(GenerateTrack(ParamsOfSeed(seed)));
  LevelFile odd = levels.back();
  odd.turns[0].name.clear();
  odd.scenery[0].name.clear();
  odd.turns[1].from = -0.f;
  odd.cameras.virtualCameras[0].followDamping = -0.f;  // the whole camera list reads back as its default
  odd.finishFX.height = -0.f;
  odd.fogColor.reset();
  odd.visibleFogTime = std::numeric_limits<float>::quiet_NaN();  // a NaN on its own is written as nothing
  odd.turns[0].tiltSpeed = std::numeric_limits<float>::quiet_NaN();
  levels.push_back(odd);
  for (const LevelFile& level : levels) {
    const LevelFile read = viaFile(level), settled = LevelFile::AsReadBack(level, "generated");
    EXPECT_EQ(fields(settled), fields(read)) << level.source;
    EXPECT_EQ(settled.source, "generated");
  }
  EXPECT_EQ(LevelFile::AsReadBack(odd, "x").turns[0].name, "Turn1");
  EXPECT_EQ(std::signbit(LevelFile::AsReadBack(odd, "x").turns[1].from), std::signbit(viaFile(odd).turns[1].from));

  // SameData tells every value apart, a float bit for bit, and not where a level came from.
  const LevelFile& generated = levels[levels.size() - 2];
  LevelFile moved = generated;
  moved.source = "elsewhere";
  EXPECT_TRUE(LevelFile::SameData(generated, moved));
  EXPECT_TRUE(LevelFile::SameData(LevelFile::AsReadBack(generated, "a"), viaFile(generated)));
  struct Change {
    void (*change)(LevelFile&);
  };
  const Change changes[] = {
      {[](LevelFile& l) { l.track.anchors[1][0] = std::nextafter(l.track.anchors[1][0], 1e9f); }},
      {[](LevelFile& l) { l.turns[0].name += "x"; }},
      {[](LevelFile& l) { l.cars.pop_back(); }},
      {[](LevelFile& l) { l.cameras.virtualCameras[0].fieldOfView += 1.f; }},
      {[](LevelFile& l) { l.cameras.virtualCameras[0].followDamping = -0.f; }},
      {[](LevelFile& l) { l.fogColor.reset(); }},
      {[](LevelFile& l) { l.fog = !l.fog; }},
  };
  for (const Change& c : changes) {
    LevelFile changed = generated;
    c.change(changed);
    EXPECT_FALSE(LevelFile::SameData(generated, changed));
  }

  // What is no number and is written is refused alike, naming its place.
  struct Fault {
    void (*change)(LevelFile&);
  };
  const Fault faults[] = {
      {[](LevelFile& l) { l.fogEndDistance = std::numeric_limits<float>::infinity(); }},
      {[](LevelFile& l) { l.track.anchors[0][1] = std::numeric_limits<float>::quiet_NaN(); }},
      {[](LevelFile& l) { l.turns[1].to = std::numeric_limits<float>::infinity(); }},
      {[](LevelFile& l) { l.previewShots[0].position[1] = -std::numeric_limits<float>::infinity(); }},
  };
  for (const Fault& fault : faults) {
    LevelFile level = odd;
    fault.change(level);
    std::string expected, got;
    try {
      viaFile(level);
    } catch (const Settings::ContentError& e) {
      expected = e.what();
    }
    try {
      LevelFile::AsReadBack(level, "generated");
    } catch (const Settings::ContentError& e) {
      got = e.what();
    }
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(got, expected);
  }
}

TEST(TrackGeneratorTest, KnobsOutsideTheirRangesAreRefused) {
  struct Case {
    void (*change)(TrackParams&);
    const char* fragment;
  };
  const Case cases[] = {
      {[](TrackParams& p) { p.theme = "moon"; }, "--theme"},
      {[](TrackParams& p) { p.length = 100.f; }, "--length"},
      {[](TrackParams& p) { p.length = 1e9f; }, "--length"},
      {[](TrackParams& p) { p.turns = 2; }, "--turns"},
      {[](TrackParams& p) { p.turns = 40; }, "--turns"},
      {[](TrackParams& p) { p.sharpness = -0.1f; }, "--sharpness"},
      {[](TrackParams& p) { p.sharpness = std::nanf(""); }, "--sharpness"},
  };
  EXPECT_EQ(CheckTrackParams(TrackParams{}), "");
  for (const Case& c : cases) {
    TrackParams params;
    c.change(params);
    const std::string problem = CheckTrackParams(params);
    EXPECT_NE(problem.find(c.fragment), std::string::npos) << problem;
    EXPECT_THROW(GenerateTrack(params), std::runtime_error);
  }
}

TEST(TrackGeneratorTest, ArrowZonesEndBeforeTheirTurnAndKeepOutOfTheTurnBefore) {
  auto turn = [](float from, float to) {
    Scenes::LevelTurn t;
    t.from = from;
    t.to = to;
    return t;
  };
  // A turn with room, one right behind another (shortened), one too close for a zone.
  const std::vector<Scenes::LevelTurn> turns = {turn(100, 130), turn(160, 180), turn(190, 200), turn(700, 760)};
  const auto zones = ArrowZonesFor(turns, 800.f, 40.f);
  ASSERT_EQ(zones.size(), 3u);
  EXPECT_FLOAT_EQ(zones[0].from, 59.f);
  EXPECT_FLOAT_EQ(zones[0].to, 99.f);
  EXPECT_FLOAT_EQ(zones[1].from, 131.f);  // just after the turn before
  EXPECT_FLOAT_EQ(zones[1].to, 159.f);
  EXPECT_FLOAT_EQ(zones[2].from, 659.f);
  // The first turn's zone never reaches back over the lap's start.
  const auto early = ArrowZonesFor({turn(30, 50), turn(400, 450)}, 500.f, 40.f);
  ASSERT_FALSE(early.empty());
  EXPECT_GE(early[0].from, 0.5f);
}

}  // namespace
}  // namespace TessarinFramework::Game::Content
