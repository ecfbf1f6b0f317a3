#pragma once
// HUDSettings: the settings of the HUD's remote control.

#include "game/content/settings_record.h"

namespace TessarinFramework::Game::Settings::UI {

// Settings of the HUD's animated remote control.
struct HUDSettings {
  // How the remote-control model follows the finger and reacts to a press.
  struct RemoteControlSettings {
    bool isFixedMovementVertical = true;  // = true; keep the body at its starting height
    // Main
    float mainInclineAngle = 15.0f;  // = 15; degrees of yaw per unit of horizontal offset
    float mainPressSpeed = 1.0f;     // = 1; rate per second of the sinking and rolling timers
    float mainPressDeep = 1.0f;      // = 1; how far (local units) the body sinks when pressed
    float mainPressAngle = 5.0f;     // = 5; degrees the body rolls when pressed
    // Trigger
    float triggerPressAngle = 30.0f;  // = 30; degrees the trigger turns when pulled
    float triggerPressSpeed = 1.0f;   // = 1; rate per second of the trigger timer

    // Keep the body at its starting height.
    bool IsFixedMovementVertical() const { return isFixedMovementVertical; }
    // Degrees of yaw per unit of horizontal offset.
    float MainInclineAngle() const { return mainInclineAngle; }
    // Rate per second of the body's sinking and rolling timers.
    float MainPressSpeed() const { return mainPressSpeed; }
    // How far the body sinks when fully pressed, local units.
    float MainPressDeep() const { return mainPressDeep; }
    // Degrees the body rolls when fully pressed.
    float MainPressAngle() const { return mainPressAngle; }
    // Degrees the trigger turns when fully pulled.
    float TriggerPressAngle() const { return triggerPressAngle; }
    // Rate per second of the trigger timer.
    float TriggerPressSpeed() const { return triggerPressSpeed; }

    bool operator==(const RemoteControlSettings&) const = default;

    // Hands each field of `self` (this record, const or not) to v(name, field[, range]), in order.
    template <class Self, class V>
    static void VisitFields(Self& self, V&& v) {
      v("isFixedMovementVertical", self.isFixedMovementVertical);
      v("mainInclineAngle", self.mainInclineAngle, Range{-90, 90});
      v("mainPressSpeed", self.mainPressSpeed, Range{0, 100});
      v("mainPressDeep", self.mainPressDeep, Range{0, 10});
      v("mainPressAngle", self.mainPressAngle, Range{-90, 90});
      v("triggerPressAngle", self.triggerPressAngle, Range{-180, 180});
      v("triggerPressSpeed", self.triggerPressSpeed, Range{0, 100});
    }
  };

  RemoteControlSettings remoteControl;  // settings of the remote control

  // Settings of the remote control.
  const RemoteControlSettings& RemoteControl() const { return remoteControl; }

  bool operator==(const HUDSettings&) const = default;

  // Hands each field of `self` (this record, const or not) to v(name, field[, range]), in order.
  template <class Self, class V>
  static void VisitFields(Self& self, V&& v) {
    v("remoteControl", self.remoteControl);
  }
};

}  // namespace TessarinFramework::Game::Settings::UI
