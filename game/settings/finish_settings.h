#pragma once
// FinishSettings: the delays of the finish screen.

namespace TessarinFramework::Game::Settings::UI {

// Delays of the finish screen, seconds.
struct FinishSettings {
  float showDelay = 1.0f;           // = 1 s; from the level's completion to the finish screen
  float tapToContinueDelay = 2.0f;  // = 2 s; from the screen's appearance to the first accepted tap

  // Time from the level's completion to the finish screen.
  float ShowDelay() const { return showDelay; }
  // Time from the screen's appearance to the hint and the first accepted tap.
  float TapToContinueDelay() const { return tapToContinueDelay; }

  bool operator==(const FinishSettings&) const = default;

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
    v("showDelay", self.showDelay);
    v("tapToContinueDelay", self.tapToContinueDelay);
  }
};

}  // namespace TessarinFramework::Game::Settings::UI
