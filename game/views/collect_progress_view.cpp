/*
 * Plays the filling of a reward group's bar and keeps the stored progress in step with it. StartUp
 * loads the stored group and fill once; AddProgress then starts a routine that fills the bar for
 * each item of the group in turn, shows the item's model when the fill is high enough, and finally
 * moves on to the next group. SetFill is the one place that changes fill_, so the image and the
 * value the text is made from stay equal. The injected settings must be set before AddProgress,
 * since the routine reads its delays and speed from them.
 */
#include "game/views/collect_progress_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/storage/stored_settings.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/garage/garage_cars.h"

namespace TessarinFramework::Game::Views {

void CollectProgressView::Constructor(Settings::UI::CollectProgressSettings& collectProgressSettings) {
  collectProgressSettings_ = &collectProgressSettings;
}

std::string CollectProgressView::PercentText(float fill) {
  // Rounds to the nearest whole number: 0.333 gives "33%", 0.666 gives "67%" and 0.999 gives
  // "100%".
  return std::to_string(std::lround(static_cast<double>(fill) * 100.0)) + "%";
}

float CollectProgressView::Fill() const { return fill_; }

// The handle is tested first, since it is empty until AddProgress has started a sequence.
bool CollectProgressView::IsSequenceRunning() const { return sequence_ && GetWorld().Routines().IsRunning(sequence_); }

// A NaN becomes 0 because std::clamp would hand it on unchanged, and the below-0 test in
// MendStoredProgress does not match it.
void CollectProgressView::SetFill(float fill) {
  // Clamped as an image's fill amount is, so a stored fill above 1 shows as a full bar.
  fill_ = std::isnan(fill) ? 0.f : std::clamp(fill, 0.f, 1.f);
  if (Engine::Ui::Image* image = progressImage.Get()) image->SetFillAmount(fill_);
}

void CollectProgressView::RefreshText() {
  if (Engine::Ui::Text* text = progressText.Get()) text->text = PercentText(fill_);
}

void CollectProgressView::ShowItemPictures(const TODOSpritesProgress& item) {
  if (Engine::Ui::Image* back = backgorundProgressImage.Get()) back->sprite = item.Backgorund;
  if (Engine::Ui::Image* front = progressImage.Get()) front->sprite = item.Progress;
}

void CollectProgressView::FillGroup(int group) {
  // A group number with no items leaves the list empty, and the sequence's item loop then does
  // nothing.
  groupShowingProgress.clear();
  for (const TODOSpritesProgress& item : spritesProgress)
    if (item.Group == group) groupShowingProgress.push_back(item);
}

void CollectProgressView::SetModelsActive(bool active) {
  // Goes through the items of every group, so a model revealed for an earlier group is covered
  // too.
  for (const TODOSpritesProgress& item : spritesProgress)
    if (Engine::GameObject* model = item.Model.Get()) model->SetActive(active);
}

void CollectProgressView::OnCreated() { StartUp(); }

void CollectProgressView::StartUp() {
  // AddProgress calls this as well, so progress added before OnCreated still builds on the stored
  // values; the flag keeps the later call from loading them again.
  if (startedUp_) return;
  startedUp_ = true;
  // Must come before the reads below, which would otherwise pick up the damaged values.
  MendStoredProgress();
  const Engine::StoredSettings& storage = GetWorld().Storage();
  todoSpritesProgressIndex = storage.GetInt(kProgressIndexKey, 1);
  SetFill(storage.GetFloat(kCollectProgressKey, 0.f));
  for (const TODOSpritesProgress& item : spritesProgress)
    if (item.Group == todoSpritesProgressIndex) {
      ShowItemPictures(item);
      break;
    }
  FillGroup(todoSpritesProgressIndex);
}

void CollectProgressView::MendStoredProgress() {
  // The game itself never stores a negative group or fill (a fill a little above 1 is its own
  // and stays); such a value was damaged or edited by hand, and would leave the screen showing
  // no group for good. It goes back to the start of the first group.
  Engine::StoredSettings& storage = GetWorld().Storage();
  if (const int index = storage.GetInt(kProgressIndexKey, 1); index < 0) {
    GetWorld().GetLog().Warning("CollectProgressView", "stored \"" + std::string(kProgressIndexKey) + "\" is " +
                                                           std::to_string(index) + ", below 0; set to 1");
    storage.SetInt(kProgressIndexKey, 1);
  }
  if (const float fill = storage.GetFloat(kCollectProgressKey, 0.f); fill < 0.f) {
    GetWorld().GetLog().Warning("CollectProgressView", "stored \"" + std::string(kCollectProgressKey) + "\" is " +
                                                           std::to_string(fill) + ", below 0; set to 0");
    storage.SetFloat(kCollectProgressKey, 0.f);
  }
}

void CollectProgressView::OnEnabled() {
  // A reveal shows a model and hides the bar, pictures and text; enabling the view undoes both
  // halves.
  SetModelsActive(false);
  for (Engine::GameObject* object : {backgorundProgressImage ? &backgorundProgressImage->GetGameObject() : nullptr,
                                     progressImage ? &progressImage->GetGameObject() : nullptr,
                                     progressText ? &progressText->GetGameObject() : nullptr})
    if (object) object->SetActive(true);
}

void CollectProgressView::OnDisabled() { SetModelsActive(false); }

void CollectProgressView::VisibleTapToContinue(bool visible) {
  if (Engine::GameObject* hint = tapToContinue.Get()) hint->SetActive(visible);
}

void CollectProgressView::AddProgress(float value, bool force) {
  StartUp();
  todoGroupInnerIndex = 0;
  sequence_ = StartRoutine(ShowingGroupProgress(value, force));
}

Engine::Routine CollectProgressView::ShowingGroupProgress(float value, bool force) {
  // Taken once so that each item fills from the same start: with 0.333 reached and 0.333 added, a
  // second item also goes from 0.333 to 0.666 instead of carrying on from 0.666.
  const float lastFill = fill_;
  const float betweenItems = collectProgressSettings_->BetweenItemsDelay();
  Engine::StoredSettings& storage = GetWorld().Storage();
  for (todoGroupInnerIndex = 0; todoGroupInnerIndex < static_cast<int>(groupShowingProgress.size());
       ++todoGroupInnerIndex) {
    // A copy: the group list is refilled at the group's end, and the item's model is
    // needed after the waits below.
    const TODOSpritesProgress item = groupShowingProgress[todoGroupInnerIndex];
    ShowItemPictures(item);
    SetFill(lastFill);
    RefreshText();
    // fill_ is back at lastFill here, so a group of several items stores the same sum each time.
    // The sum is not clamped: 0.999 plus 0.333 stores 1.332 while the bar stops at 1.
    storage.SetFloat(kCollectProgressKey, fill_ + value);
    if (!force) {
      co_await ProgressChanging(fill_ + value);
    } else {
      SetFill(fill_ + value);
      RefreshText();
    }
    // Three additions of 0.333 reach 0.999 and reveal the item; two reach 0.666 and only the pause
    // below follows.
    if (fill_ >= kRevealThreshold) {
      co_await Engine::WaitSeconds(betweenItems);
      if (Engine::GameObject* model = item.Model.Get()) {
        model->SetActive(true);
        for (Engine::GameObject* object :
             {backgorundProgressImage ? &backgorundProgressImage->GetGameObject() : nullptr,
              progressImage ? &progressImage->GetGameObject() : nullptr,
              progressText ? &progressText->GetGameObject() : nullptr})
          if (object) object->SetActive(false);
      }
    }
    co_await Engine::WaitSeconds(betweenItems);
  }
  // Tests the fill the last item ended on. The cars must be read from the list before FillGroup
  // replaces it.
  if (fill_ >= kRevealThreshold) {
    for (const TODOSpritesProgress& item : groupShowingProgress)
      if (item.Car > 0) Garage::SelectCar(storage, item.Car);
    ++todoSpritesProgressIndex;
    storage.SetInt(kProgressIndexKey, todoSpritesProgressIndex);
    // Both the stored fill and fill_ return to 0, so another AddProgress on this view starts the
    // new group from an empty bar.
    storage.SetFloat(kCollectProgressKey, 0.f);
    SetFill(0.f);
    FillGroup(todoSpritesProgressIndex);
  }
}

Engine::Routine CollectProgressView::ProgressChanging(float toProgress) {
  const float start = fill_;
  float timer = 0.f;
  // Leaves the first step to the next frame, so the time of the frame that started the animation
  // is not counted.
  co_await Engine::NextFrame();
  for (;;) {
    timer += collectProgressSettings_->ProgressFillingSpeed() * GetWorld().GetTime().DeltaTime();
    // The timer is the fraction of the way covered, not seconds: from 0.2 to 0.6, a timer of 0.5
    // gives 0.4. The min keeps a long last frame from overshooting the target.
    SetFill(start + (toProgress - start) * std::min(timer, 1.f));
    RefreshText();
    if (timer >= 1.f) break;
    co_await Engine::NextFrame();
  }
}

}  // namespace TessarinFramework::Game::Views
