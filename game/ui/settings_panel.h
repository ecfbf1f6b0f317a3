#pragma once
// SettingsPanel: the small settings button over the screens and the panel it opens, with
// four switches: sound on/off ("SoundOn"), vibration on/off ("HapticsOn"), music on/off
// ("MusicOn") and the ghost car on/off ("GhostsOn").
//
// While open the panel pauses the game (a reason to pause of the game's time, kPauseReason):
// nothing moves, the countdown neither, and the sound pauses with the time; closing it gives
// the time back exactly where it stood, unless another reason still holds it.
//
// The button and the panel take their taps before the game sees them (a TapOverlay): a press
// on the button, or anywhere while the panel is open, neither drives the car nor continues a
// screen. While open, the panel shows each switch as stored, so a "Reset All Progress" shows
// them all back on.
#include <glm/glm.hpp>

#include "game/ui/tap_overlay.h"

namespace Engine {
class GameObject;
namespace Ui {
class Image;
class RectTransform;
class Text;
}  // namespace Ui
}  // namespace Engine

namespace TessarinFramework::Game::UI {

class SettingsPanel : public TapOverlay {
 public:
  // The reason the game's time stands still while the panel is open.
  static constexpr const char* kPauseReason = "settings panel";
  // Its press claim asks before those of the screens below the overlay (the overlay's
  // sorting order).
  static constexpr int kClaimOrder = 50;

  SettingsPanel() : TapOverlay(kClaimOrder) {}

  // Children of this object (their lifetime is nested in it).
  Engine::GameObject* button = nullptr;  // opens the panel
  Engine::GameObject* panel = nullptr;   // made inactive until opened
  Engine::GameObject* soundSwitch = nullptr;
  Engine::GameObject* hapticsSwitch = nullptr;
  Engine::GameObject* musicSwitch = nullptr;
  Engine::GameObject* ghostsSwitch = nullptr;
  Engine::GameObject* closeButton = nullptr;
  Engine::Ui::Text* soundState = nullptr;  // "ON" / "OFF"
  Engine::Ui::Text* hapticsState = nullptr;
  Engine::Ui::Image* soundKnob = nullptr;  // the switch's colour shows its state
  Engine::Ui::Image* hapticsKnob = nullptr;
  Engine::Ui::Text* musicState = nullptr;
  Engine::Ui::Image* musicKnob = nullptr;
  Engine::Ui::Text* ghostsState = nullptr;
  Engine::Ui::Image* ghostsKnob = nullptr;

  bool IsOpen() const;
  void Open();
  void Close();
  // Flips a switch and stores it.
  void ToggleSound();
  void ToggleHaptics();
  void ToggleMusic();
  void ToggleGhosts();

 protected:
  void OnCreated() override;
  void OnDestroyed() override;
  void OnFrame() override;

  Engine::GameObject* ControlAt(glm::vec2 screenPoint) const override;
  bool TakesEveryPress() const override { return IsOpen(); }
  void Tapped(Engine::GameObject& control) override;
  // Beside the panel: closes it.
  void TappedBeside(glm::vec2 screenPoint) override;

 private:
  void Refresh();
};

}  // namespace TessarinFramework::Game::UI
