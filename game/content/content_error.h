#pragma once
// ContentError: the one error type for bad authored data, naming file, place and expectation.

#include <stdexcept>
#include <string>

namespace TessarinFramework::Game::Settings {

// Bad authored data. The message is one line: "<file>: <place in it>: <what was expected>",
// e.g. "content/settings/GameSettings.json: levelsSettings.levels[2].circles: expected int, got string".
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace TessarinFramework::Game::Settings
