// Includes single signal headers only, as an installer declaring one signal would: the bus's
// lookup of TraceData at the declaration must still succeed, or that signal would trace {}.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/di/signal_bus.h"
#include "framework/modules/preparation_game/signals/preparation_status_signal.h"
#include "game/signals/circle_complete_signal.h"

namespace {

TEST(SignalHeaderTrace, EachSignalHeaderMakesItsTraceFormVisible) {
  using TessarinFramework::Game::Signals::CircleCompleteSignal;
  using TessarinFramework::Modules::PreparationGame::PreparationStatusSignal;
  Engine::Di::SignalBus bus;
  bus.DeclareSignal<CircleCompleteSignal>({.optionalSubscriber = true});
  bus.DeclareSignal<PreparationStatusSignal>({.optionalSubscriber = true});
  std::vector<nlohmann::json> traced;
  bus.SetTraceHook([&](const std::string&, const nlohmann::json& data) { traced.push_back(data); });
  bus.Fire(CircleCompleteSignal(true, 2));
  bus.Fire(PreparationStatusSignal(100.0f, "Done", true, false));
  ASSERT_EQ(traced.size(), 2u);
  EXPECT_EQ(traced[0], (nlohmann::json{{"IsPlayer", true}, {"Number", 2}}));
  EXPECT_EQ(traced[1],
            (nlohmann::json{
                {"PercentProgress", 100.0}, {"StatusMessage", "Done"}, {"IsCompleted", true}, {"HasError", false}}));
}

}  // namespace
