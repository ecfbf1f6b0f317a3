#pragma once
// The themes of race levels: what each one puts around the track and in the sky.
//
// A theme is a record of colours, a sun and a table of scenery kinds; the level's `theme` key
// picks one, and its `fogColor` and `groundColor` keys, when given, override the theme's.
// A level without a theme keeps the flat look: one sky colour, one ambient colour, no
// shadows and no scenery but what its file lists.
//
// Scenery kinds are named (level_props.h: a prop model's file name, or a kind made there): a
// table here names kinds by band, and a new kind slots in by its name alone.
#include <glm/glm.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "game/content/level_file.h"

namespace TessarinFramework::Game::Scenes {

// One entry of a theme's scenery table: a kind, how often it is picked, and its size range.
struct ThemeProp {
  std::string_view kind;
  float weight = 1.f;
  float minScale = 1.f;
  float maxScale = 1.f;
};

struct ThemeLook {
  std::string_view name;  // "" for a level without a theme
  glm::vec4 ground{0.36f, 0.62f, 0.3f, 1.f};
  glm::vec4 skyHorizon{0.75f, 0.85f, 0.95f, 1.f};  // also the fog's colour
  glm::vec4 skyZenith{0.53f, 0.78f, 0.96f, 1.f};
  glm::vec4 ambientSky{0.55f, 0.55f, 0.6f, 1.f};
  glm::vec4 ambientGround{0.55f, 0.55f, 0.6f, 1.f};
  glm::vec4 sunColor{1.f, 1.f, 1.f, 1.f};
  float sunIntensity = 1.f;
  float sunElevation = 50.f;  // degrees above the horizon
  float sunAzimuth = 30.f;    // degrees, turning from +Z towards +X
  float shadowDistance = 0.f;
  float shadowStrength = 0.7f;
  glm::vec4 kerbColor{0.85f, 0.1f, 0.1f, 1.f};  // the coloured stripes of the kerbs
  bool lampsLit = false;                        // lamp posts glow and light pools lie under them; cars carry headlights
  float lampSpacing = 0.f;                      // along the track between lamp posts (0: none)
  float spacing = 6.f;                          // along the track between rows of scenery
  std::vector<ThemeProp> nearProps;             // beside the road
  std::vector<ThemeProp> farProps;              // further out, up to the scatter's outer edge
};

// The look of a theme (nullopt: the flat look of a level without one).
const ThemeLook& LookOf(std::optional<LevelTheme> theme);

// The fog and ground colours a level is drawn with: its own keys, else its theme's.
glm::vec4 LevelFogColor(const LevelFile& level);
glm::vec4 LevelGroundColor(const LevelFile& level);

}  // namespace TessarinFramework::Game::Scenes
