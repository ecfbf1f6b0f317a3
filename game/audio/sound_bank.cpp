/*
 * Makes each game sound once and hands out its mixer handle, by one of two routes. With a worker,
 * Work fills ready_ under the mutex and Pump or Get loads from it; without one, the same two calls
 * run recipe steps on the game's thread. The handles, flags and loaded count are touched by that
 * thread alone, so they need no lock. Begin must come first: until then Get returns an empty
 * handle.
 */
#include "game/audio/sound_bank.h"

#include <chrono>
#include <cstdio>

namespace TessarinFramework::Game::Audio {

namespace {

// The order of first use in a race: the countdown's beeps come first.
constexpr GameSound kMakeOrder[] = {
    GameSound::Countdown,    GameSound::Go,    GameSound::Engine, GameSound::EngineCoast, GameSound::Screech,
    GameSound::Tap,          GameSound::Crash, GameSound::Whoosh, GameSound::Lap,         GameSound::FanfareWin,
    GameSound::FanfarePlace, GameSound::Tick,  GameSound::Reveal};
// This checks the count only. Each sound must also stand here once, since with a worker Get would
// wait forever for one left out.
static_assert(std::size(kMakeOrder) == kGameSoundCount);

size_t Index(GameSound sound) { return static_cast<size_t>(sound); }

// Without a worker: the frame the first piece is made after.
constexpr int64_t kFirstPieceFrame = 3;

}  // namespace

// Work has no early exit, so this waits until the remaining sounds are made.
SoundBank::~SoundBank() {
  if (worker_.joinable()) worker_.join();
}

void SoundBank::Begin(Engine::Audio::AudioSystem& audio, Engine::Log& log) {
  audio_ = &audio;
  log_ = &log;
  if (!audio.IsOpen()) return;  // a silent run makes no sounds at all
  if (useWorker_) worker_ = std::thread([this] { Work(); });
}

void SoundBank::Work() {
  for (GameSound sound : kMakeOrder) {
    // Made outside the lock, so the game's thread waits for a move at most, not for a whole sound.
    Engine::Audio::SampleBuffer buffer = MakeGameSound(sound);
    std::lock_guard lock(mutex_);
    ready_[Index(sound)] = std::move(buffer);
    made_.notify_all();
  }
}

bool SoundBank::StepTimed() {
  const auto start = std::chrono::steady_clock::now();
  making_->steps[nextStep_++](making_->buffer);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  longestPieceMs_ = std::max(longestPieceMs_, ms);
  mainThreadMs_ += ms;
  if (nextStep_ < making_->steps.size()) return false;
  // The times are added up before this, because loading the last sound logs them.
  Load(makingSound_, std::move(making_->buffer));
  making_.reset();
  return true;
}

void SoundBank::StartMaking(GameSound sound) {
  making_ = GameSoundRecipe(sound);
  makingSound_ = sound;
  nextStep_ = 0;
}

void SoundBank::Load(GameSound sound, Engine::Audio::SampleBuffer&& buffer) {
  handles_[Index(sound)] = audio_->LoadSound(std::move(buffer));
  loadedFlags_[Index(sound)] = true;
  ++loaded_;
  // A thread stays joinable after its function ends, until it is joined, so this tells the two
  // routes apart even when the worker is done.
  if (AllLoaded() && !worker_.joinable() && log_) {
    char line[120];
    std::snprintf(line, sizeof line, "%d sounds made on the game's thread: the longest piece %.1f ms, all %.1f ms",
                  kGameSoundCount, longestPieceMs_, mainThreadMs_);
    log_->Info("Audio", line);
  }
}

void SoundBank::Pump(int64_t frame) {
  if (!audio_ || !audio_->IsOpen() || AllLoaded()) return;
  if (!worker_.joinable()) {
    if (frame < kFirstPieceFrame) return;  // the first frames reach the screen untouched
    if (!making_) {
      while (nextToMake_ < std::size(kMakeOrder) && loadedFlags_[Index(kMakeOrder[nextToMake_])]) ++nextToMake_;
      if (nextToMake_ == std::size(kMakeOrder)) return;
      StartMaking(kMakeOrder[nextToMake_]);
    }
    StepTimed();  // one step a frame
    return;
  }
  // An entry of ready_ still holds a value after its buffer is moved out, so the loaded flag is
  // what stops a second load.
  std::lock_guard lock(mutex_);
  for (size_t i = 0; i < ready_.size(); ++i)
    if (ready_[i] && !loadedFlags_[i]) Load(static_cast<GameSound>(i), std::move(*ready_[i]));
}

Engine::Audio::SoundHandle SoundBank::Get(GameSound sound) {
  const size_t i = Index(sound);
  if (loadedFlags_[i] || !audio_ || !audio_->IsOpen()) return handles_[i];
  if (!worker_.joinable()) {
    // Needed now: finish what is being made (it may be this one), then make this one whole.
    while (making_ && !StepTimed()) {
    }
    // The piece just finished may have been this very sound; making it again would count it twice
    // in loaded_.
    if (!loadedFlags_[i]) {
      StartMaking(sound);
      while (!StepTimed()) {
      }
    }
    return handles_[i];
  }
  std::unique_lock lock(mutex_);
  // The wait gives up the mutex, which lets the worker store its buffer.
  made_.wait(lock, [&] { return ready_[i].has_value(); });
  Load(sound, std::move(*ready_[i]));
  return handles_[i];
}

}  // namespace TessarinFramework::Game::Audio
