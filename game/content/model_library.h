#pragma once
// ModelLibrary: the game's made models by name, read from content/models/ (how they are made:
// content/models/README.md). Cars live in cars/, track and scenery props in props/; a model's
// name is its file name without ".glb" ("hatchback", "tyre_stack").
//
// Every file is read when the library is loaded, so a damaged or missing model stops the
// start (a Settings::ContentError naming the file and the reason) rather than a race. A car
// must have the parts kCarBodyPart and the four kCarWheelParts; the game turns the wheels.
// The library is read-only once loaded and is shared by the scenes that draw its models.
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/model/model.h"

namespace TessarinFramework::Game::Scenes {

// The parts every car model has: the body, and the wheels in the order front left, front
// right, rear left, rear right (each with its origin at the wheel's centre).
inline constexpr std::string_view kCarBodyPart = "Body";
inline constexpr std::array<std::string_view, 4> kCarWheelParts = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};

class ModelLibrary {
 public:
  // Reads every .glb of <modelsDir>/cars and <modelsDir>/props; the first fault is a
  // ContentError "<file>: <reason>". A missing folder holds no models.
  static ModelLibrary LoadFromFolder(const std::filesystem::path& modelsDir);
  // The same, going on past faults: each one is added to `problems` (one line each, in file
  // order) and the library holds the models that could be read (for --validate).
  static ModelLibrary ReadFolder(const std::filesystem::path& modelsDir, std::vector<std::string>& problems);

  // LoadFromFolder a file at a time (below).
  class Loader;

  // The car or prop model of that name, or nullptr.
  const Engine::Model* FindCar(std::string_view name) const;
  const Engine::Model* FindProp(std::string_view name) const;
  // The names, sorted.
  std::vector<std::string> CarNames() const;
  std::vector<std::string> PropNames() const;

 private:
  std::map<std::string, Engine::Model, std::less<>> cars_;
  std::map<std::string, Engine::Model, std::less<>> props_;
};

// LoadFromFolder a file at a time, for a start that must not hold a page for long: each
// ReadNext reads the next file and returns false once none is left (a fault is the same
// ContentError, from the file that has it); Take then gives the library.
class ModelLibrary::Loader {
 public:
  explicit Loader(const std::filesystem::path& modelsDir);
  bool ReadNext();
  ModelLibrary Take() { return std::move(library_); }

 private:
  std::vector<std::pair<std::filesystem::path, bool>> files_;  // each with whether it is a car
  size_t next_ = 0;
  ModelLibrary library_;
};

// Why a model cannot serve as a car ("" when it can): the parts it lacks.
std::string CarModelProblem(const Engine::Model& model);

}  // namespace TessarinFramework::Game::Scenes
