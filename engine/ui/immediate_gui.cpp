/*
 * Gathers labels in one list and moves them to the list readers see when the stage ends.
 */
#include "engine/ui/immediate_gui.h"

namespace Engine::Ui {

void ImmediateGuiSystem::Label(Rect guiRect, std::string text, int fontSize, glm::vec4 color, TextAnchor alignment,
                               bool bold) {
  pending_.push_back({guiRect, std::move(text), fontSize, color, alignment, bold});
}

void ImmediateGuiSystem::ImmediateGui() {
  published_ = std::move(pending_);
  // A moved-from vector has unspecified contents; clearing it guarantees an empty start.
  pending_.clear();
}

}  // namespace Engine::Ui
