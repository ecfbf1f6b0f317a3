/*
 * Compares the car's failed flag with the previous frame's, so the change to failed sets off one
 * burst of dust and debris and starts a flight clock. While the car stays failed, its landing is
 * recognised either from its fall breaking off or from a collision, whichever comes first. Both
 * kinds of burst go through the same two child emitters, built in OnCreated and moved to the spot
 * before each use.
 */
#include "game/cars/crash_effects.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collision.h"
#include "game/cars/base_car_control.h"

namespace TessarinFramework::Game {

namespace {

// Soft, spreading puffs of dry earth that drift up a little and fade.
Engine::ParticleSettings DustSettings() {
  Engine::ParticleSettings s;
  // With no start on enable, no looping and a zero rate, puffs come only from the Emit calls in
  // Burst.
  s.playOnEnable = false;
  s.looping = false;
  s.emissionRate = 0.f;
  // One crash emits 28 + 44 = 72 puffs, so this holds three crashes' worth.
  s.maxParticles = 240;
  s.lifetimeMin = 0.9f;
  s.lifetimeMax = 1.6f;
  s.speedMin = 1.5f;
  s.speedMax = 4.5f;
  s.sizeMin = 0.6f;
  s.sizeMax = 1.2f;
  s.endSizeFactor = 3.f;
  s.color = {0.74f, 0.64f, 0.5f, 0.85f};
  s.endColorFactor = {1.f, 1.f, 1.f, 0.f};
  s.gravity = {0.f, 0.4f, 0.f};
  s.spreadAngle = 80.f;
  s.shapeRadius = 0.6f;
  s.space = Engine::SimulationSpace::World;
  return s;
}

// Small dark pieces and clods, thrown out and falling back.
Engine::ParticleSettings DebrisSettings() {
  Engine::ParticleSettings s;
  s.playOnEnable = false;
  s.looping = false;
  s.emissionRate = 0.f;
  s.maxParticles = 160;
  s.lifetimeMin = 0.9f;
  s.lifetimeMax = 1.7f;
  s.speedMin = 4.f;
  s.speedMax = 9.f;
  s.sizeMin = 0.1f;
  s.sizeMax = 0.22f;
  s.color = {0.2f, 0.19f, 0.18f, 1.f};
  s.endColorFactor = {1.f, 1.f, 1.f, 0.3f};
  s.gravity = {0.f, -9.81f, 0.f};
  s.spreadAngle = 55.f;
  s.shapeRadius = 0.4f;
  s.space = Engine::SimulationSpace::World;
  return s;
}

Engine::ParticleSystem& MakeSystem(Engine::GameObject& parent, const char* name, Engine::ParticleSettings settings,
                                   uint64_t seed) {
  Engine::GameObject& object = parent.GetWorld().CreateObject(name, &parent);
  // Seeded before it is created, so it takes nothing from the run's random source.
  object.SetActive(false);
  auto& system = object.AddComponent<Engine::ParticleSystem>(std::move(settings));
  system.Seed(seed);
  object.SetActive(true);
  return system;
}

}  // namespace

void CrashEffects::OnCreated() {
  if (!car) car = GetGameObject().GetComponent<BaseCarControl>();
  // The id gives each car its own pattern, repeatable from run to run; debris takes seed + 1 so it
  // does not mirror the dust.
  const uint64_t seed = 0x9e3779b97f4a7c15ull ^ static_cast<uint64_t>(car ? car->carId : 0);
  dust_ = &MakeSystem(GetGameObject(), "CrashDust", DustSettings(), seed);
  debris_ = &MakeSystem(GetGameObject(), "CrashDebris", DebrisSettings(), seed + 1);
  // A car that has already failed by now gets no departure burst.
  wasFailed_ = car && car->IsFailed();
  lastHeight_ = GetTransform().Position().y;
}

void CrashEffects::OnFrame() {
  if (!car) return;
  const bool failed = car->IsFailed();
  if (failed && !wasFailed_) {
    landed_ = false;
    flightSeconds_ = 0.f;
    Burst(GetTransform().Position(), kDepartureDust, kDepartureDebris);
    ++departures_;
  }
  const float dt = GetWorld().GetTime().DeltaTime();
  const glm::vec3 position = GetTransform().Position();
  const float fallSpeed = dt > 0.f ? (lastHeight_ - position.y) / dt : 0.f;
  // A fall of 6 units per second sets the limit at 1.8: slowing to 1.5 in the next frame is a
  // landing, slowing to 2.5 is not.
  if (failed) {
    flightSeconds_ += dt;
    // The ground reports no contact: the car has come down when its fall stops short.
    if (!landed_ && flightSeconds_ >= kMinFlightSeconds && lastFallSpeed_ > kLandingFallSpeed &&
        fallSpeed < lastFallSpeed_ * 0.3f)
      Land(position);
  }
  // Kept up to date on the track too, so the first failed frame has a true height to compare with.
  lastHeight_ = position.y;
  lastFallSpeed_ = fallSpeed;
  wasFailed_ = failed;
}

void CrashEffects::Land(const glm::vec3& where) {
  landed_ = true;
  Burst(where, kLandingDust, kLandingDebris);
  ++landings_;
}

void CrashEffects::OnCollisionBegan(const Engine::Collision& collision) {
  // Needs no fall speed, so a sideways hit also counts; landed_ keeps it to one landing per
  // failure.
  if (!car || !car->IsFailed() || landed_ || flightSeconds_ < kMinFlightSeconds) return;
  Land(collision.point);
}

void CrashEffects::Burst(const glm::vec3& where, int dust, int debris) {
  // The emitters look straight up whatever the tumbling car's pose.
  const glm::quat up = glm::angleAxis(glm::radians(-90.f), glm::vec3(1.f, 0.f, 0.f));
  // The emitters ride on the car, so each is placed afresh; the rotation takes +Z to +Y.
  for (auto [system, count] : {std::pair{dust_, dust}, std::pair{debris_, debris}}) {
    if (!system) continue;
    Engine::Transform& t = system->GetTransform();
    t.SetPosition(where);
    t.SetRotation(up);
    system->Emit(count);
  }
}

}  // namespace TessarinFramework::Game
