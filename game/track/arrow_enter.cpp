/*
 * Picks the colour for a car's speed with ArrowColorFor and hands it to the zone's arrow, doing
 * nothing when the weak handle yields none.
 */
#include "game/track/arrow_enter.h"

namespace TessarinFramework::Game::Track {

void ArrowEnter::SetArrowStatus(float carSpeed, bool isSoftChange, float softChangeTime) {
  Arrow* target = arrow.Get();
  if (!target) return;
  const glm::vec4 color = ArrowColorFor(*target, carSpeed);
  if (isSoftChange) {
    target->ChangeSoftColor(color, softChangeTime);
  } else {
    target->SetColor(color);
  }
}

}  // namespace TessarinFramework::Game::Track
