#pragma once
// ArrowExit: the volume where an arrow zone ends. Nothing reads its arrow: leaving a zone is
// handled through the ArrowEnter the car's speed control remembered.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/track/arrow.h"

namespace TessarinFramework::Game::Track {

// The end of an arrow zone.
class ArrowExit : public Engine::Component {
 public:
  // Authored: the zone's arrow.
  Engine::Weak<Arrow> arrow;

  Arrow* GetArrow() const { return arrow.Get(); }
};

}  // namespace TessarinFramework::Game::Track
