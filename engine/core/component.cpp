#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/type_name.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace Engine {

Transform& Component::GetTransform() const { return owner_->GetTransform(); }
World& Component::GetWorld() const { return owner_->GetWorld(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  GetWorld().RefreshComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  // The engine stops a host's routines when its object is deactivated or destroyed; one
  // started on such a host would never be stopped, and could outlive the component.
  if (destroyed_ || owner_->IsDestroyed() || !owner_->IsActiveInHierarchy()) {
    GetWorld().GetLog().Warning("Routines", "a routine cannot start on '" + ShortTypeName(typeid(*this)) + "' of '" +
                                                owner_->Name() + "': the object is inactive or destroyed");
    return {};
  }
  return GetWorld().Routines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle& handle) {
  GetWorld().Routines().Stop(handle);
  handle = {};
}

void Component::StopAllRoutines() { GetWorld().Routines().StopAll(this); }

}  // namespace Engine
