#pragma once
// DebugConsoleActivator: in a development build, activates the object of the debug
// console's actions before its own first frame update (that object hides itself when
// created, so nothing is registered in a release build). Does nothing in a release build.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace Engine {
class GameObject;
}

namespace TessarinFramework::Game {

class DebugConsoleActivator : public Engine::Component {
 public:
  // The object to activate (nullptr = none).
  void SetTarget(Engine::GameObject* target);

 protected:
  void OnBeforeFirstUpdate() override;

 private:
  Engine::Weak<Engine::GameObject> target_;
};

}  // namespace TessarinFramework::Game
