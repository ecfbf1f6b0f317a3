#pragma once
// ColliderBridge: forwards its object's collision and trigger notifications to callbacks
// set up with the scene, passing the engine's argument on unchanged. The engine sends
// these notifications whether or not the component is enabled, and so does the bridge.
#include "engine/core/component.h"
#include "engine/ui/callback_list.h"

namespace Engine {
class Collider;
struct Collision;
}  // namespace Engine

namespace TessarinFramework::Game {

class ColliderBridge : public Engine::Component {
 public:
  // Callbacks taking the collision (valid during the call only).
  class CollisionEvent : public Engine::CallbackList<const Engine::Collision&> {};
  // Callbacks taking the other collider (valid during the call only).
  class ColliderEvent : public Engine::CallbackList<Engine::Collider&> {};

  CollisionEvent onCollisionEnterEvents;  // a collision began
  CollisionEvent onCollisionExitEvents;   // a collision ended
  ColliderEvent onTriggerEnterEvents;     // a trigger volume was entered
  ColliderEvent onTriggerExitEvents;      // a trigger volume was left

 protected:
  void OnCollisionBegan(const Engine::Collision& collision) override { onCollisionEnterEvents.Invoke(collision); }
  void OnCollisionEnded(const Engine::Collision& collision) override { onCollisionExitEvents.Invoke(collision); }
  void OnTriggerEntered(Engine::Collider& other) override { onTriggerEnterEvents.Invoke(other); }
  void OnTriggerLeft(Engine::Collider& other) override { onTriggerExitEvents.Invoke(other); }
};

}  // namespace TessarinFramework::Game
