/*
 * Flattens the draw list into boxes and tests them against the safe area and each other.
 * CollectLayoutBoxes goes through the draw items for texts and tap targets, then through the
 * buttons, and marks covered boxes last, once all the shades are known. LayoutProblems works on
 * the boxes alone and needs no world. It leans on the paths built by PathOf to tell related boxes
 * from real overlaps. LayoutReport runs both steps and packs the result as JSON.
 */
#include "engine/ui/layout_report.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Engine::Ui {
namespace {

std::string PathOf(const GameObject& object) {
  std::string path = object.Name();
  for (const Transform* t = object.GetTransform().Parent(); t; t = t->Parent()) {
    path = t->GetGameObject().Name() + "/" + path;
    // The root canvas's name is added before the walk stops, so it heads the path; a nested canvas
    // does not end the walk.
    if (const auto* canvas = t->GetGameObject().GetComponent<Canvas>(); canvas && canvas->IsRootCanvas()) break;
  }
  return path;
}

// Where a block of `size` sits in `rect` for an alignment.
Rect Aligned(const Rect& rect, glm::vec2 size, TextAnchor alignment) {
  const glm::vec2 f = AnchorFraction(alignment);
  // The spare room is split by the fraction: a block 60 wide in a rectangle 100 wide starts 20 in
  // at fraction 0.5. A block 140 wide has -40 to spare and sticks out 20 on both sides.
  return {rect.min + (rect.size - size) * f, size};
}

nlohmann::json Json(const Rect& r) { return {r.min.x, r.min.y, r.size.x, r.size.y}; }

// The RectTransform test is a precondition for CollectLayoutBoxes, which dereferences that
// component without checking again.
bool ActiveButton(const Button& button) {
  return button.IsActiveAndEnabled() && button.GetGameObject().GetComponent<RectTransform>() != nullptr;
}

float Area(const Rect& r) { return r.size.x * r.size.y; }

// One box contains the other in the object tree: a button and its label, a panel and its texts.
bool OneThing(const LayoutBox& a, const LayoutBox& b) {
  // A text and its drop shadow: the same words in two siblings.
  auto parentOf = [](const std::string& path) { return path.substr(0, path.rfind('/')); };
  // A path without a slash counts as its own parent: rfind gives npos, and substr then keeps the
  // whole string.
  const bool siblings = parentOf(a.path) == parentOf(b.path);
  if (siblings && a.kind == b.kind && a.text == b.text) return true;
  // A tap target is the face of what its siblings show (a leaderboard row's background).
  if (siblings && (a.kind == LayoutBox::Kind::Target || b.kind == LayoutBox::Kind::Target)) return true;
  // The slash after the prefix must be checked: "a/b/c" is below "a/b", but "a/bc" is not.
  auto below = [](const std::string& path, const std::string& root) {
    return path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/';
  };
  return a.path == b.path || below(a.path, b.path) || below(b.path, a.path);
}

std::string Describe(const LayoutBox& box) {
  std::string what = box.path;
  if (box.kind == LayoutBox::Kind::Text) what += " \"" + box.text.substr(0, 40) + "\"";
  return what;
}

std::string Numbers(const Rect& r) {
  char text[96];
  std::snprintf(text, sizeof text, "(%.0f, %.0f, %.0f x %.0f)", r.min.x, r.min.y, r.size.x, r.size.y);
  return text;
}

Rect SafeAreaOf(const Input& input) {
  const glm::vec2 screen = input.ScreenSize();
  const Input::Insets in = input.SafeAreaInsets();
  return Rect::FromMinMax({in.left, in.bottom}, {screen.x - in.right, screen.y - in.top});
}

}  // namespace

std::vector<std::string> LayoutProblems(const std::vector<LayoutBox>& boxes, const Rect& safeArea) {
  constexpr float kSlack = 1.f;  // pixels: rounding, anti-aliased edges
  std::vector<std::string> problems;
  for (const LayoutBox& box : boxes) {
    if (box.covered) continue;
    if (box.kind == LayoutBox::Kind::Text &&
        (box.ink.size.x > box.rect.size.x + kSlack || box.ink.size.y > box.rect.size.y + kSlack))
      problems.push_back(Describe(box) + " needs " + Numbers(box.ink) + ", more than its box " + Numbers(box.rect));
    // Clipped boxes skip only the edge test; a masked text that outgrows its own rectangle has
    // been reported above.
    if (box.clipped) continue;
    const Rect inside = box.ink.Intersect(safeArea);
    // Compares how much is left after cutting. Ink 200 wide with 3 pixels outside keeps 197, and
    // 197 + 1 < 200 reports it; half a pixel outside passes.
    if (inside.size.x + kSlack < box.ink.size.x || inside.size.y + kSlack < box.ink.size.y)
      problems.push_back(Describe(box) + " at " + Numbers(box.ink) + " is cut off by the safe area " +
                         Numbers(safeArea));
  }
  // Starting j after i visits each pair once and never compares a box with itself.
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const LayoutBox &a = boxes[i], &b = boxes[j];
      if (a.clipped || b.clipped || a.covered || b.covered || OneThing(a, b)) continue;
      const Rect overlap = a.ink.Intersect(b.ink);
      // Both axes must pass the slack, so neighbours that share a strip 30 wide and 1 high are not
      // reported.
      if (overlap.size.x > kSlack && overlap.size.y > kSlack)
        problems.push_back(Describe(a) + " " + Numbers(a.ink) + " overlaps " + Describe(b) + " " + Numbers(b.ink));
    }
  return problems;
}

