/*
 * Listens to the OK button while enabled and passes its clicks on.
 */
#include "game/views/ok_button_view.h"

#include "engine/ui/button.h"

namespace TessarinFramework::Game::Views {

void OkButtonView::OnEnabled() {
  Engine::Ui::Button* button = okButton.Get();
  // A nonzero listener_ means already listening; a second one would raise each click twice.
  if (!button || listener_) return;
  listener_ = button->onClick.Add([this] { OkButtonClicked(); });
  listenedButton_ = button;
}

void OkButtonView::OnDisabled() {
  // Removed from the remembered button, since okButton may have been reassigned meanwhile.
  if (Engine::Ui::Button* button = listenedButton_.Get()) button->onClick.Remove(listener_);
  listener_ = 0;
  listenedButton_.Reset();
}

void OkButtonView::OkButtonClicked() {
  if (!OnOkButtonClick.Empty()) OnOkButtonClick.Invoke();
}

}  // namespace TessarinFramework::Game::Views
