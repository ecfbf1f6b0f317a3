/*
 * Owns a scene's objects through shared_ptr in creation order and hands out raw-pointer snapshots
 * that skip destroyed ones, so a caller can create objects while walking a list.
 */
#include "engine/core/scene.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/di/container.h"

namespace Engine {

Scene::Scene(World& world, std::string name, std::string path, int buildIndex)
    : world_(&world), name_(std::move(name)), path_(std::move(path)), buildIndex_(buildIndex) {}

// Defined here because deleting container_ needs the full Di::Container type, which the header
// only declares. Members go in reverse order, so the container is released before objects_.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::Objects() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  for (const auto& o : objects_)
    if (!o->IsDestroyed()) out.push_back(o.get());
  return out;
}

std::vector<GameObject*> Scene::RootObjects() const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_)
    if (!o->IsDestroyed() && !o->GetTransform().Parent()) out.push_back(o.get());
  return out;
}

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
  auto object = std::make_shared<GameObject>(*world_, *this, std::move(name));
  // Taken before the move empties the pointer; it stays valid when objects_ grows, since the
  // vector holds pointers.
  GameObject& ref = *object;
  objects_.push_back(std::move(object));
  if (parent) ref.GetTransform().SetParent(&parent->GetTransform(), false);
  return ref;
}

void Scene::SetContainer(std::unique_ptr<Di::Container> container) { container_ = std::move(container); }

}  // namespace Engine
