/*
 * Feeds the loading-screen widgets from status signals. Injection subscribes UpdateStatus, and
 * both the reset at creation and each later signal go through Show, the one place that writes to
 * the widgets.
 */
#include "framework/modules/preparation_game/preparation_view.h"

#include "engine/di/signal_bus.h"
#include "engine/ui/rect_transform.h"  // slider.h reads its fill rectangle inline
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "framework/modules/preparation_game/number_format.h"
#include "framework/modules/preparation_game/signals/preparation_status_signal.h"

namespace TessarinFramework::Modules::PreparationGame {

void PreparationView::Constructor(Engine::Di::SignalBus& signalBus) {
  signalBus_ = &signalBus;
  signalBus.Subscribe(*this, &PreparationView::UpdateStatus);
}

std::string PreparationView::FormatPercent(double percent, int decimalsCount) {
  return FormatNumber(percent, decimalsCount) + "%";
}

void PreparationView::OnCreated() { Show(0.0f, std::string(), FormatPercent(0, decimalsCount)); }

// The completed and error flags are not read, so a failure shows only through its message text.
void PreparationView::UpdateStatus(const PreparationStatusSignal& signal) {
  // The bar takes a fraction and the text the raw figure: 25 sets the slider to 0.25 and, with no
  // decimals, the text to "25%".
  Show(signal.PercentProgress() / 100.0f, signal.StatusMessage(),
       FormatPercent(signal.PercentProgress(), decimalsCount));
}

void PreparationView::Show(float sliderValue, const std::string& message, const std::string& percent) {
  if (Engine::Ui::Slider* slider = progressSlider.Get()) slider->SetValue(sliderValue);
  if (Engine::Ui::Text* text = messageStatusText.Get()) text->text = message;
  if (Engine::Ui::Text* text = percentProgressText.Get()) text->text = percent;
}

}  // namespace TessarinFramework::Modules::PreparationGame
