#pragma once
// Weak<T>: a reference to a scene object or component that may outlive its target.
//
// Objects and components are owned by their scene (through shared_ptr). A Weak holds a
// weak_ptr to that owner plus the raw pointer; it answers Exists() == false once the
// target has been destroyed (its destroyed flag is set at the moment of destruction,
// before the memory is released at the end of the frame), so no caller ever reaches a
// destroyed object through it.
#include <cassert>
#include <memory>

namespace Engine {

template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(std::nullptr_t) {}
  // From a live object or component (nullptr gives an empty handle).
  Weak(T* target) : raw_(target) {
    if (target) owner_ = std::shared_ptr<T>(target->SharedSelf(), target);
  }

  // True while the target exists and has not been destroyed.
  bool Exists() const { return raw_ && !owner_.expired() && !raw_->IsDestroyed(); }
  // The target, or nullptr once it is gone.
  T* Get() const { return Exists() ? raw_ : nullptr; }
  T* operator->() const {
    T* target = Get();
    assert(target && "Weak: the target no longer exists");
    return target;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return Exists(); }
  // Identity comparison, valid even after the target is gone.
  bool operator==(const Weak& other) const { return raw_ == other.raw_; }
  bool Is(const T* other) const { return raw_ == other; }
  void Reset() {
    raw_ = nullptr;
    owner_.reset();
  }

 private:
  T* raw_ = nullptr;
  std::weak_ptr<T> owner_;
};

}  // namespace Engine
