/*
 * Shows each countdown number and then "GO!" as a text that pops to its size and fades in and out.
 * Signals reach Show, which sets the text and restarts its age; OnFrame turns that age into scale
 * and opacity, and Apply puts them on the transform and both texts. An empty shown_ means idle.
 */
#include "game/views/countdown_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/signals/level_loading_signal.h"
#include "game/signals/race_countdown_signal.h"
#include "game/signals/race_start_signal.h"

namespace TessarinFramework::Game::Views {

void CountdownView::Constructor(Engine::Di::SignalBus& signalBus) { signalBus_ = &signalBus; }

void CountdownView::OnEnabled() {
  if (!signalBus_) return;
  // This handler's parameter names its signal; the two below take none, so their signal type is
  // given explicitly.
  signalBus_->Subscribe(*this, &CountdownView::RaceCountdownSignalHandler);
  signalBus_->Subscribe<Signals::RaceStartSignal>(*this, &CountdownView::RaceStartSignalHandler);
  signalBus_->Subscribe<Signals::LevelLoadingSignal>(*this, &CountdownView::LevelLoadingSignalHandler);
}

void CountdownView::OnDisabled() {
  if (signalBus_) signalBus_->UnsubscribeAll(this);
}

void CountdownView::OnBeforeFirstUpdate() { Apply(1.f, 0.f); }

void CountdownView::RaceCountdownSignalHandler(const Signals::RaceCountdownSignal& signal) {
  const int value = static_cast<int>(std::lround(signal.Countdown()));
  // A countdown of 2.6 shows "3"; 0.4 rounds to 0 and leaves the previous text to finish fading.
  if (value > 0) Show(std::to_string(value));
}

void CountdownView::RaceStartSignalHandler() { Show("GO!"); }

void CountdownView::LevelLoadingSignalHandler() {
  shown_.clear();
  Apply(1.f, 0.f);
}

void CountdownView::Show(const std::string& text) {
  shown_ = text;
  age_ = 0.f;
  if (auto* l = label.Get()) l->text = text;
  if (auto* s = shadow.Get()) s->text = text;
  // Starts fully transparent, so the new text is not seen at its pop scale before OnFrame fades it
  // in.
  Apply(kPopScale, 0.f);
}

void CountdownView::OnFrame() {
  if (shown_.empty()) return;
  age_ += GetWorld().GetTime().DeltaTime();
  if (age_ >= kShownSeconds) {
    shown_.clear();
    Apply(1.f, 0.f);
    return;
  }
  // Ease out: fast at first, settling on its size.
  const float pop = std::min(1.f, age_ / kPopSeconds);
  // Halfway through the pop, 1 - 0.5 x 0.5 x 0.5 = 0.875 of the size change is already done.
  const float eased = 1.f - (1.f - pop) * (1.f - pop) * (1.f - pop);
  const float scale = kPopScale + (1.f - kPopScale) * eased;
  const float fadeIn = std::min(1.f, age_ / kFadeInSeconds);
  const float fadeOut = std::clamp((kShownSeconds - age_) / kFadeOutSeconds, 0.f, 1.f);
  // Multiplied so the fades may overlap; the product nears 0 at kShownSeconds, so clearing the
  // text makes no visible jump.
  Apply(scale, fadeIn * fadeOut);
}

void CountdownView::Apply(float scale, float alpha) {
  GetTransform().SetLocalScale({scale, scale, 1.f});
  if (auto* l = label.Get()) l->SetAlpha(alpha);
  if (auto* s = shadow.Get()) s->SetAlpha(alpha * 0.55f);
}

}  // namespace TessarinFramework::Game::Views
