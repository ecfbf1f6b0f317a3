#pragma once
// CallbackList<Args...>: an ordered list of callbacks that the owner invokes (a button's
// click listeners, a timeline's stopped event, an animator's named events).
//
// Rules, fixed because listeners often change the list from inside a callback:
//   - callbacks run in the order they were added;
//   - a callback added while the list is being invoked is first called by the next Invoke;
//   - a callback removed while the list is being invoked is not called after its removal;
//   - a callback may invoke the same list again (each call walks the entries of its own start).
// Removal is by the id Add returned; ids are never reused within one list.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Engine {

// Identifies one added callback; 0 is never a valid id.
using CallbackId = uint64_t;

template <class... Args>
class CallbackList {
 public:
  using Callback = std::function<void(Args...)>;

  // Appends a callback; an empty function is ignored and gives 0.
  CallbackId Add(Callback callback) {
    if (!callback) return 0;
    const CallbackId id = ++lastId_;
    entries_.push_back({id, std::move(callback), true});
    return id;
  }
  // Removes the callback with that id; false when there is none.
  bool Remove(CallbackId id) {
    for (auto& entry : entries_)
      if (entry.id == id && entry.alive) {
        entry.alive = false;
        Compact();
        return true;
      }
    return false;
  }
  // Removes every callback.
  void Clear() {
    for (auto& entry : entries_) entry.alive = false;
    Compact();
  }
  // Number of callbacks currently in the list.
  size_t Count() const {
    size_t n = 0;
    for (const auto& entry : entries_) n += entry.alive ? 1 : 0;
    return n;
  }
  bool Empty() const { return Count() == 0; }

  // Calls every callback present when the call starts, in order.
  void Invoke(Args... args) {
    struct Walk {
      CallbackList& list;
      explicit Walk(CallbackList& l) : list(l) { ++list.depth_; }
      ~Walk() {
        --list.depth_;
        list.Compact();
      }
    } walk(*this);
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
      if (!entries_[i].alive) continue;
      // A copy: the callback may add entries and so move the vector under its own feet.
      Callback call = entries_[i].callback;
      call(args...);
    }
  }

 private:
  struct Entry {
    CallbackId id;
    Callback callback;
    bool alive;
  };
  void Compact() {
    if (depth_ == 0) std::erase_if(entries_, [](const Entry& e) { return !e.alive; });
  }

  std::vector<Entry> entries_;
  CallbackId lastId_ = 0;
  int depth_ = 0;
};

}  // namespace Engine
