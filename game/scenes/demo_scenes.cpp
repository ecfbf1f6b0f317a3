/*
 * Builds two small demonstration screens in code, one that fires haptic pulses and one that adds
 * up a pretend coin balance. Each builder first makes the canvas with its background and title,
 * then hangs labels and one button on it. The builders return once the objects exist; from then on
 * the button's click handler does the work and rewrites the text of one label. Handlers hold that
 * label through a weak handle, so it must be made before the button that updates it.
 */
#include "game/scenes/demo_scenes.h"

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/haptics/haptics.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace TessarinFramework::Game::Scenes {

namespace {

const glm::vec2 kCentre{0.5f, 0.5f};
const glm::vec4 kBackground{0.10f, 0.12f, 0.18f, 1.f};
const glm::vec4 kButtonColor{0.95f, 0.55f, 0.15f, 1.f};
const glm::vec4 kLight{0.96f, 0.96f, 0.98f, 1.f};

// A full-screen canvas with a background; its children are placed from the centre.
Engine::GameObject& MakeScreen(Engine::Scene& scene, const std::string& title) {
  Engine::GameObject& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<Engine::Ui::Canvas>();
  Engine::GameObject& background = scene.CreateObject("Background", &canvas);
  auto& backgroundRect = background.AddComponent<Engine::Ui::RectTransform>();
  backgroundRect.StretchToParent();
  backgroundRect.reachScreenEdges = true;
  background.AddComponent<Engine::Ui::Image>().color = kBackground;
  Engine::GameObject& heading = scene.CreateObject("Title", &canvas);
  heading.AddComponent<Engine::Ui::RectTransform>().Place(kCentre, {0.f, 600.f}, {1000.f, 120.f});
  auto& text = heading.AddComponent<Engine::Ui::Text>();
  text.text = title;
  text.fontSize = 72;
  text.bold = true;
  text.alignment = Engine::Ui::TextAnchor::MiddleCenter;
  text.color = kLight;
  return canvas;
}

// Returns the Text so that a caller can change it later; the fixed hints ignore the result. The
// name is the object's name in the scene, not the words shown.
Engine::Ui::Text& MakeLabel(Engine::GameObject& canvas, const char* name, glm::vec2 at, const std::string& value) {
  Engine::GameObject& object = canvas.GetScene().CreateObject(name, &canvas);
  object.AddComponent<Engine::Ui::RectTransform>().Place(kCentre, at, {900.f, 100.f});
  auto& text = object.AddComponent<Engine::Ui::Text>();
  text.text = value;
  text.fontSize = 48;
  text.alignment = Engine::Ui::TextAnchor::MiddleCenter;
  text.color = kLight;
  return text;
}

// The click handler is left to the caller, who adds it to onClick of the returned Button.
Engine::Ui::Button& MakeDemoButton(Engine::GameObject& canvas, const char* name, glm::vec2 at,
                                   const std::string& caption) {
  Engine::GameObject& object = canvas.GetScene().CreateObject(name, &canvas);
  object.AddComponent<Engine::Ui::RectTransform>().Place(kCentre, at, {600.f, 160.f});
  object.AddComponent<Engine::Ui::Image>().color = kButtonColor;
  auto& button = object.AddComponent<Engine::Ui::Button>();
  // A child of the button's object rather than of the canvas, so stretching to the parent gives
  // the caption the button's 600 by 160 area.
  Engine::GameObject& label = canvas.GetScene().CreateObject("Text", &object);
  label.AddComponent<Engine::Ui::RectTransform>().StretchToParent();
  auto& text = label.AddComponent<Engine::Ui::Text>();
  text.text = caption;
  text.fontSize = 56;
  text.bold = true;
  text.alignment = Engine::Ui::TextAnchor::MiddleCenter;
  text.color = glm::vec4(0.1f, 0.1f, 0.1f, 1.f);
  return button;
}

}  // namespace

void BuildDemoVibrationsScene(Engine::Scene& scene) {
  Engine::GameObject& canvas = MakeScreen(scene, "Demo: Vibrations");
  MakeLabel(canvas, "Hint", {0.f, 300.f}, "Tap to feel the default pulse");
  Engine::Weak<Engine::Ui::Text> count = &MakeLabel(canvas, kPulseCountObject, {0.f, -300.f}, "Pulses: 0");
  Engine::World& world = scene.GetWorld();
  // The handler outlives this function. Capturing world by reference is still sound, since it
  // refers to the World itself and not to the local name; count is copied.
  MakeDemoButton(canvas, kPulseButtonObject, {0.f, 0.f}, "Pulse").onClick.Add([&world, count] {
    Engine::Haptics& haptics = world.System<Engine::Haptics>();
    haptics.DefaultPulse();
    // Read after the pulse, from Haptics rather than a counter of this scene. If the label is
    // gone, the pulse has still been given and only the text is skipped.
    if (Engine::Ui::Text* text = count.Get()) text->text = "Pulses: " + std::to_string(haptics.PulseCount());
  });
}

void BuildDemoMetaScene(Engine::Scene& scene) {
  Engine::GameObject& canvas = MakeScreen(scene, "Demo: Meta");
  MakeLabel(canvas, "Hint", {0.f, 300.f}, "A stand-in for the shop; nothing is kept");
  Engine::Weak<Engine::Ui::Text> coins = &MakeLabel(canvas, kCoinsObject, {0.f, 120.f}, "Coins: 0");
  // On the heap because the handler needs it after the builder returns, and copies of the handler
  // must share one balance. Each build starts again from 0.
  auto balance = std::make_shared<int>(0);
  MakeDemoButton(canvas, kCoinsButtonObject, {0.f, -150.f}, "+100 coins").onClick.Add([coins, balance] {
    *balance += 100;
    // Three taps show 100, 200 and 300; the balance grows even when the label no longer exists.
    if (Engine::Ui::Text* text = coins.Get()) text->text = "Coins: " + std::to_string(*balance);
  });
}

}  // namespace TessarinFramework::Game::Scenes
