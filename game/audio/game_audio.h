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
// Loops (no rows): each car's engine (two voices, pulling and coasting, cross-faded by
// whether the car gains speed; the revs climb through four gears and fall back at each
// shift), the computer cars' quieter with distance, panned by where they are seen from the
// camera and pitched up as they come and down as they go; tyre screech while a car drifts
// in a turn. Engines and screech fade out as the finish screen shows.
// World one-shots (crashes, returns) are panned by position too; screen sounds stay centred.
// The crash is louder and longer the faster the car left the road.
//
// Music (rows {"music": "race" | "screens" | "stop"} at each change): the race score from
// the countdown until the finish, the screens score everywhere else, cross-faded; it ducks
// under the countdown, the crash and the fanfares, pauses with the game, and stops while
// "MusicOn" is 0 (or sound is off). Engines and music dip for a moment under the chime,
// the beeps, the taps and the ticks, so those are heard over them.
//
// Nothing starts while the player's "SoundOn" is 0 or the run is muted (and the master
// volume is 0 then); every voice holds while the advertisement placeholder shows or the
// game's time stands still. Without an open audio output the same decisions are made and
// traced, silently. The sounds are made on a worker (SoundBank), not before the first frame.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/audio_system.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
// The injected parameters are complete here, so AddComponent can inject anywhere.
#include "engine/di/container.h"
#include "engine/di/signal_bus.h"
#include "engine/ui/callback_list.h"
#include "game/audio/game_sounds.h"
#include "game/audio/sound_bank.h"
#include "game/content/music_files.h"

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

  // The scores the music plays (before the first frame; without them there is no music).
  void SetMusic(Scenes::GameMusic music);

  // The one-shot of this row name is left silent; its rows and all it does to the mix stay
  // (for measuring what the mix holds without it).
  void SilenceOneShot(std::string name) { silenced_ = std::move(name); }

  // Starts a one-shot and writes its trace row; false when sound is off.
  bool PlayOneShot(GameSound sound, std::string_view name, float volume = 1.f, float pitch = 1.f, float pan = 0.f);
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
  void LevelLoadingSignalHandler();

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnAfterFrame() override;
  void OnDestroyed() override;

 private:
  enum class MusicChoice { Stop, Race, Screens };
  struct CarVoices {
    Engine::Weak<BaseCarControl> car;
    bool isPlayer = false;
    bool wasFailed = false;
    Engine::Audio::VoiceHandle engine;  // pulling
    Engine::Audio::VoiceHandle coast;   // off the throttle
    Engine::Audio::VoiceHandle screech;
    float screechLevel = 0.f;
    int gear = 0;
    float revs = 0.85f;  // playback rate of the engine loops
    float load = 0.f;    // 1 = pulling, 0 = coasting or braking
    float lastSpeed = 0.f;
    float lastDistance = -1.f;  // from the listener (< 0: not yet known)
    float doppler = 1.f;
    float pan = 0.f;
  };

  void FindCars();
  void UpdateCars();
  void UpdateEngine(CarVoices& slot, float speedShare, float dt);
  void StopCar(CarVoices& slot);
  void UpdateRewardBar();
  void UpdateMusic();
  // Engines and music dip under a screen or race cue for a moment.
  void DipForCue();
  Engine::Audio::VoiceHandle StartLoop(GameSound sound);
  double Now() const;

  Engine::Di::SignalBus* signalBus_ = nullptr;
  Engine::Audio::AudioSystem* audio_ = nullptr;
  SoundBank bank_;
  std::array<CarVoices, kMaxCars> cars_{};
  bool lapPending_ = false;
  bool finishedThisFrame_ = false;
  int64_t lastTapFrame_ = -1;
  Engine::CallbackId tapListener_ = 0;
  Engine::Weak<Views::CollectProgressView> rewardView_;
  float lastTickFill_ = 0.f;
  int revealedModels_ = 0;

  std::string silenced_;
  std::optional<Scenes::GameMusic> music_;
  MusicChoice musicPlaying_ = MusicChoice::Stop;
  bool raceOn_ = false;  // from the countdown to the finish
  double countdownUntil_ = -1.0, crashUntil_ = -1.0, fanfareUntil_ = -1.0, cueUntil_ = -1.0;
  float enginesLevel_ = 1.f;  // falls to 0 as the finish screen shows
  bool enginesFading_ = false;
  float cueDip_ = 1.f;
};

// Makes the whole-run object with GameAudio, with the music of <contentDir>/music/ (a
// ContentError when it is bad; no music without a folder), and gates haptic pulses by
// "HapticsOn". Call once, after the game is installed and before the first frame.
GameAudio& InstallGameAudio(Engine::World& world, const std::filesystem::path& contentDir = {});

}  // namespace TessarinFramework::Game::Audio
