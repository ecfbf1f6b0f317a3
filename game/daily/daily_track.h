#pragma once
// The daily track: one race level a calendar day, made from the date alone, so every device
// and every build races the same track that day without asking anyone.
//
// The knobs come from the day's seed (DailySeed) by whole-number arithmetic: the lap (500 to
// 900 units), the corners (4 to 8) and their sharpness (0.2 to 0.8), and the theme rotates
// (DailyTheme). The generator decides in portable maths only, so the level's text is the same
// byte for byte natively and in the browser.
#include <string>

#include "game/content/level_file.h"
#include "game/content/track_generator.h"
#include "game/daily/daily_calendar.h"

namespace TessarinFramework::Game::Daily {

// The generator's knobs for a day.
Content::TrackParams DailyTrackParams(const CalendarDate& date);
// The day's level. Should the day's seed give no clear track (not seen for any date tried),
// the seeds after it are tried in turn; throws std::runtime_error only if none of a few does.
Scenes::LevelFile DailyTrack(const CalendarDate& date);

// The name of a day's track, by which its ghost and its best time are kept: "Daily-2027-01-02".
std::string DailyTrackName(const CalendarDate& date);

}  // namespace TessarinFramework::Game::Daily
