#pragma once
// ObjectPool<T>: keeps released objects for reuse and makes new ones through a creator
// when none is idle.
//
// T is a reference to the pooled object, not the object itself: a pointer, a
// std::shared_ptr or an Engine::Weak. A value-initialised T is "none", and T tests true
// when it refers to something. The pool never owns or destroys what its references point
// to: whoever made an object keeps it alive.
//
// Idle objects sit on a last-in-first-out stack, so the most recently released one is
// handed out first. Nothing stops an object from being released twice; it is then handed
// out twice.
#include <cstdint>
#include <limits>
#include <vector>

#include "framework/core/generic_patterns/object_pool/i_creator.h"

namespace TessarinFramework::Core::GenericPatterns::ObjectPool {

template <class T>
class ObjectPool {
 public:
  // The default SizeMax: the largest 32-bit signed value.
  static constexpr int32_t kUnlimited = std::numeric_limits<int32_t>::max();

  // A pool with no upper bound; creator may be nullptr (the pool then creates nothing).
  // The creator must outlive the pool.
  explicit ObjectPool(ICreator<T>* creator) : creator_(creator) {}
  ObjectPool(ICreator<T>* creator, int32_t sizeMax) : creator_(creator), sizeMax_(sizeMax) {}
  virtual ~ObjectPool() = default;

  // An idle object if there is one, else a new one; none when nothing could be made.
  // New objects are made only while SizeCount < SizeMax; since the pool is empty at that
  // point, a SizeMax of 0 or less stops all creation and any other value stops none.
  T GetObject() {
    if (T object = Pop()) return object;
    if (SizeCount() < SizeMax()) return Create();
    return T{};
  }
  // Gives an object back to the pool; none is ignored.
  void Release(T object) {
    if (!object) return;
    Push(std::move(object));
  }

  // Number of idle objects.
  int32_t SizeCount() const { return static_cast<int32_t>(pool.size()); }
  // See GetObject. = kUnlimited
  int32_t SizeMax() const { return sizeMax_; }
  void SetSizeMax(int32_t sizeMax) { sizeMax_ = sizeMax; }

 protected:
  // A new object from the creator, or none without one.
  virtual T Create() { return creator_ ? creator_->Create() : T{}; }
  // Takes the most recently released idle object, or none when the pool is empty.
  virtual T Pop() {
    if (pool.empty()) return T{};
    T object = std::move(pool.back());
    pool.pop_back();
    return object;
  }
  // Puts an object on top of the idle stack (no duplicate test, no bound).
  virtual void Push(T object) { pool.push_back(std::move(object)); }

  // The idle objects; the back is the top of the stack.
  std::vector<T> pool;

 private:
  ICreator<T>* creator_ = nullptr;
  int32_t sizeMax_ = kUnlimited;
};

}  // namespace TessarinFramework::Core::GenericPatterns::ObjectPool
