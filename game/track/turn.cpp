/*
 * Copies the fail speed by value at injection, so later remote changes leave it alone.
 */
#include "game/track/turn.h"

#include "game/services/ab_test_service.h"

namespace TessarinFramework::Game::Track {

void Turn::Constructor(Services::ABTestService& abTestService) { passageSpeed_ = abTestService.FailTurnSpeed(); }

}  // namespace TessarinFramework::Game::Track
