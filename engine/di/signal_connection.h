#pragma once
// SignalConnection: one subscription on a SignalBus that ends itself. Destroying the
// connection, moving another into it, or calling Disconnect unsubscribes the handler;
// SignalConnections keeps a group and ends them all at once (a component's OnDisabled).
//
// Lifetime: the bus must outlive every connection made on it. A component that connects in
// OnEnabled and disconnects in OnDisabled meets that rule, since scenes disable their
// objects while their containers (and buses) still exist.
//
// The bus knows a handler by its object and method, not by connection: two connections of
// the same object and method share one subscription, and the first to end ends it.
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/di/signal_bus.h"

namespace Engine::Di {

class SignalConnection {
 public:
  // Subscribes `handler` of `object` to S; the connection holds the subscription. Connect
  // (below) deduces S and checks the handler's form; call that.
  template <class S, class C, class M>
  static SignalConnection Make(SignalBus& bus, C& object, M handler) {
    bus.Subscribe<S, C>(object, handler);
    return SignalConnection(bus, object, handler, &Undo<S, C, M>);
  }

  // An empty connection: holds nothing, Disconnect does nothing.
  SignalConnection() = default;
  ~SignalConnection() { Disconnect(); }
  SignalConnection(SignalConnection&& other) noexcept { *this = std::move(other); }
  SignalConnection& operator=(SignalConnection&& other) noexcept {
    if (this == &other) return *this;
    Disconnect();
    bus_ = std::exchange(other.bus_, nullptr);
    object_ = other.object_;
    std::memcpy(method_, other.method_, sizeof(method_));
    undo_ = other.undo_;
    return *this;
  }
  SignalConnection(const SignalConnection&) = delete;
  SignalConnection& operator=(const SignalConnection&) = delete;

  // Unsubscribes the handler (once; afterwards the connection is empty).
  void Disconnect() {
    if (SignalBus* bus = std::exchange(bus_, nullptr)) undo_(*bus, object_, method_);
  }
  // True while the connection holds its subscription.
  bool Connected() const { return bus_ != nullptr; }

 private:
  using UndoFn = void (*)(SignalBus& bus, void* object, const unsigned char* method);

  template <class C, class M>
  SignalConnection(SignalBus& bus, C& object, M handler, UndoFn undo)
      : bus_(&bus), object_(static_cast<void*>(&object)), undo_(undo) {
    static_assert(sizeof(M) <= sizeof(method_), "member pointer too large");
    std::memcpy(method_, &handler, sizeof(M));
  }

  template <class S, class C, class M>
  static void Undo(SignalBus& bus, void* object, const unsigned char* method) {
    M handler;
    std::memcpy(&handler, method, sizeof(M));
    bus.Unsubscribe<S>(*static_cast<C*>(object), handler);
  }

  SignalBus* bus_ = nullptr;  // none: empty
  void* object_ = nullptr;
  unsigned char method_[2 * sizeof(void*)] = {};  // the member pointer's bytes
  UndoFn undo_ = nullptr;
};

// Subscribes a handler of one of SignalBus::Subscribe's three forms and returns the
// connection that holds the subscription (S is deduced from the first two forms).
template <class S, class C>
SignalConnection Connect(SignalBus& bus, std::type_identity_t<C>& object, void (C::*handler)(const S&)) {
  return SignalConnection::Make<S, C>(bus, object, handler);
}
template <class S, class C>
SignalConnection Connect(SignalBus& bus, std::type_identity_t<C>& object, void (C::*handler)(S)) {
  return SignalConnection::Make<S, C>(bus, object, handler);
}
template <class S, class C>
SignalConnection Connect(SignalBus& bus, std::type_identity_t<C>& object, void (C::*handler)()) {
  return SignalConnection::Make<S, C>(bus, object, handler);
}

// A group of connections that end together, the last made first.
class SignalConnections {
 public:
  SignalConnections() = default;
  ~SignalConnections() { DisconnectAll(); }
  SignalConnections(SignalConnections&&) noexcept = default;
  SignalConnections& operator=(SignalConnections&& other) noexcept {
    if (this != &other) {
      DisconnectAll();
      connections_ = std::move(other.connections_);
    }
    return *this;
  }

  // Keeps a connection in the group.
  SignalConnections& Add(SignalConnection connection) {
    connections_.push_back(std::move(connection));
    return *this;
  }
  // Ends every connection of the group, in the reverse of the order they were added.
  void DisconnectAll() {
    while (!connections_.empty()) connections_.pop_back();
  }
  // True when the group holds no connection.
  bool Empty() const { return connections_.empty(); }

 private:
  std::vector<SignalConnection> connections_;
};

}  // namespace Engine::Di
