/*
 * Checks how the preparation service runs its steps in order and reports through signals. Scripted
 * steps hold their callbacks until a test ends them, so a run can be paused at a chosen step while
 * frames are stepped. The world records the fired signals, and the tests compare the percentages,
 * messages, flags and end signals found there. A step's start is tied to the frame after its
 * status signal, which is why the tests step the world between actions.
 */
#include "framework/modules/preparation_game/preparation_game_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "framework/modules/preparation_game/pipeline_test_world.h"

namespace TessarinFramework::Modules::PreparationGame {
namespace {

using Testing::PipelineTestWorld;

// A step that succeeds or fails when the test says so, and notes when it was started.
class ScriptedStep : public IPreparationItem {
 public:
  // The world is held by reference and must outlive calls to StartLoading, which reads its frame
  // count.
  ScriptedStep(std::string message, Engine::World& world) : message_(std::move(message)), world_(world) {}
  std::string LoadingMessage() const override { return message_; }
  void StartLoading(SuccessCallback onSuccess, FailedCallback onFailed) override {
    ++starts;
    startFrame = world_.GetTime().FrameCount();
    success_ = std::move(onSuccess);
    failed_ = std::move(onFailed);
    // This comes after the callbacks are stored, because Succeed() calls the stored one.
    if (succeedAtOnce) Succeed();
  }
  // The callback is moved out before it is called, since it may lead the pipeline onward and this
  // step may be started again. It also makes Waiting() false. A second call without a new start
  // would invoke an empty std::function, which throws.
  void Succeed() { std::exchange(success_, {})(); }
  // success_ stays set here, so Waiting() remains true after a failure.
  void Fail(const std::string& message) { std::exchange(failed_, {})(message); }
  bool Waiting() const { return static_cast<bool>(success_); }

  int starts = 0;
  int64_t startFrame = -1;
  bool succeedAtOnce = false;

 private:
  std::string message_;
  Engine::World& world_;
  SuccessCallback success_;
  FailedCallback failed_;
};

struct Status {
  float percent;
  std::string message;
  bool completed;
  bool error;
};

// Rebuilds the status history from the recorded signals in firing order. The keys must match those
// that the signal's trace data writes, otherwise the typed reads fail.
std::vector<Status> Statuses(PipelineTestWorld& world) {
  std::vector<Status> out;
  for (const auto& fired : world.Signals().All())
    if (fired.name == "PreparationStatusSignal")
      out.push_back({fired.data["PercentProgress"].get<float>(), fired.data["StatusMessage"].get<std::string>(),
                     fired.data["IsCompleted"].get<bool>(), fired.data["HasError"].get<bool>()});
  return out;
}

// Gives each test a fresh world and pipeline. The vector shares ownership of the added steps, so
// tests can reach them by index in the order of adding.
struct PipelineTest : ::testing::Test {
  std::shared_ptr<ScriptedStep> AddStep(const std::string& message) {
    auto step = std::make_shared<ScriptedStep>(message, world.GetWorld());
    steps.push_back(step);
    world.Pipeline().Add(step);
    return step;
  }
  // Steps until the running step has been started, then lets it succeed.
  void SucceedNext(ScriptedStep& step) {
    // A failed ASSERT leaves this helper but not the calling test. Five frames are more than the
    // one-frame delay before a start needs.
    ASSERT_TRUE(world.StepUntil([&] { return step.Waiting(); }, 5));
    step.Succeed();
  }

