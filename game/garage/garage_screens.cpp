/*
 * Builds the garage's widgets for the screens and keeps the finish screen's paint line up to date.
 * BuildGaragePanel makes the panel and hands it its cars, cards and controls; from then on the
 * panel works on its own. The paint line's controller listens for the level's completion, counts
 * the race in the stored settings, and then words the result with the car list it borrows from the
 * panel, so both name the same cars in the same order.
 */
#include "game/garage/garage_screens.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/storage/stored_settings.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/content/rewards_file.h"
#include "game/garage/garage_panel.h"
#include "game/scenes/screen_widgets.h"
#include "game/signals/level_completed_signal.h"

namespace TessarinFramework::Game::Garage {

namespace {

using namespace Scenes::Widgets;
using Engine::GameObject;
using Engine::Scene;

// The card's size; where the cards go is the panel's to arrange (GaragePanel::Arrange).
constexpr glm::vec2 kCardSize{440.f, 360.f};
constexpr glm::vec4 kButtonColor{0.2f, 0.28f, 0.58f, 0.96f};

// The frame is the card's root and also its tap target. Its position is a placeholder, and the two
// texts stay empty until the panel refreshes. Going down the 360 high card, the picture ends at
// 240, the name covers 238 to 294 and the status 296 to 344.
GaragePanel::Card MakeCard(Scene& scene, GameObject& box, int index) {
  GaragePanel::Card card;
  Engine::Ui::Image& frame = MakeImage(scene, box, "Car" + std::to_string(index + 1), {0.f, 1.f}, {0.f, 0.f}, kCardSize,
                                       "RoundedRect", Colors::kGold);
  card.object = &frame.GetGameObject();
  card.frame = &frame;
  // 16 smaller than the frame both ways and centred, which leaves an 8 wide border of the frame's
  // colour showing; that border marks the picked car.
  MakeImage(scene, *card.object, "Inside", {0.5f, 0.5f}, {0.f, 0.f}, kCardSize - glm::vec2(16.f), "RoundedRect",
            {0.1f, 0.12f, 0.24f, 1.f});
  card.picture =
      &MakeImage(scene, *card.object, "Picture", {0.5f, 1.f}, {0.f, -20.f}, {220.f, 220.f}, "CarSide", Colors::kWhite);
  card.name = &MakeText(scene, *card.object, "Name", {0.5f, 1.f}, {0.f, -238.f}, {400.f, 56.f}, "", 44, Colors::kWhite);
  card.status = &MakeText(scene, *card.object, "Status", {0.5f, 1.f}, {0.f, -296.f}, {400.f, 48.f}, "", 34,
                          Colors::kSoftWhite, false);
  return card;
}

}  // namespace

void PaintLineController::Constructor(Engine::Di::SignalBus& signalBus) { signalBus_ = &signalBus; }

void PaintLineController::OnEnabled() {
  if (!signalBus_) return;
  connections_.Add(Engine::Di::Connect(*signalBus_, *this, &PaintLineController::LevelCompletedSignalHandler));
}

// Drops the connection made in OnEnabled, so enabling again does not leave two of them and count
// one race twice.
void PaintLineController::OnDisabled() { connections_.DisconnectAll(); }

std::string PaintLineController::LineText(const Engine::StoredSettings& storage, const std::vector<GarageCar>& cars,
                                          bool earned) {
  const int count = static_cast<int>(cars.size());
  if (earned && count > 0) {
    // The newest paint, dealt to its car.
    const int dealt = PaintsEarned(storage) - 1;
    const int car = dealt % count;
    return "NEW PAINT: " + PaintOf(car, dealt / count + 1, count).name + " FOR " + cars[static_cast<size_t>(car)].name +
           "!";
  }
  const int races = RacesToNextPaint(storage);
  return "NEXT PAINT IN " + std::to_string(races) + (races == 1 ? " RACE" : " RACES");
}

void PaintLineController::LevelCompletedSignalHandler(const Signals::LevelCompletedSignal&) {
  Engine::StoredSettings& storage = GetWorld().Storage();
  if (!line) return;
  const bool counts = AllRewardsCollected(storage);
  // Must come before LineText, which reads the stored count this call raises.
  const bool earned = CountFinishedRace(storage);
  line->GetGameObject().SetActive(counts);
  if (!counts) return;
  const auto panels = GetWorld().FindAll<GaragePanel>();
  // With no panel in the world the list is empty, and the line falls back to the countdown even
  // when a paint was earned.
  line->text = LineText(storage, panels.empty() ? std::vector<GarageCar>{} : panels.front()->cars, earned);
}

GameObject& MakeGarageButton(Scene& scene, GameObject& screenRoot) {
  // Pivot at the corner: the button's bottom left sits 36 in from the safe area's, below the
  // tap hint's band.
  Engine::Ui::Image& face =
      MakeImage(scene, screenRoot, "GarageButton", {0.f, 0.f}, {36.f, 14.f}, {300.f, 96.f}, "Pill", kButtonColor);
  GameObject& button = face.GetGameObject();
  MakeText(scene, button, "GarageLabel", {0.5f, 0.5f}, {0.f, 2.f}, {260.f, 96.f}, "GARAGE", 50, Colors::kGold);
  // The panel finds its buttons by this component, not by name; without it a tap would not open
  // the garage.
  button.AddComponent<GarageButton>();
  return button;
}

void MakePaintLine(Scene& scene, GameObject& finishRoot) {
  Engine::Ui::Text& line =
      MakeText(scene, finishRoot, "PaintLine", {0.5f, 0.f}, {0.f, 300.f}, {1000.f, 80.f}, "", 52, Colors::kGold);
  line.GetGameObject().SetActive(false);
  // The controller gets an object of its own because the line starts inactive, and it has to hear
  // the signal to switch the line on.
  scene.CreateObject("PaintLineController").AddComponent<PaintLineController>().line = &line;
}

void BuildGaragePanel(Scene& scene, const Scenes::RewardsFile& rewards) {
  GameObject& canvas = scene.CreateObject("GarageCanvas");
  MakeCanvas(canvas, kGarageSortingOrder);
  // The component sits on the canvas, not on the child it shows and hides, so it can still answer
  // the GARAGE buttons while that child is inactive.
  auto& garage = canvas.AddComponent<GaragePanel>();
  garage.cars = GarageCars(rewards);

  GameObject& panel = MakeStretched(scene, canvas, "GaragePanel");
  MakeBackdrop(scene, panel, {0.f, 0.f, 0.f, 0.6f});
  // Sized by the panel as it opens.
  Engine::Ui::Image& box = MakeImage(scene, panel, "GarageBox", {0.5f, 0.5f}, {0.f, 0.f}, {970.f, 1510.f},
                                     "RoundedRect", {Colors::kNight.x, Colors::kNight.y, Colors::kNight.z, 0.97f});
  GameObject& boxObject = box.GetGameObject();
  MakeText(scene, boxObject, "GarageTitle", {0.5f, 1.f}, {0.f, -36.f}, {800.f, 110.f}, "GARAGE", 80, Colors::kGold);
  // Needs garage.cars filled first: cards are pushed in car order, and the panel relies on card i
  // showing car i.
  for (int i = 0; i < static_cast<int>(garage.cars.size()); ++i) garage.cards.push_back(MakeCard(scene, boxObject, i));
  garage.cardSize = kCardSize;
  // Takes up 44 to 164 from the box's bottom, inside the 200 the panel leaves free there
  // (boxBottom). A larger button needs a larger boxBottom, or the last row of cards would run into
  // it.
  Engine::Ui::Image& close =
      MakeImage(scene, boxObject, "GarageClose", {0.5f, 0.f}, {0.f, 44.f}, {360.f, 120.f}, "Pill", Colors::kOrange);
  MakeText(scene, close.GetGameObject(), "GarageCloseText", {0.5f, 0.5f}, {0.f, 2.f}, {360.f, 120.f}, "CLOSE", 56,
           Colors::kWhite);
  garage.closeButton = &close.GetGameObject();
  garage.box = &boxObject;
  garage.panel = &panel;
}

}  // namespace TessarinFramework::Game::Garage
