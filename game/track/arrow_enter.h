#pragma once
// ArrowEnter: the volume where an arrow zone begins. A car's speed control remembers it on
// entering and reports the car's speed to it every frame until the car reaches the exit.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/track/arrow.h"

namespace TessarinFramework::Game::Track {

// The start of an arrow zone.
class ArrowEnter : public Engine::Component {
 public:
  // Authored: the zone's arrow.
  Engine::Weak<Arrow> arrow;

  Arrow* GetArrow() const { return arrow.Get(); }
  // Chooses the colour for carSpeed by the arrow's thresholds and applies it, softly over
  // softChangeTime seconds or at once.
  void SetArrowStatus(float carSpeed, bool isSoftChange, float softChangeTime);
};

}  // namespace TessarinFramework::Game::Track
