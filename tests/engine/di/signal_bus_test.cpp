// SignalBus: declarations, both handler forms, order, changes during a fire, lifetimes.
#include "engine/di/signal_bus.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "fire_without_json.h"
#include "support/test_world.h"

namespace Engine::Di::FireWithoutJson {
// The header declares this with the JSON type merely forward-declared; building the object needs
// the full library, which is included here. It must stay outside the anonymous namespace below, or
// it would be a different function and the header's declaration would have no definition.
nlohmann::json TraceData(const PitStopSignal& signal) { return {{"Lane", signal.Lane}}; }
}  // namespace Engine::Di::FireWithoutJson

namespace Engine::Di::SignalBusTests {
namespace {

using Lines = std::vector<std::string>;

struct LapSignal {
  int Number = 0;
};
// Sits beside LapSignal so that argument-dependent lookup finds it when the signal is declared on
// a bus. Number 3 becomes {"Number":3}.
nlohmann::json TraceData(const LapSignal& s) { return {{"Number", s.Number}}; }
// Has no TraceData of its own; the trace hooks then receive an empty object, {}.
struct FinishSignal {};
// Never declared on a bus, so that firing it, subscribing to it and unsubscribing from it can each
// be seen to throw.
struct UndeclaredSignal {};

// A plain subscriber: it must unsubscribe itself before it goes.
struct Listener {
  // Points to the fixture's journal and does not own it, so several listeners write into one list
  // and their order can be compared.
  Lines* journal;
  std::string name;
  std::function<void(Listener&)> during;  // extra work inside the next OnLap (once)

  void OnLap(const LapSignal& s) {
    // Written before the extra work runs, so the lines of a nested fire come after this one.
    journal->push_back(name + " lap " + std::to_string(s.Number));
    // Empties the member before calling it. A nested fire of the same signal that reaches this
    // handler again finds nothing to do; otherwise it would fire again without end. The local copy
    // also keeps the function alive while it runs.
    if (auto once = std::exchange(during, nullptr)) once(*this);
  }
  // Together with OnLap and OnAnyLap this covers the handler shapes the bus is tested with: signal
  // by const reference, signal by value and no parameter at all.
  void OnLapByValue(LapSignal s) { journal->push_back(name + " by value " + std::to_string(s.Number)); }
  void OnAnyLap() { journal->push_back(name + " any lap"); }
  void OnFinish() { journal->push_back(name + " finish"); }
};

class SignalBusTest : public testing::Test {
 protected:
  SignalBusTest() : bus(&log) {
    log.SetCapture(true);
    bus.DeclareSignal<LapSignal>();
    bus.DeclareSignal<FinishSignal>();
  }
  Listener& Make(const std::string& name) {
    // Each listener is allocated on its own, so its address stays the same when the vector grows.
    // The references handed out and the subscriptions on the bus both depend on that.
    listeners.push_back(std::make_unique<Listener>(Listener{&journal, name, {}}));
    return *listeners.back();
  }
  // Hands over the lines so far and leaves the journal empty, so each check covers just what
  // happened since the last one.
  Lines Take() { return std::exchange(journal, {}); }

