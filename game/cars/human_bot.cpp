/*
 * Plays the car by turning what it sees each frame into a wish, finger down or up, and carrying
 * the wish out after a delay. The feed fills a HumanBotView from the car's speed control and drift
 * control, the driver decides, and the pointer is pushed only when the result differs from its
 * present state. All draws come from one seeded generator in call order, so an added, removed or
 * reordered draw changes the later decisions.
 */
#include "game/cars/human_bot.h"

#include <algorithm>
#include <memory>

#include "engine/core/handle.h"
#include "engine/core/world.h"
#include "engine/random/random.h"
#include "game/cars/drift_control.h"
#include "game/cars/player_control.h"
#include "game/cars/speed_control.h"
#include "game/track/arrow.h"
#include "game/track/arrow_enter.h"

namespace TessarinFramework::Game {

namespace {

constexpr double kShortestReaction = 0.05;  // s; nobody reacts faster
// Keeps the bot's draws apart from the run's own random numbers (the computer cars' seeds).
constexpr uint64_t kHumanBotStream = 0x68756d616e626f74ull;

}  // namespace

HumanBotDriver::HumanBotDriver(const Settings::Game::HumanBotSettings& settings, HumanBotRandom random)
    : settings_(settings), random_(std::move(random)) {
  // The parameter has been moved from by now, so the draw has to use the member.
  reaction_ = settings_.reactionMinSeconds + (settings_.reactionMaxSeconds - settings_.reactionMinSeconds) * random_();
}

bool HumanBotDriver::Wants(const HumanBotView& view) const {
  if (!view.greenBelow) return true;
  // Example: with green below 20 and a margin of 3, an early zone makes the bot want to lift from
  // 17 on.
  const float edge = *view.greenBelow - (earlyInZone_ ? settings_.earlyLiftMarginSpeed : 0.f);
  return view.speed < edge;
}

double HumanBotDriver::DelayFor(bool lift, bool firstLap) {
  // The draw is stretched from [0, 1) to [-1, 1). Example: reaction 0.3, jitter 0.1 and a draw of
  // 0.75 give 0.3 + 0.1 x 0.5 = 0.35 s.
  double delay = reaction_ + settings_.reactionJitterSeconds * (2.0 * random_() - 1.0);
  if (lift) {
    if (random_() * 100.0 < settings_.lateLiftChancePercent) delay += settings_.lateLiftExtraSeconds;
    if (firstLap) delay += settings_.firstLapExtraSeconds;
  }
  return std::max(kShortestReaction, delay);
}

bool HumanBotDriver::Decide(const HumanBotView& view) {
  // Drawn once on entry, so the choice holds for the zone and the turn after it, until no
  // threshold is in view.
  if (view.enteredZone) earlyInZone_ = random_() * 100.0 < settings_.earlyLiftChancePercent;
  if (!view.greenBelow) earlyInZone_ = false;
  const bool wants = Wants(view);
  if (wants == held_) {
    pending_.reset();  // changed its mind back before acting
  } else if (!pending_) {
    // The moment is fixed when the wish first differs; later frames with the same wish neither
    // redraw nor postpone it.
    pending_ = wants;
    pendingAt_ = view.time + DelayFor(!wants, view.firstLap);
  }
  // The small tolerance keeps rounding in the summed times from costing a frame.
  if (pending_ && view.time + 1e-9 >= pendingAt_) {
    held_ = *pending_;
    pending_.reset();
  }
  return held_;
}

Engine::Input::Feed MakeHumanBotFeed(Engine::World& world, const Settings::Game::HumanBotSettings& settings,
                                     uint64_t seed) {
  auto random = std::make_shared<Engine::Random>(seed ^ kHumanBotStream);
  auto driver = std::make_shared<HumanBotDriver>(settings, [random] { return double(random->Value()); });
  struct Seen {
    Engine::Weak<PlayerControl> car;
    const Track::ArrowEnter* zone = nullptr;
    std::optional<float> lastGreenBelow;  // the last arrow passed, kept through the turn after it
  };
  auto seen = std::make_shared<Seen>();
  return [&world, driver, seen](Engine::Input& input) {
    const PlayerControl* car = seen->car.Get();
    if (!car || !car->GetGameObject().IsActiveInHierarchy()) {
      seen->car = world.FindFirstActive<PlayerControl>();
      car = seen->car.Get();
    }
    HumanBotView view;
    view.time = world.GetTime().TimeSinceStart();
    if (car && car->speedControl) {
      view.speed = car->speedControl->Speed();
      view.firstLap = car->CurrentCircleNumber() <= 1;
      const Track::ArrowEnter* zone = car->speedControl->CurrentArrowEnter();
      // The remembered zone is only compared, not dereferenced. Frames without a zone store null,
      // so coming back to the same zone on the next lap counts as entering it.
      view.enteredZone = zone && zone != seen->zone;
      seen->zone = zone;
      if (const Track::Arrow* arrow = zone ? zone->GetArrow() : nullptr) {
        seen->lastGreenBelow = arrow->NonOverspeedSpeed();
        view.greenBelow = seen->lastGreenBelow;
      } else if (car->driftControl && car->driftControl->InTurn()) {
        // Still empty if no arrow has been passed yet, in which case the bot wants the finger down
        // through the turn.
        view.greenBelow = seen->lastGreenBelow;
      }
    }
    const bool hold = driver->Decide(view);
    if (hold != input.PointerHeld()) input.PushPointer(hold, input.ScreenSize() * 0.5f);
  };
}

}  // namespace TessarinFramework::Game
