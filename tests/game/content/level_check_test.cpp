// The level check: every problem of a level in one pass, in file order, each number against
// its range, and the start line's volume kept clear of the turns.
#include "game/content/level_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/content/content_error.h"
#include "game/content/game_settings_asset.h"
#include "game/scenes/level_geometry.h"
#include "support/content_folder.h"

namespace TessarinFramework::Game::Scenes::LevelCheckTests {
namespace {

using Engine::Testing::kContent;

// A loop with one right-hand turn; from 20 to 40 it runs straight along +z.
nlohmann::json SmallLevel() {
  // The baseline must pass the check without a single problem, because the tests below make one
  // edit and then count what comes back. The turn and the arrow zone carry no names, which is why
  // the expected lines speak of Turn1 and ArrowZone1. The lanes -3, 0 and 3 fit a road 10 wide,
  // which reaches 5 to each side of its centre.
  return nlohmann::json::parse(R"({
    "track": { "anchors": [[0, 0], [0, 20], [0, 40], [0, 60], [10, 80], [40, 90], [80, 90], [110, 80], [120, 60],
                           [120, 0], [110, -20], [80, -30], [40, -30], [10, -20]], "width": 10 },
    "startLine": { "distance": 5 },
    "turns": [ { "from": 62, "to": 100, "driftAngle": 20 } ],
    "arrows": [ { "from": 30, "to": 60 } ],
    "cars": [
      { "name": "PlayerCar", "driver": "Player", "carId": 0, "lane": 0, "driftFX": [{ "offset": [0, 0, -1] }] },
      { "name": "EnemyCar1", "driver": "Computer", "carId": 1, "aiId": 1, "lane": -3 },
      { "name": "EnemyCar2", "driver": "Computer", "carId": 2, "aiId": 2, "lane": 3 }
    ]
  })");
}

// The settings are read from disk once, on the first call, and kept for the rest of the run.
// Problems hands out pointers into this object, so it has to be a static that outlives each check
// and not a temporary.
const Settings::GameSettingsAsset& RealSettings() {
  static const auto settings = Settings::GameSettingsAsset::LoadFromFile(kContent / "settings" / "GameSettings.json");
  return settings;
}

// Goes through the same two steps for each case: parse the JSON into a LevelFile, then check it
// against the real car and AI records. A fault that FromJson itself refused would throw here and
// not appear in the returned list, so the edits in these tests must still parse.
std::vector<std::string> Problems(const nlohmann::json& json) {
  const LevelFile level = LevelFile::FromJson(json, "levels/Test.json");
  return CheckLevel(level, {&RealSettings().carsSettings, &RealSettings().aiSettings});
}

// The lap is measured from the built centre line because the road is a curve through the anchors,
// and its length can't be read off their coordinates.
float SmallCentreLineLength() {
  return LevelCentreLine(LevelFile::FromJson(SmallLevel(), "levels/Test.json")).Length();
}

// Used only for failure messages, so that a wrong count shows which problems were found.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// The unedited level is asserted to be clean first. Without that, a problem already in the
// baseline would be mixed up with the seven that the edits below cause.
TEST(LevelCheckTest, ListsEveryProblemOneLineEachInFileOrder) {
  ASSERT_EQ(Problems(SmallLevel()), std::vector<std::string>{});
  nlohmann::json json = SmallLevel();
  // Faults in every section, edited in an order unlike the file's.
  json["finishFX"]["burst"] = 5000;
  json["cameras"]["blendTime"] = 100;
  // The outer braces make an array holding one object. The piece has a kind but no name, and the
  // expected line calls it Rock1, made from its kind and its place in the list.
  json["scenery"] = {{{"kind", "Rock"}, {"position", {9000, 0}}}};
  // 7 is a well-formed number, so this fault shows only when the level is held against the ids in
  // the loaded car settings. It is the one edit here that tests a reference and not a range.
  json["cars"][1]["carId"] = 7;
  json["arrows"][0]["nonOverspeedSpeed"] = 5000;
  json["turns"][0]["tiltSpeed"] = -1;
  json["track"]["kerbWidth"] = 50;
  // The order is track, turns, arrows, cars, scenery, cameras, finishFX, the exact reverse of the
  // edits above. It can't come from the JSON object either, since nlohmann::json keeps its keys
  // sorted by name, which would put arrows first. The check itself has to walk the sections in
  // this order.
  const std::vector<std::string> expected = {
      "levels/Test.json: track.kerbWidth: expected a width of 0 or more, at most 20, got 50",
      "levels/Test.json: turns[0] (Turn1).tiltSpeed: expected 0 or more degrees a second, at most 1000, got -1",
      "levels/Test.json: arrows[0] (ArrowZone1).nonOverspeedSpeed: expected a speed of 0 or more, at most 1000, got "
      "5000",
      "levels/Test.json: cars[1] (EnemyCar1).carId: 7 matches no record in CarsSettings (its ids: 0, 1, 2)",
      "levels/Test.json: scenery[0] (Rock1).position[0]: expected a coordinate from -5000 to 5000, got 9000",
      "levels/Test.json: cameras.blendTime: expected 0 or more seconds, at most 60, got 100",
      "levels/Test.json: finishFX.burst: expected 0 or more pieces, at most 1000, got 5000",
  };
  // Comparing the whole vectors pins the text, the order and the count together, so an extra or
  // repeated line fails as well.
  EXPECT_EQ(Problems(json), expected);
}

// Three faults are planted: a kerb width of -1, a mass of 0 and a fog time of -1. The track comes
// first in the order of checking, so its line becomes the message and the other two are only
// counted, giving "and 2 more".
TEST(LevelCheckTest, LoadingRaisesTheFirstProblemAndCountsTheRest) {
  nlohmann::json json = SmallLevel();
  json["track"]["kerbWidth"] = -1;
  json["cars"][0]["mass"] = 0;
  json["visibleFogTime"] = -1;
  try {
    // No settings are passed here, so the three faults have to be ones that the level's own
    // numbers show.
    RequireValidLevel(LevelFile::FromJson(json, "levels/Test.json"));
    // Reached only if nothing was thrown. ADD_FAILURE records the failure without throwing, so the
    // catch below can't swallow it; an exception of another type would leave the test and fail it
    // too.
    ADD_FAILURE() << "accepted";
  } catch (const Settings::ContentError& error) {
    const std::string what = error.what();
    // rfind with a start position of 0 can match only at the very beginning, so this is a prefix
    // test. It leaves the rest of the message free.
    EXPECT_EQ(what.rfind("levels/Test.json: track.kerbWidth: expected a width of 0 or more", 0), 0u) << what;
    EXPECT_NE(what.find("(and 2 more; racer --validate lists them all)"), std::string::npos) << what;
    EXPECT_EQ(what.find('\n'), std::string::npos) << what;
  }
}

// Each case breaks one number in an otherwise valid level and expects exactly one problem. That
// shows two things at once: the fault is caught, and it doesn't set off further complaints
// elsewhere.
TEST(LevelCheckTest, EveryNumberIsHeldToItsRange) {
  struct Case {
    const char* name;
    std::function<void(nlohmann::json&)> edit;
    std::string line;  // the whole problem after the file name
  };
  const std::vector<Case> table = {
      {"anchor a typo's worth of zeros away", [](auto& j) { j["track"]["anchors"][2][0] = -30000000000.0; },
       "track.anchors[2][0]: expected a coordinate from -5000 to 5000, got -3e+10"},
      {"a lap longer than a track can be",
       [](auto& j) {
         // The corners sit exactly on the coordinate limit of 5000, which is still allowed, so
         // only the lap's length is at fault. The straight sides alone would add up to 4 x 10000 =
         // 40000.
         j["track"]["anchors"] = {{-5000, -5000}, {-5000, 5000}, {5000, 5000}, {5000, -5000}};
       },
       "track.anchors: the closed line through them is"},
      {"anchors on one spot",
       [](auto& j) {
         // Three anchors, each well within the coordinate range, but with no distance between
         // them. The fault lies in the set as a whole, so the message names track.anchors and no
         // single index.
         j["track"]["anchors"] = {{1, 1}, {1, 1}, {1, 1}};
       },
       "track.anchors: the anchors lie on one spot"},
      {"a road wider than any", [](auto& j) { j["track"]["width"] = 500; },
       "track.width: expected a width above 0, at most 100, got 500"},
      {"a colour part above 1",
       [](auto& j) {
         j["track"]["color"] = {0.5, 2, 0.5, 1};
       },
       "track.color[1]: expected a colour part of 0 or more, at most 1, got 2"},
      {"a drift angle past a right angle", [](auto& j) { j["turns"][0]["driftAngle"] = 200; },
       "turns[0] (Turn1).driftAngle: expected degrees from -90 to 90, got 200"},
      {"a heavy car", [](auto& j) { j["cars"][0]["mass"] = 1e6; },
       "cars[0] (PlayerCar).mass: expected a mass above 0, at most 10000, got 1000000"},
      {"smoke far off the car",
       [](auto& j) {
         j["cars"][0]["driftFX"][0]["offset"] = {0, 0, -100};
       },
       "cars[0] (PlayerCar).driftFX[0].offset[2]: expected an offset from -50 to 50, got -100"},
      {"a long preview shot",
       [](auto& j) {
         j["previewShots"] = {{{"position", {0, 9, 0}}, {"lookAt", {1, 0, 1}}, {"waitTime", 600}}};
       },
       "previewShots[0].waitTime: expected 0 or more seconds, at most 60, got 600"},
      {"fog beyond sight", [](auto& j) { j["fogEndDistance"] = 1e6; },
       "fogEndDistance: expected a distance above 0, at most 100000, got 1000000"},
      {"a camera priority out of range",
       [](auto& j) {
         j["cameras"]["virtualCameras"] = {{{"name", "Follow VCam"}, {"priority", 5000}}};
       },
       "cameras.virtualCameras[0] (Follow VCam).priority: expected a priority from -1000 to 1000, got 5000"},
      {"a spun piece of scenery",
       [](auto& j) {
         j["scenery"] = {{{"name", "Tree1"}, {"position", {0, -20}}, {"yaw", 720}}};
       },
       "scenery[0] (Tree1).yaw: expected degrees from -360 to 360, got 720"},
      {"confetti beyond the lap", [](auto& j) { j["finishFX"]["distance"] = 4000; },
       "finishFX.distance: expected a distance of 0 or more, at most "},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case, so one edit can't leak into the next.
    nlohmann::json json = SmallLevel();
    c.edit(json);
    const std::vector<std::string> problems = Problems(json);
    // An ASSERT and not an EXPECT, because the next line indexes problems[0] and must not run on
    // an empty list.
    ASSERT_EQ(problems.size(), 1u) << Joined(problems);
    // Only the start of the problem is compared, so a case may stop where a measured number would
    // follow, as the lap length and finishFX.distance cases do.
    EXPECT_EQ(problems[0].rfind("levels/Test.json: " + c.line, 0), 0u) << problems[0];
  }
}

// An open range's low end is out: a width, near clip, fog distance, scale or mass of 0 would
// make a level that divides by it or shows nothing. A little above 0 is in.
TEST(LevelCheckTest, TheLowEndOfAnOpenRangeIsRefused) {
  struct Case {
    const char* key;
    // The setter takes the value as an argument so that the same case can be run with refused
    // values and with one just inside the range.
    std::function<void(nlohmann::json&, double)> set;
    std::string expected;  // the line after the file name, up to ", got"
  };
  const std::vector<Case> table = {
      {"track.width", [](auto& j, double v) { j["track"]["width"] = v; },
       "track.width: expected a width above 0, at most 100"},
      {"cameras.nearClip", [](auto& j, double v) { j["cameras"]["nearClip"] = v; },
       "cameras.nearClip: expected a distance above 0, at most 100"},
      {"fogEndDistance", [](auto& j, double v) { j["fogEndDistance"] = v; },
       "fogEndDistance: expected a distance above 0, at most 100000"},
      {"scenery scale",
       [](auto& j, double v) {
         j["scenery"] = {{{"name", "Rock1"}, {"kind", "Rock"}, {"position", {60, 40}}, {"scale", v}}};
       },
       "scenery[0] (Rock1).scale: expected a scale above 0, at most 100"},
      {"car mass", [](auto& j, double v) { j["cars"][0]["mass"] = v; },
       "cars[0] (PlayerCar).mass: expected a mass above 0, at most 10000"},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.key);
    // -0.0 compares equal to 0, so it must be refused like 0 even though its sign differs. -1
    // stands for the values below the end.
    for (const double refused : {0.0, -0.0, -1.0}) {
      nlohmann::json json = SmallLevel();
      c.set(json, refused);
      const std::vector<std::string> problems = Problems(json);
      // Only the first line is checked, not the count. A road of width 0 can also put the cars'
      // lanes of -3 and 3 off the road, which would add lines of their own.
      ASSERT_FALSE(problems.empty()) << refused << " passed";
      EXPECT_EQ(problems[0].rfind("levels/Test.json: " + c.expected + ", got ", 0), 0u) << problems[0];
    }
    // Just above the end is in (the car's lane stays within half a narrow road).
    nlohmann::json json = SmallLevel();
    c.set(json, 0.01);
    // A road 0.01 wide reaches 0.005 to each side, so the lanes of -3 and 3 would be refused and
    // hide whether the width itself passed. Moving the cars to the centre leaves the width as the
    // only thing under test.
    if (std::string(c.key) == "track.width")
      for (auto& car : json["cars"]) car["lane"] = 0;
    EXPECT_EQ(Problems(json), std::vector<std::string>{}) << Joined(Problems(json));
  }
}

