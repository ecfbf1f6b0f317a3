#pragma once
// The track generator behind `racer track new`: a whole race level from a seed and a few
// knobs. The track is a rounded polygon around a centre (its corners at sorted angles, so
// it never crosses itself), checked to keep its road clear of itself; its turns are the
// stretches where the centre line's curvature passes a threshold; an arrow zone leads into
// each turn; the start line stands on the longest straight; three cars (the player's and
// two computer cars with the profiles asked for) and the theme's colours and scenery
// complete it. The same seed and knobs give the same level, bit for bit, on every machine:
// the generator's numbers come from portable_math.h only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/content/level_file.h"

namespace TessarinFramework::Game::Content {

// The looks a generated level can take.
inline constexpr std::string_view kTrackThemes[] = {"meadow", "desert", "dusk", "snow", "town"};

struct TrackParams {
  uint64_t seed = 1;
  std::string theme = "meadow";  // one of kTrackThemes
  float length = 700.f;          // one lap, about (200 to 5000)
  int turns = 6;                 // corners of the polygon (3 to 16); gentle ones may not count as turns
  float sharpness = 0.5f;        // 0: wide sweeping corners, 1: tight ones (0 to 1)
  float arrowLength = 40.f;      // each arrow zone's length, shorter where turns follow each other
  int32_t aiIds[2] = {1, 2};     // the computer cars' profiles in AISettings
};

// An empty string when the knobs are usable, else what is wrong with them (one line).
std::string CheckTrackParams(const TrackParams& params);

// The level; throws std::runtime_error when no clear track came out of the seed's tries
// (not seen for sound knobs) or the knobs are not usable. Its choices keep well inside the
// level check's limits, so the check passes in every build; std::logic_error if it refuses.
Scenes::LevelFile GenerateTrack(const TrackParams& params);

// Arrow zones for a level's turns, each `length` long and ending just before its turn,
// shorter where the turn before leaves less room, none where less than a brake's room is
// left. `track new` makes them; `track tune` remakes them with other lengths.
std::vector<Scenes::LevelArrowZone> ArrowZonesFor(const std::vector<Scenes::LevelTurn>& turns, float lap, float length);

}  // namespace TessarinFramework::Game::Content
