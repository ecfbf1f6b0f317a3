#pragma once
// A level scene as authored in content/levels/<Name>.json.
//
// For now it holds only the scene's render settings; the track, the cars and the turns
// join it with the level builder of the race.
#include <filesystem>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Engine {
class Scene;
}

namespace TessarinFramework::Game::Scenes {

struct LevelSceneFile {
  bool fog = true;                // = true; distance fog over the track
  float fogEndDistance = 300.0f;  // = 300; distance at which the fog is full

  // Reads the file; faults are a ContentError naming the file and the key.
  static LevelSceneFile LoadFromFile(const std::filesystem::path& file);
  // Reads parsed JSON; `file` names the source in error messages.
  static LevelSceneFile FromJson(const nlohmann::json& json, std::string_view file);

  // Fills a freshly made scene from the data.
  void Build(Engine::Scene& scene) const;

  // Hands each field to v(name, field), in declaration order.
  template <class V> void VisitFields(V&& v) { VisitFieldsOf(*this, v); }
  template <class V> void VisitFields(V&& v) const { VisitFieldsOf(*this, v); }

 private:
  template <class Self, class V> static void VisitFieldsOf(Self& self, V& v) {
    v("fog", self.fog);
    v("fogEndDistance", self.fogEndDistance);
  }
};

}  // namespace TessarinFramework::Game::Scenes
