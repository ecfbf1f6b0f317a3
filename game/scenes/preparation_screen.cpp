/*
 * Builds the loading screen from plain engine components: a full background, a slider bar with its
 * fill, and two lines of text. The objects are made first and their components then wired into a
 * PreparationView on the canvas root, which is the one place that knows them together. Texts start
 * without content here.
 */
#include "game/scenes/preparation_screen.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "framework/modules/preparation_game/preparation_view.h"

namespace TessarinFramework::Game::Scenes {

namespace {
using namespace Engine::Ui;

// The position is measured from the middle of the parent, with positive y upwards: the message
// goes above the bar and the percentage below it.
Text& AddText(Engine::Scene& scene, Engine::GameObject& parent, const char* name, glm::vec2 position, int fontSize) {
  Engine::GameObject& object = scene.CreateObject(name, &parent);
  object.AddComponent<RectTransform>().Place({0.5f, 0.5f}, position, {900.f, 160.f});
  auto& text = object.AddComponent<Text>();
  text.fontSize = fontSize;
  text.alignment = TextAnchor::MiddleCenter;
  text.color = glm::vec4(1.f);
  return text;
}
}  // namespace

void BuildPreparationScreen(Engine::Scene& scene, int decimalsCount) {
  Engine::GameObject& root = scene.CreateObject("PreparationCanvas");
  auto& canvas = root.AddComponent<Canvas>();
  canvas.sortingOrder = 100;  // above every other screen while start-up runs

  // First child of the root, ahead of the bar and the texts that belong in front of it.
  Engine::GameObject& background = scene.CreateObject("Background", &root);
  auto& backgroundRect = background.AddComponent<RectTransform>();
  backgroundRect.StretchToParent();
  backgroundRect.reachScreenEdges = true;  // to the window's edges, under a phone's cut-outs too
  background.AddComponent<Image>().color = glm::vec4(0.09f, 0.11f, 0.16f, 1.f);

  Engine::GameObject& bar = scene.CreateObject("ProgressSlider", &root);
  bar.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {0.f, -120.f}, {800.f, 40.f});
  bar.AddComponent<Image>().color = glm::vec4(0.25f, 0.28f, 0.35f, 1.f);
  Engine::GameObject& fill = scene.CreateObject("Fill", &bar);
  auto& fillRect = fill.AddComponent<RectTransform>();
  // The fill starts as wide as the bar; the slider is given this rect to show its value with.
  fillRect.StretchToParent();
  fill.AddComponent<Image>().color = glm::vec4(0.35f, 0.8f, 0.45f, 1.f);
  auto& slider = bar.AddComponent<Slider>();
  slider.SetFillRect(&fillRect);

  Text& message = AddText(scene, root, "MessageStatusText", {0.f, 40.f}, 40);
  Text& percent = AddText(scene, root, "PercentProgressText", {0.f, -220.f}, 48);

  // Added last, when the widgets it points to exist. They live under the same root as the view.
  auto& view = root.AddComponent<Modules::PreparationGame::PreparationView>();
  view.progressSlider = &slider;
  view.messageStatusText = &message;
  view.percentProgressText = &percent;
  view.decimalsCount = decimalsCount;
}

}  // namespace TessarinFramework::Game::Scenes
