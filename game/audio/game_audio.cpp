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
#include "game/signals/level_loading_signal.h"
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

// The gearbox: each gear's share of the top speed it ends at, and the revs (playback rate
// of the engine loops) at its bottom and top. The revs fall back at each shift.
struct Gear {
  float upTo, lowRevs, highRevs;
};
constexpr Gear kGears[] = {{0.22f, 0.85f, 2.0f}, {0.42f, 1.25f, 2.1f}, {0.62f, 1.4f, 2.2f}, {1.01f, 1.5f, 2.3f}};
constexpr int kGearCount = static_cast<int>(std::size(kGears));
constexpr float kDownshiftMargin = 0.05f;  // below the gear's start, so a shift does not flutter
constexpr float kRevsResponse = 14.f;      // per second: a shift's fall takes about 0.1 s
constexpr float kLoadResponse = 6.f;
constexpr float kPullingAcceleration = 0.4f;  // speed gained a second that counts as pulling
// The computer cars' pass: the pitch shifts as if sound were this slow (exaggerated, so
// the pass is heard at the game's speeds).
constexpr float kSoundSpeed = 40.f;

// The level of the whole mix into the master bus: a whole race sits near -16 LUFS.
constexpr float kMasterLevel = 0.42f;
// The mix, as gains of each voice (the master bus limits the sum).
constexpr float kPlayerEngineIdle = 0.22f, kPlayerEngineSpeed = 0.22f;
constexpr float kRivalEngineIdle = 0.15f, kRivalEngineSpeed = 0.2f;
// Music under a cue, the countdown, a crash and a fanfare.
constexpr float kCountdownDuck = 0.45f, kCrashDuck = 0.55f, kFanfareDuck = 0.3f;
constexpr float kCueDip = 0.5f;  // engines and music under a cue (-6 dB)
constexpr double kCueDipSeconds = 0.3;
constexpr float kEnginesFadeSeconds = 0.9f;
constexpr float kMusicFadeSeconds = 1.2f;

// Gain, not a distance: 6 / distance, capped at 1. At 3 units it is 1, at 12 it is 0.5, at 24 it
// is 0.25. The small floor keeps a car at the listener's exact position from dividing by zero.
float DistanceFactor(float distance) { return std::clamp(kFullVolumeDistance / std::max(distance, 1e-3f), 0.f, 1.f); }

// Where a point is heard from the camera: -1 far left .. 1 far right.
float PanFrom(const Engine::Camera* camera, const glm::vec3& point) {
  if (!camera) return 0.f;
  const Engine::Transform& eye = camera->GetTransform();
  const glm::vec3 toPoint = point - eye.Position();
  const float distance = glm::length(toPoint);
  if (distance < 1e-3f) return 0.f;
  return std::clamp(2.f * glm::dot(toPoint, eye.Right()) / distance, -1.f, 1.f);
}

}  // namespace

void GameAudio::Constructor(Engine::Di::SignalBus& signalBus) { signalBus_ = &signalBus; }

void GameAudio::OnCreated() {
  audio_ = &GetWorld().System<Engine::Audio::AudioSystem>();
  bank_.Begin(*audio_, GetWorld().GetLog());
  tapListener_ = GetWorld().System<Engine::Ui::TapFeedback>().onTap.Add([this] { TapHandler(); });
}

void GameAudio::OnDestroyed() {
  // Looked up with FindSystem, since the tap system may already be gone at teardown; the listener
  // captures this, so it must not outlive the component.
  if (auto* taps = GetWorld().FindSystem<Engine::Ui::TapFeedback>()) taps->onTap.Remove(tapListener_);
}

void GameAudio::SetMusic(Scenes::GameMusic music) { music_ = std::move(music); }

double GameAudio::Now() const { return GetWorld().GetTime().RealTimeSinceStart(); }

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
  signalBus_->Subscribe<Signals::LevelLoadingSignal>(*this, &GameAudio::LevelLoadingSignalHandler);
}

void GameAudio::OnDisabled() {
  if (signalBus_) signalBus_->UnsubscribeAll(this);
  // Emptied slots stay silent after re-enabling until a countdown or level-loaded signal runs
  // FindCars again.
  for (CarVoices& slot : cars_) StopCar(slot);
}

bool GameAudio::SoundWanted() const { return audio_ && !audio_->IsMuted() && IsSoundOn(GetWorld().Storage()); }

bool GameAudio::PlayOneShot(GameSound sound, std::string_view name, float volume, float pitch, float pan) {
  if (!SoundWanted()) return false;
  if (name != silenced_) audio_->Play(bank_.Get(sound), {volume, pitch, false, pan});
  Engine::World& world = GetWorld();
  if (world.Tracing()) world.Trace({{"sound", std::string(name)}});
  return true;
}

