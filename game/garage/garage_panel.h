#pragma once
// GaragePanel: the garage, opened from the GARAGE button of the finish and the reward screens.
// It lists the cars (garage_cars.h): the unlocked ones to pick (a tap on the picked car again
// cycles through its paints), the locked ones as dark silhouettes with the races still to go.
//
// Like the settings panel, the buttons and the open panel take their presses before the
// screens see them (a TapOverlay, asked after the settings panel), so a tap on them never
// continues the screen below. A tap beside the open panel's box closes it.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "game/garage/garage_cars.h"
#include "game/ui/tap_overlay.h"

namespace Engine {
class GameObject;
namespace Ui {
class Image;
class Text;
}  // namespace Ui
}  // namespace Engine

namespace TessarinFramework::Game::Garage {

// Marks a GARAGE button; the panel opens on a tap on any of them while it is on the screen.
class GarageButton : public Engine::Component {};

class GaragePanel : public UI::TapOverlay {
 public:
  // Its press claim: above the screens (their canvases are below), below the settings panel.
  static constexpr int kClaimOrder = 40;

  GaragePanel() : TapOverlay(kClaimOrder) {}

  // One car's card.
  struct Card {
    Engine::GameObject* object = nullptr;  // taps
    Engine::Ui::Image* frame = nullptr;    // gold around the picked car
    Engine::Ui::Image* picture = nullptr;  // the car in its colour, or a silhouette
    Engine::Ui::Text* name = nullptr;
    Engine::Ui::Text* status = nullptr;  // "DRIVING", "TAP TO DRIVE", "3 RACES TO GO"
  };

  std::vector<GarageCar> cars;
  std::vector<Card> cards;  // one per car, in order
  // The grid the cards are laid out on (reference units): the box's width and height follow
  // the columns, which are 2 on an upright screen and 3 on a turned one, where the box is
  // also drawn larger to use the height it has.
  glm::vec2 cardSize{440.f, 360.f};
  float cardGap = 30.f;
  float boxTop = 170.f;                 // room for the title
  float boxBottom = 200.f;              // room for the close button
  Engine::GameObject* panel = nullptr;  // made inactive until opened
  Engine::GameObject* box = nullptr;    // a tap beside it closes the panel
  Engine::GameObject* closeButton = nullptr;

  bool IsOpen() const;
  void Open();
  void Close();
  // A tap on card `index`: picks an unlocked car, or cycles the picked car's paint.
  void TapCard(int index);
  // The status line of card `index` as stored now.
  std::string StatusOf(int index) const;

 protected:
  void OnCreated() override;
  void OnFrame() override;

  Engine::GameObject* ControlAt(glm::vec2 screenPoint) const override;
  bool TakesEveryPress() const override { return IsOpen(); }
  void Tapped(Engine::GameObject& control) override;
  // Beside the box: closes the panel.
  void TappedBeside(glm::vec2 screenPoint) override;

 private:
  void Refresh();
  // Lays the cards out for the screen's shape (see cardSize).
  void Arrange();
  Pick CurrentPick() const;
};

}  // namespace TessarinFramework::Game::Garage
