#pragma once
// CrashEffects: dust and debris that make a car's failure read as a crash: a burst where it
// leaves the road, and a bigger one where it comes down (its fall stopping short, or a
// contact with something solid). Added to a car at run time (see
// CrashFeel); it only watches its car and never touches the departure itself.
//
// Its two particle systems are children of the car, simulated in world space (what is
// thrown stays where it was thrown while the car tumbles on), and seeded from the car's id
// instead of the world's random source, so adding them changes nothing else in a run.
#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace Engine {
class ParticleSystem;
}

namespace TessarinFramework::Game {

class BaseCarControl;

class CrashEffects : public Engine::Component {
 public:
  static constexpr int kDepartureDust = 28;
  static constexpr int kDepartureDebris = 16;
  static constexpr int kLandingDust = 44;
  static constexpr int kLandingDebris = 26;
  // A contact this soon after the departure is the car scraping off the road, not landing.
  static constexpr float kMinFlightSeconds = 0.25f;
  // Units per second a car must be falling at for a sudden stop to count as its landing.
  static constexpr float kLandingFallSpeed = 2.f;

  // The car on the same object (found when created).
  BaseCarControl* car = nullptr;

  // Bursts so far (for tests and tools).
  int Departures() const { return departures_; }
  int Landings() const { return landings_; }
  const Engine::ParticleSystem* Dust() const { return dust_; }
  const Engine::ParticleSystem* Debris() const { return debris_; }

 protected:
  void OnCreated() override;
  void OnFrame() override;
  void OnCollisionBegan(const Engine::Collision& collision) override;

 private:
  void Burst(const glm::vec3& where, int dust, int debris);
  void Land(const glm::vec3& where);

  Engine::ParticleSystem* dust_ = nullptr;    // a child of this object
  Engine::ParticleSystem* debris_ = nullptr;  // a child of this object
  bool wasFailed_ = false;
  bool landed_ = false;
  float flightSeconds_ = 0.f;
  float lastHeight_ = 0.f;
  float lastFallSpeed_ = 0.f;
  int departures_ = 0;
  int landings_ = 0;
};

}  // namespace TessarinFramework::Game
