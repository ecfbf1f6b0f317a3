#pragma once
// CollectProgressSettings: the timings of the reward-progress screen.

namespace TessarinFramework::Game::Settings::UI {

// Timings of the reward-progress screen.
struct CollectProgressSettings {
  float tapToContinueDelay = 2.0f;    // = 2 s; from showing the screen to the first accepted tap
  float progressFillingSpeed = 1.0f;  // = 1 per s; the fill animation takes 1 / speed seconds
  float betweenItemsDelay = 1.0f;     // = 1 s; pause after a fill, and before and after a reveal

  // Time from showing the screen to the hint and the first accepted tap.
  float TapToContinueDelay() const { return tapToContinueDelay; }
  // Speed of the bar's fill animation, per second.
  float ProgressFillingSpeed() const { return progressFillingSpeed; }
  // Pause after an item's fill, and before and after a reveal.
  float BetweenItemsDelay() const { return betweenItemsDelay; }

  bool operator==(const CollectProgressSettings&) const = default;

  // Hands each field to v(name, field), in declaration order.
  template <class V>
  void VisitFields(V&& v) {
    VisitFieldsOf(*this, v);
  }
  template <class V>
  void VisitFields(V&& v) const {
    VisitFieldsOf(*this, v);
  }

 private:
  template <class Self, class V>
  static void VisitFieldsOf(Self& self, V& v) {
    v("tapToContinueDelay", self.tapToContinueDelay);
    v("progressFillingSpeed", self.progressFillingSpeed);
    v("betweenItemsDelay", self.betweenItemsDelay);
  }
};

}  // namespace TessarinFramework::Game::Settings::UI
