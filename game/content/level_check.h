#pragma once
// The level check: everything a level file must satisfy before a scene is built from it, in
// one pass that finds every problem rather than stopping at the first. Loading a level
// (LoadLevel) and `racer --validate` both run it.
//
// A problem is one line, "<file>: <key path>: <what was expected>, got <value>", e.g.
//   content/levels/Level2Scene.json: track.anchors[3][0]: expected a coordinate from -5000 to 5000, got -3e+10
// Problems come in the order of the file's keys (the order content/levels/README.md lists
// them: track, startLine, turns, arrows, cars, scenery, previewShots, fog, cameras, finishFX),
// each list's entries in turn. Every number has a range (listed in that README); checks that
// need the track's shape are made only once its anchors and width are sound, so a broken
// track yields its own problems and nothing misleading after them.
#include <filesystem>
#include <string>
#include <vector>

#include "game/content/level_file.h"

namespace TessarinFramework::Game::Settings::Game {
struct AISettings;
struct CarsSettings;
}  // namespace TessarinFramework::Game::Settings::Game

namespace TessarinFramework::Game::Scenes {

class ModelLibrary;

// The records the cars' ids and models are checked against; an absent one skips its check.
struct LevelCheckSettings {
  const Settings::Game::CarsSettings* cars = nullptr;
  const Settings::Game::AISettings* ai = nullptr;
  const ModelLibrary* models = nullptr;
};

// Every problem of a level, one line each, in file order; none for a sound level.
std::vector<std::string> CheckLevel(const LevelFile& level, const LevelCheckSettings& settings = {});

// Throws a Settings::ContentError holding the first problem of CheckLevel (and how many
// more there are) when there is any.
void RequireValidLevel(const LevelFile& level, const LevelCheckSettings& settings = {});

// Only the cars' ids against the settings (part of CheckLevel): for a level built without
// the full check, as test levels are. Throws the first problem as a ContentError.
void RequireLevelCarIds(const LevelFile& level, const LevelCheckSettings& settings);

// Reads a level file and runs the whole check; the first problem is a ContentError.
LevelFile LoadLevel(const std::filesystem::path& file, const LevelCheckSettings& settings = {});

}  // namespace TessarinFramework::Game::Scenes
