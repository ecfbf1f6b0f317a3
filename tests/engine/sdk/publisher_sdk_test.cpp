/*
 * Calls the publisher SDK as a game would and checks what becomes visible: trace records, the
 * analytics file, the time scale and the placeholder objects. SdkWorld builds a test world whose
 * trace stays in memory, and the tests reach the SDK through it as a system of that world. A table
 * pairs each operation with the record it must leave, which is compared with the trace and with
 * the lines read back from disk. Calls reach the file only after a folder has been configured; the
 * trace gets them either way. A headless world closes an interstitial inside the call, while a
 * windowed one has to be stepped until its time is up.
 */
#include "engine/sdk/publisher_sdk.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/storage/temp_folder.h"
#include "engine/trace/trace.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "support/test_world.h"

namespace {

using Engine::Sdk::PublisherSdk;
using Engine::Testing::TestWorld;
using nlohmann::json;

// A world with an in-memory trace; headless unless asked otherwise.
struct SdkWorld {
  explicit SdkWorld(bool headless = true) : trace(std::make_shared<Engine::TraceSink>()), world(Options(headless)) {
    world.Step();
  }
  TestWorld::Options Options(bool headless) {
    TestWorld::Options options;
    options.config.trace = trace;
    options.config.headless = headless;
    return options;
  }
  PublisherSdk& Sdk() { return world->System<PublisherSdk>(); }
  // The SDK records of the trace, in order.
  std::vector<json> SdkRecords() const {
    std::vector<json> out;
    // Other records are passed over, so whatever else the world traces does not shift the counts
    // and indices the tests rely on.
    for (const json& r : trace->Records())
      if (r.contains("sdk")) out.push_back(r);
    return out;
  }
  // Must stay declared before the world: members are initialized in this order, and Options copies
  // this pointer into the settings the world is built from.
  std::shared_ptr<Engine::TraceSink> trace;
  TestWorld world;
};

// A line cut short makes the parser throw, so reading a file also checks that its lines are whole.
// A file that cannot be opened gives an empty result, not an error.
std::vector<json> ReadLines(const std::filesystem::path& file) {
  std::vector<json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
  return out;
}

struct OperationCase {
  const char* sdk;
  std::function<void(PublisherSdk&)> call;
  // The arguments as a JSON array. A braced list becomes one, {4, 0} being [4, 0], but empty
  // braces would be null, so calls without arguments say json::array().
  json args;
};

// The order matters: record i is compared with case i. ShowInterstitial has to stay last because
// it leaves a second record for the closing, which would shift the index of each case after it.
const std::vector<OperationCase>& Operations() {
  static const std::vector<OperationCase> cases = {
      {"ReportLevelStarted", [](PublisherSdk& s) { s.ReportLevelStarted(4); }, {4}},
      {"ReportLevelCompleted", [](PublisherSdk& s) { s.ReportLevelCompleted(4, 0); }, {4, 0}},
      {"ReportLevelFailed", [](PublisherSdk& s) { s.ReportLevelFailed(2, 0); }, {2, 0}},
      {"ReportChunkStarted", [](PublisherSdk& s) { s.ReportChunkStarted("Level 3", 1); }, {"Level 3", 1}},
      {"ReportChunkCompleted", [](PublisherSdk& s) { s.ReportChunkCompleted(); }, json::array()},
      {"ReportCustomEvent",
       [](PublisherSdk& s) { s.ReportCustomEvent("Turn Failed", "Level №7"); },
       {"Turn Failed", "Level №7"}},
      {"ShowRateAppPrompt", [](PublisherSdk& s) { s.ShowRateAppPrompt(); }, json::array()},
      {"ShowInterstitial",
       [](PublisherSdk& s) { s.ShowInterstitial("ad_interstitial_levelStart", nullptr); },
       {"ad_interstitial_levelStart"}},
  };
  return cases;
}

TEST(PublisherSdk, EveryOperationGoesToTheTraceAndTheAnalyticsFileWithFrameAndTime) {
  Engine::Testing::TempFolder folder;
  SdkWorld run;
  ASSERT_TRUE(run.Sdk().Configure({folder.Path()}));
  EXPECT_EQ(run.Sdk().AnalyticsFile(), folder.Path() / "analytics.jsonl");
  for (const OperationCase& test : Operations()) test.call(run.Sdk());

  // Read while the SDK is still alive, so each line must have reached the disk without waiting for
  // a shutdown.
  const std::vector<json> lines = ReadLines(folder.Path() / "analytics.jsonl");
  std::vector<json> traced = run.SdkRecords();
  // The interstitial also reports that it closed (at once, headless).
  ASSERT_EQ(traced.size(), Operations().size() + 1);
  EXPECT_EQ(traced.back()["sdk"], "InterstitialClosed");
  ASSERT_EQ(lines.size(), traced.size());
  for (size_t i = 0; i < Operations().size(); ++i) {
    SCOPED_TRACE(Operations()[i].sdk);
    EXPECT_EQ(traced[i]["sdk"], Operations()[i].sdk);
    EXPECT_EQ(traced[i]["args"], Operations()[i].args);
    // SdkWorld steps once when it is built and the test never steps again, so all the calls fall
    // in frame 1.
    EXPECT_EQ(traced[i]["frame"], 1);
    EXPECT_TRUE(traced[i]["time"].is_number());
    EXPECT_EQ(lines[i], traced[i]);
  }
}

TEST(PublisherSdk, TheAnalyticsFileGathersTheCallsOfEveryRunThatUsesTheFolder) {
  Engine::Testing::TempFolder folder;
  // Each pass builds a world and destroys it at the end, so the second one finds a file already
  // there and must add to it.
  for (int level : {1, 2}) {
    SdkWorld run;
    Engine::Sdk::InstallPublisherSdk(run.world.GetWorld(), {folder.Path()});
    run.Sdk().ReportLevelStarted(level);
  }
  const std::vector<json> lines = ReadLines(folder.Path() / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["args"], json({1}));
  EXPECT_EQ(lines[1]["args"], json({2}));
}

// However long the game is played, the log and the one rotated before it stay bounded,
// and neither ever holds half a line.
TEST(PublisherSdk, TheAnalyticsFileIsRotatedAtItsSizeKeepingOneOlderFile) {
  Engine::Testing::TempFolder folder;
  const auto file = folder.Path() / "analytics.jsonl";
  const auto older = folder.Path() / "analytics.jsonl.1";
  constexpr std::uintmax_t kRotate = 2000;
  int written = 0;
  for (int run = 0; run < 2; ++run) {  // the second run goes on from the size the first left
    SdkWorld world;
    ASSERT_TRUE(world.Sdk().Configure({folder.Path()}));
    world.Sdk().SetAnalyticsRotateBytes(kRotate);
    // The numbering runs on across both passes, up to 300, so the order of the lines can be
    // checked over the two files. A line takes more than 50 bytes, so the size is passed several
    // times.
    for (int i = 0; i < 150; ++i) world.Sdk().ReportLevelStarted(++written);
  }
  ASSERT_TRUE(std::filesystem::exists(older));
  EXPECT_LT(std::filesystem::file_size(file), kRotate);
  const std::vector<json> kept = ReadLines(older);
  const std::vector<json> current = ReadLines(file);
  ASSERT_FALSE(kept.empty());
  // The file moves aside only after a line has taken it to the limit, so its size is at least 2000
  // and exceeds that by less than one line, for which 200 bytes is ample.
  EXPECT_GE(std::filesystem::file_size(older), kRotate);
  EXPECT_LT(std::filesystem::file_size(older), kRotate + 200) << "rotated at the first line past the size";
  // The two files hold the latest calls, in order, up to the last one made.
  const std::vector<json>& last = current.empty() ? kept : current;
  EXPECT_EQ(last.back()["args"], json({written}));
  if (!current.empty()) {
    // No call is lost at the seam: if the older file ends with level 280, the current one begins
    // with 281.
    EXPECT_EQ(current.front()["args"][0].get<int>(), kept.back()["args"][0].get<int>() + 1);
  }
}

TEST(PublisherSdk, WithoutADataFolderNothingIsWrittenAndAnUnwritableOneIsReportedOnce) {
  SdkWorld run;
  run.Sdk().ReportLevelStarted(1);
  EXPECT_TRUE(run.Sdk().AnalyticsFile().empty());
  EXPECT_EQ(run.SdkRecords().size(), 1u);

  Engine::Testing::TempFolder folder;
  const auto blocked = folder.Path() / "not-a-folder";
  // A plain file now stands where the folder should be, so the log cannot be created beneath it.
  Engine::Testing::WriteBytes(blocked, "x");
  EXPECT_FALSE(run.Sdk().Configure({blocked}));
  // A call after the failed Configure; the count of one below shows that it adds no second report.
  run.Sdk().ReportLevelStarted(2);
  EXPECT_EQ(run.world.CountLogged("analytics log"), 1);
  EXPECT_EQ(run.SdkRecords().size(), 2u);  // the trace still has every call
}

TEST(PublisherSdk, HeadlessTheInterstitialClosesAtOnceAndRestoresTheTimeScale) {
  SdkWorld run;
  run.world->GetTime().SetTimeScale(0.5f);
  int closed = 0;
  // A value the time scale never takes here, so a callback that did not run would show up in the
  // check.
  float scaleInCallback = -1.f;
  EXPECT_TRUE(run.Sdk().ShowInterstitial("ad_interstitial_levelStart", [&] {
    ++closed;
    scaleInCallback = run.world->GetTime().TimeScale();
  }));
  EXPECT_EQ(closed, 1);
  // The scale is already back when the callback runs, so game code started from it does not begin
  // in a paused world.
  EXPECT_FLOAT_EQ(scaleInCallback, 0.5f);
  EXPECT_FALSE(run.Sdk().IsInterstitialShowing());
  EXPECT_EQ(run.world->FindObjectByName(Engine::Sdk::kInterstitialObjectName), nullptr);
  run.world.Step(3);
  EXPECT_EQ(closed, 1);
}

TEST(PublisherSdk, WindowedTheInterstitialPausesTheGameForTwoRealSecondsBehindAPlaceholder) {
  SdkWorld run(/*headless=*/false);
  int closed = 0;
  ASSERT_TRUE(run.Sdk().ShowInterstitial("ad_interstitial_levelStart", [&] { ++closed; }));
  EXPECT_FLOAT_EQ(run.world->GetTime().TimeScale(), 0.f);
  Engine::GameObject* placeholder = run.world->FindObjectByName(Engine::Sdk::kInterstitialObjectName);
  ASSERT_NE(placeholder, nullptr);
  EXPECT_EQ(&placeholder->GetScene(), &run.world->Scenes().PersistentScene());
  EXPECT_NE(placeholder->GetComponent<Engine::Ui::Canvas>(), nullptr);
  auto* text = placeholder->GetComponentInChildren<Engine::Ui::Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "Advertisement");

