// Container: binding kinds, construction from bindings, injection through Constructor.
#include "engine/di/container.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "support/test_world.h"

namespace Engine::Di {
namespace {

using Lines = std::vector<std::string>;

struct Settings {
  int value = 0;
};
struct Other {
  std::string name = "other";
};
// Counts how many times Service has been constructed, which tells a reused single from a rebuilt
// one.
struct Counter {
  int made = 0;
};
struct IRunner {
  virtual ~IRunner() = default;
  virtual int Run() = 0;
};
struct Runner : IRunner {
  int Run() override { return 7; }
};

// A plain class the container constructs, its constructor arguments taken from bindings.
struct Service {
  // Keeps references to what it is given, so the bound objects must outlive the service. The tests
  // compare their addresses to see that no copies were passed.
  Service(Settings& s, Counter& counter, const Other& o) : settings(s), other(o) { ++counter.made; }
  Settings& settings;
  const Other& other;
};

// Instances the bindings hand out.
struct Bag {
  Settings settings{1};
  Other other;
  Counter counter;
  Runner runner;
};

struct BindingCase {
  const char* name;
  // Binds into the scene container (child) or the whole-run one (parent), then checks.
  std::function<void(Container& parent, Container& child, Bag& bag)> run;
};

class BindingTest : public testing::TestWithParam<BindingCase> {};

TEST_P(BindingTest, HandsOutTheBoundInstance) {
  // Declared before the containers and so destroyed after them, since their bindings may point
  // into it.
  Bag bag;
  Container parent("ProjectContext");
  // The child refers to its parent, which is declared first and therefore outlives it.
  Container child("Level1Scene", &parent);
  GetParam().run(parent, child, bag);
}

const BindingCase kBindingCases[] = {
    {"InstanceByReference",
     [](Container&, Container& c, Bag& bag) {
       // Binds by reference: the container hands out this very object and makes no copy.
       c.BindInstance<Settings>(bag.settings);
       EXPECT_EQ(&c.Resolve<Settings>(), &bag.settings);
     }},
    {"SharedInstanceIsKeptAlive",
     [](Container&, Container& c, Bag&) {
       auto shared = std::make_shared<Settings>(Settings{5});
       // Taken before the move, which leaves the local pointer empty. From then on the container's
       // share alone keeps the object alive.
       Settings* raw = shared.get();
       c.BindInstance<Settings>(std::move(shared));
       EXPECT_EQ(&c.Resolve<Settings>(), raw);
       EXPECT_EQ(c.Resolve<Settings>().value, 5);
     }},
    {"IfNotBoundLeavesTheFirstInPlace",
     [](Container&, Container& c, Bag&) {
       // The result says whether the binding was made. The second call returns false and its value
       // 2 is dropped, so lookups still give 1.
       EXPECT_TRUE(c.BindInstanceIfNotBound(std::make_shared<Settings>(Settings{1})));
       EXPECT_FALSE(c.BindInstanceIfNotBound(std::make_shared<Settings>(Settings{2})));
       EXPECT_EQ(c.Resolve<Settings>().value, 1);
     }},
    {"IfNotBoundLooksOnlyAtItsOwnContainer",
     [](Container& parent, Container& c, Bag&) {
       parent.BindInstance<Settings>(std::make_shared<Settings>(Settings{1}));
       // The parent's binding does not count as bound here, so the child gets its own 2 while the
       // parent keeps 1.
       EXPECT_TRUE(c.BindInstanceIfNotBound(std::make_shared<Settings>(Settings{2})));
       EXPECT_EQ(c.Resolve<Settings>().value, 2);
       EXPECT_EQ(parent.Resolve<Settings>().value, 1);
     }},
    {"SingleIsConstructedOnceFromBindingsOnFirstUse",
     [](Container&, Container& c, Bag& bag) {
       c.BindInstance<Settings>(bag.settings);
       c.BindInstance<Counter>(bag.counter);
       c.BindInstance<Other>(bag.other);
       c.BindSingle<Service>();
       // Passes over lazy singles; Service is first made by the Resolve below.
       c.ResolveNonLazy();
       EXPECT_EQ(bag.counter.made, 0) << "lazy: not made while the container is built";
       Service& first = c.Resolve<Service>();
       EXPECT_EQ(&c.Resolve<Service>(), &first);
       EXPECT_EQ(bag.counter.made, 1);
       EXPECT_EQ(&first.settings, &bag.settings);
       EXPECT_EQ(&first.other, &bag.other);
     }},
    {"NonLazySingleIsMadeWhileTheContainerIsBuilt",
     [](Container&, Container& c, Bag& bag) {
       c.BindInstance<Settings>(bag.settings);
       c.BindInstance<Counter>(bag.counter);
       c.BindInstance<Other>(bag.other);
       // Even a non-lazy binding constructs nothing by itself. ResolveNonLazy does that later, so
       // bindings can be added in any order before it.
       c.BindSingle<Service>(/*nonLazy=*/true);
       EXPECT_EQ(bag.counter.made, 0);
       c.ResolveNonLazy();
       EXPECT_EQ(bag.counter.made, 1);
       c.Resolve<Service>();
       EXPECT_EQ(bag.counter.made, 1);
     }},
    {"InterfaceHandsOutTheImplementation",
     [](Container&, Container& c, Bag& bag) {
       c.BindInterface<IRunner>(bag.runner);
       // The cast gives both sides the same pointer type, so this compares the address of the
       // interface part of the object.
       EXPECT_EQ(&c.Resolve<IRunner>(), static_cast<IRunner*>(&bag.runner));
       EXPECT_EQ(c.Resolve<IRunner>().Run(), 7);
       EXPECT_FALSE(c.HasBinding<Runner>()) << "bound under the interface only";
     }},
    {"LookupsFallBackToTheParent",
     [](Container& parent, Container& c, Bag& bag) {
       parent.BindInstance<Settings>(bag.settings);
       EXPECT_EQ(&c.Resolve<Settings>(), &bag.settings);
       EXPECT_TRUE(c.HasBinding<Settings>());
       EXPECT_FALSE(c.HasBinding<Settings>(/*includeParents=*/false));
       // Returns null when neither the container nor its parent has a binding, where Resolve
       // throws InjectionError.
       EXPECT_EQ(c.TryResolve<Other>(), nullptr);
     }},
    {"OwnBindingShadowsTheParents",
     [](Container& parent, Container& c, Bag& bag) {
       Settings mine{9};
       parent.BindInstance<Settings>(bag.settings);
       c.BindInstance<Settings>(mine);
       EXPECT_EQ(&c.Resolve<Settings>(), &mine);
       EXPECT_EQ(&parent.Resolve<Settings>(), &bag.settings);
     }},
    {"ParentSingleIsBuiltFromTheParentsBindings",
     [](Container& parent, Container& c, Bag& bag) {
       Settings sceneSettings{9};
       parent.BindInstance<Settings>(bag.settings);
       parent.BindInstance<Counter>(bag.counter);
       parent.BindInstance<Other>(bag.other);
       parent.BindSingle<Service>();
       c.BindInstance<Settings>(sceneSettings);
       // The lookup starts in the child but the single belongs to the parent, so it gets the
       // parent's Settings of 1 and not the scene's 9. The one instance is shared with the parent,
       // and must not depend on which child asked first.
       EXPECT_EQ(&c.Resolve<Service>().settings, &bag.settings) << "a scene binding must not leak upwards";
       EXPECT_EQ(&parent.Resolve<Service>(), &c.Resolve<Service>());
     }},
};

INSTANTIATE_TEST_SUITE_P(Container, BindingTest, testing::ValuesIn(kBindingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Chicken and Egg each need the other in their constructor, so neither can be made first.
struct Chicken;
struct Egg {
  explicit Egg(Chicken&) {}
};
struct Chicken {
  explicit Chicken(Egg&) {}
};

// Needs a binding nobody made.
class Consumer : public Component {
 public:
  // An ordinary method that the container calls with resolved arguments, because AddComponent has
  // already constructed the component. The unnamed Other parameter is still a dependency and must
  // be bound.
  void Constructor(Settings& s, Other&) { settings = &s; }
  Settings* settings = nullptr;
};

struct ErrorCase {
  const char* name;
  std::function<void(Container&, Testing::TestWorld&)> act;
  // Parts of the message, so that the wording between them may change without breaking the test.
  std::vector<std::string> fragments;  // the message contains each
};

class ContainerErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(ContainerErrorTest, SaysWhatIsMissingAndForWhom) {
  Testing::TestWorld world;
  Container c("Level1Scene");
  try {
    GetParam().act(c, world);
    // Reached only when the action returns without throwing. An exception of another type passes
    // the handler and fails the test through the framework.
    FAIL() << "no InjectionError";
  } catch (const InjectionError& e) {
    for (const auto& fragment : GetParam().fragments)
      EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Container, ContainerErrorTest,
                         testing::Values(ErrorCase{"MissingParameterOfAConstructorMethod",
                                                   [](Container& c, Testing::TestWorld& w) {
                                                     // Satisfies the first parameter, so that the lookup
                                                     // fails on the second and the message has to name
                                                     // Other.
                                                     c.BindInstance<Settings>(std::make_shared<Settings>());
                                                     // Not live yet, so the world does not inject it by itself.
                                                     Consumer& consumer =
                                                         w->CreateObject("Consumer").AddComponent<Consumer>();
                                                     c.Inject(consumer);
                                                   },
                                                   {"Container 'Level1Scene'", "no binding for 'Other'",
                                                    "needed by 'Consumer::Constructor'"}},
                                         ErrorCase{"MissingConstructorArgumentOfASingle",
                                                   [](Container& c, Testing::TestWorld&) {
                                                     // Counter and Other are both missing. Counter comes
                                                     // first among the constructor's parameters, so it is
                                                     // the one named.
                                                     c.BindInstance<Settings>(std::make_shared<Settings>());
                                                     c.BindSingle<Service>();
                                                     c.Resolve<Service>();
                                                   },
                                                   {"no binding for 'Counter'", "needed by 'Service (constructor)'"}},
                                         ErrorCase{"MissingNonLazySingleFailsTheBuild",
                                                   [](Container& c, Testing::TestWorld&) {
                                                     // With nothing bound at all, the first parameter,
                                                     // Settings, is the one named.
                                                     c.BindSingle<Service>(true);
                                                     c.ResolveNonLazy();
                                                   },
                                                   {"no binding for 'Settings'", "'Service (constructor)'"}},
                                         ErrorCase{"PlainLookup",
                                                   [](Container& c, Testing::TestWorld&) { c.Resolve<Settings>(); },
                                                   {"no binding for 'Settings'"}},
                                         ErrorCase{"BoundTwice",
                                                   [](Container& c, Testing::TestWorld&) {
                                                     c.BindInstance<Settings>(std::make_shared<Settings>());
                                                     // A second binding of a type is an error even when
                                                     // it is of another kind; it does not replace the
                                                     // first. BindInstanceIfNotBound is the way to ask
                                                     // for a binding without this error.
                                                     c.BindSingle<Settings>();
                                                   },
                                                   {"'Settings' is bound twice"}},
                                         ErrorCase{"DependencyCycle",
                                                   [](Container& c, Testing::TestWorld&) {
                                                     // Resolving Chicken needs Egg, which needs Chicken
                                                     // again while it is still being made. Without a
                                                     // check for this the construction would recurse
                                                     // without end.
                                                     c.BindSingle<Chicken>();
                                                     c.BindSingle<Egg>();
                                                     c.Resolve<Chicken>();
                                                   },
                                                   {"depends on itself"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Injection chain: a base and derived classes, each with or without a Constructor.
class BaseCar : public Component {
 public:
  // Stores the journal that the derived classes write to in their own Constructor, so this one has
  // to run before theirs.
  void Constructor(Lines& journal, Settings&) {
    this->journal = &journal;
    journal.push_back("base");
  }
  Lines* journal = nullptr;
};
// Its Constructor hides the base's by the C++ name rules. InjectBase tells the container which
// class to inject first; without that step the journal pointer would still be null when it is
// used.
class PlayerCar : public BaseCar {
 public:
  using InjectBase = BaseCar;
  void Constructor(Other&) { journal->push_back("player"); }
};
// Name lookup finds PlayerCar's Constructor and InjectBase through inheritance. The expected lines
// show that this does not run either step a second time.
class TunedPlayerCar : public PlayerCar {};  // inherits both, declares nothing
class PlainCar : public BaseCar {};          // inherits the base's only
class AiCar : public BaseCar {
 public:
  using InjectBase = BaseCar;
  // Covers an interface reference, a copy, a const reference and a pointer. With the Bag's values
  // this writes "ai 7 1 other 0": Run() gives 7, the setting is 1, and no Service has been made.
  void Constructor(IRunner& runner, Settings byValue, const Other& other, Counter* counter) {
    journal->push_back("ai " + std::to_string(runner.Run()) + " " + std::to_string(byValue.value) + " " + other.name +
                       " " + std::to_string(counter->made));
  }
};

struct InjectCase {
  const char* name;
  // Returns the plain Component type, so Inject has to find the right Constructor from the object
  // itself and not from the static type at the call.
  std::function<Component&(GameObject&)> add;
  Lines expected;
};

class InjectionTest : public testing::TestWithParam<InjectCase> {};

TEST_P(InjectionTest, RunsTheBaseConstructorFirstAndEachOnce) {
  Testing::TestWorld world;
  Bag bag;
  Lines journal;
  Container c("Level1Scene");
  // The journal is itself a binding, which is how BaseCar's Constructor receives it.
  c.BindInstance<Lines>(journal);
  c.BindInstance<Settings>(bag.settings);
  c.BindInstance<Other>(bag.other);
  c.BindInstance<Counter>(bag.counter);
  c.BindInterface<IRunner>(bag.runner);
  Component& car = GetParam().add(world->CreateObject("Car"));
  c.Inject(car);
  // A repeated injection must do nothing; otherwise each expected line would appear twice.
  c.Inject(car);
  EXPECT_EQ(journal, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Container, InjectionTest,
    testing::Values(InjectCase{"Base", [](GameObject& o) -> Component& { return o.AddComponent<BaseCar>(); }, {"base"}},
                    InjectCase{"DerivedWithInjectBase",
                               [](GameObject& o) -> Component& { return o.AddComponent<PlayerCar>(); },
                               {"base", "player"}},
                    InjectCase{"GrandchildWithoutItsOwn",
                               [](GameObject& o) -> Component& { return o.AddComponent<TunedPlayerCar>(); },
                               {"base", "player"}},
                    InjectCase{"DerivedInheritingTheBasesOnly",
                               [](GameObject& o) -> Component& { return o.AddComponent<PlainCar>(); },
                               {"base"}},
                    InjectCase{"EveryParameterForm",
                               [](GameObject& o) -> Component& { return o.AddComponent<AiCar>(); },
                               {"base", "ai 7 1 other 0"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct First {
  explicit First(Lines& j) { j.push_back("first made"); }
};
struct Second {
  explicit Second(Lines& j) { j.push_back("second made"); }
};
// Takes Second before First, the opposite of Ordered, so the journal shows whose parameter order
// decided. It writes no line of its own.
struct Pair {
  Pair(Second&, First&) {}
};
class Ordered : public Component {
 public:
  void Constructor(First&, Pair&, Second&) {}
};

// C++ leaves the order in which function arguments are evaluated open, so resolving them directly
// in the call could differ between compilers. This test fixes the order as left to right.
TEST(ContainerOrder, LazyDependenciesAreMadeInParameterOrder) {
  Testing::TestWorld world;
  Lines journal;
  Container c("Level1Scene");
  c.BindInstance<Lines>(journal);
  c.BindSingle<First>();
  c.BindSingle<Second>();
  c.BindSingle<Pair>();
  Ordered& ordered = world->CreateObject("Ordered").AddComponent<Ordered>();
  c.Inject(ordered);
  // First is made for the first parameter. Pair then needs Second, which is made now, and First,
  // which exists already. The last parameter reuses Second, so there are two lines and not four.
  EXPECT_EQ(journal, (Lines{"first made", "second made"}));

  Lines reversed;
  // A fresh container, because the singles in the other one are already made and would write
  // nothing more.
  Container d("Level2Scene");
  d.BindInstance<Lines>(reversed);
  d.BindSingle<First>();
  d.BindSingle<Second>();
  d.BindSingle<Pair>();
  // Now Pair is resolved on its own, so its parameter order decides and Second comes first.
  d.Resolve<Pair>();
  EXPECT_EQ(reversed, (Lines{"second made", "first made"}));
}

}  // namespace
}  // namespace Engine::Di
