/*
 * Builds the countdown and the settings panel as objects on one canvas in the persistent scene.
 * The building code decides layout, texts and colours, then hands pointers to the finished objects
 * to two components, CountdownView and SettingsPanel, which it leaves to do the rest. Those
 * pointers are the whole link between layout and behaviour, so a widget that is made but not
 * assigned stays unknown to its component.
 */
#include "game/scenes/overlay_screen.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/scenes/screen_widgets.h"
#include "game/ui/settings_panel.h"
#include "game/views/countdown_view.h"

namespace TessarinFramework::Game::Scenes {

namespace {

using namespace Widgets;
using Engine::GameObject;
using Engine::Scene;

// Both texts start empty and share size and font, so they overlap exactly but for the shadow's
// offset of 8 right and 10 down. Text put in one has to go in the other too.
void BuildCountdown(Scene& scene, GameObject& canvas) {
  GameObject& root = MakeRect(scene, canvas, "Countdown", {0.5f, 0.56f}, {0.f, 0.f}, {900.f, 420.f});
  auto& view = root.AddComponent<Views::CountdownView>();
  view.shadow =
      &MakeText(scene, root, "CountdownShadow", {0.5f, 0.5f}, {8.f, -10.f}, {900.f, 420.f}, "", 300, Colors::kNight);
  view.label =
      &MakeText(scene, root, "CountdownText", {0.5f, 0.5f}, {0.f, 0.f}, {900.f, 420.f}, "", 300, Colors::kGold);
}

// One switch row: its caption on the left, a pill showing ON or OFF on the right.
GameObject& MakeSwitchRow(Scene& scene, GameObject& panel, const char* name, const char* caption, float y,
                          Engine::Ui::Image*& knob, Engine::Ui::Text*& state) {
  MakeText(scene, panel, std::string(name) + "Caption", {0.f, 1.f}, {60.f, y}, {380.f, 110.f}, caption, 56,
           Colors::kSoftWhite, true, Engine::Ui::TextAnchor::MiddleLeft);
  // The pill is at once the knob and the switch object returned below. It is written through the
  // reference, so the caller's field is filled before the function returns.
  knob = &MakeImage(scene, panel, name, {1.f, 1.f}, {-60.f, y}, {240.f, 110.f}, "Pill", Colors::kGreen);
  // A child of the pill, so the word keeps its place on it if the pill moves.
  state = &MakeText(scene, knob->GetGameObject(), std::string(name) + "State", {0.5f, 0.5f}, {0.f, 2.f}, {240.f, 110.f},
                    "ON", 52, Colors::kWhite);
  return knob->GetGameObject();
}

}  // namespace

void BuildGameOverlay(Engine::World& world) {
  Scene& scene = world.Scenes().PersistentScene();
  GameObject& canvas = scene.CreateObject(kGameOverlayCanvas);
  MakeCanvas(canvas, kGameOverlaySortingOrder);
  BuildCountdown(scene, canvas);

  // On the canvas and not on the panel, so the component sits outside the subtree it is given as
  // its panel.
  auto& settings = canvas.AddComponent<UI::SettingsPanel>();
  // Below the lap row (top right, 150 high at 60 from the top), clear of the warning banner.
  auto& button = MakeImage(scene, canvas, "SettingsButton", {1.f, 1.f}, {-36.f, -240.f}, {120.f, 120.f}, "RoundedRect",
                           Colors::kPanel);
  MakeText(scene, button.GetGameObject(), "SettingsIcon", {0.5f, 0.5f}, {0.f, 0.f}, {120.f, 120.f}, "\u2699", 84,
           Colors::kWhite, false);
  settings.button = &button.GetGameObject();

  // The box's top lies at its offset plus half its height, -190 + 540 = 350 above the middle. One
  // more row of 150 would need a height of 1230 and an offset of -265 to keep it there.
  GameObject& panel = MakeStretched(scene, canvas, "SettingsPanel");
  MakeBackdrop(scene, panel, {0.f, 0.f, 0.f, 0.55f});
  // Its top stays where it was as rows are added below.
  auto& box = MakeImage(scene, panel, "SettingsBox", {0.5f, 0.5f}, {0.f, -190.f}, {800.f, 1080.f}, "RoundedRect",
                        {Colors::kNight.x, Colors::kNight.y, Colors::kNight.z, 0.96f});
  GameObject& boxObject = box.GetGameObject();
  MakeText(scene, boxObject, "SettingsTitle", {0.5f, 1.f}, {0.f, -40.f}, {700.f, 110.f}, "SETTINGS", 72, Colors::kGold);
  // The open panel holds the game still, and says so.
  MakeText(scene, boxObject, "SettingsPaused", {0.5f, 1.f}, {0.f, -150.f}, {700.f, 70.f}, "PAUSED", 50,
           Colors::kOrange);
  // Rows step down by 150 and are 110 high, which leaves a gap of 40 between them.
  settings.soundSwitch =
      &MakeSwitchRow(scene, boxObject, "SoundSwitch", "SOUND", -250.f, settings.soundKnob, settings.soundState);
  settings.hapticsSwitch = &MakeSwitchRow(scene, boxObject, "HapticsSwitch", "VIBRATION", -400.f, settings.hapticsKnob,
                                          settings.hapticsState);
  settings.musicSwitch =
      &MakeSwitchRow(scene, boxObject, "MusicSwitch", "MUSIC", -550.f, settings.musicKnob, settings.musicState);
  settings.ghostsSwitch =
      &MakeSwitchRow(scene, boxObject, "GhostsSwitch", "GHOSTS", -700.f, settings.ghostsKnob, settings.ghostsState);
  auto& close =
      MakeImage(scene, boxObject, "SettingsClose", {0.5f, 0.f}, {0.f, 50.f}, {360.f, 120.f}, "Pill", Colors::kOrange);
  MakeText(scene, close.GetGameObject(), "SettingsCloseText", {0.5f, 0.5f}, {0.f, 2.f}, {360.f, 120.f}, "CLOSE", 56,
           Colors::kWhite);
  settings.closeButton = &close.GetGameObject();
  settings.panel = &panel;
}

}  // namespace TessarinFramework::Game::Scenes
