/*
 * Records the player's distance each frame of a race, and drives a ghost along the stored best run
 * at the same race time. The best run is loaded once before the first update, and the ghost is
 * made only then. The start signal sets the clock that both recording and ghost read; the
 * completion signal only raises a flag, and the end of that frame closes the run and stores it if
 * it is faster.
 */
#include "game/ghosts/ghost_keeper.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/di/signal_bus.h"
#include "engine/log/log.h"
#include "engine/path/track_path.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/storage/record_store.h"
#include "engine/storage/stored_settings.h"
#include "game/cars/speed_control.h"
#include "game/signals/level_completed_signal.h"
#include "game/signals/race_start_signal.h"

namespace TessarinFramework::Game::Ghosts {

namespace {

constexpr std::string_view kGhostTag = "Ghost";
// The ghost is the player's car, half see-through: seen, never mistaken for a rival.
constexpr glm::vec4 kGhostTint{1.f, 1.f, 1.f, 0.5f};

}  // namespace

// An absent key reads as 1, so ghosts are on until switched off. The keeper asks once, before its
// first update, so a later change does not add or remove a ghost in the running level.
bool IsGhostsOn(const Engine::StoredSettings& settings) { return settings.GetInt(kGhostsOnKey, 1) != 0; }
void SetGhostsOn(Engine::StoredSettings& settings, bool on) { settings.SetInt(kGhostsOnKey, on ? 1 : 0); }

void GhostKeeper::Constructor(Engine::Di::SignalBus& signalBus) { signalBus_ = &signalBus; }

void GhostKeeper::OnEnabled() {
  if (!signalBus_) return;
  // The handler takes no argument, so the signal's type has to be named here; the next call gets
  // it from the handler's parameter.
  signalBus_->Subscribe<Signals::RaceStartSignal>(*this, &GhostKeeper::RaceStartSignalHandler);
  signalBus_->Subscribe(*this, &GhostKeeper::LevelCompletedSignalHandler);
}

void GhostKeeper::OnDisabled() {
  if (signalBus_) signalBus_->UnsubscribeAll(this);
}

void GhostKeeper::OnBeforeFirstUpdate() {
  LoadBest();
  // The switch governs only the ghost car. The best run is loaded and the race recorded either
  // way, so a record can still be beaten with ghosts off.
  if (best_ && IsGhostsOn(GetWorld().Storage())) MakeGhostCar();
}

float GhostKeeper::RaceSeconds() const {
  if (!startTime_) return 0.f;
  return static_cast<float>(GetWorld().GetTime().TimeSinceStart() - *startTime_);
}

void GhostKeeper::LoadBest() {
  const std::optional<std::string> text = GetWorld().Records().Read(track);
  if (!text) return;
  std::string error;
  best_ = DecodeGhostRun(*text, error);
  // A run that decodes well but belongs to another track is dropped here, so it shares the warning
  // below with a damaged one.
  if (best_ && best_->track != track) {
    error = "it was recorded on '" + best_->track + "'";
    best_.reset();
  }
  if (!best_) {
    GetWorld().GetLog().Warning(kGhostTag, "the best run stored for '" + track + "' cannot be used (" + error +
                                               "); it is set aside and this race keeps the next one");
    GetWorld().Records().SetAside(track);
  }
}

void GhostKeeper::MakeGhostCar() {
  SpeedControl* player = playerSpeed.Get();
  if (!player || !playerModel) return;
  // The outer object carries the pose and the child carries the mesh, so placing the ghost moves
  // only the parent.
  Engine::GameObject& car = GetGameObject().GetScene().CreateObject("GhostCar");
  Engine::GameObject& body = GetGameObject().GetScene().CreateObject("GhostBody", &car);
  auto& renderer = body.AddComponent<Engine::MeshRenderer>();
  renderer.SetMesh(playerModel);
  renderer.SetSharedMaterial(Engine::Material::Make(Engine::ShaderKind::Transparent, kGhostTint, "Ghost"));
  ghostCar_ = &car;
  // Placed at once, so it does not wait at its default position for the first OnAfterFrame. Needs
  // ghostCar_ set first.
  PlaceGhostCar();
}

void GhostKeeper::PlaceGhostCar() {
  Engine::GameObject* car = ghostCar_.Get();
  SpeedControl* player = playerSpeed.Get();
  if (!car || !player || !best_) return;
  const Engine::TrackPath* path = player->trackPath.Get();
  if (!path) return;
  glm::vec3 point;
  glm::quat rotation;
  // Uses the player's own path, so the recorded distances mean the same places. Before the start
  // signal the race time is 0, which holds the ghost at the run's beginning.
  path->Path().GetPoseAtDistance(static_cast<float>(best_->DistanceAt(RaceSeconds())), point, rotation);
  car->GetTransform().SetPosition(point);
  car->GetTransform().SetRotation(rotation);
}

void GhostKeeper::OnAfterFrame() {
  SpeedControl* player = playerSpeed.Get();
  if (startTime_ && !finished_ && player) {
    // Added before the run is closed, so the finishing frame's distance is part of what is stored.
    recorder_.Add(RaceSeconds(), player->MoveProgress());
    // The finish may be seen inside a physics step, at its own time; the run ends with the
    // frame it was seen in, on the same clock as every other sample.
    if (finishSeen_) StoreIfBest(RaceSeconds());
  }
  PlaceGhostCar();
}

void GhostKeeper::RaceStartSignalHandler() {
  startTime_ = GetWorld().GetTime().TimeSinceStart();
  finished_ = false;
}

void GhostKeeper::LevelCompletedSignalHandler(const Signals::LevelCompletedSignal&) {
  if (startTime_ && !finished_) finishSeen_ = true;
}

void GhostKeeper::StoreIfBest(float raceTime) {
  // Set before the tests, so a run that is not kept also stops recording.
  finished_ = true;
  // A tie keeps the stored run: 61.5 against a best of 61.5 writes nothing. A full recorder is not
  // stored, however fast the race was.
  if (recorder_.Full() || (best_ && best_->raceTime <= raceTime)) return;
  // The ghost on screen keeps driving the run it started with.
  const GhostRun run = recorder_.Finish(track, raceTime);
  if (!GetWorld().Records().Write(track, EncodeGhostRun(run)))
    GetWorld().GetLog().Warning(kGhostTag, "the best run on '" + track + "' could not be stored");
}

}  // namespace TessarinFramework::Game::Ghosts
