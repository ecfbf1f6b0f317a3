#include "app/input_script.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

#include "app/plain_text.h"
#include "engine/core/world.h"

namespace Racer {

std::variant<std::vector<PointerEvent>, std::string> ParseInputScript(const std::string& text,
                                                                      const std::string& sourceName) {
  // Every text is parsed as a string_view, so the page holds one JSON parser.
  nlohmann::json doc = nlohmann::json::parse(std::string_view(text), nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return sourceName + ": not valid JSON";
  if (!doc.is_array()) return sourceName + ": expected a JSON list of pointer events";
  std::vector<PointerEvent> events;
  for (size_t i = 0; i < doc.size(); ++i) {
    const auto& e = doc[i];
    const std::string where = sourceName + ": event " + std::to_string(i);
    if (!e.is_object()) return where + ": expected an object";
    for (auto& [key, value] : e.items())
      if (key != "time" && key != "pointer" && key != "x" && key != "y") return where + ": unknown key '" + key + "'";
    if (!e.contains("time") || !e["time"].is_number() || e["time"].get<double>() < 0)
      return where + ": 'time' must be a number of seconds (0 or more)";
    if (!e.contains("pointer") || !e["pointer"].is_string() || (e["pointer"] != "down" && e["pointer"] != "up"))
      return where + ": 'pointer' must be \"down\" or \"up\"";
    // A screen coordinate, held to what a float keeps exactly enough (and can hold at all).
    for (const char* axis : {"x", "y"})
      if (e.contains(axis) && (!e[axis].is_number() || std::fabs(e[axis].get<double>()) > 1e6))
        return where + ": '" + axis + "' must be a number from -1000000 to 1000000";
    events.push_back({e["time"].get<double>(), e["pointer"] == "down", e.value("x", 0.f), e.value("y", 0.f)});
  }
  std::stable_sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.time < b.time; });
  return events;
}

std::variant<std::vector<PointerEvent>, std::string> LoadInputScript(const std::filesystem::path& file) {
  const auto text = ReadWholeFile(file);
  if (!text) return file.string() + ": cannot be read";
  return ParseInputScript(*text, file.string());
}

Engine::Input::Feed MakeScriptFeed(Engine::World& world, std::vector<PointerEvent> events) {
  auto next = std::make_shared<size_t>(0);
  return [&world, events = std::move(events), next](Engine::Input& input) {
    // The input stage runs before time advances: an event applies to the first frame that
    // starts at or after its time.
    const double frameStart = world.GetTime().RunTimeSinceStart() + 1e-9;
    while (*next < events.size() && events[*next].time <= frameStart) {
      const PointerEvent& e = events[(*next)++];
      input.PushPointer(e.down, {e.x, e.y});
    }
  };
}

}  // namespace Racer