// An arrow zone is a stretch of the lap: from 0 to the lap's end, its end past its start.
TEST(LevelCheckTest, ArrowZonesLieWithinTheLap) {
  const float lap = SmallCentreLineLength();
  struct Case {
    float from, to;
    const char* refusal;  // nullptr: accepted
  };
  // The first two rows are the accepted extremes: a zone over the whole lap, both ends included,
  // and one only 0.01 long. An end equal to the start is refused, so a zone has to have some
  // length, and 0.5 past the lap is already too far.
  const std::vector<Case> table = {
      {0.f, lap, nullptr},
      {30.f, 30.01f, nullptr},
      {-0.5f, 60.f, "arrows[0] (ArrowZone1).from: expected 0 or more, got -0.5"},
      {30.f, 30.f, "arrows[0] (ArrowZone1).to: expected a distance above from (30), got 30"},
      {30.f, 20.f, "arrows[0] (ArrowZone1).to: expected a distance above from (30), got 20"},
      {30.f, lap + 0.5f, "arrows[0] (ArrowZone1).to: expected a distance within the lap (one lap is "},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    nlohmann::json json = SmallLevel();
    // A float widened to the double that JSON holds keeps its exact value, so the case that ends
    // exactly at the lap's length isn't pushed past it by rounding.
    json["arrows"][0]["from"] = c.from;
    json["arrows"][0]["to"] = c.to;
    const std::vector<std::string> problems = Problems(json);
    if (!c.refusal) {
      EXPECT_TRUE(problems.empty()) << Joined(problems);
      continue;
    }
    ASSERT_EQ(problems.size(), 1u) << Joined(problems);
    EXPECT_EQ(problems[0].rfind(std::string("levels/Test.json: ") + c.refusal, 0), 0u) << problems[0];
  }
}

