#pragma once
// ICreator<T>: makes new objects for an ObjectPool<T>.

namespace TessarinFramework::Core::GenericPatterns::ObjectPool {

template <class T>
class ICreator {
 public:
  virtual ~ICreator() = default;
  // A new object (a value-initialised T, i.e. none, when it cannot make one).
  virtual T Create() = 0;
};

}  // namespace TessarinFramework::Core::GenericPatterns::ObjectPool
