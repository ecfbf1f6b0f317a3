/*
 * Opens and closes a panel of four stored on/off switches and redraws them from storage. The tap
 * base calls ControlAt to learn what a press or release hit, then Tapped or TappedBeside, which
 * open, close or toggle. The panel object's active flag is the only open/closed state and the
 * stored settings are the only switch state, so toggling and drawing both read from there. Opening
 * holds a pause on the game's time, which closing or destruction releases.
 */
#include "game/ui/settings_panel.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/storage/stored_settings.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/audio/player_options.h"
#include "game/ghosts/ghost_keeper.h"
#include "game/scenes/screen_widgets.h"

namespace TessarinFramework::Game::UI {

namespace {

constexpr glm::vec4 kOff{0.42f, 0.45f, 0.52f, 1.f};

}  // namespace

void SettingsPanel::OnCreated() {
  TapOverlay::OnCreated();
  if (panel) panel->SetActive(false);
}

void SettingsPanel::OnDestroyed() {
  TapOverlay::OnDestroyed();
  // Destroying the object while the panel is open would otherwise leave the pause held under this
  // reason.
  GetWorld().GetTime().ReleasePause(kPauseReason);
}

// Reads the panel's own flag, so it stays true when only a parent is inactive; HitsControl then
// still finds nothing.
bool SettingsPanel::IsOpen() const { return panel && panel->IsActiveSelf(); }

void SettingsPanel::Open() {
  // Without a panel IsOpen stays false and no tap could reach Close, so the pause must not be
  // taken.
  if (!panel) return;
  panel->SetActive(true);
  GetWorld().GetTime().HoldPause(kPauseReason);
  Refresh();
}

void SettingsPanel::Close() {
  if (panel) panel->SetActive(false);
  GetWorld().GetTime().ReleasePause(kPauseReason);
}

void SettingsPanel::ToggleSound() {
  Engine::StoredSettings& settings = GetWorld().Storage();
  Audio::SetSoundOn(settings, !Audio::IsSoundOn(settings));
  Refresh();
}

void SettingsPanel::ToggleHaptics() {
  Engine::StoredSettings& settings = GetWorld().Storage();
  Audio::SetHapticsOn(settings, !Audio::IsHapticsOn(settings));
  Refresh();
}

void SettingsPanel::ToggleMusic() {
  Engine::StoredSettings& settings = GetWorld().Storage();
  Audio::SetMusicOn(settings, !Audio::IsMusicOn(settings));
  Refresh();
}

void SettingsPanel::ToggleGhosts() {
  Engine::StoredSettings& settings = GetWorld().Storage();
  Ghosts::SetGhostsOn(settings, !Ghosts::IsGhostsOn(settings));
  Refresh();
}

Engine::GameObject* SettingsPanel::ControlAt(glm::vec2 screenPoint) const {
  if (IsOpen()) {
    for (Engine::GameObject* control : {soundSwitch, hapticsSwitch, musicSwitch, ghostsSwitch, closeButton})
      if (HitsControl(control, screenPoint)) return control;
    // The settings button is not tested while the panel is open, so a tap where it lies never
    // reaches Open.
    return nullptr;
  }
  return HitsControl(button, screenPoint) ? button : nullptr;
}

void SettingsPanel::OnFrame() {
  TapOverlay::OnFrame();
  // Runs after the base has handled taps, so a tap that just closed the panel skips the redraw.
  if (IsOpen()) Refresh();
}

void SettingsPanel::TappedBeside(glm::vec2 screenPoint) {
  // The gaps between switches also count as no control, so the panel's rectangle is tested: only a
  // point outside it closes.
  if (!HitsControl(panel, screenPoint)) Close();
}

void SettingsPanel::Tapped(Engine::GameObject& control) {
  if (&control == button) Open();
  if (&control == soundSwitch) ToggleSound();
  if (&control == hapticsSwitch) ToggleHaptics();
  if (&control == musicSwitch) ToggleMusic();
  if (&control == ghostsSwitch) ToggleGhosts();
  if (&control == closeButton) Close();
}

void SettingsPanel::Refresh() {
  const Engine::StoredSettings& settings = GetWorld().Storage();
  const bool sound = Audio::IsSoundOn(settings), haptics = Audio::IsHapticsOn(settings);
  if (soundState) soundState->text = sound ? "ON" : "OFF";
  if (hapticsState) hapticsState->text = haptics ? "ON" : "OFF";
  if (soundKnob) soundKnob->color = sound ? Scenes::Widgets::Colors::kGreen : kOff;
  if (hapticsKnob) hapticsKnob->color = haptics ? Scenes::Widgets::Colors::kGreen : kOff;
  const bool music = Audio::IsMusicOn(settings);
  if (musicState) musicState->text = music ? "ON" : "OFF";
  if (musicKnob) musicKnob->color = music ? Scenes::Widgets::Colors::kGreen : kOff;
  const bool ghosts = Ghosts::IsGhostsOn(settings);
  if (ghostsState) ghostsState->text = ghosts ? "ON" : "OFF";
  if (ghostsKnob) ghostsKnob->color = ghosts ? Scenes::Widgets::Colors::kGreen : kOff;
}

}  // namespace TessarinFramework::Game::UI
