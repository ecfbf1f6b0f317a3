/*
 * Fills a container from the installers of a scene's Context, then injects that scene's objects.
 * Both builders keep one order: install bindings, show the container to the world's observer if
 * one is set, make the non-lazy bindings, inject. A scene container gets the project container as
 * its parent.
 */
#include "engine/di/context.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/di/container.h"

namespace Engine::Di {

Container& Installer::ProjectContainer() const { return GetWorld().ProjectContainer(); }

void InstallInto(Container& container, Context& context) {
  for (auto& entry : context.installers_) {
    if (auto* weak = std::get_if<Weak<Installer>>(&entry)) {
      if (Installer* installer = weak->Get()) {
        // Set first: InstallBindings takes no argument and reaches the container through
        // GetContainer(), which dereferences this pointer.
        installer->container_ = &container;
        installer->InstallBindings();
      }
    } else {
      std::get<std::shared_ptr<AssetInstaller>>(entry)->InstallBindings(container);
    }
  }
}

namespace {
// The first Context in object order wins; installers on a second one never run.
Context* FindContext(Scene& scene) {
  for (GameObject* object : scene.Objects())
    if (auto* context = object->GetComponent<Context>()) return context;
  return nullptr;
}

void InjectScene(Scene& scene, Container& container) {
  for (GameObject* object : scene.Objects()) container.InjectGameObject(*object);
}
}  // namespace

void BuildSceneContainer(Scene& scene, Container& project) {
  Context* context = FindContext(scene);
  if (!context) return;
  auto container = std::make_unique<Container>(scene.Name(), &project);
  // Taken before the move below empties `container`; the scene then owns the object.
  Container& ref = *container;
  ref.SetHierarchy(&scene);
  scene.SetContainer(std::move(container));
  InstallInto(ref, *context);
  if (const auto& observe = scene.GetWorld().GetContainerObserver()) observe(ref);
  ref.ResolveNonLazy();
  InjectScene(scene, ref);
}

void BuildProjectContainer(World& world) {
  Scene& persistent = world.Scenes().PersistentScene();
  Container& project = world.ProjectContainer();
  if (Context* context = FindContext(persistent)) InstallInto(project, *context);
  if (const auto& observe = world.GetContainerObserver()) observe(project);
  project.ResolveNonLazy();
  InjectScene(persistent, project);
}

}  // namespace Engine::Di
