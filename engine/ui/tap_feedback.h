#pragma once
// TapFeedback: where every accepted tap is announced (a button clicked, an overlay's control
// tapped), so feedback (a click sound, a pulse) can follow it without knowing the screens.
// It has no share of the frame: making it changes nothing in the frame order.
#include "engine/core/world_system.h"
#include "engine/ui/callback_list.h"

namespace Engine::Ui {

class TapFeedback : public WorldSystem {
 public:
  explicit TapFeedback(World&) {}

  // Runs after every accepted tap.
  CallbackList<> onTap;
};

}  // namespace Engine::Ui
