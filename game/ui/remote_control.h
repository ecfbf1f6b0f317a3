#pragma once
// RemoteControl: the on-screen hint of the one-finger control; a short haptic pulse when
// the finger goes down and another when it lifts. Its holder object carries a child
// named "Remote Control" with the visible picture.
#include "engine/core/component.h"

namespace TessarinFramework::Game::UI {

class RemoteControl : public Engine::Component {
 public:
  // Name of the child holding the visible picture.
  static constexpr const char* kRemoteControlChild = "Remote Control";
};

}  // namespace TessarinFramework::Game::UI
