/*
 * Animates alpha and scale over time, keeping the running tweens in one list that Frame advances.
 * A tween waits out its delay, reads its start value, is applied each frame along its ease curve
 * and ends through Finish, which the kill calls share. Ended tweens are only marked dead during a
 * walk, because completion callbacks may add or kill tweens while the list is being read; Compact
 * erases them once no walk is left.
 */
#include "engine/tween/tweens.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace Engine {

namespace {
// Keeps compaction out of the way while the tween list is being walked.
struct WalkGuard {
  int& depth;
  // A count, not a flag: a callback run in one walk may start another, and the inner one ending
  // must not allow erasing.
  explicit WalkGuard(int& d) : depth(d) { ++depth; }
  ~WalkGuard() { --depth; }
};
}  // namespace

Tweens::~Tweens() = default;

TweenHandle Tweens::Add(Tween tween) {
  tween.id = ++lastId_;
  // Frame skips a tween in the frame it was made, so its time starts with the next one.
  tween.madeInFrame = world_.GetTime().FrameCount();
  tweens_.push_back(std::move(tween));
  return {lastId_};
}

TweenHandle Tweens::Fade(Ui::Graphic& graphic, float alpha, float duration, TweenOptions options) {
  Tween t;
  t.kind = Kind::FadeGraphic;
  // target serves for matching in the kill calls; object and component are asked whether they
  // still exist before the tween is applied.
  t.target = &graphic;
  t.object = &graphic.GetGameObject();
  t.component = &graphic;
  t.to = glm::vec3(alpha);
  t.duration = duration;
  t.options = std::move(options);
  return Add(std::move(t));
}

TweenHandle Tweens::Fade(Ui::CanvasGroup& group, float alpha, float duration, TweenOptions options) {
  Tween t;
  t.kind = Kind::FadeGroup;
  t.target = &group;
  t.object = &group.GetGameObject();
  t.component = &group;
  t.to = glm::vec3(alpha);
  t.duration = duration;
  t.options = std::move(options);
  return Add(std::move(t));
}

TweenHandle Tweens::Scale(Transform& transform, glm::vec3 scale, float duration, TweenOptions options) {
  Tween t;
  t.kind = Kind::Scale;
  t.target = &transform;
  t.object = &transform.GetGameObject();
  t.to = scale;
  t.duration = duration;
  t.options = std::move(options);
  return Add(std::move(t));
}

// A scale tween sets no component, so its object alone decides.
bool Tweens::TargetExists(const Tween& t) const {
  return t.object.Exists() && (t.kind == Kind::Scale || t.component.Exists());
}

glm::vec3 Tweens::Read(const Tween& t) const {
  switch (t.kind) {
    case Kind::FadeGraphic:
      return glm::vec3(static_cast<Ui::Graphic*>(t.component.Get())->Alpha());
    case Kind::FadeGroup:
      return glm::vec3(static_cast<Ui::CanvasGroup*>(t.component.Get())->alpha);
    case Kind::Scale:
      return t.object->GetTransform().LocalScale();
  }
  return glm::vec3(0.f);
}

// eased may pass 1 on an overshooting curve. Scale follows it (from 1 to 2 at 1.1 gives 2.1),
// while alpha is clamped to 0..1.
void Tweens::Apply(const Tween& t, float eased) const {
  const glm::vec3 value = t.from + (t.to - t.from) * eased;
  switch (t.kind) {
    case Kind::FadeGraphic:
      static_cast<Ui::Graphic*>(t.component.Get())->SetAlpha(std::clamp(value.x, 0.f, 1.f));
      break;
    case Kind::FadeGroup:
      static_cast<Ui::CanvasGroup*>(t.component.Get())->alpha = std::clamp(value.x, 0.f, 1.f);
      break;
    case Kind::Scale:
      t.object->GetTransform().SetLocalScale(value);
      break;
  }
}

void Tweens::Finish(size_t index, bool complete) {
  Tween& t = tweens_[index];
  if (t.dead) return;
  // Marked before the callback runs, so a kill of this same tween from inside it returns above
  // instead of completing twice.
  t.dead = true;
  if (!complete || !TargetExists(t)) return;
  // A tween completed during its delay has no start value yet.
  if (!t.started) {
    t.started = true;
    t.from = Read(t);
  }
  Apply(t, 1.f);
  // Moved out first: the callback may add tweens, and so move the list.
  auto callback = std::move(t.options.onComplete);
  if (callback) callback();
}

bool Tweens::IsActive(TweenHandle handle) const {
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [&](const Tween& t) { return t.id == handle.id && !t.dead && TargetExists(t); });
}

size_t Tweens::ActiveCount() const {
  return static_cast<size_t>(
      std::count_if(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return !t.dead && TargetExists(t); }));
}

template <class Match>
int Tweens::KillWhere(Match match, bool complete) {
  int killed = 0;
  {
    WalkGuard guard(walking_);
    // The count is fixed up front, so tweens added by callbacks are not killed; indexes stay valid
    // when the list reallocates.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
      if (tweens_[i].dead || !match(tweens_[i])) continue;
      ++killed;
      Finish(i, complete);
    }
  }
  Compact();
  return killed;
}

void Tweens::Kill(TweenHandle handle, bool complete) {
  if (handle) KillWhere([&](const Tween& t) { return t.id == handle.id; }, complete);
}

int Tweens::KillTweensOf(const Component& target, bool complete) {
  return KillWhere([&](const Tween& t) { return t.target == &target; }, complete);
}

int Tweens::KillTweensOf(const Transform& target, bool complete) {
  return KillWhere([&](const Tween& t) { return t.target == &target; }, complete);
}

int Tweens::KillTweensOn(const GameObject& object, bool complete) {
  return KillWhere([&](const Tween& t) { return t.object.Is(&object); }, complete);
}

int Tweens::KillAll(bool complete) {
  return KillWhere([](const Tween&) { return true; }, complete);
}

void Tweens::Frame() {
  {
    WalkGuard guard(walking_);
    const int64_t frame = world_.GetTime().FrameCount();
    const Time& time = world_.GetTime();
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
      Tween& t = tweens_[i];
      if (t.dead || t.madeInFrame == frame) continue;
      if (!TargetExists(t)) {
        t.dead = true;
        continue;
      }
      t.elapsed += t.options.clock == TweenClock::Real ? time.UnscaledDeltaTime() : time.DeltaTime();
      if (t.elapsed < t.options.delay) continue;
      if (!t.started) {
        t.started = true;
        t.from = Read(t);
      }
      // With delay 0.5 and duration 2, elapsed 1.5 gives 0.5. A zero duration completes as soon as
      // the delay has passed.
      const float progress = t.duration > 0.f ? (t.elapsed - t.options.delay) / t.duration : 1.f;
      if (progress >= 1.f) {
        Finish(i, true);
        continue;
      }
      Apply(t, Evaluate(t.options.ease, progress));
    }
  }
  Compact();
}

// Drops the object's tweens without applying end values or running callbacks.
void Tweens::ObjectDestroyed(GameObject& object) {
  for (Tween& t : tweens_)
    if (t.object.Is(&object)) t.dead = true;
  Compact();
}

// Erasing shifts later elements, which would make a walk skip tweens or read past the end, so it
// waits for the outermost walk.
void Tweens::Compact() {
  if (walking_ == 0) std::erase_if(tweens_, [](const Tween& t) { return t.dead; });
}

}  // namespace Engine
