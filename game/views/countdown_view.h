#pragma once
// CountdownView: the start countdown in the middle of the race view. Each
// RaceCountdownSignal above 0 shows its number ("3", "2", "1") and RaceStartSignal shows
// "GO!", each popping in (growing from large to its size while it fades in); a number fades
// out before the next, and "GO!" is gone a second after the start. A countdown of 0 shows
// nothing of its own, so a level without a start delay shows only "GO!".
// LevelLoadingSignal hides it.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
// The injected parameters are complete here, so AddComponent can inject anywhere.
#include "engine/di/container.h"
#include "engine/di/signal_bus.h"

namespace Engine::Ui {
class Text;
}

namespace TessarinFramework::Game::Signals {
class RaceCountdownSignal;
}

namespace TessarinFramework::Game::Views {

class CountdownView : public Engine::Component {
 public:
  static constexpr float kPopSeconds = 0.25f;  // growing in
  static constexpr float kFadeInSeconds = 0.12f;
  static constexpr float kShownSeconds = 1.f;     // each step, and "GO!" after the start
  static constexpr float kFadeOutSeconds = 0.3f;  // at the end of kShownSeconds
  static constexpr float kPopScale = 1.8f;        // the size it starts from

  // The label and its shadow (the shadow may be empty); both children of this object.
  Engine::Weak<Engine::Ui::Text> label;
  Engine::Weak<Engine::Ui::Text> shadow;

  // Injected.
  void Constructor(Engine::Di::SignalBus& signalBus);

  void RaceCountdownSignalHandler(const Signals::RaceCountdownSignal& signal);
  void RaceStartSignalHandler();
  void LevelLoadingSignalHandler();

  // What shows now ("" when nothing does).
  const std::string& Shown() const { return shown_; }
  // Shows a text from its pop-in on (for the handlers and tools).
  void Show(const std::string& text);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnBeforeFirstUpdate() override;
  void OnFrame() override;

 private:
  void Apply(float scale, float alpha);

  Engine::Di::SignalBus* signalBus_ = nullptr;
  std::string shown_;
  float age_ = 0.f;
};

}  // namespace TessarinFramework::Game::Views
