#pragma once
// IUpdateService: registration of plain objects for the per-frame callbacks.
//
// The service keeps plain references and never owns or disposes what it calls: an
// object whose owner goes away must Remove itself first. Registrations survive scene
// changes.
#include "framework/modules/update_management/update_callbacks.h"

namespace TessarinFramework::Modules::UpdateManagement {

class IUpdateService {
 public:
  virtual ~IUpdateService() = default;
  // Appends to the frame-update list (an object added twice is called twice).
  virtual void Add(IUpdate& receiver) = 0;
  // Appends to the after-update list.
  virtual void Add(ILateUpdate& receiver) = 0;
  // Appends to the physics-step list.
  virtual void Add(IFixedUpdate& receiver) = 0;
  // Removes the first occurrence from the frame-update list; unknown objects are ignored.
  virtual void Remove(IUpdate& receiver) = 0;
  // Removes the first occurrence from the after-update list.
  virtual void Remove(ILateUpdate& receiver) = 0;
  // Removes the first occurrence from the physics-step list.
  virtual void Remove(IFixedUpdate& receiver) = 0;
};

}  // namespace TessarinFramework::Modules::UpdateManagement
