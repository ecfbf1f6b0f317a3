#pragma once
// SoundBank: the game's sounds, made away from the way to the first frame and loaded into
// the AudioSystem as they are ready. In the browser (no worker) they are made a recipe step
// a frame (see SoundRecipe), so no single piece of the work is long.
//
//   bank.Begin(audio);            // natively a worker thread starts making them, in order of first use
//   bank.Pump(frame);             // once a frame: loads what is ready (the browser: one step more)
//   SoundHandle h = bank.Get(s);  // ready now: waits for the worker, or makes it, if it must
//
// The sounds come out the same however the work is timed (MakeGameSound is a pure
// function), so a rendered run stays the same file. The worker only makes buffers; loading
// them into the mixer happens on the game's thread, in Pump or Get.
#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/audio/audio_system.h"
#include "engine/log/log.h"
#include "game/audio/game_sounds.h"

namespace TessarinFramework::Game::Audio {

#ifdef __EMSCRIPTEN__
inline constexpr bool kWorkerByDefault = false;  // threads in a page need a shared-memory build
#else
inline constexpr bool kWorkerByDefault = true;
#endif

class SoundBank {
 public:
  // worker: make the sounds on a worker thread (natively the default; the browser has none).
  explicit SoundBank(bool worker = kWorkerByDefault) : useWorker_(worker) {}
  ~SoundBank();
  SoundBank(const SoundBank&) = delete;
  SoundBank& operator=(const SoundBank&) = delete;

  // Starts making every sound for this output (nothing when it is closed). Without a
  // worker, the log gets one line once all are made: the longest piece and the total.
  void Begin(Engine::Audio::AudioSystem& audio, Engine::Log& log);
  // Loads the sounds that are ready; without a worker, makes the next one first (from the
  // third frame on, so the first frames are not held up).
  void Pump(int64_t frame);
  // The sound's handle, made and loaded now if it was not yet (invalid when closed).
  Engine::Audio::SoundHandle Get(GameSound sound);
  bool AllLoaded() const { return loaded_ == kGameSoundCount; }

  // Milliseconds of the game's thread spent making sounds: the longest piece and the total.
  double LongestPieceMs() const { return longestPieceMs_; }
  double MainThreadMs() const { return mainThreadMs_; }

 private:
  void Work();
  void Load(GameSound sound, Engine::Audio::SampleBuffer&& buffer);
  // Without a worker: one step of the sound being made, timed; true once it is loaded.
  bool StepTimed();
  void StartMaking(GameSound sound);

  bool useWorker_;
  Engine::Audio::AudioSystem* audio_ = nullptr;
  Engine::Log* log_ = nullptr;
  std::array<Engine::Audio::SoundHandle, kGameSoundCount> handles_{};
  std::array<bool, kGameSoundCount> loadedFlags_{};
  int loaded_ = 0;
  size_t nextToMake_ = 0;              // without a worker: the next of the order
  std::optional<SoundRecipe> making_;  // without a worker: the sound being made, and its next step
  GameSound makingSound_ = GameSound::Engine;
  size_t nextStep_ = 0;
  double longestPieceMs_ = 0.0, mainThreadMs_ = 0.0;

  // Shared with the worker.
  std::mutex mutex_;
  std::condition_variable made_;
  std::array<std::optional<Engine::Audio::SampleBuffer>, kGameSoundCount> ready_{};
  std::thread worker_;
};

}  // namespace TessarinFramework::Game::Audio
