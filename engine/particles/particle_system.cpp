/*
 * Emits particles into parallel arrays, ages and moves them, and hands them out for drawing. Play,
 * Emit and OnEnabled end in Wake, which puts an enabled system that is alive on the simulation's
 * list, to be stepped through Simulate. A step moves the old particles first, then emits new ones
 * through EmitAlongFrame and EmitOne, and last sets sizes and colours. The arrays share one index
 * per particle, so EmitOne, Remove and Clear must change all of them together.
 */
#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/particles/particle_simulation.h"

namespace Engine {

namespace {
constexpr float kFullTurn = 6.28318530717959f;  // radians
}

void ParticleSystem::OnCreated() { EnsureSeeded(); }

void ParticleSystem::OnEnabled() {
  // Play() returns early when already playing, so the old emitter position is dropped here too;
  // otherwise the first step would spread particles from where the object was before.
  hasLastEmitter_ = false;
  if (settings_.playOnEnable) Play();
  Wake();  // also when Play() was called while it was disabled
}

void ParticleSystem::Wake() {
  if (IsAlive() && IsActiveAndEnabled()) GetWorld().System<ParticleSimulation>().Register(*this);
}

void ParticleSystem::OnDisabled() {
  if (auto* simulation = GetWorld().FindSystem<ParticleSimulation>()) simulation->Unregister(*this);
  Stop();
  Clear();
}

void ParticleSystem::EnsureSeeded() {
  // Seed() sets the same flag, so a system seeded by hand takes no number from the world's
  // generator.
  if (seeded_) return;
  random_.Reseed(GetWorld().GetRandom().NextU64());
  seeded_ = true;
}

void ParticleSystem::Play() {
  if (playing_) return;
  EnsureSeeded();
  playing_ = true;
  cycleStart_ = true;
  cycleTime_ = 0.f;
  emissionDebt_ = 0.f;
  hasLastEmitter_ = false;
  Wake();
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() {
  positions_.clear();
  velocities_.clear();
  ages_.clear();
  lifetimes_.clear();
  startSizes_.clear();
  sizes_.clear();
  colors_.clear();
}

glm::mat4 ParticleSystem::EmitterMatrix() const { return GetTransform().LocalToWorldMatrix(); }

void ParticleSystem::Emit(int count) {
  EnsureSeeded();
  const glm::mat4 emitter = EmitterMatrix();
  for (int i = 0; i < count; ++i) EmitOne(emitter, glm::vec3(emitter[3]), 0.f);
  Wake();
}

void ParticleSystem::EmitOne(const glm::mat4& emitter, const glm::vec3& emitterPosition, float age) {
  if (static_cast<int>(positions_.size()) >= settings_.maxParticles) return;
  const float lifetime = random_.Range(settings_.lifetimeMin, settings_.lifetimeMax);
  const float speed = random_.Range(settings_.speedMin, settings_.speedMax);
  const float size = random_.Range(settings_.sizeMin, settings_.sizeMax);
  // A direction inside the cone around +Z, uniform over the cap of the unit sphere.
  const float cosMax = std::cos(glm::radians(std::clamp(settings_.spreadAngle, 0.f, 180.f)));
  // Drawing the cosine evenly, not the angle, keeps directions from crowding around the axis. A
  // spread of 25 degrees draws from about 0.906 to 1.
  const float cosTheta = random_.Range(cosMax, 1.f);
  const float phi = random_.Range(0.f, kFullTurn);
  const float sinTheta = std::sqrt(std::max(0.f, 1.f - cosTheta * cosTheta));
  const glm::vec3 direction(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
  glm::vec3 offset(0.f);
  if (settings_.shapeRadius > 0.f) {
    const float z = random_.Range(-1.f, 1.f);
    const float a = random_.Range(0.f, kFullTurn);
    const float r = std::sqrt(std::max(0.f, 1.f - z * z));
    // The cube root spreads the starts evenly through the volume: a draw of 0.125 gives half the
    // radius, which encloses an eighth of the sphere.
    offset = glm::vec3(r * std::cos(a), r * std::sin(a), z) * (settings_.shapeRadius * std::cbrt(random_.Value()));
  }
  // A particle whose life would end within this frame is dropped only after its random draws, so
  // the generator advances as if it had been kept.
  if (age >= lifetime) return;
  glm::vec3 position, velocity;
  if (settings_.space == SimulationSpace::World) {
    const glm::mat3 axes(emitter);
    position = emitterPosition + axes * offset;
    const glm::vec3 worldDirection = axes * direction;
    const float length = glm::length(worldDirection);
    // Normalising removes the object's scale from the speed; the offset above keeps it.
    velocity = length > 0.f ? worldDirection / length * speed : glm::vec3(0.f);
  } else {
    position = offset;
    velocity = direction * speed;
  }
  positions_.push_back(position + velocity * age);
  velocities_.push_back(velocity);
  ages_.push_back(age);
  lifetimes_.push_back(lifetime);
  startSizes_.push_back(size);
  sizes_.push_back(size);
  colors_.push_back(settings_.color);
}

void ParticleSystem::EmitAlongFrame(int count, const glm::mat4& emitter, float dt) {
  // Spread over the frame: along the emitter's motion and with the matching age, so a moving
  // world-space emitter leaves an even trail rather than clumps at each frame's position.
  const glm::vec3 now(emitter[3]);
  const glm::vec3 before = hasLastEmitter_ ? lastEmitterPosition_ : now;
  for (int i = 0; i < count; ++i) {
    // Midpoints of equal slices: two particles in a 0.02 s frame get t 0.25 and 0.75, so ages
    // 0.015 and 0.005 s.
    const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
    EmitOne(emitter, glm::mix(before, now, t), (1.f - t) * dt);
  }
}

void ParticleSystem::Remove(size_t index) {
  auto swapPop = [index](auto& v) {
    v[index] = v.back();
    v.pop_back();
  };
  swapPop(positions_);
  swapPop(velocities_);
  swapPop(ages_);
  swapPop(lifetimes_);
  swapPop(startSizes_);
  swapPop(sizes_);
  swapPop(colors_);
}

void ParticleSystem::Simulate(float dt) {
  if (!(dt > 0.f)) return;
  // An idle system has nothing to step; Play() starts its emitter trail afresh.
  if (!playing_ && positions_.empty()) return;
  const glm::mat4 emitter = EmitterMatrix();
  // Local particles are turned by the emitter when drawn, so world gravity is taken into its axes
  // first.
  const glm::vec3 gravity = settings_.space == SimulationSpace::World
                                ? settings_.gravity
                                : glm::inverse(glm::mat3(emitter)) * settings_.gravity;
  // Runs backwards so that the particle Remove() moves into the gap has already been stepped.
  for (size_t i = positions_.size(); i-- > 0;) {
    ages_[i] += dt;
    if (ages_[i] >= lifetimes_[i]) {
      Remove(i);  // the last one, already stepped, takes its place
      continue;
    }
    velocities_[i] += gravity * dt;
    positions_[i] += velocities_[i] * dt;
  }

  if (playing_) {
    const float duration = std::max(settings_.duration, 1e-3f);
    // The fraction of a particle left over is carried on: at 10 per second and 0.016 s frames the
    // debt grows by 0.16, and the seventh frame emits one and keeps 0.12.
    emissionDebt_ += std::max(0.f, settings_.emissionRate) * dt;
    const float whole = std::floor(emissionDebt_);
    emissionDebt_ -= whole;
    int count = static_cast<int>(whole);
    float from = cycleTime_;
    float to = cycleTime_ + dt;
    // Bursts due exactly at the window's start count only when a cycle begins; in later frames the
    // previous window, which includes its end, has already fired them.
    bool inclusive = cycleStart_;
    for (;;) {
      const float end = std::min(to, duration);
      for (const ParticleBurst& burst : settings_.bursts)
        if ((inclusive ? burst.time >= from : burst.time > from) && burst.time <= end)
          count += std::max(0, burst.count);
      if (to < duration) break;
      if (!settings_.looping) {
        playing_ = false;
        to = duration;
        break;
      }
      // A frame may span several cycles, each pass collecting its bursts. With a duration of 5, a
      // step from 4.9 to 5.2 checks up to 5, then 0 to 0.2. The minimum duration above makes each
      // pass shorten the remainder.
      to -= duration;
      from = 0.f;
      inclusive = true;
    }
    cycleTime_ = to;
    cycleStart_ = false;
    EmitAlongFrame(count, emitter, dt);
  }

  for (size_t i = 0; i < positions_.size(); ++i) {
    const float life = std::clamp(ages_[i] / lifetimes_[i], 0.f, 1.f);
    sizes_[i] = startSizes_[i] * glm::mix(1.f, settings_.endSizeFactor, life);
    colors_[i] = settings_.color * glm::mix(glm::vec4(1.f), settings_.endColorFactor, life);
  }
  lastEmitterPosition_ = glm::vec3(emitter[3]);
  hasLastEmitter_ = true;
}

ParticleView ParticleSystem::View() const {
  ParticleView view;
  view.positions = positions_;
  view.sizes = sizes_;
  view.colors = colors_;
  view.toWorld = settings_.space == SimulationSpace::World ? glm::mat4(1.f) : EmitterMatrix();
  return view;
}

}  // namespace Engine
