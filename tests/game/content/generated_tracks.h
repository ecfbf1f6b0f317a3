#pragma once
// The thousand generated tracks the tests check: the knobs of each seed spread over the
// themes, turn counts, sharpnesses and lengths the generator takes. The game's tests check
// each track's shape and level file, the app's race each one to the end.
#include <cstdint>
#include <iterator>
#include <string>

#include "game/content/track_generator.h"

namespace TessarinFramework::Game::Content::Testing {

inline constexpr uint64_t kGeneratedSeeds = 1000;  // seeds 1 to 1000

inline TrackParams ParamsOfSeed(uint64_t seed) {
  TrackParams params;
  params.seed = seed;
  params.theme = std::string(kTrackThemes[seed % std::size(kTrackThemes)]);
  params.turns = 3 + static_cast<int>(seed % 8);
  params.sharpness = static_cast<float>(seed % 11) / 10.f;
  params.length = 300.f + static_cast<float>((seed * 37) % 900);
  return params;
}

}  // namespace TessarinFramework::Game::Content::Testing
