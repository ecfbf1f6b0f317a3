#pragma once
// BaseView: the framework's reusable base of a screen. A screen is an optional background
// image, drawn behind it with an alpha of its own, and a content panel (the object that
// holds the screen's widgets). Show and Hide switch both at once or with a short
// animation: the background fades its alpha, the content pops in by scaling from nothing
// to full size and pops out with a small overshoot before shrinking away.
//
// Timing: the waits of the content routines are in real time, and so are the tweens
// started here, so a screen animates the same while the game is paused (time scale 0).
// The tweens use the tween facility's default easing.
//
// Each Show or Hide starts two new routines on this component; earlier ones are not
// stopped, only the tweens of the background and of the content transform are killed
// (without completing) before new ones start. A show started while an animated hide is
// still waiting does not cancel that hide's final deactivation of the content.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/routine/routine.h"

namespace Engine {
class GameObject;
namespace Ui {
class Image;
}
}  // namespace Engine

namespace TessarinFramework::Core {

class BaseView : public Engine::Component {
 public:
  // Scale the content overshoots to before an animated hide shrinks it, and the time it takes.
  static constexpr float kHideOvershootScale = 1.2f;
  static constexpr float kHideOvershootTime = 0.1f;
  // Name of the direct child that ValidateEditedValues takes as the content.
  static constexpr const char* kContentChildName = "Content";

  Engine::Weak<Engine::Ui::Image> background;  // = none; optional, its colour alpha is faded
  Engine::Weak<Engine::GameObject> content;    // = none; the panel activated, deactivated and scaled
  // Show
  bool animateShow = true;  // = true; whether Show may animate
  float showTime = 0.3f;    // = 0.3 s; duration of the show animations
  // Hide
  bool animateHide = true;  // = true; whether Hide may animate
  float hideTime = 0.3f;    // = 0.3 s; duration of the final shrink of a hide

  ~BaseView() override = 0;

  // The background's resting alpha, taken when the component is created (1 until then).
  float DefaultAlpha() const { return defaultAlpha; }

  // Show(true).
  virtual void Show();
  // Shows background and content, animated when both animate and animateShow are set.
  virtual void Show(bool animate);
  // Hide(true).
  virtual void Hide();
  // Hides background and content, animated when both animate and animateHide are set.
  virtual void Hide(bool animate);

  // The editor's check after values were edited: a direct child named "Content" becomes
  // the content; without one the content keeps its value.
  virtual void ValidateEditedValues();

 protected:
  BaseView() = default;

  // Takes the background's alpha as its resting alpha.
  void OnCreated() override;

  // Fades the background in from 0 to its resting alpha (or sets that alpha at once).
  virtual Engine::Routine ShowingBackground(bool animate);
  // Activates the content and grows it from scale 0 to 1 (or sets scale 1 at once).
  virtual Engine::Routine ShowingContent(bool animate);
  // Fades the background out from its resting alpha to 0 (or sets 0 at once).
  virtual Engine::Routine HidingBackground(bool animate);
  // Overshoots the content, shrinks it to 0 and deactivates it (or deactivates it at once).
  virtual Engine::Routine HidingContent(bool animate);

  float defaultAlpha = 1.f;  // not edited, not stored
};

}  // namespace TessarinFramework::Core
