/*
 * Turns the build list's JSON into a record and then checks what the field types alone can't
 * express: that there is a scene at all, and that each path yields a scene name of its own.
 */
#include "game/content/build_list_file.h"

#include <set>

#include "engine/core/scene_manager.h"
#include "game/content/settings_reader.h"

namespace TessarinFramework::Game::Scenes {

namespace Reader = Settings::Detail;

// The length test keeps out a bare ".json", which has a suffix but no file name.
bool IsSceneDataPath(std::string_view path) { return path.size() > 5 && path.ends_with(".json"); }

BuildListFile BuildListFile::LoadFromFile(const std::filesystem::path& file) {
  return FromJson(Settings::ReadJsonFile(file), file.string());
}

BuildListFile BuildListFile::FromJson(const nlohmann::json& json, std::string_view file) {
  auto list = Settings::ReadRecord<BuildListFile>(json, file);
  if (list.scenes.empty()) Reader::Fail(file, "scenes", "expected at least one scene path, got none");
  std::set<std::string> names;
  for (size_t i = 0; i < list.scenes.size(); ++i) {
    // Names are compared, not whole paths, so two different paths still clash when they give the
    // same name.
    const std::string name = Engine::SceneManager::NameFromPath(list.scenes[i]);
    if (name.empty()) Reader::Fail(file, Reader::JoinIndex("scenes", i), "expected a scene path, got \"\"");
    // Scenes are found by name: two paths with one name would make one of them unreachable.
    if (!names.insert(name).second)
      Reader::Fail(file, Reader::JoinIndex("scenes", i), "scene name \"" + name + "\" is in the list twice");
  }
  return list;
}

}  // namespace TessarinFramework::Game::Scenes
