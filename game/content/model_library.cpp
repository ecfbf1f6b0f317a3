/*
 * Reads .glb models from the cars and props folders into two maps keyed by model name. Both ways
 * of loading go through ReadModel, which reports a fault as a line in a list: ReadFolder collects
 * these lines and carries on, while Loader::ReadNext throws the line as a ContentError.
 * LoadFromFolder runs a Loader to its end and takes the library from it. Cars are read before
 * props.
 */
#include "game/content/model_library.h"

#include <algorithm>
#include <system_error>

#include "game/content/content_error.h"

namespace TessarinFramework::Game::Scenes {

namespace {

// The .glb files of one folder, sorted so that problems come in a fixed order.
std::vector<std::filesystem::path> ModelFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  // Given an error code, the iterator's constructor does not throw for a missing folder but yields
  // the end, so the list stays empty.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (entry.path().extension() == ".glb") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// Reads one model file into `into`; a fault goes to `problems` as one line.
void ReadModel(const std::filesystem::path& file, bool car, std::map<std::string, Engine::Model, std::less<>>& into,
               std::vector<std::string>& problems) {
  Engine::ModelLoad load = Engine::LoadGltfModelFile(file);
  if (!load.model) {
    problems.push_back(file.string() + ": " + load.error);
    return;
  }
  if (car) {
    if (std::string problem = CarModelProblem(*load.model); !problem.empty()) {
      problems.push_back(file.string() + ": " + problem);
      return;
    }
  }
  // The pair builds its key first, so the name is copied before the model that holds it is moved
  // from.
  into.emplace(load.model->name, std::move(*load.model));
}

// Reads every model of a folder into `into`; each fault goes to `problems` as one line.
void ReadModels(const std::filesystem::path& folder, bool cars, std::map<std::string, Engine::Model, std::less<>>& into,
                std::vector<std::string>& problems) {
  for (const std::filesystem::path& file : ModelFiles(folder)) ReadModel(file, cars, into, problems);
}

std::vector<std::string> Names(const std::map<std::string, Engine::Model, std::less<>>& models) {
  std::vector<std::string> names;
  for (const auto& [name, model] : models) names.push_back(name);
  return names;
}

template <class Map>
const Engine::Model* Find(const Map& models, std::string_view name) {
  // The maps' std::less<> lets a string_view be looked up without building a std::string. The
  // result points at the map's own entry, so it must not outlive that entry.
  const auto it = models.find(name);
  return it == models.end() ? nullptr : &it->second;
}

}  // namespace

std::string CarModelProblem(const Engine::Model& model) {
  std::string missing;
  auto need = [&](std::string_view part) {
    // Gathers all the missing parts instead of stopping at the first: a model lacking Body and
    // WheelRL adds "Body", "WheelRL" to the message.
    if (!model.FindPart(part)) missing += (missing.empty() ? "\"" : ", \"") + std::string(part) + "\"";
  };
  need(kCarBodyPart);
  for (std::string_view wheel : kCarWheelParts) need(wheel);
  if (missing.empty()) return "";
  return "a car model needs the nodes \"Body\", \"WheelFL\", \"WheelFR\", \"WheelRL\" and \"WheelRR\"; missing " +
         missing;
}

ModelLibrary ModelLibrary::LoadFromFolder(const std::filesystem::path& modelsDir) {
  Loader loader(modelsDir);
  // The condition does the reading; a fault leaves as an exception, so Take is reached only after
  // every file was read.
  while (loader.ReadNext()) {
  }
  return loader.Take();
}

ModelLibrary::Loader::Loader(const std::filesystem::path& modelsDir) {
  for (const std::filesystem::path& file : ModelFiles(modelsDir / "cars")) files_.emplace_back(file, true);
  for (const std::filesystem::path& file : ModelFiles(modelsDir / "props")) files_.emplace_back(file, false);
}

bool ModelLibrary::Loader::ReadNext() {
  // Covers folders without models and calls made after the last file.
  if (next_ == files_.size()) return false;
  // The position moves on before the read, so a call after a fault starts with the following file.
  const auto& [file, car] = files_[next_++];
  std::vector<std::string> problems;
  ReadModel(file, car, car ? library_.cars_ : library_.props_, problems);
  if (!problems.empty()) throw Settings::ContentError(problems.front());
  // The call that reads the last file already returns false: two files give true, then false.
  return next_ < files_.size();
}

ModelLibrary ModelLibrary::ReadFolder(const std::filesystem::path& modelsDir, std::vector<std::string>& problems) {
  ModelLibrary library;
  ReadModels(modelsDir / "cars", true, library.cars_, problems);
  ReadModels(modelsDir / "props", false, library.props_, problems);
  return library;
}

const Engine::Model* ModelLibrary::FindCar(std::string_view name) const { return Find(cars_, name); }
const Engine::Model* ModelLibrary::FindProp(std::string_view name) const { return Find(props_, name); }
std::vector<std::string> ModelLibrary::CarNames() const { return Names(cars_); }
std::vector<std::string> ModelLibrary::PropNames() const { return Names(props_); }

}  // namespace TessarinFramework::Game::Scenes
