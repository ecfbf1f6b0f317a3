/*
 * Measures a label's string through the world's LayoutSystem, passing its font size and bold flag.
 */
#include "engine/ui/text.h"

#include "engine/core/world.h"
#include "engine/ui/layout_system.h"

namespace Engine::Ui {

glm::vec2 Text::PreferredSize() const {
  return GetWorld().System<LayoutSystem>().MeasureText(text, static_cast<float>(fontSize), bold);
}

}  // namespace Engine::Ui
