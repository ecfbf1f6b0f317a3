// SignalConnection and SignalConnections: subscriptions that end themselves.
#include "engine/di/signal_connection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "support/test_world.h"

namespace Engine::Di::SignalConnectionTests {
namespace {

using Lines = std::vector<std::string>;

// The number tells one fire from the next, so a journal line shows which Fire reached the
// listener.
struct LapSignal {
  int Number = 0;
};
struct FinishSignal {};

// Every handler adds one line to the shared journal, so the order of lines is the order of
// delivery. The three handlers cover the forms Connect has to accept: the signal by const
// reference, by value, and no parameter at all.
struct Listener {
  Lines* journal;
  std::string name;
  void OnLap(const LapSignal& s) { journal->push_back(name + " lap " + std::to_string(s.Number)); }
  void OnLapByValue(LapSignal s) { journal->push_back(name + " by value " + std::to_string(s.Number)); }
  void OnFinish() { journal->push_back(name + " finish"); }
};

// Connections made in a test body are locals of that body, so they end before the fixture's bus,
// listeners and journal are destroyed. Keep it that way when adding tests.
class SignalConnectionTest : public testing::Test {
 protected:
  SignalConnectionTest() {
    bus.DeclareSignal<LapSignal>();
    bus.DeclareSignal<FinishSignal>();
  }
  // Empties the journal as it returns it, so each check sees just the lines written since the
  // previous Take.
  Lines Take() { return std::exchange(journal, {}); }

  Lines journal;
  SignalBus bus;
  Listener a{&journal, "a"};
  Listener b{&journal, "b"};
};

TEST_F(SignalConnectionTest, AConnectionDeliversUntilItEndsWhicheverWayItEnds) {
  struct Ending {
    const char* name;
    void (*end)(SignalConnection& connection);
  };
  // The destruction case builds a fresh, empty connection in the same storage, because the loop's
  // variable is still destroyed at the end of the pass and must be a live object then.
  const Ending endings[] = {
      {"Disconnect", [](SignalConnection& c) { c.Disconnect(); }},
      {"destruction", [](SignalConnection& c) { std::destroy_at(&c), std::construct_at(&c); }},
      {"moving another in", [](SignalConnection& c) { c = SignalConnection(); }},
  };
  for (const Ending& ending : endings) {
    SignalConnection lap = Connect(bus, a, &Listener::OnLap);
    // OnFinish has no parameter to deduce the signal from, so its type is named here.
    SignalConnection finish = Connect<FinishSignal>(bus, a, &Listener::OnFinish);
    EXPECT_TRUE(lap.Connected());
    bus.Fire(LapSignal{1});
    bus.Fire(FinishSignal{});
    EXPECT_EQ(Take(), (Lines{"a lap 1", "a finish"})) << ending.name;
    ending.end(lap);
    EXPECT_FALSE(lap.Connected()) << ending.name;
    bus.Fire(LapSignal{2});
    bus.Fire(FinishSignal{});
    EXPECT_EQ(Take(), Lines{"a finish"}) << ending.name << ": only the ended connection is gone";
    lap.Disconnect();  // a second end does nothing
  }
  // The finish connections were never ended by hand. Going out of scope at the end of each pass
  // ended them, so nothing has piled up over the passes.
  EXPECT_EQ(bus.SubscriberCount<LapSignal>(), 0u);
  EXPECT_EQ(bus.SubscriberCount<FinishSignal>(), 0u);
}

TEST_F(SignalConnectionTest, MovingHandsTheSubscriptionOverWithoutEndingIt) {
  SignalConnection first = Connect(bus, a, &Listener::OnLapByValue);
  SignalConnection second = std::move(first);
  EXPECT_FALSE(first.Connected());
  first.Disconnect();  // the moved-from connection holds nothing to end
  bus.Fire(LapSignal{3});
  EXPECT_EQ(Take(), Lines{"a by value 3"});

  // Growing a vector moves its connections; none may end on the way.
  std::vector<SignalConnection> many;
  // Held by pointer so that each Listener stays where it was when Connect got it, however often
  // this vector grows.
  std::vector<std::unique_ptr<Listener>> listeners;
  for (int i = 0; i < 9; ++i) {
    listeners.push_back(std::make_unique<Listener>(Listener{&journal, std::to_string(i)}));
    many.push_back(Connect(bus, *listeners.back(), &Listener::OnLap));
  }
  // Nine from the loop and the one that second took over; the moved-from first adds nothing.
  EXPECT_EQ(bus.SubscriberCount<LapSignal>(), 10u);
  many.clear();
  second = {};
  EXPECT_EQ(bus.SubscriberCount<LapSignal>(), 0u);
}

TEST_F(SignalConnectionTest, AGroupEndsAllItsConnectionsAndCanBeFilledAgain) {
  SignalConnections group;
  group.Add(Connect(bus, a, &Listener::OnLap)).Add(Connect(bus, b, &Listener::OnLap));
  bus.Fire(LapSignal{1});
  EXPECT_EQ(Take(), (Lines{"a lap 1", "b lap 1"}));
  group.DisconnectAll();
  EXPECT_TRUE(group.Empty());
  bus.Fire(LapSignal{2});
  EXPECT_EQ(Take(), Lines{});
  {
    // The scoped group hears lap 3 and is destroyed at the closing brace, before lap 4 is fired.
    SignalConnections scoped;
    scoped.Add(Connect(bus, b, &Listener::OnLap));
    bus.Fire(LapSignal{3});
  }
  bus.Fire(LapSignal{4});
  EXPECT_EQ(Take(), Lines{"b lap 3"}) << "a group ends its connections when it goes";
}

// Subscribes while enabled, the way the game's controllers do.
class Ear : public Component {
 public:
  // Must be set before the component is enabled: OnEnabled skips the subscription while this is
  // null and does not try again until the next enabling.
  SignalBus* bus = nullptr;
  Lines* journal = nullptr;
  void OnLap(const LapSignal& s) { journal->push_back(GetGameObject().Name() + " lap " + std::to_string(s.Number)); }

