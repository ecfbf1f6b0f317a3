#pragma once
// HUDView: the race HUD on the "HUDCanvas" object: the player's place, the current lap, the
// too-fast warning and the level banner ("LEVEL 12", shown until the start). It formats the numbers; the HUDController
// decides what they are.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace Engine {
class GameObject;
namespace Ui {
class HorizontalLayoutGroup;
class Text;
}  // namespace Ui
}  // namespace Engine

namespace TessarinFramework::Game::Views {

// A "{0}/{1}"-style format with {0} = current and {1} = total as decimal integers; every
// other character is copied, and each placeholder may appear any number of times.
std::string FormatCount(const std::string& format, int current, int total);

class HUDView : public Engine::Component {
 public:
  // Name of the HUD canvas object, which the debug console toggles.
  static constexpr const char* kCanvasName = "HUDCanvas";

  Engine::Weak<Engine::Ui::HorizontalLayoutGroup> positionGroup;  // the row holding the place text
  Engine::Weak<Engine::Ui::HorizontalLayoutGroup> lapsGroup;      // the row holding the lap text
  Engine::Weak<Engine::Ui::Text> positionText;                    // shows the place
  Engine::Weak<Engine::Ui::Text> lapsText;                        // shows the lap
  Engine::Weak<Engine::GameObject> tooFast;                       // the too-fast warning
  Engine::Weak<Engine::GameObject> levelBanner;                   // the banner naming the level
  Engine::Weak<Engine::Ui::Text> levelText;                       // its text
  std::string levelTextFormat = "LEVEL {0}";                      // = "LEVEL {0}"
  std::string positionTextFormat = "{0}/{1}";                     // = "{0}/{1}"
  std::string lapsTextFormat = "{0}/{1}";                         // = "{0}/{1}"

  // Shows the place and refits its row in the same frame.
  void SetPosition(int currentPosition, int allPosition);
  // Shows the lap and refits its row in the same frame.
  void SetLaps(int currentLap, int allLaps);
  // Whether the warning object is itself active.
  bool TooFastVisible() const;
  // Activates or deactivates the warning object.
  void SetTooFastVisible(bool visible);
  // Names the level on the banner and shows the banner.
  void ShowLevel(int levelNumber);
  // Hides the banner.
  void HideLevel();
  // Whether the banner is itself active.
  bool LevelVisible() const;
};

}  // namespace TessarinFramework::Game::Views
