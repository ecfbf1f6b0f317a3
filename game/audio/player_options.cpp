/*
 * Reads and writes the player's switches as ints in the stored settings. Each is independent here:
 * IsMusicOn does not look at the sound switch.
 */
#include "game/audio/player_options.h"

#include "engine/core/world.h"
#include "engine/haptics/haptics.h"
#include "engine/storage/stored_settings.h"

namespace TessarinFramework::Game::Audio {

// A missing key reads as 1, and any stored value but 0 counts as on.
bool IsSoundOn(const Engine::StoredSettings& settings) { return settings.GetInt(kSoundOnKey, 1) != 0; }
bool IsHapticsOn(const Engine::StoredSettings& settings) { return settings.GetInt(kHapticsOnKey, 1) != 0; }
void SetSoundOn(Engine::StoredSettings& settings, bool on) { settings.SetInt(kSoundOnKey, on ? 1 : 0); }
void SetHapticsOn(Engine::StoredSettings& settings, bool on) { settings.SetInt(kHapticsOnKey, on ? 1 : 0); }
bool IsMusicOn(const Engine::StoredSettings& settings) { return settings.GetInt(kMusicOnKey, 1) != 0; }
void SetMusicOn(Engine::StoredSettings& settings, bool on) { settings.SetInt(kMusicOnKey, on ? 1 : 0); }

// The gate keeps a reference to the world, so the world must outlive it.
void GateHapticsByPlayerOption(Engine::World& world) {
  world.System<Engine::Haptics>().SetGate([&world] { return IsHapticsOn(world.Storage()); });
}

}  // namespace TessarinFramework::Game::Audio
