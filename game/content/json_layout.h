#pragma once
// The layout the content tools write JSON in: stable (the same document gives the same
// text, keys in their document order) and friendly to diffs and review. A value that fits
// on one line is written on one line ("[12.5, -3]", "{ "from": 86, "to": 122 }"); a longer
// list or object puts each entry on a line of its own, indented by two spaces. Whole
// numbers are written without a fraction ("86", not "86.0").
#include <nlohmann/json.hpp>
#include <string>

namespace TessarinFramework::Game::Content {

// The document as text, ending in a newline.
std::string LayoutJson(const nlohmann::ordered_json& document);

}  // namespace TessarinFramework::Game::Content