  // Stands before bus because members are constructed in this order and destroyed in reverse: the
  // bus receives the log's address in its constructor, and the log must outlast it.
  Log log;
  SignalBus bus;
  Lines journal;
  std::vector<std::unique_ptr<Listener>> listeners;
};

struct UndeclaredCase {
  const char* name;
  std::function<void(SignalBus&, Listener&)> act;
  // The words between "cannot" and the quoted signal name: "subscribe to" gives "SignalBus: cannot
  // subscribe to 'UndeclaredSignal': ...".
  const char* verb;
};

class UndeclaredTest : public SignalBusTest, public testing::WithParamInterface<UndeclaredCase> {};

TEST_P(UndeclaredTest, IsAnErrorNamingTheSignal) {
  Listener& l = Make("a");
  // Caught by hand because the whole message is compared, not just the type. FAIL ends the test if
  // the call returns without throwing.
  try {
    GetParam().act(bus, l);
    FAIL() << "no SignalError";
  } catch (const SignalError& e) {
    EXPECT_EQ(std::string(e.what()), std::string("SignalBus: cannot ") + GetParam().verb +
                                         " 'UndeclaredSignal': the signal is not declared; declare it in an "
                                         "installer with DeclareSignal<UndeclaredSignal>()");
  }
  // The failed call must not have declared the signal as a side effect.
  EXPECT_FALSE(bus.IsDeclared<UndeclaredSignal>());
}

INSTANTIATE_TEST_SUITE_P(
    Bus, UndeclaredTest,
    testing::Values(
        UndeclaredCase{"Fire", [](SignalBus& b, Listener&) { b.Fire(UndeclaredSignal{}); }, "fire"},
        UndeclaredCase{"Subscribe",
                       [](SignalBus& b, Listener& l) { b.Subscribe<UndeclaredSignal>(l, &Listener::OnFinish); },
                       "subscribe to"},
        UndeclaredCase{"Unsubscribe",
                       [](SignalBus& b, Listener& l) { b.Unsubscribe<UndeclaredSignal>(l, &Listener::OnFinish); },
                       "unsubscribe from"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SignalBusTest, BothHandlerFormsRunInSubscriptionOrderBeforeFireReturns) {
  Listener& a = Make("a");
  Listener& b = Make("b");
  Listener& c = Make("c");
  // Subscribed in the order b, a, c, a, which differs from the order of creation, so the expected
  // lines can only come from the order of subscription.
  bus.Subscribe<LapSignal>(b, &Listener::OnLap);
  bus.Subscribe<LapSignal>(a, &Listener::OnAnyLap);
  bus.Subscribe<LapSignal>(c, &Listener::OnLapByValue);
  bus.Subscribe<LapSignal>(a, &Listener::OnLap);
  bus.Subscribe<LapSignal>(b, &Listener::OnLap);  // the same object and method again: ignored
  bus.Fire(LapSignal{4});
  EXPECT_EQ(Take(), (Lines{"b lap 4", "a any lap", "c by value 4", "a lap 4"}));
  // Five calls leave four entries. An entry is identified by object and method together, so a
  // counts twice with two methods while the repeated b with OnLap adds nothing.
  EXPECT_EQ(bus.SubscriberCount<LapSignal>(), 4u);
}

TEST_F(SignalBusTest, UnsubscribeRemovesOnlyThatObjectAndMethod) {
  Listener& a = Make("a");
  Listener& b = Make("b");
  bus.Subscribe<LapSignal>(a, &Listener::OnLap);
  bus.Subscribe<LapSignal>(a, &Listener::OnAnyLap);
  bus.Subscribe<LapSignal>(b, &Listener::OnLap);
  bus.Unsubscribe<LapSignal>(a, &Listener::OnLap);
  bus.Unsubscribe<LapSignal>(b, &Listener::OnAnyLap);  // never subscribed: nothing happens
  // FinishSignal is declared but nobody listens to it. Unsubscribing is then accepted silently,
  // whereas an undeclared signal would throw.
  bus.Unsubscribe<FinishSignal>(b, &Listener::OnFinish);
  bus.Fire(LapSignal{1});
  EXPECT_EQ(Take(), (Lines{"a any lap", "b lap 1"}));
  bus.Subscribe<LapSignal>(a, &Listener::OnLap);
  bus.Fire(LapSignal{2});
  EXPECT_EQ(Take(), (Lines{"a any lap", "b lap 2", "a lap 2"})) << "subscribing again puts it last";
}

TEST_F(SignalBusTest, UnsubscribeAllDropsEveryHandlerOfThatObjectOnly) {
  Listener& a = Make("a");
  Listener& b = Make("b");
  bus.Subscribe<LapSignal>(a, &Listener::OnLap);
  bus.Subscribe<LapSignal>(b, &Listener::OnLap);
  bus.Subscribe<LapSignal>(a, &Listener::OnAnyLap);
  bus.Subscribe<FinishSignal>(a, &Listener::OnFinish);
  // Is given just the object's address, so it has to cover all signal types: a loses two LapSignal
  // handlers and one FinishSignal handler, and b, subscribed between them, stays. The FinishSignal
  // fire below therefore adds no line.
  bus.UnsubscribeAll(&a);
  bus.Fire(LapSignal{1});
  bus.Fire(FinishSignal{});
  EXPECT_EQ(Take(), Lines{"b lap 1"});
}

struct DuringFireCase {
  const char* name;
  // What the first handler does to the bus while the fire runs.
  std::function<void(SignalBus&, Listener& first, Listener& second, Listener& late)> during;
  // The journal after lap 1, when the change happens in the middle of the fire, and after lap 2,
  // when the change is spent and just its lasting effect shows.
  Lines firstFire, secondFire;
};

class DuringFireTest : public SignalBusTest, public testing::WithParamInterface<DuringFireCase> {};

TEST_P(DuringFireTest, ChangesDuringAFireFollowTheRules) {
  Listener& first = Make("first");
  Listener& second = Make("second");
  Listener& late = Make("late");
  bus.Subscribe<LapSignal>(first, &Listener::OnLap);
  bus.Subscribe<LapSignal>(second, &Listener::OnLap);
  // Lets the case that fires FinishSignal from inside a LapSignal handler leave a visible line.
  bus.Subscribe<FinishSignal>(second, &Listener::OnFinish);
  // Runs inside first's OnLap, after its line is written and before second is called, so a change
  // made here still affects a handler that is waiting its turn.
  first.during = [&](Listener&) { GetParam().during(bus, first, second, late); };
  bus.Fire(LapSignal{1});
  EXPECT_EQ(Take(), GetParam().firstFire);
  bus.Fire(LapSignal{2});
  EXPECT_EQ(Take(), GetParam().secondFire);
}

INSTANTIATE_TEST_SUITE_P(
    Bus, DuringFireTest,
    testing::Values(DuringFireCase{"AddedHandlerWaitsForTheNextFire",
                                   [](SignalBus& b, Listener&, Listener&, Listener& late) {
                                     // The running fire keeps to the handlers it started with, so
                                     // late misses lap 1 and is called for the first time with lap
                                     // 2.
                                     b.Subscribe<LapSignal>(late, &Listener::OnLap);
                                   },
                                   {"first lap 1", "second lap 1"},
                                   {"first lap 2", "second lap 2", "late lap 2"}},
                    DuringFireCase{"RemovedHandlerIsNotCalledAfterItsRemoval",
                                   [](SignalBus& b, Listener&, Listener& second, Listener&) {
                                     // A removal takes effect at once, unlike an addition: second
                                     // was subscribed when the fire began but has not been called
                                     // yet, and now it is not.
                                     b.Unsubscribe<LapSignal>(second, &Listener::OnLap);
                                   },
                                   {"first lap 1"},
                                   {"first lap 2"}},
                    DuringFireCase{"AHandlerRemovesItself",
                                   [](SignalBus& b, Listener& first, Listener&, Listener&) {
                                     // first has already written its line. second must still be
                                     // called, so taking out the current entry may not shift the
                                     // rest of the fire past its neighbour.
                                     b.Unsubscribe<LapSignal>(first, &Listener::OnLap);
                                   },
                                   {"first lap 1", "second lap 1"},
                                   {"second lap 2"}},
                    DuringFireCase{"RemovedAndAddedAgainGoesLast",
                                   [](SignalBus& b, Listener&, Listener& second, Listener&) {
                                     b.Unsubscribe<LapSignal>(second, &Listener::OnLap);
                                     // Counts as a new subscription and does not revive the old
                                     // one: second misses lap 1, like any handler added during a
                                     // fire, and gets lap 2 once.
                                     b.Subscribe<LapSignal>(second, &Listener::OnLap);
                                   },
                                   {"first lap 1"},
                                   {"first lap 2", "second lap 2"}},
                    DuringFireCase{"NestedFireRunsInsideTheHandler",
                                   [](SignalBus& b, Listener&, Listener&, Listener&) { b.Fire(FinishSignal{}); },
                                   {"first lap 1", "second finish", "second lap 1"},
                                   {"first lap 2", "second lap 2"}},
                    DuringFireCase{"NestedFireOfTheSameSignal",
                                   [](SignalBus& b, Listener&, Listener&, Listener& late) {
                                     // The nested fire of lap 9 calls first, second and late. Then
                                     // the outer fire goes on with second for lap 1 and still
                                     // leaves late out, although late has been called in between.
                                     // first does not fire again on lap 9 because its extra work
                                     // was cleared before it ran.
                                     b.Subscribe<LapSignal>(late, &Listener::OnLap);
                                     b.Fire(LapSignal{9});  // sees the new handler: it is a fire of its own
                                   },
                                   {"first lap 1", "first lap 9", "second lap 9", "late lap 9", "second lap 1"},
                                   {"first lap 2", "second lap 2", "late lap 2"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every value of N is a distinct type, which gives as many new signals as a test wants without
// naming them.
template <int N>
struct FreshSignal {};

TEST_F(SignalBusTest, DeclaringNewSignalsDuringAFireKeepsTheFireIntact) {
  Listener& first = Make("first");
  Listener& second = Make("second");
  bus.Subscribe<LapSignal>(first, &Listener::OnLap);
  bus.Subscribe<LapSignal>(second, &Listener::OnLap);
  // Signal types this bus has never seen make its table grow under the running fire.
  first.during = [&](Listener& self) {
    // Expands over 0 to 15. The two folds are separate statements, so all sixteen signals are
    // declared before the first subscription, which would throw on an undeclared one.
    [&]<int... N>(std::integer_sequence<int, N...>) {
      (bus.DeclareSignal<FreshSignal<N>>(), ...);
      (bus.Subscribe<FreshSignal<N>>(self, &Listener::OnFinish), ...);
    }
    (std::make_integer_sequence<int, 16>{});
  };
  bus.Fire(LapSignal{1});
  // second comes after the growth, so its line shows that the running fire did not lose its place
  // when the table changed.
  EXPECT_EQ(Take(), (Lines{"first lap 1", "second lap 1"}));
  // The last of the new signals works too, with the subscription made while the other fire was
  // running.
  bus.Fire(FreshSignal<15>{});
  EXPECT_EQ(Take(), Lines{"first finish"});
}

TEST_F(SignalBusTest, AThrowingHandlerPropagatesAndLeavesTheBusUsable) {
  Listener& a = Make("a");
  Listener& b = Make("b");
  bus.Subscribe<LapSignal>(a, &Listener::OnLap);
  bus.Subscribe<LapSignal>(b, &Listener::OnLap);
  a.during = [&](Listener&) {
    // Leaves a removal behind in a fire that never reaches its normal end. Whatever the bus has to
    // settle when a fire finishes must also be settled when an exception leaves it.
    bus.Unsubscribe<LapSignal>(b, &Listener::OnLap);
    throw std::runtime_error("handler failed");
  };
  EXPECT_THROW(bus.Fire(LapSignal{1}), std::runtime_error);
  bus.Subscribe<LapSignal>(b, &Listener::OnAnyLap);
  bus.Fire(LapSignal{2});
  // The second fire is an ordinary one again: b's removed OnLap stays gone and its new handler is
  // called at once. a does not throw a second time, because its extra work was cleared before the
  // first call.
  EXPECT_EQ(Take(), (Lines{"a lap 1", "a lap 2", "b any lap"}));
}

struct NoSubscriberCase {
  const char* name;
  bool optional;
  // Adds a subscriber whose component is destroyed before the first fire. It must count as nobody
  // listening, so the expected notes are the same as without it.
  bool withDestroyedSubscriber;
  int notes;  // debug lines "fired with no subscriber"
};

class NoSubscriberTest : public testing::TestWithParam<NoSubscriberCase> {};

// Listens as a component.
class Ear : public Component {
 public:
  // Stays null until a test sets it, and the handlers do not check it, so a test must set it
  // before a fire can reach this ear. NoSubscriberTest leaves it null because its ear must never
  // be called.
  Lines* journal = nullptr;
  std::function<void()> during;  // extra work inside the next OnLap (once)
  void OnLap(const LapSignal& s) {
    journal->push_back(GetGameObject().Name() + " lap " + std::to_string(s.Number));
    if (auto once = std::exchange(during, nullptr)) once();
  }
  void OnAnyLap() { journal->push_back(GetGameObject().Name() + " any lap"); }
};

// Declared signals are often fired with nobody listening: that is noted at debug level only,
// so it never reaches a normal run's output, and not at all for optional-subscriber ones.
TEST_P(NoSubscriberTest, NotesOncePerSignalAtDebugLevelUnlessDeclaredOptional) {
  Testing::TestWorld world;
  // The note is a debug line, so the log has to let that level through before it can be counted.
  world->GetLog().SetMinLevel(LogLevel::Debug);
  SignalBus bus(&world->GetLog());
  bus.DeclareSignal<LapSignal>(SignalDeclaration{.optionalSubscriber = GetParam().optional});
  if (GetParam().withDestroyedSubscriber) {
    GameObject& o = world->CreateObject("Gone");
    bus.Subscribe<LapSignal>(o.AddComponent<Ear>(), &Ear::OnAnyLap);
    world->DestroyNow(o);
  }
  // Three fires against one expected note at most show that the note is written once per signal
  // and not once per fire.
  for (int i = 0; i < 3; ++i) bus.Fire(LapSignal{i});
  EXPECT_EQ(world.CountLogged("[DEBUG] SignalBus: 'LapSignal' was fired with no subscriber (reported once)"),
            GetParam().notes);
  EXPECT_EQ(world.CountLogged("SignalBus"), GetParam().notes) << "nothing else, and no warning";
}

INSTANTIATE_TEST_SUITE_P(Bus, NoSubscriberTest,
                         testing::Values(NoSubscriberCase{"Default", false, false, 1},
                                         NoSubscriberCase{"OptionalSubscriber", true, false, 0},
                                         NoSubscriberCase{"OnlyADestroyedSubscriber", false, true, 1},
                                         NoSubscriberCase{"OptionalWithADestroyedSubscriber", true, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DestroyedCase {
  const char* name;
  // Makes the second ear's component go away (it never unsubscribes) and returns.
  std::function<void(Testing::TestWorld&, Ear& first, Ear& second)> destroy;
};

class DestroyedSubscriberTest : public testing::TestWithParam<DestroyedCase> {};

TEST_P(DestroyedSubscriberTest, NeverRunsAHandlerOnADestroyedComponent) {
  Lines journal;
  Testing::TestWorld world;
  // Declared after world because it points to the world's log, and is therefore destroyed before
  // it.
  SignalBus bus(&world->GetLog());
  bus.DeclareSignal<LapSignal>();
  world.AddScene("Level1Scene", [](Scene& scene) {
    scene.CreateObject("first").AddComponent<Ear>();
    scene.CreateObject("second").AddComponent<Ear>();
    scene.CreateObject("third").AddComponent<Ear>();
  });
  ASSERT_NE(world.LoadScene("Level1Scene"), nullptr);
  std::vector<Ear*> ears;
  // third stands behind the ear that goes away, to show that the fire carries on past the gap.
  for (const char* name : {"first", "second", "third"}) {
    ears.push_back(world->FindObjectByName(name)->GetComponent<Ear>());
    ears.back()->journal = &journal;
    bus.Subscribe<LapSignal>(*ears.back(), &Ear::OnLap);
  }
  // Gives the doomed ear a second entry, so losing one handler is not enough; both must go.
  bus.Subscribe<LapSignal>(*ears[1], &Ear::OnAnyLap);
  GetParam().destroy(world, *ears[0], *ears[1]);
  bus.Fire(LapSignal{1});
  EXPECT_EQ(journal, (Lines{"first lap 1", "third lap 1"}));
  // Four subscriptions were made and the two of the destroyed ear no longer count, which leaves 2.
  EXPECT_EQ(bus.SubscriberCount<LapSignal>(), 2u);
  world.Step();  // released now, if not before: the memory may be reused
  journal.clear();
  bus.Fire(LapSignal{2});
  EXPECT_EQ(journal, (Lines{"first lap 2", "third lap 2"}));
}

INSTANTIATE_TEST_SUITE_P(Bus, DestroyedSubscriberTest,
                         testing::Values(DestroyedCase{"ObjectDestroyedAndReleased",
                                                       [](Testing::TestWorld& w, Ear&, Ear& second) {
                                                         // Destroy followed by a Step: by the time of the
                                                         // fire the ear is gone and released, so the bus may
                                                         // not touch it even to ask whether it is alive.
                                                         w->Destroy(second.GetGameObject());
                                                         w.Step();
                                                       }},
                                         DestroyedCase{"ObjectDestroyedNotYetReleased",
                                                       [](Testing::TestWorld& w, Ear&, Ear& second) {
                                                         // No Step follows, so the ear is destroyed but not
                                                         // yet released. It must be skipped for being
                                                         // destroyed, although its memory is still there.
                                                         w->DestroyNow(second.GetGameObject());
                                                       }},
                                         DestroyedCase{"ComponentDestroyed",
                                                       [](Testing::TestWorld& w, Ear&, Ear& second) {
                                                         // Removes the component alone and leaves its game
                                                         // object in the scene, so an object that still
                                                         // exists does not keep the handler.
                                                         w->Destroy(second);
                                                         w.Step();
                                                       }},
                                         DestroyedCase{"DestroyedByAnEarlierHandlerOfTheSameFire",
                                                       [](Testing::TestWorld& w, Ear& first, Ear& second) {
                                                         // The ear is still alive when lap 1 starts and goes
                                                         // while first is being handled, so a check made once
                                                         // at the start of the fire would come too early. The
                                                         // captures refer to the world and ear themselves, so
                                                         // the lambda can run after this function has
                                                         // returned.
                                                         first.during = [&w, &second] {
                                                           w->DestroyNow(second.GetGameObject());
                                                         };
                                                       }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DestroyedSubscriber, SubscribersOfAnUnloadedSceneAreGone) {
  Lines journal;
  Testing::TestWorld world;
  SignalBus bus(&world->GetLog());
  bus.DeclareSignal<LapSignal>();
  world.AddScene("Level1Scene", [](Scene& scene) { scene.CreateObject("hud").AddComponent<Ear>(); });
  ASSERT_NE(world.LoadScene("Level1Scene"), nullptr);
  Ear* ear = world->FindObjectByName("hud")->GetComponent<Ear>();
  ear->journal = &journal;
  bus.Subscribe<LapSignal>(*ear, &Ear::OnLap);
  // The ear never unsubscribes, and its pointer must not be used from here on. An empty journal
  // shows that the bus let go of it by itself.
  ASSERT_TRUE(world.UnloadScene("Level1Scene"));
  world.Step();
  bus.Fire(LapSignal{1});
  EXPECT_EQ(journal, Lines{});
}

TEST_F(SignalBusTest, TraceHooksSeeEverySignalWithItsDataBeforeItsHandlers) {
  Listener& a = Make("a");
  bus.Subscribe<LapSignal>(a, &Listener::OnLap);
  bus.SetTraceHook([&](const std::string& name, const nlohmann::json& data) {
    journal.push_back("trace " + name + " " + data.dump());
  });
  // The returned number is the handle for RemoveTraceHook. This hook is added beside the one from
  // SetTraceHook and does not replace it; for each signal the set hook is called first.
  const size_t extra =
      bus.AddTraceHook([&](const std::string& name, const nlohmann::json&) { journal.push_back("extra " + name); });
  bus.Fire(LapSignal{3});
  bus.Fire(FinishSignal{});
  // Takes away just the added hook, so the second FinishSignal is traced once where the first was
  // traced twice. FinishSignal has no subscriber here, and the hooks see it all the same.
  bus.RemoveTraceHook(extra);
  bus.Fire(FinishSignal{});
  EXPECT_EQ(Take(), (Lines{"trace LapSignal {\"Number\":3}", "extra LapSignal", "a lap 3", "trace FinishSignal {}",
                           "extra FinishSignal", "trace FinishSignal {}"}));
}

// The trace form is taken where the signal is declared, so a file that fires it with the JSON
// library only forward-declared traces the same properties as one that has all of it.
TEST_F(SignalBusTest, TracesTheDeclaredFormWhicheverFileFires) {
  using FireWithoutJson::PitStopSignal;
  bus.DeclareSignal<PitStopSignal>();
  bus.SetTraceHook(
      [&](const std::string& name, const nlohmann::json& data) { journal.push_back(name + " " + data.dump()); });
  // Lane 2 is fired from the other source file and lane 3 from this one; both must arrive with the
  // same "Lane" property.
  FireWithoutJson::FirePitStop(bus, 2);
  bus.Fire(PitStopSignal{3});
  EXPECT_EQ(Take(), (Lines{"PitStopSignal {\"Lane\":2}", "PitStopSignal {\"Lane\":3}"}));
}

}  // namespace
}  // namespace Engine::Di::SignalBusTests
