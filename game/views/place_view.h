#pragma once
// PlaceView: one row of the finish screen's leaderboard: a name on the player's background
// or on the computer cars' background.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace Engine {
class GameObject;
namespace Ui {
class Text;
}
}  // namespace Engine

namespace TessarinFramework::Game::Views {

class PlaceView : public Engine::Component {
 public:
  Engine::Weak<Engine::Ui::Text> nameText;            // the car's name
  Engine::Weak<Engine::GameObject> backgroundPlayer;  // shown for the player's row
  Engine::Weak<Engine::GameObject> backgroundAI;      // shown for a computer car's row

  // Shows the name on the background of its kind.
  void SetData(const std::string& name, bool isPlayer);
};

}  // namespace TessarinFramework::Game::Views
