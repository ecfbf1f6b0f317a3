#pragma once
// TapOverlay: the base of the overlays drawn over the screens (the settings panel, the garage,
// the daily race's screens). Each takes its presses before the game and the screens below see
// them, through a press claim it holds with Input under its own order, and acts on taps.
//
//   - Its claim takes a press that starts on one of its controls (ControlAt), and every press
//     while TakesEveryPress() (an open panel, a screen of its own), but none while the
//     component is disabled or its object inactive.
//   - It acts only on presses its own claim took (Input::PressClaimer): a press that an
//     overlay asked before it took is that overlay's, even where it lands on one of these
//     controls.
//   - A tap is a press and a release on the same control: Tapped(control), then the feedback
//     every button gives (TapFeedback), after the tap as a button's click is. A press and a
//     release on no control while it takes every press is a tap beside (TappedBeside).
//
// The claim is added when the component is created and removed when it is destroyed. A derived
// class that overrides OnCreated, OnDestroyed or OnFrame calls this class's version from it.
#include <glm/glm.hpp>
#include <optional>

#include "engine/core/component.h"

namespace Engine {
class GameObject;
}

namespace TessarinFramework::Game::UI {

// Whether a control takes a press at a screen point: active, and its rectangle holds the point.
bool HitsControl(const Engine::GameObject* control, glm::vec2 screenPoint);

class TapOverlay : public Engine::Component {
 public:
  // The order its claim is asked in: a higher one first (an overlay drawn above asks first).
  int ClaimOrder() const { return claimOrder_; }
  // The middle of a control on the screen while it takes taps (a bot or a test taps there).
  std::optional<glm::vec2> TapPointOf(const Engine::GameObject* control) const;

 protected:
  explicit TapOverlay(int claimOrder) : claimOrder_(claimOrder) {}

  void OnCreated() override;
  void OnDestroyed() override;
  // Follows the press its claim took and sends its taps.
  void OnFrame() override;

  // The control under a screen point, of those that take taps now (nullptr: none).
  virtual Engine::GameObject* ControlAt(glm::vec2 screenPoint) const = 0;
  // Whether it takes every press now, wherever it starts.
  virtual bool TakesEveryPress() const = 0;
  // A tap on one of its controls.
  virtual void Tapped(Engine::GameObject& control) = 0;
  // A tap on none of its controls while it takes every press. = nothing
  virtual void TappedBeside(glm::vec2 /*screenPoint*/) {}

 private:
  bool Claims(glm::vec2 screenPoint) const;

  const int claimOrder_;
  Engine::GameObject* pressed_ = nullptr;  // the control the current press began on
};

}  // namespace TessarinFramework::Game::UI
