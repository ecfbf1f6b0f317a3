#pragma once
// Container: dependency injection for components and plain classes.
//
// Binding kinds:
//   BindInstance<T>(obj)            from a given instance (kept by reference or shared)
//   BindInstanceIfNotBound<T>(obj)  the same, skipped when this container already binds T
//   BindSingle<T>()                 a plain class the container constructs once, its
//                                   constructor arguments resolved from the bindings
//   BindFromHierarchy<T>()          the one component of type T among the container's
//                                   scene objects, inactive ones included
//   BindInterface<I>(obj)           an instance handed out under an interface type
// Every binding can be non-lazy (made while the container is built, by ResolveNonLazy).
// Lookups fall back to the parent container; scene containers have the whole-run one
// as parent.
//
// Injection: a component's method `Constructor` is called with its parameters resolved
// by type, deduced from the member-function pointer. When a class and its base both
// declare one, the class names its base with `using InjectBase = Base;` and the base's
// runs first. A missing binding throws InjectionError naming the type asked for and the
// class being injected.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_name.h"

namespace Engine {
class Scene;
class GameObject;
}  // namespace Engine

namespace Engine::Di {

class InjectionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Container {
 public:
  explicit Container(std::string name, Container* parent = nullptr) : name_(std::move(name)), parent_(parent) {}
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;

  const std::string& Name() const { return name_; }
  Container* Parent() const { return parent_; }
  // The scene whose objects BindFromHierarchy searches.
  void SetHierarchy(Scene* scene) { hierarchy_ = scene; }
  Scene* Hierarchy() const { return hierarchy_; }

  template <class T>
  void BindInstance(T& instance, bool nonLazy = false) {
    Add<T>(MakeBinding(&instance, nullptr, nullptr, nonLazy));
  }
  template <class T>
  void BindInstance(std::shared_ptr<T> instance, bool nonLazy = false) {
    T* raw = instance.get();
    Add<T>(MakeBinding(raw, std::shared_ptr<void>(std::move(instance), raw), nullptr, nonLazy));
  }
  // Binds unless this container binds T already; returns whether it bound.
  template <class T>
  bool BindInstanceIfNotBound(std::shared_ptr<T> instance) {
    if (HasBinding<T>(/*includeParents=*/false)) return false;
    BindInstance<T>(std::move(instance));
    return true;
  }
  template <class T>
  void BindSingle(bool nonLazy = false) {
    Add<T>(MakeBinding(
        nullptr, nullptr, [](Container& c) -> std::shared_ptr<void> { return c.Construct<T>(); }, nonLazy));
  }
  template <class I, class T>
  void BindInterface(T& instance, bool nonLazy = false) {
    static_assert(std::is_base_of_v<I, T>, "BindInterface: the instance must implement the interface");
    Add<I>(MakeBinding(static_cast<I*>(&instance), nullptr, nullptr, nonLazy));
  }
  template <class T>
  void BindFromHierarchy(bool nonLazy = false) {
    static_assert(std::is_base_of_v<Component, T>, "BindFromHierarchy needs a component type");
    Add<T>(MakeBinding(
        nullptr, nullptr,
        [](Container& c) -> std::shared_ptr<void> {
          T* found = static_cast<T*>(
              c.FindInHierarchy(typeid(T), [](Component* comp) { return dynamic_cast<T*>(comp) != nullptr; }));
          return std::shared_ptr<void>(std::shared_ptr<void>(), found);  // not owned
        },
        nonLazy));
  }

  // True if T is bound here (or in a parent, when asked).
  template <class T>
  bool HasBinding(bool includeParents = true) const {
    return FindBinding(typeid(T), includeParents) != nullptr;
  }
  // The instance bound under T; throws InjectionError naming T and the requester.
  template <class T>
  T& Resolve(const std::string& requester = "") {
    return *static_cast<T*>(ResolveRaw(typeid(T), requester));
  }
  // The instance bound under T, or nullptr.
  template <class T>
  T* TryResolve() {
    return HasBinding<T>() ? &Resolve<T>() : nullptr;
  }

  // Makes every non-lazy binding (in binding order).
  void ResolveNonLazy();
  // Calls the component's Constructor (once); components without one are skipped.
  void Inject(Component& component);
  // Injects an object's components.
  void InjectGameObject(GameObject& object);

  // Builds a T whose constructor arguments are resolved from the bindings.
  template <class T>
  std::shared_ptr<T> Construct();

 private:
  struct Binding {
    void* instance = nullptr;
    std::shared_ptr<void> owned;
    std::function<std::shared_ptr<void>(Container&)> factory;
    bool nonLazy = false;
    bool resolving = false;
    std::string typeName;
    const std::type_info* info = nullptr;
  };

  using Factory = std::function<std::shared_ptr<void>(Container&)>;
  static Binding MakeBinding(void* instance, std::shared_ptr<void> owned, Factory factory, bool nonLazy) {
    Binding b;
    b.instance = instance;
    b.owned = std::move(owned);
    b.factory = std::move(factory);
    b.nonLazy = nonLazy;
    return b;
  }

