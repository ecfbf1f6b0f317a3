/*
 * Runs the example preparation steps in a real scene against the whole pipeline. A result view in
 * that scene switches on one of two objects when the run ends, and the tests wait for that object
 * instead of calling the view. Elapsed world time shows how long the steps waited, while recorded
 * signals and log lines show which steps ran. One test uses the example's own six steps, the
 * others add steps by hand with a host from the scene.
 */
#include "framework/modules/preparation_game_example/preparation_example.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "framework/modules/preparation_game/pipeline_test_world.h"
#include "framework/modules/preparation_game_example/custom_load.h"
#include "framework/modules/preparation_game_example/failure_load.h"
#include "framework/modules/preparation_game_example/show_completed_and_failed_view.h"

namespace TessarinFramework::Modules::PreparationGame::Example {
namespace {

// A scene with the result view and its two objects; with the example component if asked.
struct ExampleWorld {
  // The builder runs when the scene is loaded and writes the pointers below through this, so the
  // world must not be moved or copied. The flag decides whether the example component joins the
  // scene.
  explicit ExampleWorld(bool withExample) {
    world.AddScene("PreparationExampleScene", [this, withExample](Engine::Scene& scene) {
      scene.CreateObject("SceneContext").AddComponent<Engine::Di::Context>();
      Engine::GameObject& result = scene.CreateObject("Result");
      completed = &scene.CreateObject("Completed", &result);
      failed = &scene.CreateObject("Failed", &result);
      auto& view = result.AddComponent<ShowCompletedAndFailedView>();
      view.completedParent = completed;
      view.failedParent = failed;
      // A host for hand-made steps, separate from the pipeline's own host in the persistent scene.
      // Destroying it therefore affects the steps and leaves the pipeline's host alive.
      host = &scene.CreateObject("Steps").AddComponent<PreparationRoutineHost>();
      if (withExample) scene.CreateObject("PreparationExample").AddComponent<PreparationExample>();
    });
    world.LoadScene("PreparationExampleScene");
  }
  // Read before and after a run; the difference is the world time the run took.
  double Time() { return world->GetTime().TimeSinceStart(); }

