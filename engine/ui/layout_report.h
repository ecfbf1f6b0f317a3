#pragma once
// The laid-out UI as boxes: every visible text (with the size its text takes) and every
// button and smaller picture that takes taps, in screen pixels. Layout checks read it to find a text that does not fit,
// a box cut off by the screen's edge or its safe area, and boxes that overlap; galleries of screens at many window
// sizes write it beside their pictures.
#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/ui/ui_types.h"

namespace Engine {
class World;
}

namespace Engine::Ui {

struct LayoutBox {
  // Target: a picture that takes taps (a settings button made of an image, a row's face).
  enum class Kind { Text, Button, Target };
  Kind kind = Kind::Text;
  std::string path;     // object names from the root canvas down, joined by "/"
  int canvasOrder = 0;  // the root canvas's sorting order
  Rect rect;            // the object's rectangle, screen pixels (origin bottom left)
  // Texts: what they show, and the part of the rectangle the glyphs take at the fitted font
  // size (placed by the text's alignment); its size can pass the rectangle's only where even
  // the smallest fitted size does not fit.
  std::string text;
  Rect ink;
  float fontScale = 1.f;  // fitted font size / the text's own
  bool clipped = false;   // inside a mask (the mask's rectangle cuts it on purpose)
  bool covered = false;   // drawn before a picture that dims the whole screen (below a panel)
};

// Every box of the active root canvases, in drawing order (texts of a fully transparent
// colour are left out: nobody sees them).
std::vector<LayoutBox> CollectLayoutBoxes(World& world);

// What is wrong with a layout, one line each: a text whose glyphs do not fit its box, a box
// that is not inside the safe area (a text's glyphs, a button's rectangle; masked texts are
// cut on purpose and left out, as are boxes covered by a dimmed screen), and two boxes that overlap by more than a
// pixel each way (a box and those below it, a button and its label, a tap target and its siblings, a text and its
// shadow are one thing each and may).
std::vector<std::string> LayoutProblems(const std::vector<LayoutBox>& boxes, const Rect& safeArea);

// {"screen": [w, h], "safeArea": [x, y, w, h], "boxes": [{"kind", "path", "canvasOrder",
//  "rect": [x, y, w, h], "ink": [...], "covered", texts: "text", "fontScale", "clipped"}],
//  "problems": [...]},
// pixels with the origin at the bottom left.
nlohmann::json LayoutReport(World& world);

}  // namespace Engine::Ui
