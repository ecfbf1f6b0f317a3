/*
 * Checks the JSON that signals give for tracing: the status signal writes its four values under
 * fixed keys, and the two end signals write an empty object.
 */
#include "framework/modules/preparation_game/signals/signal_trace_data.h"

#include <gtest/gtest.h>

namespace {

using namespace TessarinFramework::Modules::PreparationGame;

template <class Signal>
nlohmann::json TraceOf(const Signal& signal) {
  // The argument depends on the template parameter, so the matching overload is picked for each
  // signal type, also by lookup in the signal's own namespace.
  return TraceData(signal);
}

TEST(PreparationSignalTraceData, StatusGivesEveryPropertyAndTheOthersAnEmptyObject) {
  EXPECT_EQ(TraceOf(PreparationStatusSignal(50.0f, "Loading UIScene", false, true)),
            (nlohmann::json{{"PercentProgress", 50.0},
                            {"StatusMessage", "Loading UIScene"},
                            {"IsCompleted", false},
                            {"HasError", true}}));
  EXPECT_EQ(TraceOf(PreparationCompletedSignal{}), nlohmann::json::object());
  EXPECT_EQ(TraceOf(PreparationFailedSignal{}), nlohmann::json::object());
}

}  // namespace