void GameAudio::RaceCountdownSignalHandler(const Signals::RaceCountdownSignal& signal) {
  FindCars();
  raceOn_ = true;
  enginesFading_ = false;
  countdownUntil_ = Now() + 1.5;  // past the go
  if (signal.Countdown() > 0.f && PlayOneShot(GameSound::Countdown, "countdown", 0.8f)) DipForCue();
}

void GameAudio::RaceStartSignalHandler() {
  if (PlayOneShot(GameSound::Go, "go", 0.9f)) DipForCue();
  countdownUntil_ = Now() + 0.6;
}

void GameAudio::CircleCompleteSignalHandler(const Signals::CircleCompleteSignal& signal) {
  // The first crossing starts lap one. Whether a crossing ends the race is only known once
  // the race has answered it, at the end of the frame: the finish then has its fanfare.
  if (signal.IsPlayer() && signal.Number() >= 2) lapPending_ = true;
}

void GameAudio::CarFailSignalHandler() {
  // Louder and longer (played slower) the faster the car left the road.
  float share = 0.5f, pan = 0.f;
  for (const CarVoices& slot : cars_)
    if (slot.isPlayer && slot.car) {
      const Settings::Game::CarData* data = slot.car.Get()->GetCarData();
      const float top = data && data->MaxSpeed() > 0.f ? data->MaxSpeed() : 15.f;
      share = std::clamp(slot.lastSpeed / top, 0.f, 1.f);
      pan = slot.pan;
    }
  PlayOneShot(GameSound::Crash, "fail", 0.5f + 0.5f * share, 1.2f - 0.35f * share, pan);
  crashUntil_ = Now() + 0.8 + share;
}

void GameAudio::CarResetSignalHandler() {
  float pan = 0.f;
  for (const CarVoices& slot : cars_)
    if (slot.isPlayer) pan = slot.pan;
  PlayOneShot(GameSound::Whoosh, "reset", 0.8f, 1.f, pan);
}

void GameAudio::LevelCompletedSignalHandler(const Signals::LevelCompletedSignal& signal) {
  finishedThisFrame_ = true;
  const bool first = signal.PlayerPlace() <= 1;
  PlayOneShot(first ? GameSound::FanfareWin : GameSound::FanfarePlace, "finish", first ? 0.9f : 0.75f);
  raceOn_ = false;
  enginesFading_ = true;
  fanfareUntil_ = Now() + 2.0;
}

void GameAudio::TapHandler() {
  const int64_t frame = GetWorld().GetTime().FrameCount();
  if (frame == lastTapFrame_) return;  // a button that also fires a signal is one tap
  lastTapFrame_ = frame;
  if (PlayOneShot(GameSound::Tap, "tap", 0.9f)) DipForCue();
}

void GameAudio::DipForCue() { cueUntil_ = Now() + kCueDipSeconds; }

void GameAudio::LevelLoadingSignalHandler() {
  raceOn_ = false;
  enginesFading_ = false;
}

void GameAudio::LevelLoadedSignalHandler() {
  FindCars();
  rewardView_ = GetWorld().FindFirstActive<Views::CollectProgressView>();
  if (!rewardView_) {
    // The reward screen is hidden until it is needed; take it inactive too.
    auto all = GetWorld().FindAll<Views::CollectProgressView>();
    if (!all.empty()) rewardView_ = all.front();
  }
  // Starting from the current fill keeps a bar that is already partly full from ticking at load.
  lastTickFill_ = rewardView_ ? rewardView_.Get()->Fill() : 0.f;
  revealedModels_ = 0;
}

void GameAudio::OnAfterFrame() {
  if (!audio_) return;
  audio_->SetMasterVolume(SoundWanted() ? kMasterLevel : 0.f);
  const auto* sdk = GetWorld().FindSystem<Engine::Sdk::PublisherSdk>();
  audio_->SetPaused((sdk && sdk->IsInterstitialShowing()) || GetWorld().GetTime().TimeScale() == 0.f);
  bank_.Pump(GetWorld().GetTime().FrameCount());
  if (lapPending_ && !finishedThisFrame_ && PlayOneShot(GameSound::Lap, "lap", 0.8f)) DipForCue();
  lapPending_ = finishedThisFrame_ = false;
  const float dt = GetWorld().GetTime().UnscaledDeltaTime();
  cueDip_ += ((Now() < cueUntil_ ? kCueDip : 1.f) - cueDip_) * std::min(1.f, dt * 30.f);
  const float enginesTarget = enginesFading_ ? 0.f : 1.f;
  enginesLevel_ += std::clamp(enginesTarget - enginesLevel_, -dt / kEnginesFadeSeconds, dt / kEnginesFadeSeconds);
  UpdateCars();
  UpdateRewardBar();
  UpdateMusic();
}

