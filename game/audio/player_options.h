#pragma once
// The player's two switches, kept in the stored settings: sound and vibration. Both are
// on by default, and an absent key means on, so "Reset All Progress" (which deletes every
// key) turns both back on.
namespace Engine {
class StoredSettings;
class World;
}  // namespace Engine

namespace TessarinFramework::Game::Audio {

inline constexpr const char* kSoundOnKey = "SoundOn";      // int: 1 = sound on (= 1)
inline constexpr const char* kHapticsOnKey = "HapticsOn";  // int: 1 = vibration on (= 1)

bool IsSoundOn(const Engine::StoredSettings& settings);
bool IsHapticsOn(const Engine::StoredSettings& settings);
void SetSoundOn(Engine::StoredSettings& settings, bool on);
void SetHapticsOn(Engine::StoredSettings& settings, bool on);

// Lets haptic pulses through only while "HapticsOn" is on (read at every pulse).
void GateHapticsByPlayerOption(Engine::World& world);

}  // namespace TessarinFramework::Game::Audio
