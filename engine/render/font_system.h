#pragma once
// FontSystem: the run's font atlas (DejaVu Sans regular and bold), shared by whoever draws
// or measures text. Made on first use by world.System<FontSystem>(); making it installs its
// glyph metrics as the UI's text measure, so layout groups size texts exactly as the
// renderer draws them. Headless runs may make it too, to lay out with the same metrics.
#include <memory>

#include "engine/core/world_system.h"
#include "engine/render/font_atlas.h"

namespace Engine {

class FontSystem : public WorldSystem {
 public:
  explicit FontSystem(World& world);

  FontAtlas& Atlas() { return *atlas_; }
  // True when the regular face was found.
  bool HasFonts() const { return hasFonts_; }

 private:
  // Shared with the installed text measure, which may outlive this system at shutdown.
  std::shared_ptr<FontAtlas> atlas_;
  bool hasFonts_ = false;
};

}  // namespace Engine