  // A second request while it shows is recorded and refused; its callback never runs.
  int secondClosed = 0;
  EXPECT_FALSE(run.Sdk().ShowInterstitial("ad_interstitial_levelStart", [&] { ++secondClosed; }));

  const double gameTime = run.world->GetTime().TimeSinceStart();
  // StepSeconds goes on in real time although the scale is 0. After 1.9 seconds the two are not
  // yet over; the 0.2 added below makes 2.1 and closes it.
  run.world.StepSeconds(1.9f);
  EXPECT_EQ(closed, 0);
  EXPECT_TRUE(run.Sdk().IsInterstitialShowing());
  EXPECT_DOUBLE_EQ(run.world->GetTime().TimeSinceStart(), gameTime);  // the game stood still
  run.world.StepSeconds(0.2f);
  EXPECT_EQ(closed, 1);
  // The scale from before the first request. The refused second request came while the scale was 0
  // and must not have replaced the remembered value.
  EXPECT_FLOAT_EQ(run.world->GetTime().TimeScale(), 1.f);
  // The callback has already run, but the placeholder gets one more frame to disappear before it
  // is looked up by name.
  run.world.Step();
  EXPECT_EQ(run.world->FindObjectByName(Engine::Sdk::kInterstitialObjectName), nullptr);
  run.world.StepSeconds(3.f);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(secondClosed, 0);
}

TEST(PublisherSdk, WindowedTheRatePromptShowsForTwoSecondsWithoutPausing) {
  SdkWorld run(/*headless=*/false);
  EXPECT_TRUE(run.Sdk().ShowRateAppPrompt());
  EXPECT_TRUE(run.Sdk().IsRatePromptShowing());
  // The difference from the interstitial: the game keeps its speed while the prompt is up.
  EXPECT_FLOAT_EQ(run.world->GetTime().TimeScale(), 1.f);
  EXPECT_NE(run.world->FindObjectByName(Engine::Sdk::kRatePromptObjectName), nullptr);
  run.world.StepSeconds(2.1f);
  EXPECT_FALSE(run.Sdk().IsRatePromptShowing());
  // As with the interstitial, the object is looked for only after a further frame.
  run.world.Step();
  EXPECT_EQ(run.world->FindObjectByName(Engine::Sdk::kRatePromptObjectName), nullptr);
}

}  // namespace
