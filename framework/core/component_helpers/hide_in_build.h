#pragma once
// HideInBuild: deactivates its object when created in a release build, for objects that
// only developers should see (debug read-outs, test buttons).
#include "engine/core/component.h"

namespace TessarinFramework::Game {

class HideInBuild : public Engine::Component {
 public:
  bool hideInRelease = true;  // = true; deactivate the object in a release build
  bool hideInDevelop = true;  // = true; kept with the object's data, not read

 protected:
  void OnCreated() override;
};

}  // namespace TessarinFramework::Game
