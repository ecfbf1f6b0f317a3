#pragma once
// Installers: the composition root. Each binds into the container being built.
#include "engine/core/component.h"

namespace Engine {
class World;
}

namespace Engine::Di {

class Container;

// An installer that is a component on a scene object (of the whole-run scene or a level).
class Installer : public Component {
 public:
  // Binds into GetContainer(); called once while the container is built.
  virtual void InstallBindings() = 0;

  // The container this installer belongs to (valid during InstallBindings).
  Container& GetContainer() const { return *container_; }
  // The whole-run container, whichever container this installer belongs to.
  Container& ProjectContainer() const;

 private:
  friend void InstallInto(Container&, class Context&);
  Container* container_ = nullptr;
};

// An installer authored as a data asset: it binds records it holds.
class AssetInstaller {
 public:
  virtual ~AssetInstaller() = default;
  virtual void InstallBindings(Container& container) = 0;
};

}  // namespace Engine::Di
