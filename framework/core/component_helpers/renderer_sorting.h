#pragma once
// RendererSorting<R>: sets the sorting order of the renderer of kind R on its object once,
// before its first frame update, so scenes can fix the draw order of overlapping
// transparent meshes. Later changes of the field have no effect. Without a renderer of
// that kind on the object it does nothing.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

namespace TessarinFramework::Core::ComponentHelpers {

template <class R>
class RendererSorting : public Engine::Component {
 public:
  int sortingOrder = 0;  // = 0; position within the renderer's sorting layer, higher draws later

 protected:
  void OnCreated() override { renderer_ = GetGameObject().GetComponent<R>(); }
  void OnBeforeFirstUpdate() override {
    if (R* renderer = renderer_.Get()) renderer->SetSortingOrder(sortingOrder);
  }

 private:
  Engine::Weak<R> renderer_;
};

}  // namespace TessarinFramework::Core::ComponentHelpers
