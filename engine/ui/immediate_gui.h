#pragma once
// ImmediateGuiSystem: immediate-mode labels. Components call Label() from their
// OnImmediateGui each frame; nothing is kept between frames.
//
// Labels use GUI space: pixels with the origin at the top left of the window and y down
// (GuiLabel::ScreenRect converts to the bottom-left screen pixels of everything else).
//
// Lifetime of a frame's labels: they are collected during the immediate-GUI stage and
// published when the stage ends (this system's ImmediateGui hook). Labels() gives the
// published set, so the renderer draws in its Render hook the labels of the frame before;
// a frame in which nobody calls Label() publishes an empty set.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/world_system.h"
#include "engine/ui/ui_types.h"

namespace Engine::Ui {

struct GuiLabel {
  Rect rect;  // GUI space (top-left origin, y down)
  std::string text;
  int fontSize = 14;  // pixels
  glm::vec4 color{1.f};
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool bold = false;
  // The rectangle in screen pixels (bottom-left origin) for a window of that height.
  Rect ScreenRect(float screenHeight) const {
    return {{rect.min.x, screenHeight - rect.min.y - rect.size.y}, rect.size};
  }
};

class ImmediateGuiSystem : public WorldSystem {
 public:
  explicit ImmediateGuiSystem(World& /*world*/) {}

  // Queues a label for this frame.
  void Label(Rect guiRect, std::string text, int fontSize, glm::vec4 color,
             TextAnchor alignment = TextAnchor::UpperLeft, bool bold = false);
  // The labels of the last completed immediate-GUI stage, in call order.
  const std::vector<GuiLabel>& Labels() const { return published_; }
  // Labels queued so far in the current frame.
  const std::vector<GuiLabel>& Pending() const { return pending_; }

  void ImmediateGui() override;

 private:
  std::vector<GuiLabel> pending_;
  std::vector<GuiLabel> published_;
};

}  // namespace Engine::Ui
