#pragma once
// ConsolePanel: the debug console drawn over the game with the engine's UI widgets.
//
// A canvas above the game's own (below the SDK's advertisement placeholder) in the
// whole-run scene: a dark backdrop that takes every tap, the title and a "Close" button,
// the actions as buttons in two columns, and each float variable as a row "label - value
// +". The panel only shows the console's state: buttons call back into DebugConsole.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace Engine {
class GameObject;
class World;
}  // namespace Engine

namespace Engine::Console {

class DebugConsole;

class ConsolePanel {
 public:
  // Name of the panel's root object.
  static constexpr const char* kRootName = "DebugConsolePanel";
  // Canvas order: above the game's screens, below the advertisement placeholder.
  static constexpr int kSortingOrder = 20000;

  explicit ConsolePanel(World& world) : world_(world) {}

  // Makes the panel's objects for the console's current lists (replacing any).
  void Build(DebugConsole& console);
  // Destroys the panel's objects.
  void Remove();
  // The lists changed: rebuild at the next Update.
  void MarkStale() { stale_ = true; }
  // Rebuilds a stale panel.
  void Update(DebugConsole& console);
  // Writes the variables' current values into their rows.
  void RefreshValues(DebugConsole& console);

  // The root object while shown, or nullptr.
  GameObject* Root() const { return root_.Get(); }
  // The button of an action, or nullptr.
  Ui::Button* ActionButton(std::string_view label) const;
  // The - (direction < 0) or + button of a variable, or nullptr.
  Ui::Button* StepButton(std::string_view label, int direction) const;
  // The "Close" button, or nullptr.
  Ui::Button* CloseButton() const { return close_.Get(); }

 private:
  struct VariableRow {
    std::string label;
    Weak<Ui::Text> value;
    Weak<Ui::Button> minus;
    Weak<Ui::Button> plus;
  };

  World& world_;
  Weak<GameObject> root_;
  Weak<Ui::Button> close_;
  std::vector<std::pair<std::string, Weak<Ui::Button>>> actions_;
  std::vector<VariableRow> variables_;
  bool stale_ = false;
};

}  // namespace Engine::Console
