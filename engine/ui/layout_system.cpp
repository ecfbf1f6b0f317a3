/*
 * Finds the outermost active groups and lays out each one's whole subtree, parents before
 * children. Groups are held through weak handles, so the list never keeps a group alive. Text
 * measuring is separate from this and falls back to EstimateText while no metrics are installed.
 */
#include "engine/ui/layout_system.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/rect_transform.h"

namespace Engine::Ui {

namespace {

// Top down: a group sizes its children before the groups among them place theirs.
void RebuildSubtree(GameObject& object) {
  // An inactive object ends the descent, while a disabled group skips only its own layout and its
  // children are still visited.
  if (!object.IsActiveSelf()) return;
  if (auto* group = object.GetComponent<HorizontalLayoutGroup>(); group && group->IsEnabled()) group->LayoutChildren();
  // Laying out moves rectangles only, never objects, so the child list stays as it is.
  const Transform& transform = object.GetTransform();
  for (size_t i = 0; i < transform.ChildCount(); ++i) RebuildSubtree(transform.GetChild(i).GetGameObject());
}

size_t CodepointCount(std::string_view line) {
  size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so a two-byte "é" counts
  // once.
  for (unsigned char c : line) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

}  // namespace

glm::vec2 LayoutSystem::EstimateText(std::string_view text, float fontSize) {
  size_t lines = 1, widest = 0;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    widest = std::max(widest, CodepointCount(text.substr(start, end - start)));
    if (end == std::string_view::npos) break;
    ++lines;
    start = end + 1;
  }
  // "ab\ncde" at size 10 has a widest line of 3 and 2 lines, giving 16.5 x 24. An empty text is
  // still one line high.
  return {0.55f * fontSize * static_cast<float>(widest), 1.2f * fontSize * static_cast<float>(lines)};
}

glm::vec2 LayoutSystem::MeasureText(std::string_view text, float fontSize, bool bold, float maxWidth) const {
  return measure_ ? measure_(text, fontSize, bold, maxWidth) : EstimateText(text, fontSize);
}

void LayoutSystem::Register(HorizontalLayoutGroup& group) {
  // Removing first keeps a group that registers twice from being listed twice.
  Unregister(group);
  groups_.emplace_back(&group);
}

void LayoutSystem::Unregister(HorizontalLayoutGroup& group) {
  std::erase_if(groups_, [&](const Weak<HorizontalLayoutGroup>& g) { return !g || g.Is(&group); });
}

void LayoutSystem::RebuildAll() {
  // Dead handles must go first, because the loop below dereferences each one unchecked.
  std::erase_if(groups_, [](const Weak<HorizontalLayoutGroup>& g) { return !g; });
  std::vector<Weak<HorizontalLayoutGroup>> outermost;
  for (const auto& g : groups_) {
    if (!g->IsActiveAndEnabled()) continue;
    bool nested = false;
    for (Transform* t = g->GetTransform().Parent(); t && !nested; t = t->Parent())
      if (auto* above = t->GetGameObject().GetComponent<HorizontalLayoutGroup>(); above && above->IsActiveAndEnabled())
        nested = true;
    // Nested groups are reached from the group above; starting from them as well would repeat
    // their layout.
    if (!nested) outermost.push_back(g);
  }
  for (const auto& g : outermost)
    if (g) RebuildSubtree(g->GetGameObject());
}

void RebuildLayoutImmediate(RectTransform& root) { RebuildSubtree(root.GetGameObject()); }

}  // namespace Engine::Ui