std::vector<LayoutBox> CollectLayoutBoxes(World& world) {
  std::vector<LayoutBox> boxes;
  // Runs parallel to boxes: every push to one needs a push to the other, or the covered flags at
  // the end land on the wrong boxes.
  std::vector<size_t> drawIndex;  // of each box: where it comes in the drawing order
  const glm::vec2 screen = world.GetInput().ScreenSize();
  const float screenArea = screen.x * screen.y;
  const std::vector<DrawItem> items = CollectDrawList(world);
  std::vector<size_t> shades;  // full-screen pictures that dim what was drawn before them
  for (size_t index = 0; index < items.size(); ++index) {
    const DrawItem& item = items[index];
    if (item.color.w <= 0.01f || item.stencilOp != StencilOp::Keep) continue;
    // Only the part on the screen counts, so an oversized backdrop is judged by what it hides. On
    // a 1000 x 500 screen a shade needs 490000 square pixels and an alpha of at least 0.5. Opaque
    // backgrounds qualify too, and cover what was drawn before them.
    if (item.image && Area(item.rect.Intersect({glm::vec2(0.f), screen})) >= 0.98f * screenArea && item.color.w >= 0.5f)
      shades.push_back(index);
    // A picture that takes taps and is smaller than a quarter of the screen is something to
    // press (a full-screen one is a shield).
    if (item.image && item.image->raycastTarget && Area(item.rect) < 0.25f * screenArea) {
      LayoutBox out;
      out.kind = LayoutBox::Kind::Target;
      out.path = PathOf(item.image->GetGameObject());
      out.canvasOrder = item.canvas ? item.canvas->sortingOrder : 0;
      out.rect = out.ink = item.rect;
      out.clipped = item.clipped;
      boxes.push_back(std::move(out));
      drawIndex.push_back(index);
      continue;
    }
    if (!item.text || item.text->text.empty()) continue;
    const Text& text = *item.text;
    // The floor keeps the division below finite when an object is scaled to zero, as a panel may
    // be while it pops in.
    const glm::vec2 scale = glm::max(item.pixelScale, glm::vec2(1e-6f));
    // Fitting happens in reference units and the result is scaled back to pixels: a rectangle 300
    // pixels wide at scale 1.5 is a box of 200 units, and a text fitted to 120 units gets ink 180
    // pixels wide.
    const glm::vec2 box = item.rect.size / scale;
    LayoutBox out;
    out.kind = LayoutBox::Kind::Text;
    out.path = PathOf(text.GetGameObject());
    out.canvasOrder = item.canvas ? item.canvas->sortingOrder : 0;
    out.rect = item.rect;
    out.text = text.text;
    // A text of size 40 fitted at 30 gives 0.75. A size of zero or less reports 1 instead of
    // dividing by it.
    out.fontScale = text.fontSize > 0 ? text.FittedFontSize(box) / static_cast<float>(text.fontSize) : 1.f;
    out.ink = Aligned(item.rect, text.FittedSize(box) * scale, text.alignment);
    out.clipped = item.clipped;
    boxes.push_back(std::move(out));
    drawIndex.push_back(index);
  }
  // Buttons are appended after all texts and targets, so covering is decided by drawIndex and not
  // by a box's place in the list.
  for (Button* button : world.FindAll<Button>(false)) {
    if (!ActiveButton(*button)) continue;
    // A button is drawn with the first picture or text of its own subtree.
    const GameObject& object = button->GetGameObject();
    auto inside = [&object](const DrawItem& item) {
      if (!item.graphic) return false;
      for (const Transform* t = &item.graphic->GetTransform(); t; t = t->Parent())
        if (&t->GetGameObject() == &object) return true;
      return false;
    };
    const auto first = std::find_if(items.begin(), items.end(), inside);
    // A button that draws nothing has no place in the drawing order, so it gets no box.
    if (first == items.end()) continue;
    LayoutBox out;
    out.kind = LayoutBox::Kind::Button;
    out.path = PathOf(object);
    out.canvasOrder = first->canvas ? first->canvas->sortingOrder : 0;
    out.rect = object.GetComponent<RectTransform>()->ScreenRect();
    out.ink = out.rect;
    boxes.push_back(std::move(out));
    drawIndex.push_back(static_cast<size_t>(first - items.begin()));
  }
  // The comparison is strict: a shade at item 12 covers a box drawn at 5, but not one drawn at 12
  // or 15.
  for (size_t i = 0; i < boxes.size(); ++i)
    boxes[i].covered = std::any_of(shades.begin(), shades.end(), [&](size_t shade) { return shade > drawIndex[i]; });
  return boxes;
}

nlohmann::json LayoutReport(World& world) {
  const glm::vec2 screen = world.GetInput().ScreenSize();
  const Rect safe = SafeAreaOf(world.GetInput());
  const std::vector<LayoutBox> collected = CollectLayoutBoxes(world);
  // Made an array explicitly, so a screen without boxes reports [] and not null.
  nlohmann::json boxes = nlohmann::json::array();
  for (const LayoutBox& box : collected) {
    const char* kind = box.kind == LayoutBox::Kind::Text     ? "text"
                       : box.kind == LayoutBox::Kind::Button ? "button"
                                                             : "target";
    nlohmann::json entry = {{"kind", kind},           {"path", box.path},     {"canvasOrder", box.canvasOrder},
                            {"rect", Json(box.rect)}, {"ink", Json(box.ink)}, {"covered", box.covered}};
    if (box.kind == LayoutBox::Kind::Text) {
      entry["text"] = box.text;
      entry["fontScale"] = box.fontScale;
      entry["clipped"] = box.clipped;
    }
    boxes.push_back(std::move(entry));
  }
  return {{"screen", {screen.x, screen.y}},
          {"safeArea", Json(safe)},
          {"boxes", std::move(boxes)},
          {"problems", LayoutProblems(collected, safe)}};
}

}  // namespace Engine::Ui
