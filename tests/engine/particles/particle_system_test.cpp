/*
 * Runs particle systems in a real world with a fixed frame time and compares counts, positions,
 * sizes and colours with values worked out by hand. The fixture owns the world; a test creates a
 * system on a new object, advances the world by whole frames and then reads the system's state or
 * its view. Settings give equal minimum and maximum values wherever the result must be exact,
 * which leaves nothing to chance. Several tests also look at the simulation's list of systems,
 * which must hold just those that need stepping.
 */
#include "engine/particles/particle_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/particles/particle_simulation.h"

namespace Engine {
namespace {

// Seconds per step, 50 steps a second. The expected counts, and the sum in the gravity test, rest
// on this value.
constexpr float kFrame = 0.02f;

class ParticleSystemTest : public ::testing::Test {
 protected:
  ParticleSystemTest() { world.EnsureProjectLive(); }

  // Points object at the newest object, so a second call loses the fixture's handle on the first
  // one.
  ParticleSystem& Make(const ParticleSettings& settings, const std::string& name = "fx") {
    object = &world.CreateObject(name);
    return object->AddComponent<ParticleSystem>(settings);
  }
  // Adding a half rounds to the nearest whole frame, so a quotient just under a whole number does
  // not lose one: 0.3 s is 15 frames. Zero seconds runs no frame at all.
  void Run(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) world.Step(kFrame);
  }
  // At 50 particles a second each 0.02 s frame emits one, and with a life of exactly 1 s the count
  // settles at about 50.
  static ParticleSettings Smoke() {
    ParticleSettings s;
    s.emissionRate = 50.f;
    s.lifetimeMin = s.lifetimeMax = 1.f;
    return s;
  }