  PipelineTestWorld world;
  std::vector<std::shared_ptr<ScriptedStep>> steps;
};

TEST_F(PipelineTest, EmptyPipelineCompletesInsideRun) {
  // No frame is stepped here, so both signals must come from within the call.
  world.Pipeline().Run();
  const auto statuses = Statuses(world);
  ASSERT_EQ(statuses.size(), 1u);
  EXPECT_FLOAT_EQ(statuses[0].percent, 100.0f);
  EXPECT_EQ(statuses[0].message, "");
  EXPECT_TRUE(statuses[0].completed);
  EXPECT_FALSE(statuses[0].error);
  EXPECT_EQ(world.Signals().Names(),
            (std::vector<std::string>{"PreparationStatusSignal", "PreparationCompletedSignal"}));
}

TEST_F(PipelineTest, EveryStepReportsItsShareAndStartsAFrameLater) {
  for (const char* message : {"one", "two", "three", "", ""}) AddStep(message);
  world.Pipeline().Run();
  for (auto& step : steps) {
    // The newest signal at this point is the status that announces this step, so its frame is the
    // base for the expected start.
    const int64_t statusFrame = world.Signals().All().back().frame;
    SucceedNext(*step);
    EXPECT_EQ(step->startFrame, statusFrame + 1);
    EXPECT_EQ(step->starts, 1);
  }
  // The share is the number of finished steps over the total: with five steps the third starts at
  // 2 / 5 = 40 percent. Empty messages still get their own status.
  const std::vector<Status> expected = {{0, "one", false, false},    {20, "two", false, false},
                                        {40, "three", false, false}, {60, "", false, false},
                                        {80, "", false, false},      {100, "", true, false}};
  const auto statuses = Statuses(world);
  ASSERT_EQ(statuses.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(statuses[i].percent, expected[i].percent);
    EXPECT_EQ(statuses[i].message, expected[i].message);
    EXPECT_EQ(statuses[i].completed, expected[i].completed);
    EXPECT_FALSE(statuses[i].error);
  }
  EXPECT_EQ(world.Signals().Count("PreparationCompletedSignal"), 1);
  EXPECT_EQ(world.Signals().Count("PreparationFailedSignal"), 0);
}

TEST_F(PipelineTest, FailingStepStopsTheRun) {
  for (const char* message : {"a", "b", "c", "d", "e"}) AddStep(message);
  world.Pipeline().Run();
  SucceedNext(*steps[0]);
  SucceedNext(*steps[1]);
  ASSERT_TRUE(world.StepUntil([&] { return steps[2]->Waiting(); }, 5));
  // Drops the statuses of the first three steps, so what remains was caused by the failure.
  world.Signals().Clear();
  steps[2]->Fail("disk on fire");
  // Ten frames would be enough for the next step to start if the run went on.
  world.Step(10);

  const auto statuses = Statuses(world);
  ASSERT_EQ(statuses.size(), 1u);
  // Two of five steps are finished, so the failure repeats the 40 percent with which the step
  // began.
  EXPECT_FLOAT_EQ(statuses[0].percent, 40.0f);
  EXPECT_EQ(statuses[0].message, "disk on fire");
  EXPECT_TRUE(statuses[0].error);
  EXPECT_FALSE(statuses[0].completed);
  EXPECT_EQ(world.Signals().Names(), (std::vector<std::string>{"PreparationStatusSignal", "PreparationFailedSignal"}));
  EXPECT_EQ(steps[3]->starts, 0);
  EXPECT_EQ(steps[4]->starts, 0);
}

TEST_F(PipelineTest, AbsentStepIsIgnoredAndRunStartsAgainFromTheFirst) {
  AddStep("a")->succeedAtOnce = true;
  // Added directly because AddStep would create a step. A null entry must not count towards the
  // total.
  world.Pipeline().Add(nullptr);
  AddStep("b")->succeedAtOnce = true;
  EXPECT_EQ(world.Pipeline().Items().size(), 2u);

  world.Pipeline().Run();
  world.Step(5);
  ASSERT_EQ(world.Signals().Count("PreparationCompletedSignal"), 1);
  world.Pipeline().Run();
  world.Step(5);
  EXPECT_EQ(world.Signals().Count("PreparationCompletedSignal"), 2);
  EXPECT_EQ(steps[0]->starts, 2);
  EXPECT_EQ(steps[1]->starts, 2);
  // A run of two steps gives three statuses, at 0, 50 and 100 percent, and there are two runs.
  EXPECT_EQ(Statuses(world).size(), 6u);
}

TEST_F(PipelineTest, StepsAddedDuringARunAreRunWithTheLongerList) {
  auto first = AddStep("first");
  AddStep("second")->succeedAtOnce = true;
  world.Pipeline().Run();
  ASSERT_TRUE(world.StepUntil([&] { return first->Waiting(); }, 5));
  // The total is taken anew for each status: the first was 0 of 2, and after this addition the
  // next is 1 of 3. The late step goes to the end, so it follows "second".
  AddStep("late")->succeedAtOnce = true;
  first->Succeed();
  world.Step(5);
  const auto statuses = Statuses(world);
  ASSERT_EQ(statuses.size(), 4u);
  EXPECT_FLOAT_EQ(statuses[0].percent, 0.0f);           // 0 of 2
  EXPECT_FLOAT_EQ(statuses[1].percent, 100.0f / 3.0f);  // 1 of 3
  EXPECT_EQ(statuses[2].message, "late");
  EXPECT_TRUE(statuses[3].completed);
}

TEST_F(PipelineTest, StoppedHostLeavesThePipelineWaitingWithoutSignals) {
  AddStep("a");
  world.Pipeline().Run();
  // The host is switched off before the frame in which the first step would start. Run has already
  // sent its first status, so the check below counts the two end signals.
  world.Host().GetGameObject().SetActive(false);
  world.Step(5);
  EXPECT_EQ(steps[0]->starts, 0);
  EXPECT_EQ(world.Signals().Count("PreparationCompletedSignal") + world.Signals().Count("PreparationFailedSignal"), 0);
}

}  // namespace
}  // namespace TessarinFramework::Modules::PreparationGame
