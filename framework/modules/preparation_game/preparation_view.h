#pragma once
// PreparationView: the loading screen's progress bar, status message and percentage.
//
// It subscribes to PreparationStatusSignal when injected and never unsubscribes: it lives
// only while the loading-screen scene is loaded, and nothing fires start-up signals after
// that scene has gone (the bus drops the subscription of a destroyed component anyway).
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
// The injected parameters are complete here, so AddComponent can inject anywhere.
#include "engine/di/container.h"
#include "engine/di/signal_bus.h"
namespace Engine::Ui {
class Slider;
class Text;
}  // namespace Engine::Ui

namespace TessarinFramework::Modules::PreparationGame {

class PreparationStatusSignal;

class PreparationView : public Engine::Component {
 public:
  // The widgets, set when the screen is made (a missing one is skipped).
  Engine::Weak<Engine::Ui::Slider> progressSlider;     // value 0..1
  Engine::Weak<Engine::Ui::Text> messageStatusText;    // the status message
  Engine::Weak<Engine::Ui::Text> percentProgressText;  // the percentage
  // Configuration: decimals shown in the percentage (= 0).
  int decimalsCount = 0;

  // Injected: keeps the bus and subscribes UpdateStatus.
  void Constructor(Engine::Di::SignalBus& signalBus);
  // Shows a status: bar = PercentProgress / 100, message, percentage text.
  void UpdateStatus(const PreparationStatusSignal& signal);

  // The percentage text of a value with this many decimals, e.g. "33.33%".
  static std::string FormatPercent(double percent, int decimalsCount);

 protected:
  // Empty bar, empty message, zero percent.
  void OnCreated() override;

 private:
  void Show(float sliderValue, const std::string& message, const std::string& percent);

  Engine::Di::SignalBus* signalBus_ = nullptr;
};

}  // namespace TessarinFramework::Modules::PreparationGame
