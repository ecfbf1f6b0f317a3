/*
 * Puts together screen pieces from engine components: a call creates a scene object under the
 * given parent, sets its rectangle, adds the image, text or button and returns a reference, so the
 * caller can adjust the piece or hand it to a view. Fixed-size pieces go through MakeRect, while
 * bands, top texts and backdrops stretch with their parent instead. Buttons and tap hints are
 * small trees built from the simpler makers. Every image made here has raycastTarget switched off,
 * so a picture takes no taps unless the caller turns that back on.
 */
#include "game/scenes/screen_widgets.h"

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace TessarinFramework::Game::Scenes::Widgets {

using namespace Engine::Ui;

Canvas& MakeCanvas(Engine::GameObject& object, int sortingOrder) {
  auto& canvas = object.AddComponent<Canvas>();
  canvas.sortingOrder = sortingOrder;
  canvas.referenceResolution = {1080.f, 1920.f};
  return canvas;
}

Engine::GameObject& MakeRect(Engine::Scene& scene, Engine::GameObject& parent, const std::string& name,
                             glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  Engine::GameObject& object = scene.CreateObject(name, &parent);
  object.AddComponent<RectTransform>().Place(anchor, position, size);
  return object;
}

Engine::GameObject& MakeStretched(Engine::Scene& scene, Engine::GameObject& parent, const std::string& name) {
  Engine::GameObject& object = scene.CreateObject(name, &parent);
  object.AddComponent<RectTransform>().StretchToParent();
  return object;
}

Image& MakeImage(Engine::Scene& scene, Engine::GameObject& parent, const std::string& name, glm::vec2 anchor,
                 glm::vec2 position, glm::vec2 size, const std::string& sprite, glm::vec4 color) {
  auto& image = MakeRect(scene, parent, name, anchor, position, size).AddComponent<Image>();
  image.sprite = sprite;
  image.color = color;
  image.raycastTarget = false;
  return image;
}

Text& MakeText(Engine::Scene& scene, Engine::GameObject& parent, const std::string& name, glm::vec2 anchor,
               glm::vec2 position, glm::vec2 size, const std::string& text, int fontSize, glm::vec4 color, bool bold,
               TextAnchor alignment) {
  auto& label = MakeRect(scene, parent, name, anchor, position, size).AddComponent<Text>();
  label.text = text;
  label.fontSize = fontSize;
  label.color = color;
  label.bold = bold;
  label.alignment = alignment;
  return label;
}

Image& MakeBand(Engine::Scene& scene, Engine::GameObject& parent, const std::string& name, float anchorY, float height,
                glm::vec4 color) {
  Engine::GameObject& object = scene.CreateObject(name, &parent);
  auto& rect = object.AddComponent<RectTransform>();
  rect.SetAnchors({0.f, anchorY}, {1.f, anchorY});
  // The pivot has the same height as the anchor, which keeps the whole band inside its parent: at
  // anchorY 1 it hangs down from the top edge, at 0 it stands up from the bottom edge. A value
  // between them would place it across that line.
  rect.pivot = {0.5f, anchorY};
  rect.anchoredPosition = glm::vec2(0.f);
  // With the anchors spread over the parent's width, x is a difference from that width, so 0 means
  // exactly as wide.
  rect.sizeDelta = {0.f, height};
  rect.reachScreenEdges = true;
  auto& image = object.AddComponent<Image>();
  image.color = color;
  image.raycastTarget = false;
  return image;
}

Text& MakeTopText(Engine::Scene& scene, Engine::GameObject& parent, const std::string& name, float top, float height,
                  const std::string& text, int fontSize, glm::vec4 color, bool bold) {
  Engine::GameObject& object = scene.CreateObject(name, &parent);
  auto& rect = object.AddComponent<RectTransform>();
  rect.SetAnchors({0.f, 1.f}, {1.f, 1.f});
  rect.pivot = {0.5f, 1.f};
  // `top` goes in unchanged as the y offset, and y grows upwards, so a line below the parent's top
  // edge needs a negative value.
  rect.anchoredPosition = {0.f, top};
  // Takes one column off each side: a parent 1080 wide leaves 1080 - 2 * 176 = 728 for the text.
  rect.sizeDelta = {-2.f * kSettingsColumn, height};
  auto& label = object.AddComponent<Text>();
  label.text = text;
  label.fontSize = fontSize;
  label.color = color;
  label.bold = bold;
  label.alignment = TextAnchor::MiddleCenter;
  return label;
}

Image& MakeBackdrop(Engine::Scene& scene, Engine::GameObject& parent, glm::vec4 color) {
  Engine::GameObject& object = MakeStretched(scene, parent, "Background");
  // Under the camera cut-out and the home bar too: a backdrop has nothing to keep clear.
  object.GetComponent<RectTransform>()->reachScreenEdges = true;
  auto& image = object.AddComponent<Image>();
  image.color = color;
  image.raycastTarget = false;
  return image;
}

Button& MakeButton(Engine::Scene& scene, Engine::GameObject& parent, const std::string& name, glm::vec2 anchor,
                   glm::vec2 position, glm::vec2 size, const std::string& label, glm::vec4 color) {
  Engine::GameObject& object = MakeRect(scene, parent, name, anchor, position, size);
  // A darker copy of the face below it gives the button some depth; the button itself is
  // hit through its own rectangle.
  MakeImage(scene, object, "Shadow", {0.5f, 0.5f}, {0.f, -14.f}, size, "RoundedRect",
            {color.x * 0.55f, color.y * 0.55f, color.z * 0.55f, 1.f});
  // Made after the shadow so that it covers it; the shadow has the same size but sits 14 units
  // lower, so a strip of 14 stays visible underneath.
  MakeImage(scene, object, "Face", {0.5f, 0.5f}, {0.f, 0.f}, size, "RoundedRect", color);
  MakeText(scene, object, "Label", {0.5f, 0.5f}, {0.f, 4.f}, size, label, 96, Colors::kWhite);
  return object.AddComponent<Button>();
}

Engine::GameObject& MakeTapHint(Engine::Scene& scene, Engine::GameObject& parent, const std::string& name) {
  Engine::GameObject& hint = MakeRect(scene, parent, name, {0.5f, 0.f}, {0.f, 190.f}, {860.f, 130.f});
  auto& pill = hint.AddComponent<Image>();
  pill.sprite = "Pill";
  pill.color = {1.f, 1.f, 1.f, 0.16f};
  pill.raycastTarget = false;
  MakeImage(scene, hint, "Finger", {0.f, 0.5f}, {40.f, 0.f}, {86.f, 86.f}, "Circle", Colors::kGold);
  // Both circles are placed by their left edge, so the offsets differ to give them one centre: 40
  // + 86 / 2 = 83 for the finger and 26 + 114 / 2 = 83 for the ring. Change a size and its offset
  // together.
  MakeImage(scene, hint, "FingerRing", {0.f, 0.5f}, {26.f, 0.f}, {114.f, 114.f}, "Ring", Colors::kGold);
  MakeText(scene, hint, "Label", {0.5f, 0.5f}, {62.f, 2.f}, {700.f, 130.f}, "TAP TO CONTINUE", 60, Colors::kWhite);
  AddPulse(hint, 1.07f, 1.2f);
  hint.SetActive(false);
  return hint;
}

// The keys hold absolute scales, so the clip replaces a scale set on the object by other code; use
// it on objects that rest at 1. `period` must be above 0, or all three keys fall on the same time.
void AddPulse(Engine::GameObject& object, float peak, float period) {
  Engine::AnimationClip clip;
  clip.name = "Pulse";
  clip.loop = true;
  Engine::AnimationTrack track;
  track.property = Engine::AnimatedProperty::LocalScale;
  // The first and last keys are equal, so the loop restarts without a jump. The tap hint's 1.07
  // and 1.2 give scale 1 at 0 s, 1.07 at 0.6 s and 1 again at 1.2 s.
  track.keys = {{0.f, glm::vec3(1.f)}, {period * 0.5f, glm::vec3(peak, peak, 1.f)}, {period, glm::vec3(1.f)}};
  clip.tracks.push_back(std::move(track));
  object.AddComponent<Engine::Animator>().AddClip(std::move(clip));
}

}  // namespace TessarinFramework::Game::Scenes::Widgets
