/*
 * Arranges the active child rectangles in a row by rewriting their anchors, size and position.
 * LayoutChildren first fits the group's own width if asked, then measures the children, shares out
 * spare width and places them from left to right. PreferredSize uses the same measurements and
 * recurses through nested groups, so an outer group can ask an inner one for its width before
 * either is laid out.
 */
#include "engine/ui/horizontal_layout_group.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/layout_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Engine::Ui {

namespace {

struct Child {
  RectTransform* rect;
  glm::vec2 current;    // its size now, in the group's units
  glm::vec2 preferred;  // what its content asks for
};

glm::vec2 ContentSize(const GameObject& object, glm::vec2 fallback) {
  // A nested group takes precedence over a text on the same object; with neither enabled, the
  // current size stands in.
  if (auto* group = object.GetComponent<HorizontalLayoutGroup>(); group && group->IsEnabled())
    return group->PreferredSize();
  if (auto* text = object.GetComponent<Text>(); text && text->IsEnabled()) return text->PreferredSize();
  return fallback;
}

std::vector<Child> LayoutChildrenOf(const GameObject& group, const Rect& groupRect) {
  std::vector<Child> out;
  out.reserve(group.GetTransform().ChildCount());
  for (Transform* t : group.GetTransform().Children()) {
    GameObject& object = t->GetGameObject();
    auto* rect = object.GetComponent<RectTransform>();
    if (!object.IsActiveSelf() || !rect) continue;
    // Anchors spanning half of a 400 wide group with sizeDelta 20 give 220.
    const glm::vec2 current = (rect->anchorMax - rect->anchorMin) * groupRect.size + rect->sizeDelta;
    out.push_back({rect, current, ContentSize(object, current)});
  }
  return out;
}

}  // namespace

void HorizontalLayoutGroup::OnEnabled() { GetWorld().System<LayoutSystem>().Register(*this); }
void HorizontalLayoutGroup::OnDisabled() {
  // Looks the system up without requiring it, so there is nothing to undo when none is found.
  if (auto* layout = GetWorld().FindSystem<LayoutSystem>()) layout->Unregister(*this);
}

glm::vec2 HorizontalLayoutGroup::PreferredSize() const {
  const Rect own = ComputeFrame(GetGameObject()).local;
  const auto children = LayoutChildrenOf(GetGameObject(), own);
  glm::vec2 size{padding.left + padding.right, 0.f};
  for (const Child& c : children) {
    size.x += childControlWidth ? c.preferred.x : c.current.x;
    size.y = std::max(size.y, childControlHeight ? c.preferred.y : c.current.y);
  }
  // Gaps lie only between children: widths 100 and 150, spacing 10 and side paddings of 5 give
  // 270.
  if (children.size() > 1) size.x += spacing * static_cast<float>(children.size() - 1);
  size.y += padding.top + padding.bottom;
  return size;
}

void HorizontalLayoutGroup::LayoutChildren() {
  GameObject& self = GetGameObject();
  if (fitWidthToContent) {
    if (auto* own = self.GetComponent<RectTransform>()) {
      const Transform* parent = GetTransform().Parent();
      const float parentWidth = parent ? ComputeFrame(parent->GetGameObject()).local.size.x : 0.f;
      // Solves the anchor size formula for sizeDelta: a preferred 270 with anchors spanning half
      // of a 400 wide parent gives 70.
      own->sizeDelta.x = PreferredSize().x - (own->anchorMax.x - own->anchorMin.x) * parentWidth;
    }
  }
  // Read after the width fit, so the children are placed in the new width.
  const Rect area = ComputeFrame(self).local;
  auto children = LayoutChildrenOf(self, area);
  // Also protects the unsigned size() - 1 below from wrapping round at zero.
  if (children.empty()) return;

  const glm::vec2 align = AnchorFraction(childAlignment);
  const float innerWidth = area.size.x - padding.left - padding.right;
  const float innerHeight = area.size.y - padding.top - padding.bottom;
  std::vector<float> widths;
  widths.reserve(children.size());
  float total = spacing * static_cast<float>(children.size() - 1);
  for (const Child& c : children) {
    widths.push_back(childControlWidth ? c.preferred.x : c.current.x);
    total += widths.back();
  }
  // With inner width 400 and a total of 260, 140 is spare: two expanding children get 70 each,
  // otherwise the alignment shifts the whole row. When the children are too wide, spare is 0 and
  // the row starts at the left padding and runs over on the right.
  const float spare = std::max(0.f, innerWidth - total);
  const float share = childForceExpandWidth ? spare / static_cast<float>(children.size()) : 0.f;
  float x = padding.left + (childForceExpandWidth ? 0.f : spare * align.x);
  for (size_t i = 0; i < children.size(); ++i) {
    RectTransform& rect = *children[i].rect;
    float width = widths[i];
    float cell = width + share;
    // A controlled child fills its cell; an uncontrolled one keeps its width and is aligned within
    // the cell.
    if (childControlWidth) width = cell;
    float height = children[i].current.y;
    if (childControlHeight) height = childForceExpandHeight ? innerHeight : children[i].preferred.y;
    const float left = x + (cell - width) * align.x;
    const float bottom = padding.bottom + (innerHeight - height) * align.y;
    // With both anchors in one corner, sizeDelta is the full size. A child that was stretched thus
    // becomes fixed, and the next pass reads back the same current size.
    rect.anchorMin = rect.anchorMax = glm::vec2(0.f);
    rect.sizeDelta = {width, height};
    // The position is that of the pivot: left 20, width 100 and pivot 0.5 give x = 70.
    rect.anchoredPosition = glm::vec2(left, bottom) + rect.pivot * rect.sizeDelta;
    x += cell + spacing;
  }
}

void HorizontalLayoutGroup::RebuildLayoutImmediate() {
  if (auto* rect = GetGameObject().GetComponent<RectTransform>()) {
    // The qualifier is needed, as the plain name would find this member function instead.
    Ui::RebuildLayoutImmediate(*rect);
  } else {
    // Without a rectangle of its own, the group places its children first, then each child's
    // subtree is rebuilt at its new size.
    LayoutChildren();
    for (Transform* child : GetTransform().Children())
      if (auto* childRect = child->GetGameObject().GetComponent<RectTransform>())
        Ui::RebuildLayoutImmediate(*childRect);
  }
}

}  // namespace Engine::Ui