void GameAudio::FindCars() {
  std::vector<BaseCarControl*> found = GetWorld().FindAll<BaseCarControl>(/*includeInactive=*/false);
  // Slots of vanished or inactive cars are freed first, so the loop below can hand them to new
  // cars.
  for (CarVoices& slot : cars_) {
    const bool kept = slot.car && std::find(found.begin(), found.end(), slot.car.Get()) != found.end();
    if (!kept) StopCar(slot);
  }
  for (BaseCarControl* car : found) {
    auto known = std::find_if(cars_.begin(), cars_.end(), [car](const CarVoices& s) { return s.car.Get() == car; });
    if (known != cars_.end()) continue;
    auto free = std::find_if(cars_.begin(), cars_.end(), [](const CarVoices& s) { return !s.car; });
    // Cars beyond kMaxCars get no voices and no failure sounds.
    if (free == cars_.end()) break;
    free->car = car;
    free->isPlayer = dynamic_cast<PlayerControl*>(car) != nullptr;
    // Seeded from the car so that one already failed is not announced as a fresh crash.
    free->wasFailed = car->IsFailed();
  }
}

void GameAudio::StopCar(CarVoices& slot) {
  if (audio_) {
    audio_->Stop(slot.engine);
    audio_->Stop(slot.coast);
    audio_->Stop(slot.screech);
  }
  slot = CarVoices{};
}

Engine::Audio::VoiceHandle GameAudio::StartLoop(GameSound sound) {
  return audio_->Play(bank_.Get(sound), {0.f, 1.f, true});
}

void GameAudio::UpdateCars() {
  const float dt = GetWorld().GetTime().UnscaledDeltaTime();
  const bool wanted = SoundWanted();
  // The computer cars are heard from the camera (from the player's car without one).
  const Engine::Camera* camera = Engine::FindMainCamera(GetWorld());
  std::optional<glm::vec3> listener;
  if (camera) listener = camera->GetTransform().Position();
  for (CarVoices& slot : cars_) {
    BaseCarControl* car = slot.car.Get();
    if (!car) {
      if (slot.engine.IsValid() || slot.coast.IsValid() || slot.screech.IsValid()) StopCar(slot);
      continue;
    }
    const Settings::Game::CarData* data = car->GetCarData();
    const float top = data && data->MaxSpeed() > 0.f ? data->MaxSpeed() : 15.f;
    const float speedShare = std::clamp(car->Speed() / top, 0.f, 1.f);
    const glm::vec3 position = car->GetTransform().Position();
    const float distance = listener ? glm::length(position - *listener) : 1.f;
    const float near = slot.isPlayer || !listener ? 1.f : DistanceFactor(distance);
    slot.pan = PanFrom(camera, position);
    // The pass: the pitch rises while the car comes closer and falls as it goes away.
    if (!slot.isPlayer && listener && slot.lastDistance >= 0.f && dt > 0.f) {
      const float closing = (distance - slot.lastDistance) / dt;
      const float shift = std::clamp(kSoundSpeed / std::max(1.f, kSoundSpeed + closing), 0.8f, 1.25f);
      slot.doppler += (shift - slot.doppler) * std::min(1.f, dt * 8.f);
    }
    slot.lastDistance = distance;

    // Computer cars: their crashes and returns are heard too.
    const bool failed = car->IsFailed();
    if (!slot.isPlayer && failed != slot.wasFailed)
      PlayOneShot(failed ? GameSound::Crash : GameSound::Whoosh, failed ? "rivalfail" : "rivalreset", 0.7f * near, 1.f,
                  slot.pan);
    slot.wasFailed = failed;

    if (wanted) {
      if (!audio_->IsPlaying(slot.engine)) slot.engine = StartLoop(GameSound::Engine);
      if (!audio_->IsPlaying(slot.coast)) slot.coast = StartLoop(GameSound::EngineCoast);
      if (!audio_->IsPlaying(slot.screech)) slot.screech = StartLoop(GameSound::Screech);
      UpdateEngine(slot, speedShare, dt);
      const float level = enginesLevel_ * cueDip_ * near;
      const float loudness = slot.isPlayer ? kPlayerEngineIdle + kPlayerEngineSpeed * speedShare
                                           : kRivalEngineIdle + kRivalEngineSpeed * speedShare;
      // An equal-power cross-fade between pulling and coasting.
      audio_->SetVolume(slot.engine, loudness * level * std::sqrt(slot.load));
      audio_->SetVolume(slot.coast, loudness * level * 0.9f * std::sqrt(1.f - slot.load));
      for (Engine::Audio::VoiceHandle voice : {slot.engine, slot.coast}) audio_->SetPan(voice, slot.pan);

      const bool drifting = car->IsActive() && !failed && car->driftControl && car->driftControl->InTurn() &&
                            car->Speed() >= (data ? data->StartSpeedDrift() : 10.f);
      const float target = drifting ? 0.22f + 0.25f * speedShare : 0.f;
      slot.screechLevel += (target - slot.screechLevel) * std::min(1.f, dt * kScreechResponse);
      audio_->SetVolume(slot.screech, slot.screechLevel * enginesLevel_ * (slot.isPlayer ? 1.f : 0.7f * near));
      audio_->SetPitch(slot.screech, 0.9f + 0.2f * speedShare);
      audio_->SetPan(slot.screech, slot.pan);
    }
    slot.lastSpeed = car->Speed();
  }
}

