#pragma once
// HorizontalLayoutGroup: lines up the active direct children of its object from left to
// right inside its rectangle (minus padding), with spacing between them.
//
// Children without a RectTransform and inactive children are left out. A child's width
// is its preferred width when childControlWidth is set (a text's measured width, a nested
// group's content), its current width otherwise; heights alike. With force-expand the
// spare room is shared out equally between the children; without it the row as a whole
// is placed by childAlignment. Each placed child is anchored to the group's bottom-left
// corner and gets its anchored position and size delta written.
//
// Layout runs after the frame's updates (LayoutSystem) for every active group; a caller
// that changed a text and needs the positions at once calls RebuildLayoutImmediate().
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/ui/ui_types.h"

namespace Engine::Ui {

class HorizontalLayoutGroup : public Component {
 public:
  Padding padding;
  float spacing = 0.f;  // reference units between children
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childControlWidth = false;       // widths become preferred widths
  bool childControlHeight = false;      // heights become preferred heights
  bool childForceExpandWidth = false;   // spare width shared out between children
  bool childForceExpandHeight = false;  // children take the full inner height
  bool fitWidthToContent = false;       // the group's own width becomes its preferred width

  // Lays out the children now, then every group below them (top down).
  void RebuildLayoutImmediate();
  // Lays out the direct children only (groups below keep their layout).
  void LayoutChildren();
  // Width and height the children need, padding and spacing included (reference units).
  glm::vec2 PreferredSize() const;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
};

}  // namespace Engine::Ui
