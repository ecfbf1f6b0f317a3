#include "game/audio/game_audio.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/sdk/publisher_sdk.h"
#include "engine/ui/tap_feedback.h"
#include "game/audio/player_options.h"
#include "game/cars/base_car_control.h"
#include "game/cars/drift_control.h"
#include "game/cars/player_control.h"
#include "game/signals/car_fail_signal.h"
#include "game/signals/car_reset_signal.h"
#include "game/signals/circle_complete_signal.h"
#include "game/signals/continue_signal.h"
#include "game/signals/level_completed_signal.h"
#include "game/signals/level_loaded_signal.h"
#include "game/signals/race_countdown_signal.h"
#include "game/signals/race_start_signal.h"
#include "game/signals/signal_trace_data.h"
#include "game/views/collect_progress_view.h"

namespace TessarinFramework::Game::Audio {

namespace {

// Loudness of a computer car's sounds: full within this distance of the listener, then
// falling with the distance.
constexpr float kFullVolumeDistance = 6.f;
// How fast the screech follows a drift starting or ending (per second), so it never clicks.
constexpr float kScreechResponse = 8.f;
// The reward bar ticks each time it has grown by this much.
constexpr float kTickStep = 0.025f;

float DistanceFactor(float distance) { return std::clamp(kFullVolumeDistance / std::max(distance, 1e-3f), 0.f, 1.f); }

}  // namespace

void GameAudio::Constructor(Engine::Di::SignalBus& signalBus) { signalBus_ = &signalBus; }

void GameAudio::OnCreated() {
  audio_ = &GetWorld().System<Engine::Audio::AudioSystem>();
  LoadSounds();
  tapListener_ = GetWorld().System<Engine::Ui::TapFeedback>().onTap.Add([this] { TapHandler(); });
}

void GameAudio::OnDestroyed() {
  if (auto* taps = GetWorld().FindSystem<Engine::Ui::TapFeedback>()) taps->onTap.Remove(tapListener_);
}

void GameAudio::LoadSounds() {
  if (!audio_->IsOpen()) return;  // a silent run makes no sounds at all
  for (int i = 0; i < kGameSoundCount; ++i)
    sounds_[static_cast<size_t>(i)] = audio_->LoadSound(MakeGameSound(static_cast<GameSound>(i)));
}

void GameAudio::OnEnabled() {
  if (!signalBus_) return;
  signalBus_->Subscribe(*this, &GameAudio::RaceCountdownSignalHandler);
  signalBus_->Subscribe<Signals::RaceStartSignal>(*this, &GameAudio::RaceStartSignalHandler);
  signalBus_->Subscribe(*this, &GameAudio::CircleCompleteSignalHandler);
  signalBus_->Subscribe<Signals::CarFailSignal>(*this, &GameAudio::CarFailSignalHandler);
  signalBus_->Subscribe<Signals::CarResetSignal>(*this, &GameAudio::CarResetSignalHandler);
  signalBus_->Subscribe(*this, &GameAudio::LevelCompletedSignalHandler);
  signalBus_->Subscribe<Signals::ContinueSignal>(*this, &GameAudio::TapHandler);
  signalBus_->Subscribe<Signals::LevelLoadedSignal>(*this, &GameAudio::LevelLoadedSignalHandler);
}

void GameAudio::OnDisabled() {
  if (signalBus_) signalBus_->UnsubscribeAll(this);
  for (CarVoices& slot : cars_) StopCar(slot);
}

bool GameAudio::SoundWanted() const { return audio_ && !audio_->IsMuted() && IsSoundOn(GetWorld().Storage()); }

bool GameAudio::PlayOneShot(GameSound sound, std::string_view name, float volume, float pitch) {
  if (!SoundWanted()) return false;
  audio_->Play(sounds_[static_cast<size_t>(sound)], {volume, pitch, false});
  Engine::World& world = GetWorld();
  if (world.Tracing()) world.Trace({{"sound", std::string(name)}});
  return true;
}

void GameAudio::RaceCountdownSignalHandler(const Signals::RaceCountdownSignal& signal) {
  FindCars();
  if (signal.Countdown() > 0.f) PlayOneShot(GameSound::Countdown, "countdown", 0.8f);
}

void GameAudio::RaceStartSignalHandler() { PlayOneShot(GameSound::Go, "go", 0.9f); }

void GameAudio::CircleCompleteSignalHandler(const Signals::CircleCompleteSignal& signal) {
  // The first crossing starts lap one. Whether a crossing ends the race is only known once
  // the race has answered it, at the end of the frame: the finish then has its fanfare.
  if (signal.IsPlayer() && signal.Number() >= 2) lapPending_ = true;
}

void GameAudio::CarFailSignalHandler() { PlayOneShot(GameSound::Crash, "fail"); }

void GameAudio::CarResetSignalHandler() { PlayOneShot(GameSound::Whoosh, "reset", 0.8f); }

void GameAudio::LevelCompletedSignalHandler(const Signals::LevelCompletedSignal& signal) {
  finishedThisFrame_ = true;
  const bool first = signal.PlayerPlace() <= 1;
  PlayOneShot(first ? GameSound::FanfareWin : GameSound::FanfarePlace, "finish", first ? 0.9f : 0.75f);
}

void GameAudio::TapHandler() {
  const int64_t frame = GetWorld().GetTime().FrameCount();
  if (frame == lastTapFrame_) return;  // a button that also fires a signal is one tap
  lastTapFrame_ = frame;
  PlayOneShot(GameSound::Tap, "tap", 0.6f);
}

void GameAudio::LevelLoadedSignalHandler() {
  FindCars();
  rewardView_ = GetWorld().FindFirstActive<Views::CollectProgressView>();
  if (!rewardView_) {
    // The reward screen is hidden until it is needed; take it inactive too.
    auto all = GetWorld().FindAll<Views::CollectProgressView>();
    if (!all.empty()) rewardView_ = all.front();
  }
  lastTickFill_ = rewardView_ ? rewardView_.Get()->Fill() : 0.f;
  revealedModels_ = 0;
}

void GameAudio::OnAfterFrame() {
  if (!audio_) return;
  audio_->SetMasterVolume(SoundWanted() ? 1.f : 0.f);
  const auto* sdk = GetWorld().FindSystem<Engine::Sdk::PublisherSdk>();
  audio_->SetPaused(sdk && sdk->IsInterstitialShowing());
  if (lapPending_ && !finishedThisFrame_) PlayOneShot(GameSound::Lap, "lap", 0.7f);
  lapPending_ = finishedThisFrame_ = false;
  UpdateCars();
  UpdateRewardBar();
}

void GameAudio::FindCars() {
  std::vector<BaseCarControl*> found = GetWorld().FindAll<BaseCarControl>(/*includeInactive=*/false);
  for (CarVoices& slot : cars_) {
    const bool kept = slot.car && std::find(found.begin(), found.end(), slot.car.Get()) != found.end();
    if (!kept) StopCar(slot);
  }
  for (BaseCarControl* car : found) {
    auto known = std::find_if(cars_.begin(), cars_.end(), [car](const CarVoices& s) { return s.car.Get() == car; });
    if (known != cars_.end()) continue;
    auto free = std::find_if(cars_.begin(), cars_.end(), [](const CarVoices& s) { return !s.car; });
    if (free == cars_.end()) break;
    free->car = car;
    free->isPlayer = dynamic_cast<PlayerControl*>(car) != nullptr;
    free->wasFailed = car->IsFailed();
  }
}

void GameAudio::StopCar(CarVoices& slot) {
  if (audio_) {
    audio_->Stop(slot.engine);
    audio_->Stop(slot.screech);
  }
  slot = CarVoices{};
}

Engine::Audio::VoiceHandle GameAudio::StartLoop(GameSound sound) {
  return audio_->Play(sounds_[static_cast<size_t>(sound)], {0.f, 1.f, true});
}

void GameAudio::UpdateCars() {
  const float dt = GetWorld().GetTime().UnscaledDeltaTime();
  const bool wanted = SoundWanted();
  // The computer cars are heard from the camera (from the player's car without one).
  std::optional<glm::vec3> listener;
  if (const Engine::Camera* camera = Engine::FindMainCamera(GetWorld())) listener = camera->GetTransform().Position();
  int slotIndex = 0;
  for (CarVoices& slot : cars_) {
    ++slotIndex;
    BaseCarControl* car = slot.car.Get();
    if (!car) {
      if (slot.engine.IsValid() || slot.screech.IsValid()) StopCar(slot);
      continue;
    }
    const Settings::Game::CarData* data = car->GetCarData();
    const float top = data && data->MaxSpeed() > 0.f ? data->MaxSpeed() : 15.f;
    const float speedShare = std::clamp(car->Speed() / top, 0.f, 1.f);
    const float distance =
        slot.isPlayer || !listener ? 1.f : DistanceFactor(glm::length(car->GetTransform().Position() - *listener));

    // Computer cars: their crashes and returns are heard too.
    const bool failed = car->IsFailed();
    if (!slot.isPlayer && failed != slot.wasFailed)
      PlayOneShot(failed ? GameSound::Crash : GameSound::Whoosh, failed ? "rivalfail" : "rivalreset", 0.7f * distance);
    slot.wasFailed = failed;

    if (!wanted) continue;
    if (!audio_->IsPlaying(slot.engine)) slot.engine = StartLoop(GameSound::Engine);
    if (!audio_->IsPlaying(slot.screech)) slot.screech = StartLoop(GameSound::Screech);
    // Each computer car sounds a little apart from the others.
    const float voicing = slot.isPlayer ? 1.f : (slotIndex % 2 ? 0.93f : 1.07f);
    audio_->SetPitch(slot.engine, (0.75f + 2.1f * speedShare) * voicing);
    audio_->SetVolume(slot.engine, slot.isPlayer ? 0.3f + 0.45f * speedShare : (0.2f + 0.3f * speedShare) * distance);

    const bool drifting = car->IsActive() && !failed && car->driftControl && car->driftControl->InTurn() &&
                          car->Speed() >= (data ? data->StartSpeedDrift() : 10.f);
    const float target = drifting ? 0.3f + 0.35f * speedShare : 0.f;
    slot.screechLevel += (target - slot.screechLevel) * std::min(1.f, dt * kScreechResponse);
    audio_->SetVolume(slot.screech, slot.screechLevel * (slot.isPlayer ? 1.f : 0.7f * distance));
    audio_->SetPitch(slot.screech, 0.9f + 0.2f * speedShare);
  }
}

void GameAudio::UpdateRewardBar() {
  Views::CollectProgressView* view = rewardView_.Get();
  if (!view) return;
  if (!view->GetGameObject().IsActiveInHierarchy()) {
    lastTickFill_ = view->Fill();
    return;
  }
  const float fill = view->Fill();
  if (fill < lastTickFill_) lastTickFill_ = fill;
  if (fill >= lastTickFill_ + kTickStep) {
    lastTickFill_ = fill;
    PlayOneShot(GameSound::Tick, "reward", 0.5f, 1.f + std::clamp(fill, 0.f, 1.f));
  }
  int revealed = 0;
  for (const auto& item : view->GroupShowingProgress())
    if (const Engine::GameObject* model = item.Model.Get(); model && model->IsActiveInHierarchy()) ++revealed;
  if (revealed > revealedModels_) PlayOneShot(GameSound::Reveal, "reveal", 0.8f);
  revealedModels_ = revealed;
}

void InstallGameAudio(Engine::World& world) {
  Engine::Scene& whole = world.Scenes().PersistentScene();
  whole.CreateObject(kGameAudioObject).AddComponent<GameAudio>();
  GateHapticsByPlayerOption(world);
}

}  // namespace TessarinFramework::Game::Audio
