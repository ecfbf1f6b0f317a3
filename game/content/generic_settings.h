#pragma once
// GenericSettings: game-wide timings and the order of the first levels.

#include <cstdint>
#include <string>
#include <vector>

#include "game/content/settings_record.h"

namespace TessarinFramework::Game::Settings::Game {

// Game-wide timings and the explicit scene order of the first levels.
struct GenericSettings {
  // One entry of the order list: entry i belongs to level i + 1.
  struct TODO_ScenesData {
    bool IsShowAdsAfter = false;  // = false; an interstitial may follow this level's finish screen
    std::string NameScene;        // = ""; empty: take the scene from the level-scene list

    bool operator==(const TODO_ScenesData&) const = default;

    // Hands each field of `self` (this record, const or not) to v(name, field[, range]), in order.
    template <class Self, class V>
    static void VisitFields(Self& self, V&& v) {
      v("IsShowAdsAfter", self.IsShowAdsAfter);
      v("NameScene", self.NameScene);
    }
  };

  float resetCarTime = 2.0f;                      // = 2 s; a failed car waits this long before its reset
  float startRaceDelay = 3.0f;                    // = 3 s; start value of the race countdown
  std::vector<TODO_ScenesData> TODO_OrderScenes;  // = empty; explicit scene order of the first levels

  // Seconds a failed car waits before it is put back on the track.
  float ResetCarTime() const { return resetCarTime; }
  // Start value of the race countdown, seconds.
  float StartRaceDelay() const { return startRaceDelay; }

  // Scene named for the level with this 0-based index; "" past the list (or before it).
  std::string GetName(int32_t levelIndex) const;
  // Whether an interstitial may follow this level's finish screen; true past the list.
  bool IsShowAds(int32_t levelIndex) const;

  bool operator==(const GenericSettings&) const = default;

  // Hands each field of `self` (this record, const or not) to v(name, field[, range]), in order.
  template <class Self, class V>
  static void VisitFields(Self& self, V&& v) {
    v("resetCarTime", self.resetCarTime, Range{0, 60});
    v("startRaceDelay", self.startRaceDelay, Range{0, 60});
    v("TODO_OrderScenes", self.TODO_OrderScenes);
  }
};

}  // namespace TessarinFramework::Game::Settings::Game
