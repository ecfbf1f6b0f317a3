#pragma once
// SignalBus: typed, synchronous publish/subscribe between the game's objects.
//
// - A signal type must be declared before it is fired or subscribed to; doing either
//   without a declaration throws SignalError naming the signal.
// - Fire runs every handler of that type at once, on the caller's thread, in the order
//   in which they subscribed, before it returns. A handler may fire further signals.
// - Handlers added during a fire are not called by that fire; handlers removed during a
//   fire are not called after their removal.
// - Two handler forms: a member function taking the signal (by value or const
//   reference), or one taking nothing. A handler is identified by its object and method
//   for Unsubscribe.
// - Lifetime: a subscription on a Component is dropped once the component is destroyed,
//   even if it never unsubscribed, so no handler ever runs on a destroyed object. For
//   plain objects the subscriber must unsubscribe before it goes away (UnsubscribeAll).
// - Firing with no subscriber is normal (many signals are announcements nobody needs to
//   hear): it is noted once per signal type at debug level, and not at all when the signal
//   was declared optional-subscriber.
// - Tracing: the trace hook (SetTraceHook) and any number of extra observers
//   (AddTraceHook) see every fired signal, before its handlers run. A signal's properties
//   come from `TraceData(const S&)`, returning them as a JSON object and found by
//   argument-dependent lookup where the signal is declared; a signal without one traces {}.
//   The lookup happens once, in DeclareSignal, so only the files that declare signals need
//   the full <nlohmann/json.hpp>; files that fire and subscribe do not.
#include <cstring>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_name.h"

namespace Engine {
class Log;
}

namespace Engine::Di {

class SignalError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

struct SignalDeclaration {
  bool optionalSubscriber = false;  // firing without subscribers stays silent
};

class SignalBus {
 public:
  // Receives every fired signal: its short type name and its properties.
  using TraceHook = std::function<void(const std::string& name, const nlohmann::json& data)>;

  explicit SignalBus(Log* log = nullptr) : log_(log) {}
  SignalBus(const SignalBus&) = delete;
  SignalBus& operator=(const SignalBus&) = delete;

  // Replaces the main trace hook (the run's trace); an empty function removes it.
  void SetTraceHook(TraceHook hook) {
    trace_ = std::move(hook);
    UpdateTracing();
  }
  // Adds an observer beside the main hook (a test's recorder); returns its id.
  size_t AddTraceHook(TraceHook hook);
  // Removes an observer added with AddTraceHook.
  void RemoveTraceHook(size_t id);

  // Declares a signal type. Where S has a TraceData, the calling file must include
  // <nlohmann/json.hpp> (it is then called through the slot, see WriteTraceData).
  template <class S>
  void DeclareSignal(SignalDeclaration declaration = {}) {
    Slot& slot = SlotFor<S>();
    slot.declared = true;
    slot.optional = declaration.optionalSubscriber;
    if constexpr (HasTraceData<S>) slot.traceData = &WriteTraceData<S>;
  }
  template <class S>
  bool IsDeclared() const {
    const size_t id = TypeId<S>();
    return id < slots_.size() && slots_[id] && slots_[id]->declared;
  }

  // Handler receiving the signal.
  template <class S, class C>
  void Subscribe(C& object, void (C::*handler)(const S&)) {
    AddHandler<S>(object, handler, [](void* o, const void* s, const MethodBytes& m) {
      (static_cast<C*>(o)->*m.As<void (C::*)(const S&)>())(*static_cast<const S*>(s));
    });
  }
  template <class S, class C>
  void Subscribe(C& object, void (C::*handler)(S)) {
    AddHandler<S>(object, handler, [](void* o, const void* s, const MethodBytes& m) {
      (static_cast<C*>(o)->*m.As<void (C::*)(S)>())(*static_cast<const S*>(s));
    });
  }
  // Handler without argument.
  template <class S, class C>
  void Subscribe(C& object, void (C::*handler)()) {
    AddHandler<S>(object, handler,
                  [](void* o, const void*, const MethodBytes& m) { (static_cast<C*>(o)->*m.As<void (C::*)()>())(); });
  }
  // Removes the handler with this object and method (if subscribed).
  template <class S, class C, class M>
  void Unsubscribe(C& object, M handler) {
    Slot& slot = CheckedSlot<S>("unsubscribe from");
    const MethodBytes key(handler);
    for (auto& sub : slot.subscribers)
      if (sub.live && sub.object == static_cast<void*>(&object) && sub.method == key) {
        sub.live = false;
        slot.dirty = true;
      }
    if (slot.firing == 0) Compact(slot);
  }

  // Removes every handler of this object, for every signal type (a plain subscriber's
  // destructor calls it; components need not).
  void UnsubscribeAll(const void* object);

  template <class S>
  void Fire(const S& signal) {
    Slot& slot = CheckedSlot<S>("fire");
    if (tracing_) Trace(slot, &signal);
    Dispatch(slot, &signal);
  }
  template <class S>
  void Fire() {
    Fire(S{});
  }

