/*
 * Puts the results handed in by the caller on the finish screen; a row, label or hint whose weak
 * handle is empty is skipped.
 */
#include "game/views/finish_view.h"

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/views/hud_view.h"

namespace TessarinFramework::Game::Views {

void FinishView::FillLeaderboard(const std::vector<LeaderboardEntry>& winnerNames) {
  for (size_t k = 0; k < winnerList.size(); ++k) {
    PlaceView* row = winnerList[k].Get();
    if (!row) continue;
    // With 5 rows and 3 entries, rows 0 to 2 are filled and rows 3 and 4 only deactivated, so
    // winnerNames is not read past its end.
    const bool shown = k < winnerNames.size();
    row->GetGameObject().SetActive(shown);
    if (shown) row->SetData(winnerNames[k].first, winnerNames[k].second);
  }
}

void FinishView::SetLevel(int levelNumber) {
  if (Engine::Ui::Text* text = subtitle.Get()) text->text = FormatCount(subtitleFormat, levelNumber, levelNumber);
}

void FinishView::VisibleTapToContinue(bool visible) {
  if (Engine::GameObject* hint = tapToContinue.Get()) hint->SetActive(visible);
}

}  // namespace TessarinFramework::Game::Views
