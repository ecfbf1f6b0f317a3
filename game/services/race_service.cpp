/*
 * Drives one race from its opening to the player's finish. The first update fixes the level number
 * and the normal fog distance, then starts two independent routines, one for the preview cameras
 * and fog, one for the countdown that ends in RaceStartSignal. From then on the cars found at that
 * moment are compared after each frame to announce the player's place. Finishing is judged
 * separately, from start-line crossings arriving over the signal bus, so the place announced while
 * driving and the finishing place come from different counts.
 */
#include "game/services/race_service.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/path/track_path.h"
#include "engine/vcam/virtual_camera.h"
#include "game/cars/ai_control.h"
#include "game/cars/player_control.h"
#include "game/signals/level_completed_signal.h"
#include "game/signals/player_changed_place_signal.h"
#include "game/signals/race_countdown_signal.h"
#include "game/signals/race_start_signal.h"

namespace TessarinFramework::Game::Services {

namespace {

constexpr const char* kTag = "Race";
// The preview pushes the fog this many times further away, so the whole track shows.
constexpr float kPreviewFogFactor = 10.f;

// Switches the camera's whole game object; a camera that is unset or already gone is skipped.
void SetCameraActive(const Engine::Weak<Engine::VirtualCamera>& camera, bool active) {
  if (Engine::VirtualCamera* c = camera.Get()) c->GetGameObject().SetActive(active);
}

}  // namespace

// With the player at 2.5 and the others at 2.5 and 3.0, only 3.0 is ahead, so the place is 2.
int32_t PlayerPlace(float playerProgress, const std::vector<float>& enemyProgress) {
  int32_t place = 1;
  for (float progress : enemyProgress)
    if (progress > playerProgress) ++place;
  return place;
}

// Each name is appended in final order, so the player's entry is slotted in between: place 2 gives
// Josh, Player 1, Stacy, and place 4 gives just Josh, Stacy.
std::vector<std::string> LeadersListFor(int32_t playerPlace) {
  std::vector<std::string> leaders;
  if (playerPlace == 1) leaders.emplace_back("Player 1");
  leaders.emplace_back("Josh");
  if (playerPlace == 2) leaders.emplace_back("Player 1");
  leaders.emplace_back("Stacy");
  if (playerPlace == 3) leaders.emplace_back("Player 1");
  return leaders;
}

void RaceService::Constructor(Engine::Di::SignalBus& signalBus, Settings::Game::GenericSettings& genericSettings,
                              Managers::LevelsManager& levelsManager, Settings::Game::LevelsSettings& levelsSettings) {
  signalBus_ = &signalBus;
  genericSettings_ = &genericSettings;
  levelsManager_ = &levelsManager;
  levelsSettings_ = &levelsSettings;
}

float RaceService::RaceLength() const {
  // Cheap to ask every time: the path is rebuilt only after its object has been moved.
  const Engine::TrackPath* path = mainPath.Get();
  return path ? path->Length() : 0.f;
}

PlayerControl* RaceService::Player() const { return player_.Get(); }

std::vector<AIControl*> RaceService::CarsEnemies() const {
  std::vector<AIControl*> cars;
  for (const auto& car : carsEnemies_)
    if (AIControl* c = car.Get()) cars.push_back(c);
  return cars;
}

Engine::SceneRenderSettings& RaceService::Fog() const { return GetGameObject().GetScene().RenderSettings(); }

// ---- The race start --------------------------------------------------------------------------

void RaceService::OnBeforeFirstUpdate() {
  // The race this scene holds, kept: a level load asked for just after the finish must not
  // make the crossings still counted here another race's.
  levelNumber_ = levelsManager_ ? levelsManager_->RaceLevelNumber() : 0;
  // Must be read before CameraSwitching multiplies the distance, because FogShowing returns to
  // this value.
  defaultFogEndDistance_ = Fog().fogEndDistance;
  if (mainVCam && !previewTrackVCams.empty()) StartRoutine(CameraSwitching());
  FindCars();
  if (signalBus_) StartRoutine(RaceStarting());
}

Engine::Routine RaceService::RaceStarting() {
  // The wait runs in whole seconds, so a fractional delay is rounded up: 2.5 announces 2.5, 1.5,
  // 0.5 and 0, and the race starts after 3 seconds.
  float countdown = genericSettings_ ? genericSettings_->StartRaceDelay() : 0.f;
  if (countdown > 0.f) {
    while (countdown > 0.f) {
      signalBus_->Fire(Signals::RaceCountdownSignal(countdown));
      co_await Engine::WaitSeconds(1.f);
      countdown -= 1.f;
    }
    signalBus_->Fire(Signals::RaceCountdownSignal(0.f));
  }
  signalBus_->Fire(Signals::RaceStartSignal{});
}

Engine::Routine RaceService::CameraSwitching() {
  Fog().fogEndDistance *= kPreviewFogFactor;
  SetCameraActive(mainVCam, false);
  for (size_t i = 0; i < previewTrackVCams.size(); ++i) {
    // All shots go off before the current one goes on, so a camera listed in several shots still
    // ends up active.
    for (const PreviewVirtualCamera& shot : previewTrackVCams) SetCameraActive(shot.VCam, false);
    SetCameraActive(previewTrackVCams[i].VCam, true);
    // The fog starts returning as the last shot begins and runs beside it. If visibleFogTime is
    // longer than that shot's WaitTime, the fog is still moving when the race camera takes over.
    if (i + 1 == previewTrackVCams.size()) StartRoutine(FogShowing());
    co_await Engine::WaitSeconds(previewTrackVCams[i].WaitTime);
  }
  for (const PreviewVirtualCamera& shot : previewTrackVCams) SetCameraActive(shot.VCam, false);
  SetCameraActive(mainVCam, true);
}

Engine::Routine RaceService::FogShowing() {
  float timer = 0.f;
  // The fixed starting point keeps the change linear. With a normal distance of 100 the preview
  // starts at 1000; halfway through visibleFogTime, t is 0.5 and the distance is 550.
  const float start = Fog().fogEndDistance;
  while (timer < 1.f) {
    co_await Engine::NextFrame();
    // No time to return in (0 or less) brings the fog back at once: dividing would give an
    // endless loop for a negative time and no fog at all (0 / 0) in a frame of no time.
    timer = visibleFogTime > 0.f ? timer + GetWorld().GetTime().DeltaTime() / visibleFogTime : 1.f;
    // The last frame usually carries timer past 1; the clamp keeps the fog from overshooting its
    // normal distance.
    const float t = std::clamp(timer, 0.f, 1.f);
    Fog().fogEndDistance = start + (defaultFogEndDistance_ - start) * t;
  }
}

// ---- Standings and finish --------------------------------------------------------------------

void RaceService::FindCars() {
  carsEnemies_.clear();
  carsEnemies_.reserve(2);
  for (BaseCarControl* car : GetWorld().FindAll<BaseCarControl>(/*includeInactive=*/false)) {
    // If several player cars are active, the last one found is kept. Cars of neither type are left
    // out of the standings.
    if (auto* player = dynamic_cast<PlayerControl*>(car)) {
      player_ = player;
    } else if (auto* ai = dynamic_cast<AIControl*>(car)) {
      carsEnemies_.emplace_back(ai);
    }
  }
  // OnAfterFrame refills this vector every frame; reserving here keeps it from growing its storage
  // during the race.
  enemyProgress_.reserve(carsEnemies_.size());
}

void RaceService::OnAfterFrame() {
  const PlayerControl* player = player_.Get();
  if (!player) {
    // A race needs its player's car; without one there is no place to announce.
    if (!warnedNoPlayer_)
      GetWorld().GetLog().Warning(kTag, "'" + GetGameObject().Name() +
                                            "': no active PlayerControl in the race; "
                                            "the player's place is not computed");
    // Limits the warning to one per service, as this branch is taken on every frame without a
    // player's car.
    warnedNoPlayer_ = true;
    return;
  }
  enemyProgress_.clear();
  // A computer car that is gone drops out of the comparison, which can move the player up a place.
  for (const auto& car : carsEnemies_)
    if (const AIControl* ai = car.Get()) enemyProgress_.push_back(ai->RaceProgress());
  const int32_t place = PlayerPlace(player->RaceProgress(), enemyProgress_);
  // playerPlaceNumber_ starts at 0, which PlayerPlace never returns, so the first computed place
  // always counts as a change.
  if (place != playerPlaceNumber_) {
    if (signalBus_) signalBus_->Fire(Signals::PlayerChangedPlaceSignal(place));
    playerPlaceNumber_ = place;
  }
}

void RaceService::OnEnabled() {
  if (!signalBus_) return;
  connection_ =
      Engine::Di::Connect<Signals::CircleCompleteSignal>(*signalBus_, *this, &RaceService::CircleCompleteSignalHandler);
}

void RaceService::OnDisabled() { connection_.Disconnect(); }

void RaceService::CircleCompleteSignalHandler(const Signals::CircleCompleteSignal& signal) {
  // The fallback serves crossings that arrive before the first update has stored the number.
  const int32_t levelNumber = levelNumber_.value_or(levelsManager_ ? levelsManager_->RaceLevelNumber() : 0);
  const int32_t laps = levelsSettings_ ? levelsSettings_->GetLevelData(levelNumber).Circles() : 0;
  // With 3 laps, crossings numbered up to 3 are ignored and number 4 is a finish.
  if (signal.Number() <= laps) return;
  // Counted before the player check, so that the total is the player's finishing place: after two
  // computer cars have finished, the player gets 3.
  ++currentNumberFinished_;
  if (!signal.IsPlayer()) return;
  if (Engine::GameObject* effect = finishFX.Get()) effect->SetActive(true);
  // Any finishing place is reported as a win; the place itself travels as the second argument.
  // signalBus_ needs no check here because the subscription exists only when it is set.
  signalBus_->Fire(Signals::LevelCompletedSignal(/*isPlayerWin=*/true, currentNumberFinished_,
                                                 LeadersListFor(currentNumberFinished_), levelNumber));
}

}  // namespace TessarinFramework::Game::Services
