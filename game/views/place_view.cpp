/*
 * Writes one leaderboard row.
 */
#include "game/views/place_view.h"

#include "engine/core/game_object.h"
#include "engine/ui/text.h"

namespace TessarinFramework::Game::Views {

void PlaceView::SetData(const std::string& name, bool isPlayer) {
  if (Engine::Ui::Text* text = nameText.Get()) text->text = name;
  // Both backgrounds are set on each call, so a row reused for the other kind never shows two.
  if (Engine::GameObject* player = backgroundPlayer.Get()) player->SetActive(isPlayer);
  if (Engine::GameObject* ai = backgroundAI.Get()) ai->SetActive(!isPlayer);
}

}  // namespace TessarinFramework::Game::Views
