/*
 * Keeps the console's actions, variables and timed presses, and drives the panel that shows them.
 * Each Frame makes the presses that are due, then follows the corner gesture, then updates a
 * visible panel, so list changes made by the first two steps reach it in the same frame. Scheduled
 * and direct presses both go through PressAction, which looks an action up by label after dropping
 * those whose owner is gone. Actions, presses and the panel need a development build; the
 * variables work in any build.
 */
#include "engine/console/debug_console.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/console/console_panel.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace Engine::Console {

namespace {
constexpr const char* kTag = "Console";
constexpr const char* kUnavailable = "the debug console exists only in development builds; run with --dev to use it";
}  // namespace

float FloatVariableSpec::Get(DebugConsole& console) const { return console.CreateFloat(label, defaultValue).value; }

DebugConsole::DebugConsole(World& world) : world_(world), panel_(std::make_unique<ConsolePanel>(world)) {}

bool DebugConsole::IsAvailable() const { return world_.IsDevelopmentBuild(); }

// The panel's objects belong to the whole-run scene; at the end of a run they are
// released with it, so nothing is destroyed here.
DebugConsole::~DebugConsole() = default;

void DebugConsole::RegisterAction(std::string label, std::function<void()> callback, Component* owner) {
  if (!IsAvailable()) return;
  // The flag is kept beside the handle because an empty handle alone cannot tell an action without
  // an owner from one whose owner is gone.
  ConsoleAction action{std::move(label), std::move(callback), Weak<Component>(owner), owner != nullptr};
  everRegistered_ = true;
  for (ConsoleAction& listed : actions_)
    if (listed.label == action.label) {
      // The whole entry is replaced, so the new owner, or none, now decides how long the action
      // lives.
      listed = std::move(action);
      MarkChanged();
      return;
    }
  actions_.push_back(std::move(action));
  MarkChanged();
}

void DebugConsole::DropDeadActions() {
  const size_t before = actions_.size();
  std::erase_if(actions_, [](const ConsoleAction& a) { return a.hasOwner && !a.owner.Exists(); });
  if (actions_.size() != before) MarkChanged();
}

const std::vector<ConsoleAction>& DebugConsole::Actions() {
  DropDeadActions();
  return actions_;
}

std::string DebugConsole::KnownLabels() {
  std::string out;
  for (const ConsoleAction& action : Actions()) {
    if (!out.empty()) out += ", ";
    out += "\"" + action.label + "\"";
  }
  return out.empty() ? "none" : out;
}

bool DebugConsole::PressAction(std::string_view label) {
  if (!IsAvailable()) {
    world_.GetLog().Warning(kTag, "cannot press \"" + std::string(label) + "\": " + kUnavailable);
    return false;
  }
  DropDeadActions();
  auto it = std::find_if(actions_.begin(), actions_.end(), [&](const ConsoleAction& a) { return a.label == label; });
  if (it == actions_.end()) {
    world_.GetLog().Warning(kTag, "no action \"" + std::string(label) + "\"; known actions: " + KnownLabels());
    return false;
  }
  world_.GetLog().Info(kTag, "pressed \"" + std::string(label) + "\"");
  world_.Trace({{"console", std::string(label)}});
  // A copy: the action may register or drop actions, which moves the list.
  std::function<void()> callback = it->callback;
  if (callback) callback();
  return true;
}

// The reference points into floats_, and adding another variable can move that vector, so it must
// not be kept across a later creation.
ConsoleFloat& DebugConsole::CreateFloat(std::string_view label, float defaultValue) {
  if (ConsoleFloat* existing = FindFloat(label)) return *existing;
  floats_.push_back({std::string(label), defaultValue, defaultValue});
  MarkChanged();
  return floats_.back();
}

ConsoleFloat* DebugConsole::FindFloat(std::string_view label) {
  for (ConsoleFloat& variable : floats_)
    if (variable.label == label) return &variable;
  return nullptr;
}

float DebugConsole::GetFloat(std::string_view label, float fallback) {
  const ConsoleFloat* variable = FindFloat(label);
  return variable ? variable->value : fallback;
}