  Testing::PipelineTestWorld world;
  Engine::GameObject* completed = nullptr;
  Engine::GameObject* failed = nullptr;
  Engine::Component* host = nullptr;
};

TEST(PreparationExampleTest, RunEndsFailedAfterTwentyThreeSeconds) {
  ExampleWorld w(/*withExample=*/true);
  const double start = w.Time();
  EXPECT_FALSE(w.completed->IsActiveSelf());
  EXPECT_FALSE(w.failed->IsActiveSelf());

  // The limit is counted in frames: 60 * 30 = 1800 frames are 30 s, which leaves room above the
  // expected 23 s.
  ASSERT_TRUE(w.world.StepUntil([&] { return w.failed->IsActiveSelf(); }, 60 * 30));
  // The waits add up to 3 + 3 + 2 + 10 + 5 seconds; each step also starts a frame late.
  EXPECT_GE(w.Time() - start, 23.0);
  // The margin of 0.2 s is twelve frames, enough for five late starts and some rounding of the
  // waits to whole frames.
  EXPECT_LT(w.Time() - start, 23.2);
  EXPECT_FALSE(w.completed->IsActiveSelf());
  w.world.StepSeconds(100.f);  // step 6 (90 s) never starts
  EXPECT_FALSE(w.completed->IsActiveSelf());

  struct Expected {
    float percent;
    std::string message;
    bool error;
  };
  // With six steps, step n starts at (n - 1) / 6 of 100 percent. Step 5 starts at 400 / 6, about
  // 66.67, and its failure repeats that share with the error flag set.
  const std::vector<Expected> expected = {
      {0.f, "Первое сообщение о загрузки", false},
      {100.f / 6.f, "Второе!!!", false},
      {200.f / 6.f, "Продолжаем грузить...", false},
      {300.f / 6.f, "Это 4 шаг загрузки из 6, \nполовина загрузки позади.\nЧто-нибудь делаем 10 секунд.", false},
      {400.f / 6.f, "Выдаём ошибку через 5 секунд", false},
      {400.f / 6.f, "ОШИБКА ОШИБКА ОШИБКА!!!", true},
  };
  std::vector<Expected> statuses;
  for (const auto& fired : w.world.Signals().All())
    if (fired.name == "PreparationStatusSignal")
      statuses.push_back({fired.data["PercentProgress"].get<float>(), fired.data["StatusMessage"].get<std::string>(),
                          fired.data["HasError"].get<bool>()});
  ASSERT_EQ(statuses.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(statuses[i].percent, expected[i].percent);
    EXPECT_EQ(statuses[i].message, expected[i].message);
    EXPECT_EQ(statuses[i].error, expected[i].error);
  }
  // Status signals are filtered out here, so this proves that one end signal was sent and that it
  // was the failure.
  EXPECT_EQ(w.world.Signals().NamesAmong({"PreparationCompletedSignal", "PreparationFailedSignal"}),
            std::vector<std::string>{"PreparationFailedSignal"});
  // Steps 4 and 5 leave their own log lines with their wait; the missing 90-second line below
  // shows that step 6 did not start.
  EXPECT_TRUE(w.world.Logged("TessarinFramework.Modules.PreparationGame.Example.CustomLoad start wait 10 seconds"));
  EXPECT_TRUE(w.world.Logged("TessarinFramework.Modules.PreparationGame.Example.FailureLoad finish wait 5 seconds"));
  EXPECT_FALSE(w.world.Logged("wait 90 seconds"));
}

TEST(PreparationExampleTest, TimedStepsOnlyEndCompletedAfterTheSumOfTheirWaits) {
  ExampleWorld w(/*withExample=*/false);
  // The zero in the middle checks that a step without a wait still completes and lets the next one
  // start. The sum is 2 + 0 + 1 = 3 s.
  for (int seconds : {2, 0, 1}) {
    auto step = std::make_shared<CustomLoad>();
    step->SetSeconds(seconds);
    step->SetLoadingMessage("wait " + std::to_string(seconds));
    // The step waits on the scene's host, so that host must stay alive until the run is over.
    step->SetForRoutine(w.host);
    w.world.Pipeline().Add(step);
  }
  const double start = w.Time();
  w.world.Pipeline().Run();
  ASSERT_TRUE(w.world.StepUntil([&] { return w.completed->IsActiveSelf(); }, 60 * 10));
  EXPECT_GE(w.Time() - start, 3.0);
  // The margin of 0.1 s is six frames, which covers the late starts of three steps.
  EXPECT_LT(w.Time() - start, 3.1);
  EXPECT_FALSE(w.failed->IsActiveSelf());
  EXPECT_EQ(w.world.Signals().Count("PreparationCompletedSignal"), 1);
}

TEST(PreparationExampleTest, DestroyedHostStopsTheRunWithoutASignal) {
  ExampleWorld w(/*withExample=*/false);
  auto step = std::make_shared<FailureLoad>();
  step->SetForRoutine(w.host);
  w.world.Pipeline().Add(step);
  w.world.Pipeline().Run();
  // Ten frames let the step start and begin its wait before its host goes away.
  w.world.Step(10);
  // Takes away the object that carries the step's wait. w.host dangles from here on and is not
  // used again.
  w.world->Destroy(w.host->GetGameObject());
  // The step can no longer report either outcome, so the pipeline stays silent and the result view
  // shows nothing.
  w.world.StepSeconds(6.f);
  EXPECT_EQ(w.world.Signals().Count("PreparationFailedSignal"), 0);
  EXPECT_FALSE(w.failed->IsActiveSelf());
}

}  // namespace
}  // namespace TessarinFramework::Modules::PreparationGame::Example
