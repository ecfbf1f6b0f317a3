#pragma once
// UpdateService: the component that forwards the engine's frame update, after-update
// and physics step to the objects registered through IUpdateService, in registration
// order.
//
// Each pass walks its list by index and reads the count again before every call, which
// callers may rely on:
//   - an object added during a pass is appended and called in that same pass;
//   - an object removed during a pass that stood after the current entry is not called;
//   - removing the current entry, or one before it, moves the later entries down one
//     place, so the entry that directly followed is skipped for that pass only.
// Nothing guards the calls: a receiver that throws ends the pass (the engine logs the
// error), the rest are not called until the next pass, which starts at entry 0 again.
// The passes run only while the component is enabled and its object active.
#include <vector>

#include "engine/core/component.h"
#include "framework/modules/update_management/i_update_service.h"

namespace TessarinFramework::Modules::UpdateManagement {

class UpdateService : public Engine::Component, public IUpdateService {
 public:
  void Add(IUpdate& receiver) override;
  void Add(ILateUpdate& receiver) override;
  void Add(IFixedUpdate& receiver) override;
  void Remove(IUpdate& receiver) override;
  void Remove(ILateUpdate& receiver) override;
  void Remove(IFixedUpdate& receiver) override;

  // Registered receivers of each kind, in call order (for tools and tests).
  const std::vector<IUpdate*>& UpdateList() const { return updateList; }
  const std::vector<ILateUpdate*>& LateUpdateList() const { return lateUpdateList; }
  const std::vector<IFixedUpdate*>& FixedUpdateList() const { return fixedUpdateList; }

 protected:
  void OnFrame() override;
  void OnAfterFrame() override;
  void OnPhysicsStep() override;

 private:
  std::vector<IUpdate*> updateList;
  std::vector<ILateUpdate*> lateUpdateList;
  std::vector<IFixedUpdate*> fixedUpdateList;
};

}  // namespace TessarinFramework::Modules::UpdateManagement