  World world;
  GameObject* object = nullptr;
};

// Play, Stop, Clear and activation, step by step: what is playing and what is alive.
TEST_F(ParticleSystemTest, LifecycleOfPlayStopAndActivation) {
  ParticleSystem& fx = Make(Smoke());
  // The steps share one system and each starts from the state the last one left, so they cannot be
  // reordered or removed singly. The counts follow from Smoke: 0.5 s gives about 25, and 0.5 s
  // after a stop about half of the 50 are left. Alive means playing or still holding particles, so
  // a cleared system that plays is alive with a count of 0.
  const struct {
    const char* what;
    std::function<void()> act;
    float run;
    bool playing, alive;
    int minCount, maxCount;
  } steps[] = {
      {"plays once enabled", [] {}, 0.5f, true, true, 24, 26},
      {"keeps about rate x lifetime alive", [] {}, 1.f, true, true, 49, 51},
      {"stop: emission ends, particles live on", [&] { fx.Stop(); }, 0.5f, false, true, 20, 30},
      {"and die out", [] {}, 0.6f, false, false, 0, 0},
      {"play again", [&] { fx.Play(); }, 0.2f, true, true, 9, 11},
      {"clear keeps playing", [&] { fx.Clear(); }, 0.f, true, true, 0, 0},
      {"deactivated: stopped and cleared", [&] { object->SetActive(false); }, 0.3f, false, false, 0, 0},
      {"reactivated: plays again", [&] { object->SetActive(true); }, 0.1f, true, true, 4, 6},
      {"disabled component: stopped", [&] { fx.SetEnabled(false); }, 0.1f, false, false, 0, 0},
      {"played while disabled: waits", [&] { fx.Play(); }, 0.1f, true, true, 0, 0},
      {"enabled: plays", [&] { fx.SetEnabled(true); }, 0.1f, true, true, 4, 6},
      {"stopped and died out", [&] { fx.Stop(); }, 1.2f, false, false, 0, 0},
      {"a burst while stopped lives out", [&] { fx.Emit(7); }, 0.5f, false, true, 7, 7},
      {"and dies", [] {}, 0.6f, false, false, 0, 0},
  };
  for (const auto& s : steps) {
    s.act();
    Run(s.run);
    EXPECT_EQ(fx.IsPlaying(), s.playing) << s.what;
    EXPECT_EQ(fx.IsAlive(), s.alive) << s.what;
    EXPECT_GE(static_cast<int>(fx.ParticleCount()), s.minCount) << s.what;
    EXPECT_LE(static_cast<int>(fx.ParticleCount()), s.maxCount) << s.what;
    // The simulation steps exactly the enabled systems that are alive.
    const auto& stepped = world.System<ParticleSimulation>().Systems();
    // A system played while disabled says it is playing and alive, yet must not be on the list;
    // that is why the expected value needs both conditions.
    const bool onList = std::find(stepped.begin(), stepped.end(), &fx) != stepped.end();
    EXPECT_EQ(onList, s.alive && fx.IsActiveAndEnabled()) << s.what;
  }
}

TEST_F(ParticleSystemTest, WaitsForPlayWithoutPlayOnEnable) {
  ParticleSettings s = Smoke();
  s.playOnEnable = false;
  ParticleSystem& fx = Make(s);
  Run(0.5f);
  EXPECT_FALSE(fx.IsAlive());
  fx.Play();
  fx.Play();  // playing already: no restart
  Run(0.2f);
  EXPECT_TRUE(fx.IsPlaying());
  // 0.2 s is 10 frames with one particle each, and none is old enough to have died.
  EXPECT_EQ(fx.ParticleCount(), 10u);
}

TEST_F(ParticleSystemTest, OneShotWithBurstsStopsByItself) {
  // One cycle of 0.5 s with bursts at 0 and 0.3 s. The checks fall at 0.02 s (5 particles), 0.32 s
  // (5 + 7 = 12), 0.62 s (the cycle is over but the particles live on) and 2.62 s, after the later
  // burst has died at about 2.3 s.
  ParticleSettings s;
  s.looping = false;
  s.duration = 0.5f;
  s.emissionRate = 0.f;
  s.bursts = {{0.f, 5}, {0.3f, 7}};
  s.lifetimeMin = s.lifetimeMax = 2.f;
  ParticleSystem& fx = Make(s);
  Run(kFrame);
  EXPECT_EQ(fx.ParticleCount(), 5u) << "the burst at the start";
  Run(0.3f);
  EXPECT_EQ(fx.ParticleCount(), 12u);
  Run(0.3f);
  EXPECT_FALSE(fx.IsPlaying()) << "a cycle without looping ends the emission";
  EXPECT_TRUE(fx.IsAlive());
  Run(2.f);
  EXPECT_FALSE(fx.IsAlive());
  EXPECT_EQ(fx.ParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, LoopingRepeatsItsBursts) {
  ParticleSettings s;
  s.duration = 0.4f;
  s.emissionRate = 0.f;
  s.bursts = {{0.f, 3}};
  // Far longer than the run, so nothing dies and the count is the sum of the bursts: 3 cycles of
  // 3.
  s.lifetimeMin = s.lifetimeMax = 10.f;
  ParticleSystem& fx = Make(s);
  Run(1.f);  // cycles begin at 0, 0.4 and 0.8
  EXPECT_EQ(fx.ParticleCount(), 9u);
}

TEST_F(ParticleSystemTest, WorldSpaceParticlesStayBehindLocalOnesMoveAlong) {
  for (SimulationSpace space : {SimulationSpace::World, SimulationSpace::Local}) {
    ParticleSettings s;
    s.playOnEnable = false;
    // Without speed a particle can change its place only by following the object.
    s.speedMin = s.speedMax = 0.f;
    s.space = space;
    ParticleSystem& fx = Make(s);
    object->GetTransform().SetPosition({1.f, 2.f, 3.f});
    fx.Emit(1);
    // The move comes after the particle is born at (1,2,3), so the two spaces now give different
    // answers.
    object->GetTransform().SetPosition({11.f, 2.f, 3.f});
    Run(kFrame);
    const ParticleView view = fx.View();
    ASSERT_EQ(view.Count(), 1u);
    // Going through toWorld makes the result comparable in both spaces. The local name hides the
    // fixture's world, hence the this-> below.
    const glm::vec3 world = glm::vec3(view.toWorld * glm::vec4(view.positions[0], 1.f));
    EXPECT_EQ(world, space == SimulationSpace::World ? glm::vec3(1, 2, 3) : glm::vec3(11, 2, 3));
    // Removes this round's object so that the next space starts without it; fx must not be used
    // after this.
    this->world.DestroyNow(*object);
  }
}

TEST_F(ParticleSystemTest, GravitySizeAndColourOverLife) {
  ParticleSettings s;
  s.playOnEnable = false;
  s.speedMin = s.speedMax = 0.f;
  s.gravity = {0.f, -10.f, 0.f};
  s.lifetimeMin = s.lifetimeMax = 1.f;
  s.sizeMin = s.sizeMax = 2.f;
  s.endSizeFactor = 0.f;
  s.color = {1.f, 0.5f, 0.f, 1.f};
  s.endColorFactor = {1.f, 1.f, 1.f, 0.f};
  s.space = SimulationSpace::World;
  ParticleSystem& fx = Make(s);
  fx.Emit(1);
  // Half of the 1 s life, so whatever changes over life is halfway to its end value.
  Run(0.5f);
  const ParticleView view = fx.View();
  ASSERT_EQ(view.Count(), 1u);
  // Stepped in 25 frames: y = -g dt^2 n (n + 1) / 2.
  EXPECT_NEAR(view.positions[0].y, -10.f * kFrame * kFrame * 25.f * 26.f / 2.f, 1e-4f);
  // The size goes from 2 towards 2 * 0 and is 1 halfway. Alpha falls from 1 to 0.5 in the same
  // way, while green keeps its 0.5 because its end factor is 1.
  EXPECT_NEAR(view.sizes[0], 1.f, 1e-4f);
  EXPECT_NEAR(view.colors[0].w, 0.5f, 1e-4f);
  EXPECT_NEAR(view.colors[0].y, 0.5f, 1e-6f);
}

TEST_F(ParticleSystemTest, CapAndSpreadAreRespected) {
  ParticleSettings s = Smoke();
  // 0.2 s at this rate asks for 200 particles, well past the cap of 30.
  s.emissionRate = 1000.f;
  s.maxParticles = 30;
  s.spreadAngle = 10.f;
  s.speedMin = 1.f;
  s.speedMax = 4.f;
  s.space = SimulationSpace::Local;
  ParticleSystem& fx = Make(s);
  Run(0.2f);
  ASSERT_EQ(fx.ParticleCount(), 30u);
  for (const glm::vec3& p : fx.View().positions) {
    const float length = glm::length(p);
    // A particle still at the emitter has no direction to measure, and dividing by its length
    // would blow up.
    if (length < 1e-4f) continue;
    EXPECT_GE(p.z / length, std::cos(glm::radians(10.f)) - 1e-4f) << "inside the cone around +Z";
  }
}

TEST_F(ParticleSystemTest, SameSeedSameParticles) {
  // Builds a separate world for each call, so the seed is the only thing that can differ between
  // two runs.
  auto run = [](uint64_t seed) {
    WorldConfig config;
    config.seed = seed;
    World w(config);
    w.EnsureProjectLive();
    ParticleSettings s;
    s.speedMin = 1.f;
    s.speedMax = 6.f;
    s.spreadAngle = 60.f;
    s.shapeRadius = 0.5f;
    s.sizeMin = 0.2f;
    s.sizeMax = 0.9f;
    auto& fx = w.CreateObject("fx").AddComponent<ParticleSystem>(s);
    for (int i = 0; i < 40; ++i) w.Step(kFrame);
    const ParticleView v = fx.View();
    // Copies the values out because the world, and the system with it, is gone when the lambda
    // returns.
    return std::make_pair(std::vector<glm::vec3>(v.positions.begin(), v.positions.end()),
                          std::vector<float>(v.sizes.begin(), v.sizes.end()));
  };
  EXPECT_EQ(run(7), run(7));
  EXPECT_NE(run(7).first, run(8).first);
}

TEST_F(ParticleSystemTest, TheSimulationStepsOnlyEnabledSystems) {
  ParticleSystem& a = Make(Smoke(), "a");
  GameObject& hidden = world.CreateObject("b");
  // Deactivated before the component is added, so its system is never enabled, not even for a
  // moment.
  hidden.SetActive(false);
  hidden.AddComponent<ParticleSystem>(Smoke());
  const auto& systems = world.System<ParticleSimulation>().Systems();
  ASSERT_EQ(systems.size(), 1u);
  EXPECT_EQ(systems[0], &a);
  // The second object was not created through Make, so object still points at the one holding a.
  // The list must be empty straight away, without another step.
  world.DestroyNow(*object);
  EXPECT_TRUE(world.System<ParticleSimulation>().Systems().empty());
}

}  // namespace
}  // namespace Engine
