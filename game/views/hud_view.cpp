/*
 * Turns race numbers into HUD text and switches the warning and the banner on and off. Place and
 * lap share one path: FormatCount builds the text, then SetCountText lays the row out again around
 * it. The view keeps no numbers of its own, and its visibility queries read the objects
 * themselves.
 */
#include "game/views/hud_view.h"

#include "engine/core/game_object.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/layout_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace TessarinFramework::Game::Views {

namespace {

// Text and group are independent: either may be null, and the other is still updated.
void SetCountText(Engine::Ui::Text* text, Engine::Ui::HorizontalLayoutGroup* group, const std::string& format,
                  int current, int total) {
  if (text) text->text = FormatCount(format, current, total);
  if (!group) return;
  // The row recomputes itself, then its whole subtree, so it fits the new text in this frame.
  group->LayoutChildren();
  if (auto* rect = group->GetGameObject().GetComponent<Engine::Ui::RectTransform>())
    Engine::Ui::RebuildLayoutImmediate(*rect);
}

}  // namespace

std::string FormatCount(const std::string& format, int current, int total) {
  std::string out;
  // Room for a few digits beyond the format's length; a longer result still grows the string.
  out.reserve(format.size() + 8);
  for (size_t i = 0; i < format.size(); ++i) {
    // The bound i + 2 is checked before the closing brace is read, so a format ending in "{0" is
    // copied as it stands, as is "{2}". With 3 and 8, "{0}/{1}" gives "3/8".
    if (format[i] == '{' && i + 2 < format.size() && format[i + 2] == '}' &&
        (format[i + 1] == '0' || format[i + 1] == '1')) {
      out += std::to_string(format[i + 1] == '0' ? current : total);
      // Two steps here and one from the loop pass the three characters of the placeholder.
      i += 2;
      continue;
    }
    out += format[i];
  }
  return out;
}

void HUDView::SetPosition(int currentPosition, int allPosition) {
  SetCountText(positionText.Get(), positionGroup.Get(), positionTextFormat, currentPosition, allPosition);
}

void HUDView::SetLaps(int currentLap, int allLaps) {
  SetCountText(lapsText.Get(), lapsGroup.Get(), lapsTextFormat, currentLap, allLaps);
}

// False as well when the warning object is gone; an inactive parent does not change the answer.
bool HUDView::TooFastVisible() const {
  const Engine::GameObject* warning = tooFast.Get();
  return warning && warning->IsActiveSelf();
}

void HUDView::SetTooFastVisible(bool visible) {
  if (Engine::GameObject* warning = tooFast.Get()) warning->SetActive(visible);
}

void HUDView::ShowLevel(int levelNumber) {
  // Levels count from 1; the daily race is announced as 0.
  if (Engine::Ui::Text* text = levelText.Get())
    text->text = levelNumber > 0 ? FormatCount(levelTextFormat, levelNumber, levelNumber) : "DAILY RACE";
  // The banner is shown even when its label is missing.
  if (Engine::GameObject* banner = levelBanner.Get()) banner->SetActive(true);
}

void HUDView::HideLevel() {
  if (Engine::GameObject* banner = levelBanner.Get()) banner->SetActive(false);
}

bool HUDView::LevelVisible() const {
  const Engine::GameObject* banner = levelBanner.Get();
  return banner && banner->IsActiveSelf();
}

}  // namespace TessarinFramework::Game::Views
