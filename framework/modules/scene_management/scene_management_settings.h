#pragma once
// SceneManagementSettings: which build scenes are levels and which the scene service leaves alone.

#include <string>
#include <vector>

namespace TessarinFramework::Modules::SceneManagement {

// Which build scenes are levels and which are protected from loading and unloading.
// Nothing changes the record at run time.
struct SceneManagementSettings {
  std::string firstSceneName = "EntryPointScene";  // = "EntryPointScene"; build index 0, protected
  std::vector<std::string> excludeSceneNames;      // = empty; further protected scenes, not loaded at start-up
  std::vector<std::string> levelNamePatterns = {   // = "Level\d+Scene", "Level\d+"; regular expressions
      "Level\\d+Scene", "Level\\d+"};

  // Name of the scene the engine opens at launch.
  const std::string& FirstSceneName() const { return firstSceneName; }
  // Further scene names protected like the first scene.
  const std::vector<std::string>& ExcludeSceneNames() const { return excludeSceneNames; }
  // A scene whose name matches any of these is a level scene.
  const std::vector<std::string>& LevelNamePatterns() const { return levelNamePatterns; }

  bool operator==(const SceneManagementSettings&) const = default;

  // Hands each field of `self` (this record, const or not) to v(name, field[, range]), in order.
  template <class Self, class V>
  static void VisitFields(Self& self, V&& v) {
    v("firstSceneName", self.firstSceneName);
    v("excludeSceneNames", self.excludeSceneNames);
    v("levelNamePatterns", self.levelNamePatterns);
  }
};

}  // namespace TessarinFramework::Modules::SceneManagement
