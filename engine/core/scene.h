#pragma once
// Scene: a loaded set of objects with its own render settings and container.
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class GameObject;
class World;
namespace Di {
class Container;
}

// Per-scene render settings; those of the active scene apply.
struct SceneRenderSettings {
  bool fog = false;
  float fogStartDistance = 0.f;
  float fogEndDistance = 300.f;
  glm::vec4 fogColor{0.75f, 0.85f, 0.95f, 1.f};
  glm::vec4 ambientColor{0.55f, 0.55f, 0.6f, 1.f};
  glm::vec4 clearColor{0.53f, 0.78f, 0.96f, 1.f};
  // The look of an outdoor scene; off by default, so a scene that sets none of these draws
  // flat: cleared to clearColor, one ambient colour, no shadows.
  // Sky: a gradient from clearColor at the horizon to this colour straight up.
  std::optional<glm::vec4> skyZenithColor;
  // Hemisphere light: faces turned down get this ambient colour, faces turned up ambientColor.
  std::optional<glm::vec4> groundAmbientColor;
  // The sun casts shadows over this distance in front of the camera (0 = no shadows).
  float shadowDistance = 0.f;
  // How much of the sun a shadow takes away (0 none .. 1 all).
  float shadowStrength = 0.75f;
};

class Scene {
 public:
  Scene(World& world, std::string name, std::string path, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The file name without folders and extension.
  const std::string& Name() const { return name_; }
  const std::string& Path() const { return path_; }
  // Index in the build list, or -1.
  int BuildIndex() const { return buildIndex_; }
  // True once the scene's objects have had their moments (and until it unloads).
  bool IsLive() const { return live_; }
  bool IsUnloading() const { return unloading_; }
  World& GetWorld() const { return *world_; }

  // Every object in creation order (descendants included), destroyed ones excluded.
  std::vector<GameObject*> Objects() const;
  std::vector<GameObject*> RootObjects() const;
  // Creates an object in this scene; it is live at once if the scene is.
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);

  SceneRenderSettings& RenderSettings() { return renderSettings_; }
  const SceneRenderSettings& RenderSettings() const { return renderSettings_; }

  // The scene's container, if it has one (built when the scene has loaded).
  Di::Container* GetContainer() const { return container_.get(); }
  void SetContainer(std::unique_ptr<Di::Container> container);

 private:
  friend class World;
  friend class SceneManager;
  friend class GameObject;
  friend class Transform;

  World* world_;
  std::string name_;
  std::string path_;
  int buildIndex_;
  bool live_ = false;
  bool unloading_ = false;
  SceneRenderSettings renderSettings_;
  std::vector<std::shared_ptr<GameObject>> objects_;
  std::unique_ptr<Di::Container> container_;
};

}  // namespace Engine