// The race, its HUD and its leader list are made for the player and two computer drivers.
TEST(LevelCheckTest, ARaceIsOnePlayerCarAndTwoComputerCars) {
  // Builds a valid computer car with a name of its own. The cars it makes share carId 1 and aiId
  // 1, which the five-car case can afford because it looks only at the first problem.
  const auto computer = [](int n) {
    return nlohmann::json{{"name", "EnemyCar" + std::to_string(n)}, {"driver", "Computer"}, {"carId", 1}, {"aiId", 1}};
  };
  struct Case {
    const char* name;
    std::function<void(nlohmann::json&)> edit;
    const char* got;  // nullptr: accepted
  };
  const std::vector<Case> table = {
      {"the shipped three", [](auto&) {}, nullptr},
      {"five cars",
       [&](auto& j) {
         // The lambda captures computer by reference. That holds because the table is used up
         // inside this test, while computer is still alive.
         j["cars"].push_back(computer(3));
         j["cars"].push_back(computer(4));
       },
       "got 5: 1 \"Player\", 4 \"Computer\""},
      {"one computer car", [](auto& j) { j["cars"].erase(2); }, "got 2: 1 \"Player\", 1 \"Computer\""},
      {"no car", [](auto& j) { j["cars"] = nlohmann::json::array(); }, "got 0: 0 \"Player\", 0 \"Computer\""},
      {"two players", [](auto& j) { j["cars"][1]["driver"] = "Player"; }, "got 3: 2 \"Player\", 1 \"Computer\""},
      {"no player",
       [](auto& j) {
         // The player is replaced and not removed, so the count stays at the right three and only
         // the mix of drivers is wrong.
         j["cars"][0] = {{"name", "PlayerCar"}, {"driver", "Computer"}, {"carId", 0}, {"aiId", 1}};
       },
       "got 3: 0 \"Player\", 3 \"Computer\""},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    nlohmann::json json = SmallLevel();
    c.edit(json);
    const std::vector<std::string> problems = Problems(json);
    if (!c.got) {
      EXPECT_TRUE(problems.empty()) << Joined(problems);
      continue;
    }
    // Other problems may follow the one about the line-up, so the list only has to be non-empty.
    // The line-up must come first, and it is compared in full.
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems[0], std::string("levels/Test.json: cars: expected 3 cars, exactly one with driver \"Player\" "
                                       "and two \"Computer\" (the race shows three drivers), ") +
                               c.got)
        << Joined(problems);
  }
}

