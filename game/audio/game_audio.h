#pragma once
// GameAudio: decides what the player hears, from the game's signals and the cars' state,
// and plays it on the run's AudioSystem. It lives on a whole-run object (InstallGameAudio).
//
// One-shots, each writing the trace row {"sound": NAME} as it starts:
//   RaceCountdownSignal above 0     "countdown"  a beep
//   RaceStartSignal                 "go"         the higher, longer beep
//   CircleCompleteSignal (player, a lap done, not the finishing crossing)  "lap"  a chime
//   CarFailSignal                   "fail"       the crash
//   CarResetSignal                  "reset"      a whoosh
//   LevelCompletedSignal            "finish"     the fanfare (a softer one below first place)
//   a tap announced on TapFeedback (a button, the settings panel), ContinueSignal
//                                   "tap"        a click (one a frame at most); a screen
//                                   that shows a car at its load (CarBuildSignal) is silent
//   the reward bar rising           "reward"     a tick, higher as the bar fills
//   a reward revealed               "reveal"     a sting
//   a computer car failing / put back  "rivalfail" / "rivalreset", quieter with distance
// Loops (no rows): each car's engine, pitch and loudness following its speed, the computer
// cars' quieter with distance from the camera; tyre screech while a car drifts in a turn.
//
// Nothing starts while the player's "SoundOn" is 0 or the run is muted (and the master
// volume is 0 then); every voice holds while the advertisement placeholder shows. Without
// an open audio output the same decisions are made and traced, silently.
#include <array>
#include <string_view>

#include "engine/audio/audio_system.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
// The injected parameters are complete here, so AddComponent can inject anywhere.
#include "engine/di/container.h"
#include "engine/di/signal_bus.h"
#include "engine/ui/callback_list.h"
#include "game/audio/game_sounds.h"

namespace Engine {
class GameObject;
}

namespace TessarinFramework::Game {
class BaseCarControl;
namespace Views {
class CollectProgressView;
}
namespace Signals {
class RaceCountdownSignal;
class CircleCompleteSignal;
class LevelCompletedSignal;
}  // namespace Signals
}  // namespace TessarinFramework::Game

namespace TessarinFramework::Game::Audio {

inline constexpr const char* kGameAudioObject = "GameAudio";

class GameAudio : public Engine::Component {
 public:
  static constexpr int kMaxCars = 4;

  // Injected.
  void Constructor(Engine::Di::SignalBus& signalBus);

  // Starts a one-shot and writes its trace row; false when sound is off.
  bool PlayOneShot(GameSound sound, std::string_view name, float volume = 1.f, float pitch = 1.f);
  // Sound is wanted now: the player's option is on and the run is not muted.
  bool SoundWanted() const;

  void RaceCountdownSignalHandler(const Signals::RaceCountdownSignal& signal);
  void RaceStartSignalHandler();
  void CircleCompleteSignalHandler(const Signals::CircleCompleteSignal& signal);
  void CarFailSignalHandler();
  void CarResetSignalHandler();
  void LevelCompletedSignalHandler(const Signals::LevelCompletedSignal& signal);
  void TapHandler();
  void LevelLoadedSignalHandler();

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnAfterFrame() override;
  void OnDestroyed() override;

 private:
  struct CarVoices {
    Engine::Weak<BaseCarControl> car;
    bool isPlayer = false;
    bool wasFailed = false;
    Engine::Audio::VoiceHandle engine;
    Engine::Audio::VoiceHandle screech;
    float screechLevel = 0.f;
  };

  void LoadSounds();
  void FindCars();
  void UpdateCars();
  void StopCar(CarVoices& slot);
  void UpdateRewardBar();
  Engine::Audio::VoiceHandle StartLoop(GameSound sound);

  Engine::Di::SignalBus* signalBus_ = nullptr;
  Engine::Audio::AudioSystem* audio_ = nullptr;
  std::array<Engine::Audio::SoundHandle, kGameSoundCount> sounds_{};
  std::array<CarVoices, kMaxCars> cars_{};
  bool lapPending_ = false;
  bool finishedThisFrame_ = false;
  int64_t lastTapFrame_ = -1;
  Engine::CallbackId tapListener_ = 0;
  Engine::Weak<Views::CollectProgressView> rewardView_;
  float lastTickFill_ = 0.f;
  int revealedModels_ = 0;
};

// Makes the whole-run object with GameAudio and gates haptic pulses by "HapticsOn". Call
// once, after the game is installed and before the first frame.
void InstallGameAudio(Engine::World& world);

}  // namespace TessarinFramework::Game::Audio
