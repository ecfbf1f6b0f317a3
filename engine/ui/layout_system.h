#pragma once
// LayoutSystem: the UI's share of the frame that is about sizes: it lays out every active
// horizontal layout group after the frame's updates (so what the renderer draws is laid
// out), and it measures text.
//
// Text measuring: the renderer installs its glyph metrics with SetTextMeasure; until then
// (and always headless) a text is estimated at 0.55 x font size per character and 1.2 x
// font size per line, with no line breaking. Sizes are in the same units as the font size.
#include <functional>
#include <glm/glm.hpp>
#include <limits>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/world_system.h"

namespace Engine::Ui {

class HorizontalLayoutGroup;
class RectTransform;

class LayoutSystem : public WorldSystem {
 public:
  // Width and height of a text at a font size, its lines broken at spaces to fit maxWidth
  // (infinity: only at "\n"; a word wider than maxWidth stays whole and makes the text wider).
  using TextMeasure = std::function<glm::vec2(std::string_view text, float fontSize, bool bold, float maxWidth)>;

  explicit LayoutSystem(World& /*world*/) {}

  // Installs the renderer's text metrics (an empty function restores the estimate).
  void SetTextMeasure(TextMeasure measure) { measure_ = std::move(measure); }
  // The size of a text, by the installed metrics or the estimate.
  glm::vec2 MeasureText(std::string_view text, float fontSize, bool bold,
                        float maxWidth = std::numeric_limits<float>::infinity()) const;
  // The estimate used headless.
  static glm::vec2 EstimateText(std::string_view text, float fontSize);

  // Lays out every active group now, outermost groups first.
  void RebuildAll();

  void AfterFrame() override { RebuildAll(); }

  // Group bookkeeping (called by the groups when enabled and disabled).
  void Register(HorizontalLayoutGroup& group);
  void Unregister(HorizontalLayoutGroup& group);

 private:
  TextMeasure measure_;
  std::vector<Weak<HorizontalLayoutGroup>> groups_;
};

// Lays out every group in the subtree of `root` now, top down (the root's own group first).
void RebuildLayoutImmediate(RectTransform& root);

}  // namespace Engine::Ui
