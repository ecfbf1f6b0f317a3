#pragma once
// DebugConsole: the in-game debug console stand-in, for developers.
//
// Sections: actions, float variables, visibility, scheduled presses (headless runs).
//
// It lists named actions (buttons) and float variables (values edited with - and +) on
// a panel drawn over the game (ConsolePanel). It exists in development builds only
// (World::IsDevelopmentBuild, which `--dev` sets in any build); in a release build it
// lists nothing, shows nothing and refuses presses with a warning.
//
// Opening and closing: ToggleVisible(), which the window front end calls on the
// backquote key; or a single pointer held for 2 s of real time in the top-left corner of
// the screen (the touch gesture). Headless runs press actions by label at a game time
// (SchedulePress, from `racer --console "LABEL"@SECONDS`).
//
// Lifetime: an action registered with an owner component is dropped once that component
// is destroyed, so no callback ever runs on a destroyed object. Variables live as long
// as the console (the whole run). Everything runs on the main thread.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/world_system.h"

namespace Engine::Console {

class ConsolePanel;

// One button of the console.
struct ConsoleAction {
  std::string label;
  std::function<void()> callback;
  Weak<Component> owner;  // empty: owned by nobody, lives as long as the console
  bool hasOwner = false;
};

// One editable float of the console.
struct ConsoleFloat {
  std::string label;
  float value = 0.f;
  float defaultValue = 0.f;
};

// A float variable declared in code: label and default; Get creates it on first use.
struct FloatVariableSpec {
  std::string_view label;
  float defaultValue = 0.f;
  // The variable's current value (creating it with the default if it does not exist yet).
  float Get(class DebugConsole& console) const;
};

class DebugConsole : public WorldSystem {
 public:
  // Real seconds the pointer must be held in the corner to toggle the console.
  static constexpr double kGestureSeconds = 2.0;
  // Size of the top-left corner that takes the gesture, as fractions of the screen.
  static constexpr float kGestureCorner = 0.15f;
  // Game seconds a due press waits for the first action to be registered (start-up).
  static constexpr double kRegistrationGrace = 5.0;
  // Step of the - and + buttons of a variable.
  static constexpr float kVariableStep = 1.f;

  explicit DebugConsole(World& world);
  ~DebugConsole() override;

  // True in development builds: the console exists.
  bool IsAvailable() const;

  // --- Actions -----------------------------------------------------------------------
  // Adds an action at the end of the list; a label already listed gets the new callback
  // and keeps its place. With an owner the action goes away when the owner is destroyed.
  void RegisterAction(std::string label, std::function<void()> callback, Component* owner = nullptr);
  // The actions in the order they are listed (those of destroyed owners removed).
  const std::vector<ConsoleAction>& Actions();
  // Runs the action with that label; false, with a warning naming the known labels, when
  // there is none (or the console does not exist in this build).
  bool PressAction(std::string_view label);
  // The labels listed, in order, quoted and comma-separated (for messages).
  std::string KnownLabels();

  // --- Variables ---------------------------------------------------------------------
  // Creates a float variable; one that exists already is returned unchanged.
  ConsoleFloat& CreateFloat(std::string_view label, float defaultValue);
  // The variable with that label, or nullptr.
  ConsoleFloat* FindFloat(std::string_view label);
  // The current value, or fallback when there is no such variable.
  float GetFloat(std::string_view label, float fallback = 0.f);
  // Sets a variable's value; false when there is no such variable.
  bool SetFloat(std::string_view label, float value);
  const std::vector<ConsoleFloat>& Floats() const { return floats_; }

  // --- Visibility --------------------------------------------------------------------
  // Shows the panel (nothing in a release build).
  void Show();
  // Hides the panel.
  void Hide();
  // Shows the panel when hidden, hides it when shown: the backquote key and the gesture.
  void ToggleVisible();
  bool IsVisible() const { return visible_; }
  // The panel that shows the console (its objects exist while visible).
  ConsolePanel& Panel() { return *panel_; }

  // --- Scheduled presses -------------------------------------------------------------
  // Presses the action with that label once the game time reaches `seconds`. A label
  // still unknown then is warned about (with the known labels) and dropped; while no
  // action at all has been registered yet the press waits up to kRegistrationGrace
  // more, since the actions are registered in the first frames of a run.
  void SchedulePress(std::string label, double seconds);
  // Presses scheduled and not yet made.
  size_t PendingPresses() const { return presses_.size(); }

  void Frame() override;

 private:
  struct Press {
    std::string label;
    double seconds = 0.0;
  };

  void DropDeadActions();
  void RunDuePresses();
  void TrackGesture();
  void MarkChanged();

  World& world_;
  std::vector<ConsoleAction> actions_;
  std::vector<ConsoleFloat> floats_;
  std::vector<Press> presses_;  // in due order (stable for equal times)
  bool everRegistered_ = false;
  bool visible_ = false;
  // The corner gesture: real time the current press began there, and whether it fired.
  bool gestureArmed_ = false;
  bool gestureFired_ = false;
  double gestureStart_ = 0.0;
  std::unique_ptr<ConsolePanel> panel_;
};

// Schedules console presses from the command line, (label, game seconds) pairs in order.
void ScheduleConsolePresses(World& world, const std::vector<std::pair<std::string, double>>& presses);

}  // namespace Engine::Console
