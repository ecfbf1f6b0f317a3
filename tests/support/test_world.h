#pragma once
// TestWorld: a headless run for tests, stepped by hand.
//
//   Engine::Testing::TestWorld world;
//   world.AddScene("Level1Scene", [](Engine::Scene& s) { s.CreateObject("Car").AddComponent<Car>(); });
//   world.LoadScene("Level1Scene");
//   world.Press(); world.StepSeconds(2.f); world.Release(); world.Step();
//   EXPECT_EQ(world.Signals().Count("CircleCompleteSignal"), 1);
//
// It owns an Engine::World with in-memory stored settings and a captured log, steps it
// with a fixed frame time (= 1/60 s), feeds the pointer, and records every signal fired
// on the whole-run container's bus (hooked as soon as that container's installers have
// run, so nothing fired during injection or the first moments is missed). Tests that
// make their own bus record it with Signals().Attach(bus).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/di/container.h"
#include "engine/di/signal_bus.h"
#include "engine/log/log.h"
#include "engine/storage/memory_stored_settings.h"
#include "support/signal_recorder.h"

namespace Engine::Testing {

class TestWorld {
 public:
  struct Options {
    float frameTime = 1.f / 60.f;  // seconds of real time per Step
    uint64_t seed = 1;
    WorldConfig config;  // its log and stored settings are replaced
  };

  TestWorld() : TestWorld(Options{}) {}
  explicit TestWorld(float frameTime) : TestWorld(Options{frameTime, 1, {}}) {}
  explicit TestWorld(Options options)
      : frameTime_(options.frameTime),
        log_(std::make_shared<Log>()),
        storage_(std::make_shared<MemoryStoredSettings>()) {
    log_->SetCapture(true);
    WorldConfig config = std::move(options.config);
    config.seed = options.seed;
    config.log = log_;
    config.storedSettings = storage_;
    world_ = std::make_unique<World>(std::move(config));
    world_->SetContainerObserver([this](Di::Container& container) {
      if (&container != &world_->ProjectContainer() || !container.HasBinding<Di::SignalBus>(false)) return;
      try {
        signals_.Attach(container.Resolve<Di::SignalBus>(), &world_->GetTime());
      } catch (const std::exception&) {
        // The bus cannot be made yet (its own dependencies are missing): the container's
        // build reports that itself.
      }
    });
  }
  ~TestWorld() {
    // The bus goes with the world: let go of it first.
    signals_.DetachAll();
    world_.reset();
  }
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  World& GetWorld() { return *world_; }
  World* operator->() { return world_.get(); }
  SceneManager& Scenes() { return world_->Scenes(); }
  MemoryStoredSettings& Storage() { return *storage_; }
  float FrameTime() const { return frameTime_; }

  // --- Scenes --------------------------------------------------------------------------

  void SetBuildList(std::vector<std::string> paths) { Scenes().SetBuildList(std::move(paths)); }
  // Registers a code-built scene by name; appends it to the build list if it is not there.
  void AddScene(const std::string& name, SceneBuilder builder) {
    Scenes().RegisterBuilder(name, std::move(builder));
    if (Scenes().BuildIndexOf(name) < 0) {
      auto list = Scenes().BuildList();
      list.push_back(name);
      Scenes().SetBuildList(std::move(list));
    }
  }
  // Requests a load and steps until it has completed; the scene, or nullptr if it failed.
  Scene* LoadScene(std::string_view name, LoadMode mode = LoadMode::Additive, int maxFrames = 10) {
    SceneOperationPtr op = Scenes().LoadAsync(name, mode);
    StepUntil([&] { return op->IsDone(); }, maxFrames);
    EXPECT_TRUE(op->IsDone()) << "loading '" << name << "' did not complete in " << maxFrames << " frames";
    return op->IsDone() ? op->GetScene() : nullptr;
  }
  // Requests an unload and steps until it has completed; false if the scene was not loaded.
  bool UnloadScene(std::string_view name, int maxFrames = 10) {
    SceneOperationPtr op = Scenes().UnloadAsync(name);
    if (!op) return false;
    StepUntil([&] { return op->IsDone(); }, maxFrames);
    return op->IsDone();
  }

  // --- Time ----------------------------------------------------------------------------

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world_->Step(frameTime_);
  }
  // Steps whole frames until at least this much real time has passed.
  void StepSeconds(float seconds) {
    const int frames = static_cast<int>(std::ceil(seconds / frameTime_ - 1e-4f));
    Step(std::max(frames, 0));
  }
  // Steps until the condition holds (checked before each frame); false if it never did.
  bool StepUntil(const std::function<bool()>& condition, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      if (condition()) return true;
      Step();
    }
    return condition();
  }
  int64_t Frame() const { return world_->GetTime().FrameCount(); }

  // --- Pointer (applied at the next frame's input stage) ---------------------------------

  // Presses at a screen position (default: the middle of the screen).
  void Press(float x, float y) {
    pointer_ = {x, y};
    world_->GetInput().PushPointer(true, pointer_);
  }
  void Press() { Press(Centre().x, Centre().y); }
  // Releases where the last press was queued.
  void Release() { world_->GetInput().PushPointer(false, pointer_); }
  // Queues a press and a release: the next frame sees the press, the one after the release.
  void Tap(float x, float y) {
    Press(x, y);
    Release();
  }
  void Tap() { Tap(Centre().x, Centre().y); }

  // --- Signals and log -----------------------------------------------------------------

  SignalRecorder& Signals() { return signals_; }
  const std::vector<std::string>& LogLines() const { return log_->Lines(); }
  // True if a captured log line contains the fragment.
  bool Logged(std::string_view fragment) const { return CountLogged(fragment) > 0; }
  int CountLogged(std::string_view fragment) const {
    return static_cast<int>(std::count_if(LogLines().begin(), LogLines().end(), [&](const std::string& line) {
      return line.find(fragment) != std::string::npos;
    }));
  }
  void ClearLog() { log_->ClearLines(); }

 private:
  glm::vec2 Centre() const { return world_->GetInput().ScreenSize() * 0.5f; }

  float frameTime_;
  glm::vec2 pointer_{0.f};
  std::shared_ptr<Log> log_;
  std::shared_ptr<MemoryStoredSettings> storage_;
  SignalRecorder signals_;
  std::unique_ptr<World> world_;
};

}  // namespace Engine::Testing
