/*
 * Holds a curve, samples it into world space on demand and tells subscribers about edits. An edit
 * clears built_ and then fires the handlers; the sampling itself waits for the next call to
 * Path(), which also notices a changed pose.
 */
#include "engine/path/track_path.h"

#include <algorithm>
#include <exception>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace Engine {

void TrackPath::SetCurve(TrackCurve curve) {
  curve_ = std::move(curve);
  NotifyPathModified();
}

void TrackPath::EditCurve(const std::function<void(TrackCurve&)>& edit) {
  edit(curve_);
  NotifyPathModified();
}

void TrackPath::SetSpacing(float spacing) {
  spacing_ = std::max(spacing, 1e-3f);
  NotifyPathModified();
}

const SampledPath& TrackPath::Path() const {
  // The stamp is the cheap test. Only when it fails is the matrix computed and compared, and an
  // equal matrix still keeps the sampled path.
  if (built_ && checkedPose_.Holds(GetTransform())) return path_;
  const glm::mat4 pose = GetTransform().LocalToWorldMatrix();
  if (!built_ || pose != builtFrom_) {
    // The constructor can throw on a path that is too long. The bookkeeping comes after it, so a
    // failed build is tried again on the next query.
    path_ = SampledPath(curve_, pose, spacing_);
    builtFrom_ = pose;
    built_ = true;
  }
  checkedPose_.Take(GetTransform());
  return path_;
}

PathSubscription TrackPath::SubscribeChanged(std::function<void()> handler, Component* owner) {
  Subscriber s;
  s.id = nextSubscription_++;
  s.handler = std::move(handler);
  // Kept apart from the weak handle, so that a destroyed owner can be told from a handler that
  // never had one.
  s.owned = owner != nullptr;
  s.owner = Weak<Component>(owner);
  subscribers_.push_back(std::move(s));
  return subscribers_.back().id;
}

void TrackPath::UnsubscribeChanged(PathSubscription subscription) {
  std::erase_if(subscribers_, [&](const Subscriber& s) { return s.id == subscription; });
}

size_t TrackPath::ChangeSubscriberCount() const {
  return static_cast<size_t>(std::count_if(subscribers_.begin(), subscribers_.end(),
                                           [](const Subscriber& s) { return !s.owned || s.owner.Exists(); }));
}

void TrackPath::NotifyPathModified() {
  // Must come before Fire, so that a handler calling Path() gets the edited curve.
  built_ = false;
  Fire();
}

void TrackPath::Fire() {
  std::erase_if(subscribers_, [](const Subscriber& s) { return s.owned && !s.owner.Exists(); });
  // Ids stay meaningful when a handler adds or removes subscriptions, while iterators into the
  // vector would not.
  std::vector<PathSubscription> snapshot;
  snapshot.reserve(subscribers_.size());
  for (const Subscriber& s : subscribers_) snapshot.push_back(s.id);
  for (PathSubscription id : snapshot) {
    auto it = std::find_if(subscribers_.begin(), subscribers_.end(), [&](const Subscriber& s) { return s.id == id; });
    if (it == subscribers_.end() || (it->owned && !it->owner.Exists())) continue;
    const std::function<void()> handler = it->handler;  // it may unsubscribe itself
    // A handler that throws a std::exception is logged, and the ones after it still run.
    try {
      handler();
    } catch (const std::exception& e) {
      GetWorld().GetLog().Error("Path",
                                "a change handler of the path on '" + GetGameObject().Name() + "' failed: " + e.what());
    }
  }
}

}  // namespace Engine
