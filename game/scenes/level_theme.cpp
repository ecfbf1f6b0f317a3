/*
 * Keeps each theme's look as plain data: colours, sun, shadows, spacings and the weighted tables
 * the scatter picks from. Each builder starts from ThemeLook's defaults and overwrites what its
 * theme needs. LookOf builds them all once and hands out references, and the fog and ground
 * colours fall back on it where a level sets none of its own.
 */
#include "game/scenes/level_theme.h"

namespace TessarinFramework::Game::Scenes {

namespace {

// Serves levels without a theme, and theme values LookOf has no entry for.
ThemeLook Plain() { return ThemeLook{}; }

ThemeLook Meadow() {
  ThemeLook t;
  t.name = "meadow";
  t.ground = {0.38f, 0.62f, 0.26f, 1.f};
  t.skyHorizon = {0.78f, 0.88f, 0.96f, 1.f};
  t.skyZenith = {0.3f, 0.56f, 0.9f, 1.f};
  t.ambientSky = {0.5f, 0.56f, 0.66f, 1.f};
  t.ambientGround = {0.34f, 0.36f, 0.26f, 1.f};
  t.sunColor = {1.f, 0.96f, 0.86f, 1.f};
  t.sunElevation = 52.f;
  t.sunAzimuth = 35.f;
  t.shadowDistance = 45.f;
  // Each entry is a kind, its weight and its smallest and largest scale. Weights count against
  // their own table's total: the bush has 3 of 7.5, or 40% of the picks, though not of the pieces
  // that end up placed.
  t.nearProps = {{"bush", 3.f, 0.6f, 1.f},
                 {"tree_round", 1.5f, 0.7f, 1.f},
                 {"rock", 1.f, 0.5f, 0.9f},
                 {"Flowers", 2.f, 0.8f, 1.2f}};
  t.farProps = {{"tree_pine", 3.f, 0.8f, 1.3f},
                {"tree_round", 2.f, 0.8f, 1.3f},
                {"tree_birch", 1.5f, 0.8f, 1.2f},
                {"bush", 1.f, 0.8f, 1.3f},
                {"rock", 0.6f, 0.8f, 1.6f}};
  return t;
}

ThemeLook Desert() {
  ThemeLook t;
  t.name = "desert";
  t.ground = {0.88f, 0.72f, 0.48f, 1.f};
  t.skyHorizon = {0.97f, 0.88f, 0.72f, 1.f};
  t.skyZenith = {0.36f, 0.6f, 0.86f, 1.f};
  t.ambientSky = {0.58f, 0.55f, 0.55f, 1.f};
  t.ambientGround = {0.5f, 0.4f, 0.28f, 1.f};
  t.sunColor = {1.f, 0.93f, 0.78f, 1.f};
  t.sunIntensity = 1.1f;
  t.sunElevation = 64.f;
  t.sunAzimuth = -20.f;
  t.shadowDistance = 45.f;
  t.shadowStrength = 0.75f;
  t.kerbColor = {0.9f, 0.45f, 0.1f, 1.f};
  // The step between rows along the track; a smaller value means more tries and a denser roadside.
  t.spacing = 8.f;
  t.nearProps = {{"cactus", 3.f, 0.7f, 1.1f}, {"DryBush", 2.f, 0.8f, 1.3f}, {"rock", 1.5f, 0.5f, 1.f}};
  // Scale also grows the footprint: a Mesa of radius 4.2 reaches 6.72 at 1.6, and 8.736 with the
  // outer band's 1.3, so it keeps more ground free of other pieces.
  t.farProps = {{"dune", 3.f, 0.5f, 1.f},
                {"Mesa", 1.f, 0.8f, 1.6f},
                {"cactus", 2.f, 0.9f, 1.4f},
                {"palm", 1.f, 0.8f, 1.2f},
                {"rock", 1.f, 0.8f, 1.8f}};
  return t;
}

ThemeLook Snow() {
  ThemeLook t;
  t.name = "snow";
  t.ground = {0.9f, 0.93f, 0.97f, 1.f};
  t.skyHorizon = {0.86f, 0.9f, 0.96f, 1.f};
  t.skyZenith = {0.5f, 0.64f, 0.84f, 1.f};
  t.ambientSky = {0.6f, 0.65f, 0.76f, 1.f};
  t.ambientGround = {0.5f, 0.52f, 0.58f, 1.f};
  t.sunColor = {0.92f, 0.95f, 1.f, 1.f};
  t.sunIntensity = 0.8f;
  t.sunElevation = 28.f;
  t.sunAzimuth = 60.f;
  t.shadowDistance = 45.f;
  t.shadowStrength = 0.55f;
  t.kerbColor = {0.15f, 0.3f, 0.8f, 1.f};
  t.spacing = 6.f;
  t.nearProps = {{"snow_bank", 3.f, 0.4f, 0.7f}, {"snowy_pine", 2.f, 0.6f, 0.9f}, {"rock", 0.6f, 0.5f, 0.9f}};
  // Pines hold 6 of 7.6, so nearly four in five far picks are trees.
  t.farProps = {{"snowy_pine", 6.f, 0.8f, 1.5f}, {"snow_bank", 1.f, 0.6f, 1.2f}, {"rock", 0.6f, 0.8f, 1.6f}};
  return t;
}

ThemeLook Dusk() {
  ThemeLook t;
  t.name = "dusk";
  t.ground = {0.4f, 0.52f, 0.32f, 1.f};
  t.skyHorizon = {0.98f, 0.62f, 0.42f, 1.f};
  t.skyZenith = {0.16f, 0.16f, 0.38f, 1.f};
  t.ambientSky = {0.58f, 0.52f, 0.68f, 1.f};
  t.ambientGround = {0.34f, 0.28f, 0.3f, 1.f};
  t.sunColor = {1.f, 0.64f, 0.38f, 1.f};
  t.sunIntensity = 1.f;
  t.sunElevation = 14.f;
  t.sunAzimuth = -70.f;
  t.shadowDistance = 45.f;
  t.shadowStrength = 0.6f;
  t.lampsLit = true;
  // A spacing above zero is what makes the scatter place posts; lampsLit alone places none.
  t.lampSpacing = 24.f;
  t.nearProps = {{"bush", 3.f, 0.6f, 1.f}, {"tree_round", 1.f, 0.7f, 1.f}, {"rock", 1.f, 0.5f, 0.9f}};
  t.farProps = {{"tree_pine", 3.f, 0.8f, 1.4f}, {"tree_round", 2.f, 0.8f, 1.3f}, {"bush", 1.f, 0.8f, 1.3f}};
  return t;
}

ThemeLook Town() {
  ThemeLook t;
  t.name = "town";
  t.ground = {0.42f, 0.58f, 0.34f, 1.f};
  t.skyHorizon = {0.84f, 0.88f, 0.94f, 1.f};
  t.skyZenith = {0.34f, 0.54f, 0.86f, 1.f};
  t.ambientSky = {0.52f, 0.55f, 0.64f, 1.f};
  t.ambientGround = {0.36f, 0.35f, 0.32f, 1.f};
  t.sunColor = {1.f, 0.97f, 0.9f, 1.f};
  t.sunElevation = 42.f;
  t.sunAzimuth = 120.f;
  t.shadowDistance = 45.f;
  t.lampSpacing = 36.f;
  t.spacing = 7.f;
  // Equal bounds keep the Bench at its built size.
  t.nearProps = {{"Hedge", 3.f, 0.8f, 1.2f}, {"tree_round", 1.5f, 0.7f, 1.f}, {"Bench", 1.f, 1.f, 1.f}};
  // Row turns the house, shop and tower towards the road by these exact names, so renaming one
  // here alone would leave it at a random yaw.
  t.farProps = {{"house", 3.f, 0.7f, 1.f},
                {"shop", 2.f, 0.7f, 1.f},
                {"tower", 1.5f, 0.5f, 0.8f},
                {"tree_round", 1.f, 0.8f, 1.2f}};
  return t;
}

}  // namespace

// The array is indexed by the enum's value, so its order must follow LevelTheme: value 1 gets the
// desert. A value outside it, negative ones included since they turn huge as size_t, gets the
// plain look. The statics are built on the first call and never change, so callers may keep the
// reference.
const ThemeLook& LookOf(std::optional<LevelTheme> theme) {
  static const ThemeLook looks[] = {Meadow(), Desert(), Snow(), Dusk(), Town()};
  static const ThemeLook plain = Plain();
  if (!theme) return plain;
  const auto index = static_cast<size_t>(*theme);
  return index < std::size(looks) ? looks[index] : plain;
}

// An unset fog takes the horizon's colour, so distant ground fades into the same tone as the sky
// behind it.
glm::vec4 LevelFogColor(const LevelFile& level) { return level.fogColor.value_or(LookOf(level.theme).skyHorizon); }
glm::vec4 LevelGroundColor(const LevelFile& level) { return level.groundColor.value_or(LookOf(level.theme).ground); }

}  // namespace TessarinFramework::Game::Scenes
