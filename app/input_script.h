#pragma once
// Scripted pointer input for headless runs: [{"time":T,"pointer":"down"|"up","x":X,"y":Y}].
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/input.h"

namespace Engine {
class World;
}

namespace Racer {

struct PointerEvent {
  double time = 0.0;  // game seconds
  bool down = false;
  float x = 0.f;
  float y = 0.f;
};

// Parses a script (events sorted by time); on failure a message naming the entry.
std::variant<std::vector<PointerEvent>, std::string> ParseInputScript(const std::string& text,
                                                                      const std::string& sourceName);
std::variant<std::vector<PointerEvent>, std::string> LoadInputScript(const std::filesystem::path& file);

// A feed that presses and releases at the events' game times (the first frame at or after each).
Engine::Input::Feed MakeScriptFeed(Engine::World& world, std::vector<PointerEvent> events);

}  // namespace Racer
