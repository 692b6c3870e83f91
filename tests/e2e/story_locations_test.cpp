// The story's first three locations in the real game, each entered by a
// player who stands at its start and played through its walkthrough
// (tests/fixtures/walkthrough/loc_N.txt), where the player quits in the
// middle (at its step "capture saved") and comes back to the saved game, to
// its win, its mini-games solved by the story's players: the square (with
// its tutorial) goes on to the mill's story slides, the mill to the
// lighthouse's, the lighthouse to the chapel's. Nothing goes wrong on the way
// (no error in the log, no message box, nothing the scripts raise).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "e2e/e2e_harness.h"
#include "e2e/walkthrough.h"
#include "game/base/user_mgr.h"

namespace {

// The diary's counters once a location is won: its notes and finds after
// those of the places before it.
struct diary {
  int notes;
  int finds;
};

void play_location(int location, int tutorial, diary after) {
  auto run = std::make_unique<e2e::game_run>(e2e::player_at(location, tutorial));
  e2e::play_with_a_reload(run, location, e2e::story_players);
  if (testing::Test::HasFailure()) return;
  run->save_capture(run->capture(), "loc_" + std::to_string(location) + "_end");
  EXPECT_EQ(run->active_screen_name(), "slide_menu");
  const s_user_struct* player = g_user_mgr ? g_user_mgr->get_active_user() : nullptr;
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->location, location);
  EXPECT_EQ(player->bookmarks[0], after.notes);
  EXPECT_EQ(player->bookmarks[1], after.finds);
  e2e::expect_clean(*run);
  e2e::quit(*run);
}

TEST(StoryLocations, TheSquareWithItsTutorialLeadsToTheMill) { play_location(1, 1, {3, 2}); }

TEST(StoryLocations, TheMillLeadsToTheLighthouse) { play_location(2, 2, {5, 4}); }

TEST(StoryLocations, TheLighthouseLeadsToTheChapel) { play_location(3, 2, {8, 6}); }

}  // namespace
