/*
 * Checks that a preparation step built from a plain function turns its run into one callback:
 * success when the function returns, failure with a message when it throws. Both callbacks fire
 * inside StartLoading, so the tests read the outcome right after the call.
 */
#include "framework/modules/preparation_game/preparation_action.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace TessarinFramework::Modules::PreparationGame {
namespace {

TEST(PreparationActionTest, ReportsExactlyOneOutcome) {
  struct Case {
    const char* name;
    PreparationAction::Action action;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"action runs, then success", [] {}, {"success"}},
      {"no action still succeeds", nullptr, {"success"}},
      {"error becomes failure with its message",
       [] { throw std::runtime_error("no level scene"); },
       {"failed: no level scene"}},
      {"non-standard error", [] { throw 42; }, {"failed: unknown error"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both callbacks write to one list, so a double report or a success followed by a failure
    // would also fail the comparison.
    std::vector<std::string> outcomes;
    PreparationAction step("loading", c.action);
    step.StartLoading([&] { outcomes.push_back("success"); },
                      [&](const std::string& message) { outcomes.push_back("failed: " + message); });
    EXPECT_EQ(outcomes, c.expected);
    EXPECT_EQ(step.LoadingMessage(), "loading");
  }
  // The constructor without a message leaves the loading text empty.
  EXPECT_EQ(PreparationAction([] {}).LoadingMessage(), "");
}

TEST(PreparationActionTest, ErrorAfterSuccessIsNotReportedAsFailureToo) {
  // What the success callback sets off (the next step, its handlers) is not this step's fault.
  int failures = 0;
  // The action itself succeeds and the throw comes from the success callback, so the exception
  // must leave StartLoading instead of reaching the failure callback.
  PreparationAction step([] {});
  EXPECT_THROW(
      step.StartLoading([] { throw std::runtime_error("later step broke"); }, [&](const std::string&) { ++failures; }),
      std::runtime_error);
  EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace TessarinFramework::Modules::PreparationGame
