// Finds taken in a close-up go where every find goes: they fly into their
// inventory cell as the close-up closes, and nothing is left hanging on the
// cursor for the next click to put back unseen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_harness.h"
#include "e2e/walkthrough.h"
#include "game/quest/quest_game.h"
#include "game/quest/quest_group.h"
#include "game/quest/quest_object.h"
#include "game/quest/quest_object_panel.h"

namespace {

TEST(CloseUpFinds, TheOilCanTakenInTheMillersCupboardFliesIntoItsCellAndOilsFromThere) {
  e2e::game_run run(e2e::player_at(2));
  ASSERT_TRUE(run.started());
  ASSERT_GE(e2e::enter_location(run), 0);
  e2e::walker w(run, 2);
  w.follow_hint(false);  // straight to the cupboard, its ring lock undone
  run.run_on_game([&] {
    quest_game::s_game* scene = w.scene();
    scene->change_state_gobj("open", "l2_cupboard");
    scene->activate_sublev(scene->get_obj_sublev("l2_inside"), 1, 1);
  });
  ASSERT_TRUE(w.walk(e2e::walk_steps({"level l2_inside", "click l2_cupboard", "tab l2_cupboard", "click l2_oil"})));
  ASSERT_TRUE(w.walk(e2e::walk_steps({"expect l2_cupboard taken"})));
  ASSERT_TRUE(w.settle()) << w.unrest();
  const quest_game::s_game_object_panel* panel = w.scene()->panel;
  EXPECT_EQ(panel->held.get(), nullptr) << "the can was left on the cursor";
  const quest_game::s_game_object* can = panel->find_item("l2_oil");
  ASSERT_NE(can, nullptr);
  EXPECT_EQ(can->in_cells, 1);
  EXPECT_EQ(can->is_held, 0);
  EXPECT_EQ(can->arrived, 1);
  EXPECT_EQ(can->m_center.x, can->panel_pos.x);
  EXPECT_EQ(can->m_center.y, can->panel_pos.y);
  // Taken up from its cell, it oils the millstone.
  ASSERT_TRUE(w.walk(e2e::walk_steps({"hold l2_oil", "click l2_millstone", "expect l2_millstone still"})));
  e2e::expect_clean(run);
  e2e::quit(run);
}

}  // namespace
