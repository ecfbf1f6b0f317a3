/*
 * Builds the debug console's screen from UI objects under one root and keeps weak handles to the
 * parts that are looked up later. Update starts a build when the lists were marked stale or the
 * root is gone; Build then clears the old objects and lays out the title, the action grid and the
 * variable rows from top to bottom. Presses go straight to DebugConsole, and RefreshValues copies
 * its numbers back into the rows.
 */
#include "engine/console/console_panel.h"

#include <cstdio>

#include "engine/console/debug_console.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Engine::Console {

namespace {

// Layout in the canvas's reference units (1080 x 1920), measured from the top centre.
constexpr float kTop = -24.f;
constexpr float kRowHeight = 64.f;
// Rows 64 high and 76 apart leave a gap of 12; columns 510 wide and 524 apart leave 14.
constexpr float kRowStep = 76.f;
constexpr float kColumnWidth = 510.f;
constexpr float kColumnOffset = 262.f;
constexpr int kFontSize = 30;
const glm::vec4 kBackdrop{0.02f, 0.03f, 0.05f, 0.82f};
const glm::vec4 kButtonColor{0.22f, 0.30f, 0.45f, 1.f};
const glm::vec4 kTextColor{0.95f, 0.95f, 0.97f, 1.f};

const glm::vec2 kTopCentre{0.5f, 1.f};

GameObject& MakeChild(GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size) {
  GameObject& object = parent.GetScene().CreateObject(name, &parent);
  object.AddComponent<Ui::RectTransform>().Place(kTopCentre, position, size);
  return object;
}

Ui::Text& AddText(GameObject& object, const std::string& text, Ui::TextAnchor alignment) {
  auto& label = object.AddComponent<Ui::Text>();
  label.text = text;
  label.fontSize = kFontSize;
  label.alignment = alignment;
  label.color = kTextColor;
  return label;
}

Ui::Button& MakeButton(GameObject& parent, const std::string& caption, glm::vec2 position, glm::vec2 size) {
  GameObject& object = MakeChild(parent, "Button " + caption, position, size);
  object.AddComponent<Ui::Image>().color = kButtonColor;
  auto& button = object.AddComponent<Ui::Button>();
  GameObject& text = parent.GetScene().CreateObject("Text", &object);
  text.AddComponent<Ui::RectTransform>().StretchToParent();
  AddText(text, caption, Ui::TextAnchor::MiddleCenter);
  return button;
}

std::string FormatValue(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
  return text;
}

}  // namespace

void ConsolePanel::Build(DebugConsole& console) {
  // Removing first keeps a rebuild from stacking a second panel on the old one.
  Remove();
  stale_ = false;
  GameObject& root = world_.Scenes().PersistentScene().CreateObject(kRootName);
  root_ = &root;
  root.AddComponent<Ui::Canvas>().sortingOrder = kSortingOrder;

  GameObject& backdrop = root.GetScene().CreateObject("Backdrop", &root);
  backdrop.AddComponent<Ui::RectTransform>().StretchToParent();
  backdrop.AddComponent<Ui::Image>().color = kBackdrop;  // takes the taps meant for the game

  AddText(MakeChild(backdrop, "Title", {-150.f, kTop}, {700.f, kRowHeight}), "Debug console",
          Ui::TextAnchor::MiddleLeft)
      .bold = true;
  Ui::Button& close = MakeButton(backdrop, "Close", {400.f, kTop}, {200.f, kRowHeight});
  close.onClick.Add([&console] { console.Hide(); });
  close_ = &close;

  float y = kTop - kRowStep;
  const auto& actions = console.Actions();
  for (size_t i = 0; i < actions.size(); ++i) {
    // Even entries go left and odd ones right, and i / 2 is the row: the third action (i = 2)
    // opens the second row at y = -176.
    const float x = (i % 2 == 0) ? -kColumnOffset : kColumnOffset;
    const float rowY = y - static_cast<float>(i / 2) * kRowStep;
    // Copied because the callback outlives this pass over the console's list, which may change
    // meanwhile. The console itself is captured by reference and must outlive the buttons.
    const std::string label = actions[i].label;
    Ui::Button& button = MakeButton(backdrop, label, {x, rowY}, {kColumnWidth, kRowHeight});
    button.onClick.Add([&console, label] { console.PressAction(label); });
    actions_.emplace_back(label, Weak<Ui::Button>(&button));
  }
  // Rounds up so an odd last action still takes a whole row: three actions move y from -100 down
  // by 2 x 76 + 24 to -276.
  y -= static_cast<float>((actions.size() + 1) / 2) * kRowStep + 24.f;

  for (const ConsoleFloat& variable : console.Floats()) {
    const std::string label = variable.label;
    AddText(MakeChild(backdrop, "Label " + label, {-260.f, y}, {520.f, kRowHeight}), label, Ui::TextAnchor::MiddleLeft);
    Ui::Button& minus = MakeButton(backdrop, "-", {105.f, y}, {90.f, kRowHeight});
    Ui::Text& value = AddText(MakeChild(backdrop, "Value " + label, {250.f, y}, {180.f, kRowHeight}),
                              FormatValue(variable.value), Ui::TextAnchor::MiddleCenter);
    Ui::Button& plus = MakeButton(backdrop, "+", {395.f, y}, {90.f, kRowHeight});
    // The value is read at the press, not at build time, so repeated presses add up and changes
    // made elsewhere are kept.
    minus.onClick.Add(
        [&console, label] { console.SetFloat(label, console.GetFloat(label) - DebugConsole::kVariableStep); });
    plus.onClick.Add(
        [&console, label] { console.SetFloat(label, console.GetFloat(label) + DebugConsole::kVariableStep); });
    variables_.push_back({label, Weak<Ui::Text>(&value), Weak<Ui::Button>(&minus), Weak<Ui::Button>(&plus)});
    y -= kRowStep;
  }
}

// Also works when no panel exists. Clearing the handles makes the lookups below return nullptr.
void ConsolePanel::Remove() {
  if (GameObject* root = root_.Get()) world_.Destroy(*root);
  root_.Reset();
  close_.Reset();
  actions_.clear();
  variables_.clear();
}

// MarkStale only sets a flag, so a list changed inside a button's callback does not destroy that
// button mid-call. After Remove the root is gone, so the next Update builds the panel again.
void ConsolePanel::Update(DebugConsole& console) {
  if (stale_ || !root_.Exists()) Build(console);
}

void ConsolePanel::RefreshValues(DebugConsole& console) {
  for (VariableRow& row : variables_)
    if (Ui::Text* text = row.value.Get()) text->text = FormatValue(console.GetFloat(row.label));
}

// Labels act as keys; with duplicates the first match is returned.
Ui::Button* ConsolePanel::ActionButton(std::string_view label) const {
  for (const auto& [name, button] : actions_)
    if (name == label) return button.Get();
  return nullptr;
}

// A direction of 0 counts as plus.
Ui::Button* ConsolePanel::StepButton(std::string_view label, int direction) const {
  for (const VariableRow& row : variables_)
    if (row.label == label) return direction < 0 ? row.minus.Get() : row.plus.Get();
  return nullptr;
}

}  // namespace Engine::Console