bool DebugConsole::SetFloat(std::string_view label, float value) {
  ConsoleFloat* variable = FindFloat(label);
  if (!variable) return false;
  variable->value = value;
  // Only a value changed, not the set of rows, so the panel is not marked stale.
  panel_->RefreshValues(*this);
  return true;
}

void DebugConsole::Show() {
  if (!IsAvailable() || visible_) return;
  visible_ = true;
  DropDeadActions();
  panel_->Build(*this);
}

void DebugConsole::Hide() {
  if (!visible_) return;
  visible_ = false;
  panel_->Remove();
}

void DebugConsole::ToggleVisible() {
  if (visible_)
    Hide();
  else
    Show();
}

void DebugConsole::MarkChanged() {
  // A hidden panel needs no mark, because Show builds it from the current lists.
  if (visible_) panel_->MarkStale();
}

void DebugConsole::SchedulePress(std::string label, double seconds) {
  if (!IsAvailable()) {
    world_.GetLog().Warning(kTag, "press of \"" + label + "\" ignored: " + kUnavailable);
    return;
  }
  // upper_bound goes past equal times: with presses at 1, 2 and 5 s, a new one at 2 s lands just
  // before the 5.
  auto at = std::upper_bound(presses_.begin(), presses_.end(), seconds,
                             [](double s, const Press& p) { return s < p.seconds; });
  presses_.insert(at, Press{std::move(label), seconds});
}

void DebugConsole::RunDuePresses() {
  const double now = world_.GetTime().TimeSinceStart();
  while (!presses_.empty() && presses_.front().seconds <= now) {
    DropDeadActions();
    const Press& press = presses_.front();
    const bool known =
        std::any_of(actions_.begin(), actions_.end(), [&](const ConsoleAction& a) { return a.label == press.label; });
    // Returning leaves the press at the front, so later ones wait behind it and the order holds.
    // With nothing registered, a press due at 1 s is held until 6 s, then goes to PressAction,
    // which warns.
    if (!known && !everRegistered_ && now < press.seconds + kRegistrationGrace) return;  // still starting up
    // Copied and erased before it runs, since the callback may schedule presses and move the
    // vector.
    Press due = press;
    presses_.erase(presses_.begin());
    PressAction(due.label);  // warns about an unknown label
  }
}

void DebugConsole::TrackGesture() {
  const Input& input = world_.GetInput();
  const glm::vec2 screen = input.ScreenSize();
  // On a 1000 by 2000 screen the corner is x up to 150 and y from 1700.
  const glm::vec2 p = input.PointerPosition();
  // Screen positions have their origin at the bottom left: the top-left corner is high y.
  const bool inCorner = p.x <= screen.x * kGestureCorner && p.y >= screen.y * (1.f - kGestureCorner);
  const double now = world_.GetTime().RealTimeSinceStart();
  // The press must begin in the corner and stay there; it toggles once per press.
  if (input.PointerWentDown() && inCorner) {
    gestureArmed_ = true;
    gestureFired_ = false;
    gestureStart_ = now;
  }
  if (!input.PointerHeld() || !inCorner) {
    // Sliding out ends the attempt; coming back with the pointer still down does not arm it again,
    // as only a new press does.
    gestureArmed_ = false;
    return;
  }
  if (gestureArmed_ && !gestureFired_ && now - gestureStart_ >= kGestureSeconds) {
    gestureFired_ = true;
    ToggleVisible();
  }
}

void DebugConsole::Frame() {
  if (!IsAvailable()) return;
  RunDuePresses();
  TrackGesture();
  if (visible_) panel_->Update(*this);
}

void ScheduleConsolePresses(World& world, const std::vector<std::pair<std::string, double>>& presses) {
  DebugConsole& console = world.System<DebugConsole>();
  // Pairs with equal times are pressed in the order given here.
  for (const auto& [label, seconds] : presses) console.SchedulePress(label, seconds);
}

}  // namespace Engine::Console
