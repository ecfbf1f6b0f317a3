/*
 * Checks how FinishView::FillLeaderboard spreads entries over the rows in winnerList: by position,
 * with surplus rows hidden and surplus entries dropped. The fixture builds four complete rows but
 * leaves winnerList empty, so each test fills it before the call, with or without a gap. Results
 * are read from the row objects themselves.
 */
#include "game/views/finish_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/views/place_view.h"

namespace TessarinFramework::Game::Views {
namespace {

// A finish screen of four rows, each with its name and two backgrounds.
struct FourRows : testing::Test {
  FourRows() {
    world.EnsureProjectLive();
    Engine::GameObject& screen = world.CreateObject("Finish");
    view = &screen.AddComponent<FinishView>();
    for (int i = 0; i < 4; ++i) {
      Engine::GameObject& row = world.CreateObject("Row" + std::to_string(i), &screen);
      auto& place = row.AddComponent<PlaceView>();
      place.nameText = &world.CreateObject("Name", &row).AddComponent<Engine::Ui::Text>();
      place.backgroundPlayer = &world.CreateObject("BackgroundPlayer", &row);
      place.backgroundAI = &world.CreateObject("BackgroundAI", &row);
      // Keeps the rows in creation order, so rows[k] is the row expected to show entry k once a
      // test has listed them all.
      rows.push_back(&place);
    }
  }
  Engine::World world;
  FinishView* view = nullptr;
  std::vector<PlaceView*> rows;
};

TEST_F(FourRows, RowsBeyondTheEntriesAreHiddenAndEntriesBeyondTheRowsDropped) {
  for (PlaceView* row : rows) view->winnerList.emplace_back(row);
  struct Case {
    std::vector<LeaderboardEntry> entries;
    std::vector<bool> rowsShown;
  };
  const Case cases[] = {
      {{{"Josh", false}, {"Player 1", true}, {"Stacy", false}}, {true, true, true, false}},
      {{{"A", false}}, {true, false, false, false}},
      {{{"A", false}, {"B", false}, {"C", false}, {"D", true}, {"E", false}}, {true, true, true, true}},
      {{}, {false, false, false, false}},
  };
  // The cases share one view, so their order matters: the second leaves rows 1 to 3 hidden, and
  // the third passes only if filling shows them again. Its fifth entry, E, has no row to go to.
  for (const Case& c : cases) {
    view->FillLeaderboard(c.entries);
    for (size_t k = 0; k < rows.size(); ++k) {
      EXPECT_EQ(rows[k]->GetGameObject().IsActiveSelf(), c.rowsShown[k]) << "row " << k;
      // A hidden row may have no entry: with one entry, k = 1 would read past the end of
      // c.entries.
      if (!c.rowsShown[k]) continue;
      EXPECT_EQ(rows[k]->nameText->text, c.entries[k].first);
      EXPECT_EQ(rows[k]->backgroundPlayer->IsActiveSelf(), c.entries[k].second);
      EXPECT_EQ(rows[k]->backgroundAI->IsActiveSelf(), !c.entries[k].second);
    }
  }
}

TEST_F(FourRows, AMissingRowIsSkipped) {
  view->winnerList.emplace_back(rows[0]);
  view->winnerList.emplace_back(nullptr);
  view->winnerList.emplace_back(rows[2]);
  view->FillLeaderboard({{"A", false}, {"B", true}, {"C", false}});
  EXPECT_EQ(rows[2]->nameText->text, "C") << "entry k goes to row k, the missing row's entry is not shown";
}

}  // namespace
}  // namespace TessarinFramework::Game::Views
