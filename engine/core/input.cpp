/*
 * Turns queued pointer changes into per-frame state. BeginFrame applies at most one change, either
 * to the claimed flags or to the game's, and a release goes to the side that took its press.
 */
#include "engine/core/input.h"

#include <algorithm>

namespace Engine {

void Input::AddPressClaim(const void* owner, int order, PressClaim claim) {
  RemovePressClaim(owner);
  // Inserts before the first lower order, so equal orders ask in the order they were added: adding
  // 5 to 7, 5, 3 gives 7, 5, new 5, 3.
  const auto at =
      std::find_if(claims_.begin(), claims_.end(), [order](const OwnedClaim& c) { return c.order < order; });
  claims_.insert(at, {owner, order, std::move(claim)});
}

void Input::RemovePressClaim(const void* owner) {
  std::erase_if(claims_, [owner](const OwnedClaim& c) { return c.owner == owner; });
}

bool Input::Claim(glm::vec2 point) {
  for (const OwnedClaim& c : claims_)
    if (c.claim && c.claim(point)) {
      claimer_ = c.owner;
      return true;
    }
  claimer_ = nullptr;
  return claim_ && claim_(point);
}

bool Input::WouldClaim(glm::vec2 point) const {
  for (const OwnedClaim& c : claims_)
    if (c.claim && c.claim(point)) return true;
  return claim_ && claim_(point);
}

void Input::PushPointer(bool down, glm::vec2 position) { queue_.push_back({down, position}); }

void Input::BeginFrame() {
  // The feed runs before the queue is read, so a change it pushes can apply in this same frame.
  if (feed_) feed_(*this);
  wentDown_ = wentUp_ = claimedWentDown_ = claimedWentUp_ = false;
  if (hasPendingPosition_) {
    position_ = pendingPosition_;
    hasPendingPosition_ = false;
  }
  // Drop changes that change nothing (a second press while held).
  while (!queue_.empty() && queue_.front().down == (held_ || claimedHeld_)) {
    // A dropped change still moves the pointer.
    position_ = queue_.front().position;
    queue_.pop_front();
  }
  if (queue_.empty()) return;
  // Later changes stay queued: a press and release pushed together take two frames.
  const Change change = queue_.front();
  queue_.pop_front();
  position_ = change.position;
  if (change.down && Claim(change.position)) {
    claimedHeld_ = claimedWentDown_ = true;
    return;
  }
  if (!change.down && claimedHeld_) {
    claimedHeld_ = false;
    claimedWentUp_ = true;
    return;
  }
  held_ = change.down;
  (change.down ? wentDown_ : wentUp_) = true;
}

}  // namespace Engine
