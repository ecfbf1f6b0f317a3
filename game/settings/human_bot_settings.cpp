/*
 * Loads the human bot's settings from a JSON file and returns them only once the checks below have
 * passed. Single fields are tested against fixed ranges first, then the one rule that ties two
 * fields together. The first failed check ends the read with a ContentError naming the file and
 * the key.
 */
#include "game/settings/human_bot_settings.h"

#include <cmath>
#include <string>

#include "game/settings/settings_reader.h"

namespace TessarinFramework::Game::Settings::Game {

namespace {

void CheckRange(std::string_view file, const char* key, float value, float lo, float hi) {
  // Both bounds are inclusive: with 0 to 5, 5 passes and 5.5 throws, as do NaN and the infinities.
  if (std::isfinite(value) && value >= lo && value <= hi) return;
  throw ContentError(std::string(file) + ": " + key + ": " + std::to_string(value) + " is out of range [" +
                     std::to_string(lo) + ", " + std::to_string(hi) + "]");
}

}  // namespace

HumanBotSettings ReadHumanBotSettings(std::string_view file) {
  const auto record = ReadRecord<HumanBotSettings>(ReadJsonFile(std::string(file)), file);
  const HumanBotSettings& s = record;
  for (auto [key, value] : {std::pair{"reactionMinSeconds", s.reactionMinSeconds},
                            {"reactionMaxSeconds", s.reactionMaxSeconds},
                            {"reactionJitterSeconds", s.reactionJitterSeconds},
                            {"lateLiftExtraSeconds", s.lateLiftExtraSeconds},
                            {"firstLapExtraSeconds", s.firstLapExtraSeconds}})
    CheckRange(file, key, value, 0.f, 5.f);
  CheckRange(file, "lateLiftChancePercent", s.lateLiftChancePercent, 0.f, 100.f);
  CheckRange(file, "earlyLiftChancePercent", s.earlyLiftChancePercent, 0.f, 100.f);
  CheckRange(file, "earlyLiftMarginSpeed", s.earlyLiftMarginSpeed, 0.f, 100.f);
  // Equal values pass: 0.4 and 0.4 are accepted, while a minimum of 0.5 with a maximum of 0.4
  // throws.
  if (s.reactionMaxSeconds < s.reactionMinSeconds)
    throw ContentError(std::string(file) + ": reactionMaxSeconds: below reactionMinSeconds");
  return record;
}

}  // namespace TessarinFramework::Game::Settings::Game
