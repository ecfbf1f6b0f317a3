#pragma once
// ParticleSystem: a small CPU particle emitter on an object, stepped every frame (in the
// frame-update stage, by ParticleSimulation) while it is enabled and its object is active.
//
// States: playing (emitting; IsPlaying) and alive (playing or particles still live; IsAlive);
// only alive systems are stepped.
// Stop() ends the emission at once and lets the live particles finish their lives; Play()
// after a Stop starts a new emission cycle. Disabling the component or deactivating its
// object stops it and clears its particles; with playOnEnable it plays again when enabled.
// Random choices come from the system's own generator, seeded from the world's random source
// when the component is created, so a run with the same seed gives the same particles.
#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/particles/particle_settings.h"
#include "engine/random/random.h"

namespace Engine {

// The live particles, for drawing. Positions are in the simulation space; toWorld turns them
// into world space (identity for world-space systems). Valid until the next step or change.
struct ParticleView {
  std::span<const glm::vec3> positions;
  std::span<const float> sizes;
  std::span<const glm::vec4> colors;
  glm::mat4 toWorld{1.f};

  size_t Count() const { return positions.size(); }
};

class ParticleSystem : public Component {
 public:
  ParticleSystem() = default;
  explicit ParticleSystem(ParticleSettings settings) : settings_(std::move(settings)) {}

  // The settings; changes apply to particles emitted from then on (sizes and colours of live
  // particles follow the new factors).
  ParticleSettings& Settings() { return settings_; }
  const ParticleSettings& Settings() const { return settings_; }

  // Starts emitting; a system already playing goes on as it was.
  void Play();
  // Stops emitting; live particles live out their lives.
  void Stop();
  // Removes every live particle (the playing state is kept).
  void Clear();
  // True while emitting.
  bool IsPlaying() const { return playing_; }
  // True while emitting or while particles are alive.
  bool IsAlive() const { return playing_ || !positions_.empty(); }
  // Seeds the system's generator itself, so it draws nothing from the world's random source
  // (for effects added while a run goes on, whose making must not change what comes after).
  // Call before the component is created (its object inactive) to take effect from the start.
  void Seed(uint64_t seed) {
    random_.Reseed(seed);
    seeded_ = true;
  }
  // Emits count particles at once (also when not playing).
  void Emit(int count);
  // Advances the system by dt seconds (the simulation calls it every frame).
  void Simulate(float dt);

  // Number of live particles.
  size_t ParticleCount() const { return positions_.size(); }
  // Seconds into the current emission cycle.
  float CycleTime() const { return cycleTime_; }
  // The live particles for drawing.
  ParticleView View() const;

 protected:
  // Seeds the generator; plays (with playOnEnable) and joins the simulation when alive;
  // stops, clears and leaves it.
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class ParticleSimulation;
  void EnsureSeeded();
  // Joins the simulation's list while enabled and alive.
  void Wake();
  void EmitOne(const glm::mat4& emitter, const glm::vec3& emitterPosition, float age);
  void EmitAlongFrame(int count, const glm::mat4& emitter, float dt);
  void Remove(size_t index);
  glm::mat4 EmitterMatrix() const;

  ParticleSettings settings_;
  Random random_;
  bool seeded_ = false;
  bool playing_ = false;
  bool cycleStart_ = false;  // bursts at the cycle's very start are still due
  float cycleTime_ = 0.f;
  float emissionDebt_ = 0.f;
  bool hasLastEmitter_ = false;
  bool inSimulation_ = false;  // on the simulation's list of busy systems
  glm::vec3 lastEmitterPosition_{0.f};

  std::vector<glm::vec3> positions_;
  std::vector<glm::vec3> velocities_;
  std::vector<float> ages_;
  std::vector<float> lifetimes_;
  std::vector<float> startSizes_;
  std::vector<float> sizes_;
  std::vector<glm::vec4> colors_;
};

}  // namespace Engine