  template <class T>
  void Add(Binding binding) {
    const std::type_index key(typeid(T));
    if (bindings_.count(key))
      throw InjectionError("Container '" + name_ + "': '" + TypeName<T>() +
                           "' is bound twice; bind it once, or use an if-not-bound binding");
    binding.typeName = TypeName<T>();
    binding.info = &typeid(T);
    bindings_.emplace(key, std::move(binding));
    order_.push_back(key);
  }
  const Binding* FindBinding(const std::type_index& type, bool includeParents) const;
  void* ResolveRaw(const std::type_info& type, const std::string& requester);
  Component* FindInHierarchy(const std::type_info& type, const std::function<bool(Component*)>& matches);

  std::string name_;
  Container* parent_;
  Scene* hierarchy_ = nullptr;
  std::unordered_map<std::type_index, Binding> bindings_;
  std::vector<std::type_index> order_;
};

namespace detail {

template <class M>
struct MethodTraits;
template <class C, class... Args>
struct MethodTraits<void (C::*)(Args...)> {
  using Class = C;
  using Params = std::tuple<Args...>;
};

template <class P>
using Bare = std::remove_cvref_t<std::remove_pointer_t<std::remove_cvref_t<P>>>;

template <class P>
decltype(auto) ResolveParam(Container& c, const std::string& requester) {
  if constexpr (std::is_pointer_v<std::remove_cvref_t<P>>)
    return &c.Resolve<Bare<P>>(requester);
  else
    return static_cast<P>(c.Resolve<Bare<P>>(requester));
}

template <class T, class Method, class... Args>
void CallWithResolved(T& object, Method method, Container& c, std::tuple<Args...>*) {
  const std::string requester = TypeName<T>() + "::Constructor";
  // Braces resolve the parameters left to right (a call's arguments have no order), so
  // lazy bindings are made, and a missing one reported, in parameter order.
  std::tuple<Args...> args{ResolveParam<Args>(c, requester)...};
  std::apply([&](auto&&... a) { (object.*method)(std::forward<decltype(a)>(a)...); }, std::move(args));
}

template <class T>
concept HasInjectBase = requires {
  typename T::InjectBase;
}
&&!std::is_same_v<typename T::InjectBase, T> && std::is_base_of_v<typename T::InjectBase, T>;

template <class T>
void InjectChain(T& object, Container& c) {
  if constexpr (requires { &T::Constructor; }) {
    using Traits = MethodTraits<decltype(&T::Constructor)>;
    using Declaring = typename Traits::Class;
    if constexpr (!std::is_same_v<Declaring, T>) {
      // The method is inherited (T has none of its own): inject as the class that
      // declares it, which follows its own InjectBase. T's InjectBase, if it has one, is
      // that class's or one of its bases', so it adds nothing.
      InjectChain<Declaring>(static_cast<Declaring&>(object), c);
    } else {
      if constexpr (HasInjectBase<T>) InjectChain<typename T::InjectBase>(object, c);
      CallWithResolved(object, &T::Constructor, c, static_cast<typename Traits::Params*>(nullptr));
    }
  } else if constexpr (HasInjectBase<T>) {
    InjectChain<typename T::InjectBase>(object, c);
  }
}

// Converts to any dependency except the class under construction itself.
template <class Target>
struct AnyDependency {
  Container* container;
  template <class U, class = std::enable_if_t<!std::is_same_v<std::remove_cvref_t<U>, Target> && !std::is_pointer_v<U>>>
  operator U&() const {
    return container->Resolve<std::remove_cv_t<U>>(TypeName<Target>() + " (constructor)");
  }
  template <class U, class = std::enable_if_t<!std::is_same_v<std::remove_cv_t<U>, Target>>>
  operator U*() const {
    return &container->Resolve<std::remove_cv_t<U>>(TypeName<Target>() + " (constructor)");
  }
};

template <class T, size_t... I>
constexpr bool ConstructibleWith(std::index_sequence<I...>) {
  return std::is_constructible_v<T, decltype((void)I, AnyDependency<T>{})...>;
}

template <class T, size_t N>
constexpr size_t ArityFrom() {
  if constexpr (ConstructibleWith<T>(std::make_index_sequence<N>{}))
    return N;
  else if constexpr (N == 0)
    return size_t(-1);
  else
    return ArityFrom<T, N - 1>();
}

template <class T, size_t... I>
std::shared_ptr<T> MakeWith(Container& c, std::index_sequence<I...>) {
  // Braces again, for left-to-right resolution of the constructor's parameters.
  return std::shared_ptr<T>(new T{((void)I, AnyDependency<T>{&c})...});
}

}  // namespace detail

template <class T>
std::shared_ptr<T> Container::Construct() {
  constexpr size_t arity = detail::ArityFrom<T, 8>();
  static_assert(arity != size_t(-1), "Construct: no constructor whose parameters are all bindable");
  return detail::MakeWith<T>(*this, std::make_index_sequence<arity>{});
}

// Used by GameObject::AddComponent<T>: injects a T through its Constructor chain.
template <class T>
void InjectInto(Component& component, Container& container) {
  detail::InjectChain<T>(static_cast<T&>(component), container);
}

}  // namespace Engine::Di