// Turns overlapping a third are named, but the lines stay few and short however many turns
// the file repeats (a hundred thousand identical turns once took gigabytes to describe).
TEST(LevelCheckTest, OverlappingTurnsAreReportedInBoundedLines) {
  // Makes turns that are identical, so each one starts inside all the others, the worst case for a
  // message that lists overlapping turns.
  const auto turns = [](size_t count) {
    nlohmann::json list = nlohmann::json::array();
    for (size_t i = 0; i < count; ++i) list.push_back({{"from", 62}, {"to", 100}, {"driftAngle", 20}});
    return list;
  };
  {
    nlohmann::json json = SmallLevel();
    json["turns"] = turns(3);
    EXPECT_EQ(Problems(json), (std::vector<std::string>{"levels/Test.json: turns[0] (Turn1): at 62 the turns Turn1, "
                                                        "Turn2, Turn3 overlap; at most two turns may overlap",
                                                        "levels/Test.json: turns[1] (Turn2): at 62 the turns Turn1, "
                                                        "Turn2, Turn3 overlap; at most two turns may overlap",
                                                        "levels/Test.json: turns[2] (Turn3): at 62 the turns Turn1, "
                                                        "Turn2, Turn3 overlap; at most two turns may overlap"}));
  }
  {
    // Two overlapping turns are allowed; a third starting inside both is not.
    nlohmann::json json = SmallLevel();
    // At 91 the first turn has ended at 90, so only Turn2 and Turn3 run together and the level
    // passes. Moving the third start to 80 puts it inside both 62 to 90 and 70 to 100. Only Turn3
    // is reported, because at the starts of the other two, 62 and 70, no more than two turns are
    // running.
    json["turns"] = {{{"from", 62}, {"to", 90}, {"driftAngle", 20}},
                     {{"from", 70}, {"to", 100}, {"driftAngle", 20}},
                     {{"from", 91}, {"to", 100}, {"driftAngle", 20}}};
    EXPECT_EQ(Problems(json), std::vector<std::string>{});
    json["turns"][2]["from"] = 80;
    EXPECT_EQ(Problems(json), std::vector<std::string>{"levels/Test.json: turns[2] (Turn3): at 80 the turns Turn1, "
                                                       "Turn2, Turn3 overlap; at most two turns may overlap"});
  }
  // 9 turns exceed the five that are named but stay under the limit of 500; 100000 goes far past
  // both.
  for (const size_t count : {size_t{9}, size_t{100000}}) {
    SCOPED_TRACE(count);
    nlohmann::json json = SmallLevel();
    json["turns"] = turns(count);
    const std::vector<std::string> problems = Problems(json);
    // Beyond 500 the rest are left out of the overlap counts, so those stop at 500 however long
    // the list is.
    const size_t checked = std::min<size_t>(count, 500);
    std::vector<std::string> expected;
    if (count > 500) expected.push_back("levels/Test.json: turns: expected at most 500 turns, got 100000");
    for (int i = 0; i < 5; ++i)
      expected.push_back("levels/Test.json: turns[" + std::to_string(i) + "] (Turn" + std::to_string(i + 1) +
                         "): at 62 the turns Turn1, Turn2, Turn3, Turn4, Turn5 and " + std::to_string(checked - 5) +
                         " more overlap; at most two turns may overlap");
    // The same number appears twice with different meanings. In the five lines above it counts
    // turns left unnamed in a line, here it counts turns that got no line. For 9 turns both are 4,
    // making 6 lines in all; for 100000 both are 495, and the line about the limit makes 7.
    expected.push_back("levels/Test.json: turns: and " + std::to_string(checked - 5) +
                       " more turns start where more than two turns overlap");
    EXPECT_EQ(problems, expected) << Joined(problems);
  }
}

