/*
 * Loads the bot's settings from a JSON file, then applies the one rule that spans two fields,
 * which a single field's range cannot express.
 */
#include "game/content/human_bot_settings.h"

#include <string>

#include "game/content/settings_reader.h"

namespace TessarinFramework::Game::Settings::Game {

HumanBotSettings ReadHumanBotSettings(std::string_view file) {
  const auto settings = ReadRecord<HumanBotSettings>(ReadJsonFile(std::string(file)), file);
  // Equal bounds pass, which gives a fixed reaction time.
  if (settings.reactionMaxSeconds < settings.reactionMinSeconds)
    throw ContentError(std::string(file) + ": reactionMaxSeconds: " + std::to_string(settings.reactionMaxSeconds) +
                       " is below reactionMinSeconds (" + std::to_string(settings.reactionMinSeconds) + ")");
  return settings;
}

}  // namespace TessarinFramework::Game::Settings::Game
