#pragma once
// A headless world with one portrait canvas (reference 1080 x 1920) for the UI tests,
// plus helpers to make UI objects and to tap the screen.
#include <glm/glm.hpp>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace Engine::Ui::Testing {

class UiTestWorld {
 public:
  explicit UiTestWorld(glm::vec2 screen = {1080.f, 1920.f})
      : world(MakeConfig(screen)), canvasObject(world.CreateObject("Canvas")) {
    canvas = &canvasObject.AddComponent<Canvas>();
    world.EnsureProjectLive();
  }

  // A UI object with a rectangle of fixed size, its pivot at the anchor.
  GameObject& Make(const std::string& name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                   GameObject* parent = nullptr) {
    GameObject& object = world.CreateObject(name, parent ? parent : &canvasObject);
    object.AddComponent<RectTransform>().Place(anchor, position, size);
    return object;
  }
  // One frame of 1/60 s (tweens, layouts and buttons run).
  void Frame(float seconds = 1.f / 60.f) { world.Step(seconds); }
  // A press at `down` in one frame and a release at `up` in the next.
  void Tap(glm::vec2 down, glm::vec2 up) {
    world.GetInput().PushPointer(true, down);
    Frame();
    world.GetInput().PushPointer(false, up);
    Frame();
  }
  void Tap(glm::vec2 at) { Tap(at, at); }

  World world;
  GameObject& canvasObject;
  Canvas* canvas = nullptr;

 private:
  static WorldConfig MakeConfig(glm::vec2 screen) {
    WorldConfig config;
    config.screenSize = screen;
    return config;
  }
};

}  // namespace Engine::Ui::Testing