void GameAudio::UpdateEngine(CarVoices& slot, float speedShare, float dt) {
  BaseCarControl* car = slot.car.Get();
  // Up a gear past its end, down once well below its start.
  while (slot.gear + 1 < kGearCount && speedShare >= kGears[slot.gear].upTo) ++slot.gear;
  while (slot.gear > 0 && speedShare < kGears[slot.gear - 1].upTo - kDownshiftMargin) --slot.gear;
  const Gear& gear = kGears[slot.gear];
  const float start = slot.gear > 0 ? kGears[slot.gear - 1].upTo : 0.f;
  const float within = std::clamp((speedShare - start) / (std::min(gear.upTo, 1.f) - start), 0.f, 1.f);
  const float revs = gear.lowRevs + (gear.highRevs - gear.lowRevs) * within;
  slot.revs += (revs - slot.revs) * std::min(1.f, dt * kRevsResponse);
  const float gained = dt > 0.f ? (car->Speed() - slot.lastSpeed) / dt : 0.f;
  const float pulling = gained > kPullingAcceleration ? 1.f : 0.f;
  slot.load += (pulling - slot.load) * std::min(1.f, dt * kLoadResponse);
  // Each computer car sounds a little apart from the others.
  const size_t index = static_cast<size_t>(&slot - cars_.data());
  const float voicing = slot.isPlayer ? 1.f : (index % 2 ? 0.94f : 1.06f);
  const float pitch = slot.revs * voicing * (slot.isPlayer ? 1.f : slot.doppler);
  audio_->SetPitch(slot.engine, pitch);
  audio_->SetPitch(slot.coast, pitch);
}

void GameAudio::UpdateMusic() {
  MusicChoice wanted = MusicChoice::Stop;
  if (music_ && SoundWanted() && IsMusicOn(GetWorld().Storage()))
    wanted = raceOn_ ? MusicChoice::Race : MusicChoice::Screens;
  if (wanted != musicPlaying_) {
    musicPlaying_ = wanted;
    const Engine::Audio::Score* score = wanted == MusicChoice::Race      ? &music_->race
                                        : wanted == MusicChoice::Screens ? &music_->screens
                                                                         : nullptr;
    // Switched off, it goes at once; between pieces, a cross-fade.
    audio_->PlayMusic(score, score ? kMusicFadeSeconds : 0.05f);
    Engine::World& world = GetWorld();
    if (world.Tracing())
      world.Trace({{"music", wanted == MusicChoice::Race      ? "race"
                             : wanted == MusicChoice::Screens ? "screens"
                                                              : "stop"}});
  }
  const double now = Now();
  float duck = 1.f;
  if (now < countdownUntil_) duck = std::min(duck, kCountdownDuck);
  if (now < crashUntil_) duck = std::min(duck, kCrashDuck);
  if (now < fanfareUntil_) duck = std::min(duck, kFanfareDuck);
  audio_->SetMusicVolume(duck * cueDip_, 0.08f);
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
    if (PlayOneShot(GameSound::Tick, "reward", 0.8f, 1.f + 0.6f * std::clamp(fill, 0.f, 1.f))) DipForCue();
  }
  int revealed = 0;
  for (const auto& item : view->GroupShowingProgress())
    if (const Engine::GameObject* model = item.Model.Get(); model && model->IsActiveInHierarchy()) ++revealed;
  if (revealed > revealedModels_ && PlayOneShot(GameSound::Reveal, "reveal", 0.8f)) fanfareUntil_ = Now() + 1.5;
  revealedModels_ = revealed;
}

GameAudio& InstallGameAudio(Engine::World& world, const std::filesystem::path& contentDir) {
  Engine::Scene& whole = world.Scenes().PersistentScene();
  auto& audio = whole.CreateObject(kGameAudioObject).AddComponent<GameAudio>();
  if (!contentDir.empty()) audio.SetMusic(Scenes::LoadGameMusic(contentDir));
  GateHapticsByPlayerOption(world);
  return audio;
}

}  // namespace TessarinFramework::Game::Audio
