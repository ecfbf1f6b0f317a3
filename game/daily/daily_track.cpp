#include "game/daily/daily_track.h"

#include <stdexcept>

namespace TessarinFramework::Game::Daily {

namespace {
// Seeds tried after the day's own before giving up.
constexpr uint64_t kSpareSeeds = 8;
}  // namespace

Content::TrackParams DailyTrackParams(const CalendarDate& date) {
  const uint64_t seed = DailySeed(date);
  Content::TrackParams params;
  params.seed = seed;
  params.theme = std::string(DailyTheme(date));
  // Independent bits of the seed for each knob; all of them whole numbers first, so no
  // rounding can tell two builds apart.
  params.length = static_cast<float>(500 + 10 * static_cast<int>((seed >> 8) % 41));     // 500, 510, ... 900
  params.turns = 4 + static_cast<int>((seed >> 24) % 5);                                 // 4 to 8
  params.sharpness = static_cast<float>(2 + static_cast<int>((seed >> 40) % 7)) / 10.f;  // 0.2 to 0.8
  return params;
}

Scenes::LevelFile DailyTrack(const CalendarDate& date) {
  Content::TrackParams params = DailyTrackParams(date);
  const uint64_t first = params.seed;
  for (uint64_t k = 0; k <= kSpareSeeds; ++k) {
    params.seed = first + k;
    try {
      return Content::GenerateTrack(params);
    } catch (const std::runtime_error&) {
      // The next seed; the same on every build, since the generator's choices are portable.
    }
  }
  throw std::runtime_error("no daily track for " + FormatDate(date));
}

std::string DailyTrackName(const CalendarDate& date) { return "Daily-" + FormatDate(date); }

}  // namespace TessarinFramework::Game::Daily