TEST(LevelCheckTest, ABrokenTrackIsReportedWithoutMeasuringIt) {
  // Distances can only be held against a lap that could be measured; a broken track yields
  // its own problems and none about turns that were never placed.
  nlohmann::json json = SmallLevel();
  // A finite number that parses well but lies far outside the coordinate range. The turn set to
  // 5000 to 6000 below would be beyond the small loop's lap, so a second problem would show that
  // the lap had been measured after all.
  json["track"]["anchors"][4] = {1e20, 0};
  json["turns"][0]["from"] = 5000;
  json["turns"][0]["to"] = 6000;
  const std::vector<std::string> problems = Problems(json);
  ASSERT_EQ(problems.size(), 1u) << Joined(problems);
  EXPECT_NE(problems[0].find("track.anchors[4][0]: expected a coordinate"), std::string::npos) << problems[0];
}

Engine::SampledPath SmallCentreLine() { return LevelCentreLine(LevelFile::FromJson(SmallLevel(), "levels/Test.json")); }

TEST(LevelCheckTest, TheStartLineVolumeReachesAlongTheRoad) {
  const Engine::SampledPath centre = SmallCentreLine();
  // On a straight the volume covers from half a unit before its line to its full reach.
  const DistanceSpan straight = StartLineReach(centre, 21.f, 10.f);
  // The volume is shifted back by the lead-in, so its far end is the reach less the lead-in, and
  // the whole span is as long as the reach. The tolerance of 0.15 leaves room for the centre line
  // being sampled.
  EXPECT_NEAR(straight.from, 21.f - kLineVolumeLeadIn, 0.15f);
  EXPECT_NEAR(straight.to, 21.f + kLineVolumeReach - kLineVolumeLeadIn, 0.15f);
  // Where the road bends, its inner edge stays inside the box further along the road.
  const DistanceSpan bending = StartLineReach(centre, 50.f, 10.f);
  // The margin of 0.3 is twice the tolerance used on the straight, so the longer reach at the bend
  // can't be mistaken for sampling error.
  EXPECT_GT(bending.to - 50.f, kLineVolumeReach - kLineVolumeLeadIn + 0.3f);
}

