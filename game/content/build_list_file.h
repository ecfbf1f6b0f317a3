#pragma once
// The build list as authored in content/build_list.json: {"scenes": ["scenes/EntryPointScene", ...]}.
//
// A path ending in ".json" is a scene data file below the content folder (the level
// scenes); any other path names a scene built by code, by the scene name it ends in.
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace TessarinFramework::Game::Scenes {

struct BuildListFile {
  std::vector<std::string> scenes;  // = empty; the ordered scene paths, index 0 opens first

  // Reads and checks the file; faults are a ContentError naming the file and the entry.
  static BuildListFile LoadFromFile(const std::filesystem::path& file);
  // Reads and checks parsed JSON; `file` names the source in error messages.
  static BuildListFile FromJson(const nlohmann::json& json, std::string_view file);

  // Hands each field of `self` (this record, const or not) to v(name, field[, range]), in order.
  template <class Self, class V>
  static void VisitFields(Self& self, V&& v) {
    v("scenes", self.scenes);
  }
};

// True for a build path that names a scene data file.
bool IsSceneDataPath(std::string_view path);

}  // namespace TessarinFramework::Game::Scenes
