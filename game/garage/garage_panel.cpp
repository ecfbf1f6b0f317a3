/*
 * Runs the garage panel's whole life: opening, laying out the cards, answering taps and redrawing.
 * The base class asks ControlAt what lies under a press and reports back through Tapped or
 * TappedBeside, and these open, close or pass a card's index to TapCard. The pick itself lives in
 * the stored settings, not here: a tap writes it there, then Refresh reads it back and repaints
 * the cards, so what is shown is what is stored. Cards and cars share one index.
 */
#include "game/garage/garage_panel.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/storage/stored_settings.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/scenes/screen_widgets.h"

namespace TessarinFramework::Game::Garage {

namespace {

namespace Colors = Scenes::Widgets::Colors;
constexpr glm::vec4 kSilhouette{0.01f, 0.01f, 0.04f, 0.92f};
constexpr glm::vec4 kCardBack{0.14f, 0.17f, 0.3f, 1.f};

std::string RacesText(int races) { return std::to_string(races) + (races == 1 ? " RACE TO GO" : " RACES TO GO"); }

}  // namespace

void GaragePanel::OnCreated() {
  TapOverlay::OnCreated();
  if (panel) panel->SetActive(false);
}

bool GaragePanel::IsOpen() const { return panel && panel->IsActiveSelf(); }

// Arranges before it refreshes, and does both at each opening, since the stored pick, the races
// still to go and the screen's shape can all have changed while the panel was closed.
void GaragePanel::Open() {
  if (!panel) return;
  panel->SetActive(true);
  Arrange();
  Refresh();
}

void GaragePanel::Arrange() {
  auto* area = panel ? panel->GetComponent<Engine::Ui::RectTransform>() : nullptr;
  auto* boxRect = box ? box->GetComponent<Engine::Ui::RectTransform>() : nullptr;
  if (!area || !boxRect) return;
  const glm::vec2 room = area->LocalRect().size;
  const int columns = room.x > room.y ? 3 : 2;
  const int count = static_cast<int>(cards.size());
  // Rounds up, so a partly filled last row still gets its height: 5 cards in 3 columns give (5 +
  // 2) / 3 = 2 rows. At least one row is kept when there are no cards.
  const int rows = std::max(1, (count + columns - 1) / columns);
  // A gap stands on both sides of every column, but only between rows, because boxTop and
  // boxBottom already pad the ends. Six cards upright: 2 * 440 + 3 * 30 = 970 wide, 170 + 3 * 360
  // + 2 * 30 + 200 = 1510 high.
  const glm::vec2 size{columns * cardSize.x + (columns + 1) * cardGap,
                       boxTop + rows * cardSize.y + (rows - 1) * cardGap + boxBottom};
  boxRect->sizeDelta = size;
  for (int i = 0; i < count; ++i) {
    auto* rect = cards[static_cast<size_t>(i)].object->GetComponent<Engine::Ui::RectTransform>();
    const int column = i % columns, row = i / columns;
    // Measured from the box's top left corner with y pointing up, hence the minus signs. Card 3 in
    // 2 columns is column 1, row 1: x = 30 + 470 = 500, y = -170 - 390 = -560.
    rect->anchoredPosition = {cardGap + column * (cardSize.x + cardGap), -boxTop - row * (cardSize.y + cardGap)};
  }
  // Upright the box keeps its size; turned, it grows into the height it has, with a margin.
  const float grow = columns == 3 ? std::min(0.9f * room.y / size.y, 0.9f * room.x / size.x) : 1.f;
  // The smaller ratio wins, so a box that grows stays within 90% of both sides: 1440 x 1120 in a
  // room of 3000 x 1500 takes min(1.205, 1.875) = 1.205. A ratio below 1 is held at 1, so the box
  // is never drawn smaller.
  box->GetTransform().SetLocalScale(glm::vec3(std::max(1.f, grow), std::max(1.f, grow), 1.f));
}

void GaragePanel::Close() {
  if (panel) panel->SetActive(false);
}

Pick GaragePanel::CurrentPick() const {
  // A damaged pick is mended (and told) where a race reads it; the garage shows what it means.
  return PickOf(GetWorld().Storage(), cars);
}

// The order of the tests matters: locked comes first, then not picked, and only the picked car
// gets to the paint texts. The index must be a valid place in cars.
std::string GaragePanel::StatusOf(int index) const {
  const Engine::StoredSettings& storage = GetWorld().Storage();
  const GarageCar& car = cars[static_cast<size_t>(index)];
  if (const int races = RacesToUnlock(storage, car); races > 0) return RacesText(races);
  const Pick pick = CurrentPick();
  const int count = static_cast<int>(cars.size());
  if (pick.car != index) return "TAP TO DRIVE";
  if (PaintsOf(storage, index, count) == 0) return "DRIVING";
  return pick.paint == 0 ? "DRIVING - TAP FOR PAINT" : PaintOf(index, pick.paint, count).name + " - TAP FOR PAINT";
}

void GaragePanel::TapCard(int index) {
  if (index < 0 || index >= static_cast<int>(cars.size())) return;
  Engine::StoredSettings& storage = GetWorld().Storage();
  if (RacesToUnlock(storage, cars[static_cast<size_t>(index)]) > 0) return;
  const Pick pick = CurrentPick();
  // Changing cars goes back to the new car's own colour, so its paints start with the next tap.
  if (pick.car != index) {
    SelectCar(storage, index);
  } else {
    const int paints = PaintsOf(storage, index, static_cast<int>(cars.size()));
    // The own colour takes part in the cycle as 0, hence paints + 1 steps: with 2 paints earned
    // the taps go 0, 1, 2, 0. With none earned nothing is written.
    if (paints > 0) SelectPaint(storage, (pick.paint + 1) % (paints + 1));
  }
  Refresh();
}

Engine::GameObject* GaragePanel::ControlAt(glm::vec2 screenPoint) const {
  if (IsOpen()) {
    if (UI::HitsControl(closeButton, screenPoint)) return closeButton;
    for (const Card& card : cards)
      if (UI::HitsControl(card.object, screenPoint)) return card.object;
    // While open, GARAGE buttons under the panel are not looked for, so a press there counts as
    // beside the controls.
    return nullptr;
  }
  for (GarageButton* button : GetWorld().FindAll<GarageButton>())
    if (UI::HitsControl(&button->GetGameObject(), screenPoint)) return &button->GetGameObject();
  return nullptr;
}

void GaragePanel::OnFrame() {
  if (IsOpen()) Arrange();  // the phone may turn while it is open
  TapOverlay::OnFrame();
}

void GaragePanel::TappedBeside(glm::vec2 screenPoint) {
  if (!UI::HitsControl(box, screenPoint)) Close();
}

void GaragePanel::Tapped(Engine::GameObject& control) {
  if (&control == closeButton) {
    Close();
  } else if (!IsOpen()) {
    // ControlAt returns nothing but GARAGE buttons while the panel is closed, so no further test
    // is needed.
    Open();  // a GARAGE button
  } else {
    for (size_t i = 0; i < cards.size(); ++i)
      if (cards[i].object == &control) TapCard(static_cast<int>(i));
  }
}

void GaragePanel::Refresh() {
  const Engine::StoredSettings& storage = GetWorld().Storage();
  const Pick pick = CurrentPick();
  const int count = static_cast<int>(cars.size());
  for (size_t i = 0; i < cards.size() && i < cars.size(); ++i) {
    const Card& card = cards[i];
    const int index = static_cast<int>(i);
    const bool locked = RacesToUnlock(storage, cars[i]) > 0;
    const bool picked = pick.car == index;
    glm::vec4 color = cars[i].color;
    // PaintOf counts from 1, so paint 0 must keep the car's own colour and not reach it.
    if (picked && pick.paint > 0) color = PaintOf(index, pick.paint, count).color;
    if (card.picture) card.picture->color = locked ? kSilhouette : color;
    if (card.frame) card.frame->color = picked ? Colors::kGold : kCardBack;
    if (card.name) card.name->text = locked ? "LOCKED" : cars[i].name;
    if (card.status) {
      card.status->text = StatusOf(index);
      card.status->color = picked ? Colors::kGold : Colors::kSoftWhite;
    }
  }
}

}  // namespace TessarinFramework::Game::Garage
