#include "framework/modules/update_management/update_service.h"

#include <algorithm>

namespace TessarinFramework::Modules::UpdateManagement {

namespace {

template <class T>
void RemoveFirst(std::vector<T*>& list, T* receiver) {
  auto it = std::find(list.begin(), list.end(), receiver);
  if (it != list.end()) list.erase(it);
}

// The count is read again before every step on purpose: receivers may add and remove
// entries while the pass runs (see the header for what that means to them).
template <class T, class Call>
void Walk(std::vector<T*>& list, Call call) {
  for (size_t i = 0; i < list.size(); ++i) call(*list[i]);
}

}  // namespace

void UpdateService::Add(IUpdate& receiver) { updateList.push_back(&receiver); }
void UpdateService::Add(ILateUpdate& receiver) { lateUpdateList.push_back(&receiver); }
void UpdateService::Add(IFixedUpdate& receiver) { fixedUpdateList.push_back(&receiver); }

void UpdateService::Remove(IUpdate& receiver) { RemoveFirst(updateList, &receiver); }
void UpdateService::Remove(ILateUpdate& receiver) { RemoveFirst(lateUpdateList, &receiver); }
void UpdateService::Remove(IFixedUpdate& receiver) { RemoveFirst(fixedUpdateList, &receiver); }

void UpdateService::OnFrame() {
  Walk(updateList, [](IUpdate& r) { r.FrameTick(); });
}

void UpdateService::OnAfterFrame() {
  Walk(lateUpdateList, [](ILateUpdate& r) { r.LateFrameTick(); });
}

void UpdateService::OnPhysicsStep() {
  Walk(fixedUpdateList, [](IFixedUpdate& r) { r.PhysicsTick(); });
}

}  // namespace TessarinFramework::Modules::UpdateManagement
