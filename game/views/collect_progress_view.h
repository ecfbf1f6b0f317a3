#pragma once
// CollectProgressView: the reward-progress screen: the current reward's picture filling up
// over its background picture, the percentage, the reveal of the reward, and the stored
// progress.
//
// Rewards come in numbered groups, one group collected at a time. Each finished race adds
// a third of a bar to the current group (AddProgress); once the bar reaches 0.9 every item
// of the group is revealed after its fill (its Model replaces bar, pictures and text) and,
// at the group's end, the group counts as collected: "ProgressIndex" moves on to the next
// group and "CollectProgress" drops to 0, and a car the group gives becomes the player's pick
// ("SelectedCar", see game/garage/garage_cars.h), so the next race is driven in it.
//
// Stored settings: "ProgressIndex" (the group being collected, from 1; above
// TODO_Static.ProgressCount once all are) and "CollectProgress" (the bar's fill, 0..1 and
// occasionally above 1). The new fill is stored before its animation and the group number
// only at the sequence's end, so a sequence cut short by hiding the screen (its routine
// stops with the object) is completed at the next showing, which starts from the stored,
// full bar, reveals the reward again and moves on to the next group.
//
// Start-up (once, when the view is created, before any AddProgress): the stored group and
// fill are read and the group's first item's pictures are shown.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/routine/routine.h"
// The injected parameters are complete here, so AddComponent can inject anywhere.
#include "engine/di/container.h"
#include "game/content/collect_progress_settings.h"

namespace Engine {
class GameObject;
namespace Ui {
class Image;
class Text;
}  // namespace Ui
}  // namespace Engine

namespace TessarinFramework::Game::Views {

class CollectProgressView : public Engine::Component {
 public:
  // Stored-settings keys of the reward progress.
  static constexpr const char* kProgressIndexKey = "ProgressIndex";
  static constexpr const char* kCollectProgressKey = "CollectProgress";
  // Progress one finished race adds, and the fill from which a reward is revealed.
  static constexpr float kProgressPerRace = 0.333f;
  static constexpr float kRevealThreshold = 0.9f;

  // One reward item, edited as part of the view.
  struct TODOSpritesProgress {
    int Group = 1;                           // the reward group (from 1) the item belongs to
    std::string Backgorund;                  // sprite shown behind the bar while this item fills
    std::string Progress;                    // sprite that fills up over it
    Engine::Weak<Engine::GameObject> Model;  // optional; revealed when the bar reaches 0.9
    int Car = 0;                             // the garage car the item gives (0: none)
  };

  Engine::Weak<Engine::GameObject> tapToContinue;           // the tap-to-continue hint
  Engine::Weak<Engine::Ui::Image> backgorundProgressImage;  // shows the item's Backgorund
  Engine::Weak<Engine::Ui::Image> progressImage;            // shows the item's Progress; its fill is the progress
  Engine::Weak<Engine::Ui::Text> progressText;              // the percentage
  std::vector<TODOSpritesProgress> spritesProgress;         // every reward item of every group, in order

  // Injected.
  void Constructor(Settings::UI::CollectProgressSettings& collectProgressSettings);

  // Adds value to the current group's bar and plays the group's sequence on this view; force
  // skips the fill animation. Returns at once.
  void AddProgress(float value, bool force);
  // Activates or deactivates the hint.
  void VisibleTapToContinue(bool visible);
  // The fill animation from the current fill to toProgress, at progressFillingSpeed.
  Engine::Routine ProgressChanging(float toProgress);
  // The sequence of the current group (see the header comment).
  Engine::Routine ShowingGroupProgress(float value, bool force);

  // True while a group's sequence (fills, reveals, pauses) is still playing.
  bool IsSequenceRunning() const;
  // The bar's fill, 0..1 (the progress image's fill amount).
  float Fill() const;
  // The group being collected, and the items of it in list order.
  int CurrentGroup() const { return todoSpritesProgressIndex; }
  const std::vector<TODOSpritesProgress>& GroupShowingProgress() const { return groupShowingProgress; }
  // The percentage text for a fill: fill x 100 to the nearest whole number, then "%".
  static std::string PercentText(float fill);

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void StartUp();
  // Puts a stored group below 0 or a negative fill back to the first group's start, warning.
  void MendStoredProgress();
  void SetFill(float fill);
  void RefreshText();
  void ShowItemPictures(const TODOSpritesProgress& item);
  void FillGroup(int group);
  void SetModelsActive(bool active);

  Settings::UI::CollectProgressSettings* collectProgressSettings_ = nullptr;
  std::vector<TODOSpritesProgress> groupShowingProgress;
  int todoSpritesProgressIndex = 1;
  int todoGroupInnerIndex = 0;
  Engine::RoutineHandle sequence_;
  float fill_ = 0.f;  // the bar's fill as the progress image holds it (0..1)
  bool startedUp_ = false;
};

}  // namespace TessarinFramework::Game::Views
