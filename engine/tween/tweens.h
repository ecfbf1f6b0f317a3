#pragma once
// Tweens: values that change over time towards a target: the alpha of a UI graphic or
// CanvasGroup (fade) and the local scale of a transform (scale).
//
//   auto& tweens = world.System<Tweens>();
//   tweens.KillTweensOf(panel.GetTransform());
//   tweens.Scale(panel.GetTransform(), glm::vec3(1.f), 0.3f, {.onComplete = [] { ... }});
//
// Timing: a tween starts moving in the frame after it was made (Tweens' Frame hook,
// after the components' frame updates), so its progress is the sum of the following
// frames' deltas. The start value is read when it starts moving (after its delay), so
// anything set before that is respected. Defaults, chosen for the screens' pop-ins:
//   - easing OutQuad: quick start, soft landing;
//   - clock: game time (the frame's scaled delta), like every other timing of the game;
//     TweenClock::Real makes a tween run in real time, unaffected by the time scale.
//
// Lifetime: a tween belongs to this system, not to its target. When the target's object
// (or the target component) is destroyed, the tween dies silently: no final value, no
// callback. Killing stops a tween where it is; with complete = true it first jumps to the
// end value and runs its callback. Handles are small values; a dead handle is harmless.
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/world_system.h"
#include "engine/tween/ease.h"

namespace Engine {

class Transform;
namespace Ui {
class Graphic;
class CanvasGroup;
}  // namespace Ui

// Identifies one tween; id 0 is none.
struct TweenHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const TweenHandle&) const = default;
};

enum class TweenClock { Game, Real };

// Options of one tween; the zero values are the defaults.
struct TweenOptions {
  float delay = 0.f;  // seconds before it starts moving
  Ease ease = Ease::OutQuad;
  TweenClock clock = TweenClock::Game;
  std::function<void()> onComplete = nullptr;  // after the end value is set (not on a plain kill)
};

class Tweens : public WorldSystem {
 public:
  explicit Tweens(World& world) : world_(world) {}
  ~Tweens() override;

  // Fades a graphic's colour alpha to `alpha` (red, green and blue stay).
  TweenHandle Fade(Ui::Graphic& graphic, float alpha, float duration, TweenOptions options = {});
  // Fades a CanvasGroup's alpha.
  TweenHandle Fade(Ui::CanvasGroup& group, float alpha, float duration, TweenOptions options = {});
  // Scales a transform's local scale to `scale`.
  TweenHandle Scale(Transform& transform, glm::vec3 scale, float duration, TweenOptions options = {});

  // Waiting out its delay or moving.
  bool IsActive(TweenHandle handle) const;
  // Number of live tweens.
  size_t ActiveCount() const;

  // Stops one tween; with complete = true it ends at its target value and runs its callback.
  void Kill(TweenHandle handle, bool complete = false);
  // Stops every tween of that target (the graphic or group faded, the transform scaled);
  // returns how many.
  int KillTweensOf(const Component& target, bool complete = false);
  int KillTweensOf(const Transform& target, bool complete = false);
  // Stops every tween whose target lives on that object.
  int KillTweensOn(const GameObject& object, bool complete = false);
  // Stops every tween.
  int KillAll(bool complete = false);

  void Frame() override;
  void ObjectDestroyed(GameObject& object) override;

 private:
  enum class Kind { FadeGraphic, FadeGroup, Scale };
  struct Tween {
    uint64_t id = 0;
    Kind kind = Kind::Scale;
    const void* target = nullptr;  // identity for KillTweensOf
    Weak<GameObject> object;       // the object the target lives on
    Weak<Component> component;     // the faded component (empty for a transform)
    glm::vec3 from{0.f};
    glm::vec3 to{0.f};
    float duration = 0.f;
    TweenOptions options;
    float elapsed = 0.f;
    int64_t madeInFrame = 0;
    bool started = false;
    bool dead = false;
  };

  TweenHandle Add(Tween tween);
  bool TargetExists(const Tween& tween) const;
  glm::vec3 Read(const Tween& tween) const;
  void Apply(const Tween& tween, float eased) const;
  // Ends a tween; with complete it first takes its end value and its callback runs.
  void Finish(size_t index, bool complete);
  template <class Match>
  int KillWhere(Match match, bool complete);
  void Compact();

  World& world_;
  std::vector<Tween> tweens_;
  uint64_t lastId_ = 0;
  int walking_ = 0;
};

}  // namespace Engine