 protected:
  void OnEnabled() override {
    if (bus) connections_.Add(Connect(*bus, *this, &Ear::OnLap));
  }
  // Emptying the group here lets the next OnEnabled start from nothing, so a component enabled
  // twice still hears each signal once.
  void OnDisabled() override { connections_.DisconnectAll(); }

 private:
  SignalConnections connections_;
};

TEST_F(SignalConnectionTest, AComponentHearsOnlyWhileEnabledAndRejoinsAtTheEnd) {
  Testing::TestWorld world;
  world.Step();  // the whole-run scene is live: new objects run their moments at once
  auto make = [&](const char* name) -> Ear& {
    GameObject& object = world->CreateObject(name);
    // Inactive while it is set up, so OnEnabled first runs at SetActive(true), when bus and
    // journal are filled in.
    object.SetActive(false);
    Ear& ear = object.AddComponent<Ear>();
    ear.bus = &bus;
    ear.journal = &journal;
    object.SetActive(true);
    return ear;
  };
  Ear& first = make("first");
  Ear& second = make("second");
  bus.Fire(LapSignal{1});
  EXPECT_EQ(Take(), (Lines{"first lap 1", "second lap 1"}));

  first.SetEnabled(false);
  bus.Fire(LapSignal{2});
  EXPECT_EQ(Take(), Lines{"second lap 2"});
  first.SetEnabled(true);
  bus.Fire(LapSignal{3});
  EXPECT_EQ(Take(), (Lines{"second lap 3", "first lap 3"})) << "enabled again, it subscribes after the others";

  // Two more ways to fall silent, without SetEnabled: the object of one is deactivated, that of
  // the other destroyed.
  second.GetGameObject().SetActive(false);
  world->DestroyNow(first.GetGameObject());
  bus.Fire(LapSignal{4});
  EXPECT_EQ(Take(), Lines{});
  EXPECT_EQ(bus.SubscriberCount<LapSignal>(), 0u);
}

}  // namespace
}  // namespace Engine::Di::SignalConnectionTests
