#pragma once
// Component: behaviour attached to a GameObject, called by the World at fixed moments.
//
// Moments, per component, in this order (see World::Step for the frame order):
//   OnCreated            once, when the object is first active in the hierarchy
//   OnEnabled/OnDisabled each time it becomes enabled and active in hierarchy / stops being so
//   OnBeforeFirstUpdate  once, before its first OnFrame, only once enabled
//   OnPhysicsStep        every fixed step (before the physics world steps)
//   OnFrame              once per frame while enabled
//   OnAfterFrame         once per frame while enabled, after every OnFrame and the routines
//   OnTrigger*/OnCollision*  to every component of the object, enabled or not
//   OnDestroyed          when the object goes away (scene unload, Destroy), if it was created
//   OnImmediateGui       once per frame after rendering, while enabled
//
// Within each per-frame stage the components are called phase by phase (FramePhase below),
// and within a phase in the order they were added. A class declares its phase with
//   static constexpr Engine::FramePhase kFramePhase = Engine::FramePhase::Drive;
// (derived classes inherit it); a class that declares none runs in FramePhase::Default.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/routine/routine.h"

namespace Engine {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;
namespace Di {
class Container;
}

// The moments the World sends every frame or fixed step, each from its own list.
enum class FrameMoment : uint8_t { PhysicsStep, Frame, AfterFrame, ImmediateGui };
inline constexpr size_t kFrameMomentCount = 4;

// The phases of a stage, in call order. They make explicit what must happen before what in one
// frame, so that no behaviour depends on the order in which a builder added the components: a
// decision taken from this frame's input is used by the movement of this same frame.
enum class FramePhase : uint8_t {
  Drive,    // decides what its object does this frame (reads the finger, a computer driver's choice)
  Move,     // moves its object by what was decided
  Default,  // everything else, which then sees the objects where they are this frame
};
inline constexpr size_t kFramePhaseCount = 3;
static_assert(static_cast<size_t>(FramePhase::Default) + 1 == kFramePhaseCount);

class Component : public std::enable_shared_from_this<Component> {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  // The object this component is attached to.
  GameObject& GetGameObject() const { return *owner_; }
  Transform& GetTransform() const;
  World& GetWorld() const;

  // The component's own enabled flag.
  bool IsEnabled() const { return enabled_; }
  // Changes the enabled flag; sends OnEnabled/OnDisabled when that changes the effective state.
  void SetEnabled(bool enabled);
  // Enabled and its object active in hierarchy.
  bool IsActiveAndEnabled() const { return enabledState_; }
  // Set when the component has been destroyed (its memory lives on until the frame ends).
  bool IsDestroyed() const { return destroyed_; }
  // The phase of every per-frame stage in which the World calls it (set by AddComponent<T>).
  FramePhase Phase() const { return phase_; }

  // Starts a routine on this component: it runs at once up to its first wait. Refused
  // (empty handle, warning) while the object is inactive in hierarchy or destroyed.
  RoutineHandle StartRoutine(Routine routine);
  // Stops one routine started on this component (its frame and the routines it waits on).
  void StopRoutine(RoutineHandle& handle);
  // Stops every routine started on this component.
  void StopAllRoutines();

  std::shared_ptr<Component> SharedSelf() { return shared_from_this(); }

 protected:
  virtual void OnCreated() {}
  virtual void OnEnabled() {}
  virtual void OnDisabled() {}
  virtual void OnBeforeFirstUpdate() {}
  // The per-frame moments below note that they were not overridden: the World then stops
  // calling them on this component, so a scene full of components with nothing to do each
  // frame costs nothing per frame. An override must therefore not call these base versions
  // (they do nothing else); calling an intermediate base class's override is fine.
  virtual void OnPhysicsStep() { NoteDefaultMoment(FrameMoment::PhysicsStep); }
  virtual void OnFrame() { NoteDefaultMoment(FrameMoment::Frame); }
  virtual void OnAfterFrame() { NoteDefaultMoment(FrameMoment::AfterFrame); }
  virtual void OnTriggerEntered(Collider& /*other*/) {}
  virtual void OnTriggerLeft(Collider& /*other*/) {}
  virtual void OnCollisionBegan(const Collision& /*collision*/) {}
  virtual void OnCollisionEnded(const Collision& /*collision*/) {}
  virtual void OnDestroyed() {}
  virtual void OnImmediateGui() { NoteDefaultMoment(FrameMoment::ImmediateGui); }

 private:
  friend class GameObject;
  friend class World;
  friend class Di::Container;
  friend class ComponentMoments;

  using InjectFn = void (*)(Component&, Di::Container&);

  void NoteDefaultMoment(FrameMoment moment) { defaultMoments_ |= MomentBit(moment); }
  bool HasDefaultMoment(FrameMoment moment) const { return (defaultMoments_ & MomentBit(moment)) != 0; }
  static uint8_t MomentBit(FrameMoment moment) { return static_cast<uint8_t>(1u << static_cast<unsigned>(moment)); }

  GameObject* owner_ = nullptr;
  InjectFn inject_ = nullptr;  // set by AddComponent<T> when T has a Constructor
  uint32_t typeIndex_ = 0;     // set by AddComponent<T>: numbers the exact class from 1 (0: unknown)
  bool enabled_ = true;        // the component's own flag
  bool enabledState_ = false;  // OnEnabled sent and not yet undone by OnDisabled
  bool created_ = false;       // OnCreated sent
  bool started_ = false;       // OnBeforeFirstUpdate sent
  bool startQueued_ = false;   // waiting in the World's before-first-update queue
  bool injected_ = false;      // its Constructor has run
  bool destroyed_ = false;
  uint8_t defaultMoments_ = 0;              // FrameMoment bits whose virtual was found not overridden
  FramePhase phase_ = FramePhase::Default;  // set by AddComponent<T> from T::kFramePhase
};

// Calls moments from engine code outside the Component hierarchy (physics, tests of the engine).
class ComponentMoments {
 public:
  static void TriggerEntered(Component& c, Collider& other) { c.OnTriggerEntered(other); }
  static void TriggerLeft(Component& c, Collider& other) { c.OnTriggerLeft(other); }
  static void CollisionBegan(Component& c, const Collision& col) { c.OnCollisionBegan(col); }
  static void CollisionEnded(Component& c, const Collision& col) { c.OnCollisionEnded(col); }
  static void PhysicsStep(Component& c) { c.OnPhysicsStep(); }
  static void Frame(Component& c) { c.OnFrame(); }
  static void AfterFrame(Component& c) { c.OnAfterFrame(); }
  static void ImmediateGui(Component& c) { c.OnImmediateGui(); }
  static void BeforeFirstUpdate(Component& c) { c.OnBeforeFirstUpdate(); }
  static void Created(Component& c) { c.OnCreated(); }
  static void Enabled(Component& c) { c.OnEnabled(); }
  static void Disabled(Component& c) { c.OnDisabled(); }
  static void Destroyed(Component& c) { c.OnDestroyed(); }
};

}  // namespace Engine
