#pragma once
// TrackPath: the component that holds a track path. The curve (TrackCurve) is authored in
// the object's local space; queries answer in world space from a SampledPath built from it
// and the object's transform.
//
// The world path is rebuilt lazily: after an edit through this component, and on the first
// query after the object's transform changed, so queries always match the current pose.
// The change notification fires after every edit made through this component (SetCurve,
// EditCurve, SetSpacing) and when NotifyPathModified is called; moving the object does
// not fire it (call NotifyPathModified after moving a path that others follow).
//
// Subscriptions: handlers run in subscription order, synchronously inside the firing call.
// Handlers added while firing are not called in that firing; handlers removed while firing
// are not called after their removal. A handler bound to an owner component is dropped once
// that component is destroyed, so a destroyed follower is never called even if it never
// unsubscribed.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"
#include "engine/path/sampled_path.h"
#include "engine/path/track_curve.h"

namespace Engine {

// Names one change subscription of a TrackPath; 0 is none.
using PathSubscription = uint64_t;

class TrackPath : public Component {
 public:
  TrackPath() = default;
  // A track path holding curve from the start.
  explicit TrackPath(TrackCurve curve) : curve_(std::move(curve)) {}

  // The authored curve (object-local space).
  const TrackCurve& Curve() const { return curve_; }
  // Replaces the curve and notifies.
  void SetCurve(TrackCurve curve);
  // Edits the curve in place and notifies.
  void EditCurve(const std::function<void(TrackCurve&)>& edit);
  // World distance between neighbouring vertices of the sampled path. = 0.1
  float Spacing() const { return spacing_; }
  void SetSpacing(float spacing);

  // The sampled path in world space.
  const SampledPath& Path() const;
  // Shorthands for the queries of Path() (see sampled_path.h).
  float Length() const { return Path().Length(); }
  glm::vec3 GetPointAtDistance(float d, PathEndMode end = PathEndMode::Loop) const {
    return Path().GetPointAtDistance(d, end);
  }
  glm::quat GetRotationAtDistance(float d, PathEndMode end = PathEndMode::Loop) const {
    return Path().GetRotationAtDistance(d, end);
  }
  glm::vec3 GetDirectionAtDistance(float d, PathEndMode end = PathEndMode::Loop) const {
    return Path().GetDirectionAtDistance(d, end);
  }
  glm::vec3 GetPointAtTime(float t, PathEndMode end = PathEndMode::Loop) const { return Path().GetPointAtTime(t, end); }
  float GetClosestDistanceAlongPath(const glm::vec3& position) const {
    return Path().GetClosestDistanceAlongPath(position);
  }
  glm::vec3 GetClosestPointOnPath(const glm::vec3& position) const { return Path().GetClosestPointOnPath(position); }

  // Adds a change handler; with an owner it is dropped once the owner is destroyed.
  PathSubscription SubscribeChanged(std::function<void()> handler, Component* owner = nullptr);
  // Removes a change handler (unknown ids are ignored).
  void UnsubscribeChanged(PathSubscription subscription);
  // Number of live change handlers.
  size_t ChangeSubscriberCount() const;
  // Rebuilds the world path and fires the change notification.
  void NotifyPathModified();

 private:
  struct Subscriber {
    PathSubscription id = 0;
    std::function<void()> handler;
    bool owned = false;
    Weak<Component> owner;
  };
  void Fire();

  TrackCurve curve_;
  float spacing_ = 0.1f;
  mutable SampledPath path_;
  mutable bool built_ = false;
  mutable glm::mat4 builtFrom_{1.f};
  // Taken when builtFrom_ was last compared: while it holds, the pose needs no recomputing.
  mutable PoseStamp checkedPose_;
  std::vector<Subscriber> subscribers_;
  PathSubscription nextSubscription_ = 1;
};

}  // namespace Engine
