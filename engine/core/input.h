#pragma once
// Input: the primary pointer (mouse button or touch), as the game reads it each frame.
//
// Feeds (the window, an input script, a bot) push pointer changes; the World applies
// them at the input stage of a frame, at most one press or release per frame, so a tap
// shorter than a frame is still seen as a press in one frame and a release in the next.
#include <deque>
#include <functional>
#include <glm/glm.hpp>
#include <utility>
#include <vector>

namespace Engine {

class Input {
 public:
  // Held during this frame.
  bool PointerHeld() const { return held_; }
  // Went down in this frame.
  bool PointerWentDown() const { return wentDown_; }
  // Went up in this frame.
  bool PointerWentUp() const { return wentUp_; }
  // Screen position in pixels, origin bottom left.
  glm::vec2 PointerPosition() const { return position_; }

  // Screen size in pixels (portrait phone by default).
  glm::vec2 ScreenSize() const { return screenSize_; }
  void SetScreenSize(glm::vec2 size) { screenSize_ = size; }

  // How far in from each edge of the screen, in pixels, the part a player fully sees
  // begins (a phone's camera cut-out, rounded corners, the home bar). = none
  struct Insets {
    float left = 0.f, right = 0.f, bottom = 0.f, top = 0.f;
    bool operator==(const Insets&) const = default;
  };
  Insets SafeAreaInsets() const { return safeArea_; }
  void SetSafeAreaInsets(const Insets& insets) { safeArea_ = insets; }

  // Feeding: a press or release at a screen position, applied at the next input stage.
  void PushPointer(bool down, glm::vec2 position);
  // Feeding: a new position without a press change.
  void MovePointer(glm::vec2 position) {
    pendingPosition_ = position;
    hasPendingPosition_ = true;
  }
  // A per-frame feed, called at the input stage before queued changes are applied.
  using Feed = std::function<void(Input&)>;
  void SetFeed(Feed feed) { feed_ = std::move(feed); }

  // World stage: applies at most one queued press or release.
  void BeginFrame();

  // An overlay above the game (a settings button, its panel) may claim presses: a press
  // that starts where the claim says yes, and its release, are the overlay's, and the game
  // sees neither (PointerHeld stays false, PointerWentDown and Up do not fire). = none
  using PressClaim = std::function<bool(glm::vec2 screenPoint)>;
  void SetPressClaim(PressClaim claim) { claim_ = std::move(claim); }
  // Several overlays may claim side by side, each under its owner: a press is asked of the
  // owned claims from the highest order down (an overlay drawn above asks first), then of
  // the one set above; the first to say yes owns the press and its release. Adding under
  // an owner again replaces its claim.
  void AddPressClaim(const void* owner, int order, PressClaim claim);
  void RemovePressClaim(const void* owner);
  // Whether a press starting at the point would be claimed, by any claim (asks nothing else).
  bool WouldClaim(glm::vec2 point) const;
  // The claimed press: held, went down or went up in this frame.
  bool ClaimedHeld() const { return claimedHeld_; }
  bool ClaimedWentDown() const { return claimedWentDown_; }
  bool ClaimedWentUp() const { return claimedWentUp_; }
  // The owner whose claim took the current (or last) claimed press: null for the claim set
  // with SetPressClaim.
  const void* PressClaimer() const { return claimer_; }

 private:
  struct Change {
    bool down;
    glm::vec2 position;
  };
  std::deque<Change> queue_;
  Feed feed_;
  // The claim that takes a press at a point, or false when none does.
  bool Claim(glm::vec2 point);

  struct OwnedClaim {
    const void* owner;
    int order;
    PressClaim claim;
  };
  PressClaim claim_;
  std::vector<OwnedClaim> claims_;  // highest order first
  const void* claimer_ = nullptr;
  bool held_ = false;
  bool claimedHeld_ = false;
  bool claimedWentDown_ = false;
  bool claimedWentUp_ = false;
  bool wentDown_ = false;
  bool wentUp_ = false;
  glm::vec2 position_{0.f};
  glm::vec2 pendingPosition_{0.f};
  bool hasPendingPosition_ = false;
  glm::vec2 screenSize_{720.f, 1280.f};
  Insets safeArea_{};
};

}  // namespace Engine
