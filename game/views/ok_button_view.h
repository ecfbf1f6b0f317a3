#pragma once
// OkButtonView: the common part of the first-car and first-track screens: an OK button
// whose clicks are passed on through OnOkButtonClick. Its own click listener is on the
// button only while the view is enabled, so a click while it is disabled does nothing.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/callback_list.h"

namespace Engine::Ui {
class Button;
}

namespace TessarinFramework::Game::Views {

class OkButtonView : public Engine::Component {
 public:
  Engine::CallbackList<> OnOkButtonClick;     // raised when the OK button is clicked
  Engine::Weak<Engine::Ui::Button> okButton;  // the OK button

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void OkButtonClicked();

  Engine::CallbackId listener_ = 0;
  Engine::Weak<Engine::Ui::Button> listenedButton_;  // the button the listener was added to
};

// The first-car screen's view.
class FirstCarView : public OkButtonView {};

// The first-track screen's view.
class FirstTrackView : public OkButtonView {};

}  // namespace TessarinFramework::Game::Views
