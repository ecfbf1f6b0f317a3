/*
 * Flattens the canvas trees into either a draw list or a list of pointer targets. Both public
 * functions run the same Walker over the sorted root canvases and differ only in which output
 * vector they hand it, so drawing order and hit order cannot drift apart. Inherited settings
 * travel down in a WalkState, while masks bracket their subtree with two stencil items.
 */
#include "engine/ui/draw_list.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/stencil_mask.h"
#include "engine/ui/text.h"

namespace Engine::Ui {

namespace {

struct HitTarget {
  GameObject* object;
  Rect rect;
  bool clipped;
  Rect clip;
};

// Passed by value down the tree, so what an object changes reaches its own subtree and never its
// siblings.
struct WalkState {
  float alpha = 1.f;
  bool blocksRaycasts = true;
  int maskDepth = 0;
  bool clipped = false;
  Rect clip;
};

class Walker {
 public:
  Walker(std::vector<DrawItem>* draw, std::vector<HitTarget>* hits) : draw_(draw), hits_(hits) {}

  void WalkCanvas(Canvas& canvas) {
    canvas_ = &canvas;
    Visit(canvas.GetGameObject(), CanvasFrame(canvas), WalkState{});
  }

 private:
  void Visit(GameObject& object, const UiFrame& frame, WalkState state) {
    // Groups are read before the object's own graphics, so a group also fades and blocks the
    // object it sits on.
    for (CanvasGroup* group : object.GetComponents<CanvasGroup>()) {
      if (!group->IsEnabled()) continue;
      state.alpha *= group->alpha;
      state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
    }
    const Rect rect = frame.Screen();
    StencilMask* mask = object.GetComponent<StencilMask>();
    if (mask && !mask->IsActiveAndEnabled()) mask = nullptr;
    // Stays null for a mask without an enabled graphic; its stencil items are still emitted and
    // then rely on the rectangle alone.
    Graphic* shape = mask ? mask->ShapeGraphic() : nullptr;
    if (mask) {
      // Emitted before the depth and clip change, because the shape itself is tested and clipped
      // only by the masks outside it.
      AddGraphic(shape, frame, state, mask, StencilOp::Increment, mask->showMaskGraphic);
      if (shape) AddHit(*shape, object, rect, state);
      // For an outermost mask, Increment tests 0 and writes 1, the content is drawn at depth 1,
      // and Decrement tests 1 and restores 0.
      ++state.maskDepth;
      state.clip = state.clipped ? state.clip.Intersect(rect) : rect;
      state.clipped = true;
    }
    for (Graphic* graphic : object.GetComponents<Graphic>()) {
      // The mask's shape was already added above; adding it again would draw and hit it twice.
      if (graphic == shape || !graphic->IsActiveAndEnabled()) continue;
      AddGraphic(graphic, frame, state, nullptr, StencilOp::Keep, true);
      AddHit(*graphic, object, rect, state);
    }
    // Pushed before the children, so a child's target lies above the button's rectangle and wins
    // the hit test.
    if (auto* button = object.GetComponent<Button>();
        button && button->IsActiveAndEnabled() && state.blocksRaycasts && hits_)
      hits_->push_back({&object, rect, state.clipped, state.clip});
    for (Transform* child : object.GetTransform().Children()) {
      GameObject& c = child->GetGameObject();
      if (c.IsActiveSelf()) Visit(c, ChildFrame(frame, c), state);
    }
    if (mask) {
      // The closing step must come after all children, or they would fail their stencil test. It
      // takes the outside depth, from which AddGraphic derives the inner value to test.
      WalkState outer = state;
      --outer.maskDepth;
      AddGraphic(shape, frame, outer, mask, StencilOp::Decrement, false);
    }
  }

  void AddGraphic(const Graphic* graphic, const UiFrame& frame, const WalkState& state, const StencilMask* mask,
                  StencilOp op, bool colorWrite) {
    if (!draw_) return;
    DrawItem item;
    item.canvas = canvas_;
    item.graphic = graphic;
    item.text = dynamic_cast<const Text*>(graphic);
    item.image = dynamic_cast<const Image*>(graphic);
    item.mask = mask;
    item.rect = frame.Screen();
    // A mirrored object has a negative scale; sizes need its magnitude.
    item.pixelScale = glm::abs(frame.scale);
    if (graphic) {
      item.color = graphic->color;
      item.material = graphic->MaterialForRendering();
    }
    item.color.w *= state.alpha;
    item.stencilOp = op;
    // A mask's steps test the value outside it (Increment) or inside it (Decrement).
    item.stencilRef = op == StencilOp::Decrement ? state.maskDepth + 1 : state.maskDepth;
    item.colorWrite = colorWrite;
    item.clipped = state.clipped;
    item.clipRect = state.clip;
    draw_->push_back(std::move(item));
  }

  void AddHit(const Graphic& graphic, GameObject& object, const Rect& rect, const WalkState& state) {
    if (hits_ && graphic.raycastTarget && state.blocksRaycasts)
      hits_->push_back({&object, rect, state.clipped, state.clip});
  }

  std::vector<DrawItem>* draw_;
  std::vector<HitTarget>* hits_;
  Canvas* canvas_ = nullptr;
};

std::vector<Canvas*> RootCanvases(World& world) {
  std::vector<Canvas*> canvases;
  for (Canvas* canvas : world.FindAll<Canvas>(false))
    if (canvas->IsActiveAndEnabled() && canvas->IsRootCanvas()) canvases.push_back(canvas);
  // Stability keeps canvases of equal order as they were found. Nested canvases are left out above
  // because the walk of their root reaches them.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return canvases;
}

}  // namespace

std::vector<DrawItem> CollectDrawList(World& world) {
  std::vector<DrawItem> items;
  Walker walker(&items, nullptr);
  for (Canvas* canvas : RootCanvases(world)) walker.WalkCanvas(*canvas);
  return items;
}

GameObject* HitTest(World& world, glm::vec2 screenPoint) {
  std::vector<HitTarget> hits;
  Walker walker(nullptr, &hits);
  for (Canvas* canvas : RootCanvases(world)) walker.WalkCanvas(*canvas);
  // Targets were pushed back to front, so the first match from the end is the topmost.
  for (auto it = hits.rbegin(); it != hits.rend(); ++it)
    if (it->rect.Contains(screenPoint) && (!it->clipped || it->clip.Contains(screenPoint))) return it->object;
  return nullptr;
}

}  // namespace Engine::Ui
