/*
 * Loads the shared glyph atlas and, when a regular face is found, gives the UI layout a text
 * measure that works on that same atlas; without one it warns and installs nothing.
 */
#include "engine/render/font_system.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/text_layout.h"
#include "engine/ui/layout_system.h"

namespace Engine {

FontSystem::FontSystem(World& world) : atlas_(std::make_shared<FontAtlas>()) {
  hasFonts_ = atlas_->LoadDefaultFonts();
  if (!hasFonts_) {
    world.GetLog().Warning("Render", "DejaVu Sans was not found (install fonts-dejavu-core); texts are not drawn");
    return;
  }
  world.System<Ui::LayoutSystem>().SetTextMeasure(
      [atlas = atlas_](std::string_view text, float fontSize, bool bold, float maxWidth) {
        TextStyle style;
        style.fontSize = fontSize;
        style.fontStyle = bold ? FontStyle::Bold : FontStyle::Regular;
        // An infinite width means no limit, so the text is not wrapped.
        style.wrap = std::isfinite(maxWidth);
        return MeasureText(*atlas, text, style, maxWidth);
      });
}

}  // namespace Engine
