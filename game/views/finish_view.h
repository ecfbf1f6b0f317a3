#pragma once
// FinishView: the finish screen: the leaderboard rows, top row first, and the
// tap-to-continue hint.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/views/place_view.h"

namespace Engine::Ui {
class Text;
}  // namespace Engine::Ui

namespace Engine {
class GameObject;
}

namespace TessarinFramework::Game::Views {

// One leaderboard entry: a name and whether it is the player's.
using LeaderboardEntry = std::pair<std::string, bool>;

class FinishView : public Engine::Component {
 public:
  std::vector<Engine::Weak<PlaceView>> winnerList;   // the rows, top row first
  Engine::Weak<Engine::GameObject> tapToContinue;    // the tap-to-continue hint
  Engine::Weak<Engine::Ui::Text> subtitle;           // the line under the title, naming the level
  std::string subtitleFormat = "LEVEL {0} RESULTS";  // = "LEVEL {0} RESULTS"

  // Row k shows entry k; rows beyond the entries are hidden, entries beyond the rows are not shown.
  void FillLeaderboard(const std::vector<LeaderboardEntry>& winnerNames);
  // Activates or deactivates the hint.
  void VisibleTapToContinue(bool visible);
  // Names the finished level under the title.
  void SetLevel(int levelNumber);
};

}  // namespace TessarinFramework::Game::Views
