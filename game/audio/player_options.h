#pragma once
// The player's switches, kept in the stored settings: sound, music and vibration. All are
// on by default, and an absent key means on, so "Reset All Progress" (which deletes every
// key) turns them back on. Sound off silences the music too.
namespace Engine {
class StoredSettings;
class World;
}  // namespace Engine

namespace TessarinFramework::Game::Audio {

inline constexpr const char* kSoundOnKey = "SoundOn";      // int: 1 = sound on (= 1)
inline constexpr const char* kHapticsOnKey = "HapticsOn";  // int: 1 = vibration on (= 1)
inline constexpr const char* kMusicOnKey = "MusicOn";      // int: 1 = music on (= 1)

bool IsSoundOn(const Engine::StoredSettings& settings);
bool IsHapticsOn(const Engine::StoredSettings& settings);
void SetSoundOn(Engine::StoredSettings& settings, bool on);
void SetHapticsOn(Engine::StoredSettings& settings, bool on);
bool IsMusicOn(const Engine::StoredSettings& settings);
void SetMusicOn(Engine::StoredSettings& settings, bool on);

// Lets haptic pulses through only while "HapticsOn" is on (read at every pulse).
void GateHapticsByPlayerOption(Engine::World& world);

}  // namespace TessarinFramework::Game::Audio