  // Number of live subscriptions of a signal type (for tests and tools).
  template <class S>
  size_t SubscriberCount() const {
    const size_t id = TypeId<S>();
    if (id >= slots_.size() || !slots_[id]) return 0;
    size_t n = 0;
    for (const auto& sub : slots_[id]->subscribers)
      if (sub.live && !(sub.component && (sub.token.expired() || sub.component->IsDestroyed()))) ++n;
    return n;
  }

 private:
  // Whether TraceData(const S&) is found for S. Asked through decltype, which needs no
  // complete return type: a declaring file that lacks <nlohmann/json.hpp> still finds the
  // function, and then fails to compile in WriteTraceData rather than silently tracing {}.
  template <class S>
  static constexpr bool HasTraceData = requires(const S& signal) {
    typename std::type_identity<decltype(TraceData(signal))>::type;
  };
  // Fills a signal's trace properties; made per signal type when it is declared.
  using TraceDataWriter = void (*)(const void* signal, nlohmann::json& out);
  template <class S>
  static void WriteTraceData(const void* signal, nlohmann::json& out) {
    out = TraceData(*static_cast<const S*>(signal));
  }

  // A member-function pointer kept as bytes, so handlers of any class share one list.
  struct MethodBytes {
    unsigned char bytes[2 * sizeof(void*)] = {};  // read by memcpy: no alignment needed
    MethodBytes() = default;
    template <class M>
    explicit MethodBytes(M m) {
      static_assert(sizeof(M) <= sizeof(bytes), "member pointer too large");
      std::memcpy(bytes, &m, sizeof(M));
    }
    template <class M>
    M As() const {
      M m;
      std::memcpy(&m, bytes, sizeof(M));
      return m;
    }
    bool operator==(const MethodBytes& o) const { return std::memcmp(bytes, o.bytes, sizeof(bytes)) == 0; }
  };
  using Thunk = void (*)(void*, const void*, const MethodBytes&);
  struct Subscriber {  // 64 bytes: one cache line
    void* object;
    MethodBytes method;
    Thunk thunk;
    const Component* component;      // set when the subscriber is a Component
    std::weak_ptr<Component> token;  // its liveness
    bool live;
  };
  struct Slot {
    std::string name;
    bool declared = false;
    bool optional = false;
    bool noted = false;  // "fired with no subscriber" is noted once
    bool dirty = false;
    int firing = 0;
    TraceDataWriter traceData = nullptr;  // = none: traced as {}
    std::vector<Subscriber> subscribers;
  };

  static size_t NextTypeId();
  template <class S>
  static size_t TypeId() {
    static const size_t id = NextTypeId();
    return id;
  }
  template <class S>
  Slot& SlotFor() {
    const size_t id = TypeId<S>();
    if (id < slots_.size() && slots_[id]) return *slots_[id];
    return MakeSlot(id, TypeName<S>());
  }
  template <class S>
  Slot& CheckedSlot(const char* action) {
    Slot& slot = SlotFor<S>();
    if (!slot.declared) ThrowUndeclared(slot.name, action);
    return slot;
  }
  template <class S, class C, class M>
  void AddHandler(C& object, M handler, Thunk thunk) {
    Slot& slot = CheckedSlot<S>("subscribe to");
    const MethodBytes key(handler);
    for (const auto& sub : slot.subscribers)
      if (sub.live && sub.object == static_cast<void*>(&object) && sub.method == key) return;
    Subscriber sub{static_cast<void*>(&object), key, thunk, nullptr, {}, true};
    if constexpr (std::is_base_of_v<Component, C>) {
      sub.component = &object;
      sub.token = static_cast<Component&>(object).SharedSelf();
    }
    slot.subscribers.push_back(std::move(sub));
  }
  // Sends a fired signal with its properties to the trace hook and the observers.
  void Trace(const Slot& slot, const void* signal);
  Slot& MakeSlot(size_t id, std::string name);
  void UpdateTracing() { tracing_ = static_cast<bool>(trace_) || !observers_.empty(); }
  // Runs the slot's handlers (the part of Fire that does not depend on the type).
  void Dispatch(Slot& slot, const void* signal);
  void Compact(Slot& slot);
  void NoteNoSubscriber(Slot& slot);
  [[noreturn]] static void ThrowUndeclared(const std::string& name, const char* action);

  Log* log_;
  TraceHook trace_;
  std::vector<std::pair<size_t, TraceHook>> observers_;
  size_t nextObserverId_ = 1;
  bool tracing_ = false;
  // Slots are heap-allocated so that a Fire in progress keeps its slot when a handler
  // declares or touches a signal type the bus has not seen yet (the vector grows).
  std::vector<std::unique_ptr<Slot>> slots_;
};

}  // namespace Engine::Di
