// Includes single signal headers only, as a component that fires one signal would: the
// bus's lookup of TraceData must still succeed, or that file's trace would silently be {}.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "framework/modules/preparation_game/signals/preparation_status_signal.h"
#include "game/signals/circle_complete_signal.h"

namespace {

// The same test the bus makes before it writes a signal to the trace.
template <class Signal>
nlohmann::json TraceLikeTheBus(const Signal& signal) {
  if constexpr (requires { TraceData(signal); }) {
    return TraceData(signal);
  } else {
    return "no TraceData found";
  }
}

TEST(SignalHeaderTrace, EachSignalHeaderMakesItsTraceFormVisible) {
  using TessarinFramework::Game::Signals::CircleCompleteSignal;
  using TessarinFramework::Modules::PreparationGame::PreparationStatusSignal;
  EXPECT_EQ(TraceLikeTheBus(CircleCompleteSignal(true, 2)), (nlohmann::json{{"IsPlayer", true}, {"Number", 2}}));
  EXPECT_EQ(TraceLikeTheBus(PreparationStatusSignal(100.0f, "Done", true, false)),
            (nlohmann::json{
                {"PercentProgress", 100.0}, {"StatusMessage", "Done"}, {"IsCompleted", true}, {"HasError", false}}));
}

}  // namespace
