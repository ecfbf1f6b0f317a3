#pragma once
// Context: the component that gives a scene (or the whole run) its container.
//
// A scene whose objects include a Context gets a container when it has loaded: the
// Context's installers run in the order they were added, the non-lazy bindings are
// made, then every component of the scene (inactive ones included) is injected. Scenes
// without a Context have no container and their components are not injected.
#include <memory>
#include <variant>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/di/installer.h"

namespace Engine {
class Scene;
class World;
}  // namespace Engine

namespace Engine::Di {

class Container;

class Context : public Component {
 public:
  // Adds a component installer (it must live in the same scene).
  void AddInstaller(Installer& installer) { installers_.emplace_back(Weak<Installer>(&installer)); }
  // Adds an asset installer.
  void AddAssetInstaller(std::shared_ptr<AssetInstaller> installer) { installers_.emplace_back(std::move(installer)); }

 private:
  friend void InstallInto(Container&, Context&);
  std::vector<std::variant<Weak<Installer>, std::shared_ptr<AssetInstaller>>> installers_;
};

// Runs a Context's installers into a container.
void InstallInto(Container& container, Context& context);
// Builds the container of a freshly loaded scene (see above); nothing if it has no Context.
void BuildSceneContainer(Scene& scene, Container& project);
// Builds the whole-run container from the Context of the whole-run scene, if any, and
// injects that scene's components. Call once, before the first scene loads.
void BuildProjectContainer(World& world);

}  // namespace Engine::Di
