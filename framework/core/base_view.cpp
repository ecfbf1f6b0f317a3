/*
 * Runs a screen's show and hide as pairs of independent routines, one for the background's alpha
 * and one for the content's scale and active state. The background routines start a fade and end,
 * while the animated content routines wait out their tweens. Both pairs rely on the alpha captured
 * in OnCreated and look up their weak targets when they run, so a missing background or content
 * skips only its own half.
 */
#include "framework/core/base_view.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"

namespace TessarinFramework::Core {

namespace {
// The waits below are in real time; the tweens keep the same clock so each wait ends with its tween.
Engine::TweenOptions RealTime() { return {.clock = Engine::TweenClock::Real}; }
}  // namespace

// A pure virtual destructor still needs a body, because destroying a derived view calls it.
BaseView::~BaseView() = default;

void BaseView::Show() { Show(true); }

void BaseView::Show(bool animate) {
  // The view's own flag can only veto an animation, never force one.
  const bool a = animate && animateShow;
  StartRoutine(ShowingBackground(a));
  StartRoutine(ShowingContent(a));
}

void BaseView::Hide() { Hide(true); }

void BaseView::Hide(bool animate) {
  const bool a = animate && animateHide;
  StartRoutine(HidingBackground(a));
  StartRoutine(HidingContent(a));
}

void BaseView::ValidateEditedValues() {
  if (Engine::Transform* child = GetTransform().Find(kContentChildName)) content = &child->GetGameObject();
}

void BaseView::OnCreated() {
  // Read once here, since during or after a fade the image no longer holds its resting alpha.
  if (Engine::Ui::Image* image = background.Get()) defaultAlpha = image->Alpha();
}

Engine::Routine BaseView::ShowingBackground(bool animate) {
  Engine::Ui::Image* image = background.Get();
  if (!image) co_return;
  if (animate) {
    image->SetAlpha(0.f);
    auto& tweens = GetWorld().System<Engine::Tweens>();
    tweens.KillTweensOf(*image);
    tweens.Fade(*image, defaultAlpha, showTime, RealTime());
  } else {
    image->SetAlpha(defaultAlpha);
  }
}

Engine::Routine BaseView::HidingBackground(bool animate) {
  Engine::Ui::Image* image = background.Get();
  if (!image) co_return;
  if (animate) {
    image->SetAlpha(defaultAlpha);
    auto& tweens = GetWorld().System<Engine::Tweens>();
    tweens.KillTweensOf(*image);
    tweens.Fade(*image, 0.f, hideTime, RealTime());
  } else {
    image->SetAlpha(0.f);
  }
}

Engine::Routine BaseView::ShowingContent(bool animate) {
  Engine::GameObject* panel = content.Get();
  if (!panel) co_return;
  panel->SetActive(true);
  Engine::Transform& transform = panel->GetTransform();
  if (!animate) {
    transform.SetLocalScale(glm::vec3(1.f));
    co_return;
  }
  transform.SetLocalScale(glm::vec3(0.f));
  auto& tweens = GetWorld().System<Engine::Tweens>();
  tweens.KillTweensOf(transform);
  tweens.Scale(transform, glm::vec3(1.f), showTime, RealTime());
  co_await Engine::WaitRealSeconds(showTime);
}

Engine::Routine BaseView::HidingContent(bool animate) {
  Engine::GameObject* panel = content.Get();
  if (!panel) co_return;
  if (!animate) {
    // The scale stays as it is; both paths of ShowingContent set it again.
    panel->SetActive(false);
    co_return;
  }
  auto& tweens = GetWorld().System<Engine::Tweens>();
  // Unlike the show, this sets no starting scale: a hide that interrupts a show at 0.5 grows from
  // 0.5 to 1.2.
  tweens.KillTweensOf(panel->GetTransform());
  tweens.Scale(panel->GetTransform(), glm::vec3(kHideOvershootScale), kHideOvershootTime, RealTime());
  co_await Engine::WaitRealSeconds(kHideOvershootTime);
  // The content may have gone while this routine waited (its scene unloaded).
  panel = content.Get();
  if (!panel) co_return;
  tweens.Scale(panel->GetTransform(), glm::vec3(0.f), hideTime, RealTime());
  co_await Engine::WaitRealSeconds(hideTime);
  // With the default hideTime this comes about 0.1 + 0.3 = 0.4 s after the start, later than the
  // 0.3 s background fade ends.
  if ((panel = content.Get())) panel->SetActive(false);
}

}  // namespace TessarinFramework::Core