TEST(LevelCheckTest, ATurnWithinTheStartLinesReachIsRefused) {
  const Engine::SampledPath centre = SmallCentreLine();
  const float lap = centre.Length();
  // The spans are measured with the level's own road width of 10, and the cases are placed
  // relative to them. They stay on the right side of the clearance if the volume's size changes.
  const DistanceSpan at5 = StartLineReach(centre, 5.f, 10.f);
  const DistanceSpan at2 = StartLineReach(centre, 2.f, 10.f);
  struct Case {
    const char* name;
    float start, from, to;
    bool refused;
  };
  // The volume must keep 3 clear of every turn.
  const std::vector<Case> table = {
      {"turn starting inside the volume", 5.f, at5.to - 1.f, 40.f, true},
      {"turn starting within the clearance", 5.f, at5.to + 2.f, 40.f, true},
      {"turn starting past the clearance", 5.f, at5.to + 4.f, 40.f, false},
      {"line inside the turn", 30.f, 26.f, 40.f, true},
      {"turn ending within the clearance, across the lap's end", 2.f, lap - 20.f, lap + at2.from - 2.f, true},
      {"turn ending before the clearance, across the lap's end", 2.f, lap - 20.f, lap + at2.from - 4.f, false},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    nlohmann::json json = SmallLevel();
    json["startLine"]["distance"] = c.start;
    // The arrow zone is dropped and the turn list replaced, so the start line and this one turn
    // are all that can clash.
    json["arrows"] = nlohmann::json::array();
    json["turns"] = {{{"name", "Near"}, {"from", c.from}, {"to", c.to}, {"driftAngle", 0}}};
    const std::vector<std::string> problems = Problems(json);
    if (!c.refused) {
      EXPECT_TRUE(problems.empty()) << Joined(problems);
      continue;
    }
    ASSERT_EQ(problems.size(), 1u) << Joined(problems);
    // The text is compared up to where the measured span begins. FormatNumber writes the case's
    // numbers here, because a float such as at5.to - 1 has no tidy form that could be typed in.
    EXPECT_EQ(problems[0].rfind("levels/Test.json: turns[0] (Near): the start line at " + FormatNumber(c.start) +
                                    " lies within reach of this turn (" + FormatNumber(c.from) + " to " +
                                    FormatNumber(c.to) + "): its volume covers the road from ",
                                0),
              0u)
        << problems[0];
  }
}

}  // namespace
}  // namespace TessarinFramework::Game::Scenes::LevelCheckTests
