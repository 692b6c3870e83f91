// A game saved while a find flies, and played again from that save: the
// sexton's hammer, taken from the chest in the chapel, is on its way to the
// tool panel as the window closes. Played again, it lands behind the panel
// as in a game never saved: nothing of it is left at the screen's edge, its
// button is unlocked, and it breaks the boards of the vestry door.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"
#include "e2e/walkthrough.h"
#include "game/quest/quest_game.h"
#include "game/quest/quest_group.h"
#include "game/quest/quest_object.h"
#include "game/quest/quest_object_panel.h"
#include "game/screens/menu_game_interface.h"
#include "gui/o_button.h"

namespace {

quest_game::s_game_object* hammer(e2e::walker& w) {
  auto it = w.scene()->objects.find("hummer");
  return it == w.scene()->objects.end() ? nullptr : it->second.current.get();
}

// The cursor on the neutral point and the tool panel slid away: the chest as
// the player looks at it.
e2e::frame chest_at_rest(e2e::game_run& run, e2e::walker& w) {
  run.move(w.neutral()[0], w.neutral()[1]);
  auto* menu = dynamic_cast<s_menu_game_interface*>(w.scene()->get_parent());
  EXPECT_GE(run.step_until(
                [&] {
                  const s_tool_panel& panel = menu->m_tool_panel;
                  return panel.f_panel_timer == 0.0f && panel.p_menu_hero &&
                         panel.p_menu_hero->i_state != e_engine::anim_playing;
                },
                2000),
            0)
      << "the tool panel does not come to rest";
  return run.capture();
}

// Where the hammer would show if it were drawn where it landed (its picture
// is 200 wide, centred on x 1060), left of the tool panel's handle.
bool edge_as_before(const e2e::frame& before, const e2e::frame& after) {
  for (int y = 230; y < 360; ++y)
    for (int x = 940; x < 1005; ++x)
      if (before.at(x, y) != after.at(x, y)) return false;
  return true;
}

TEST(SavedFlight, TheHammerSavedOnItsWayToTheToolPanelLandsThereUnseenAndBreaksTheVestryBoards) {
  auto run = std::make_unique<e2e::game_run>(e2e::player_at(4));
  ASSERT_TRUE(run->started());
  ASSERT_GE(e2e::enter_location(*run), 0);
  e2e::frame before;
  {
    e2e::walker w(*run, 4);
    w.follow_hint(false);  // straight to the chest, its lock undone
    run->run_on_game([&] {
      quest_game::s_game* scene = w.scene();
      scene->set_action_gobj("chest", "locked", 4, "l4_chest");
      scene->activate_sublev(scene->get_obj_sublev("l4_nave"), 1, 1);
    });
    ASSERT_TRUE(w.walk(e2e::walk_steps({"neutral 600 640", "level l4_nave", "click chest", "tab l4_chest"})));
    ASSERT_TRUE(w.settle()) << w.unrest();
    before = chest_at_rest(*run, w);
    ASSERT_TRUE(w.walk(e2e::walk_steps({"click hummer"})));
    run->step(10);
    const quest_game::s_game_object* flying = hammer(w);
    ASSERT_NE(flying, nullptr);
    ASSERT_TRUE(w.scene()->panel->contains(flying));
    ASSERT_GT(flying->fly_t, 0.0f);
    ASSERT_LT(flying->fly_t, 0.5f);
    e2e::expect_clean(*run);
  }
  // The window closes (the game is saved) and the game starts again from it.
  const std::string user_folder = run->user_folder();
  e2e::quit(*run);
  run.reset();
  e2e::run_options again;
  again.prepare = [user_folder](const std::string& fresh) {
    std::filesystem::copy(user_folder, fresh,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  };
  run = std::make_unique<e2e::game_run>(again);
  ASSERT_TRUE(run->started());
  ASSERT_GE(e2e::enter_location(*run), 0);
  e2e::walker w(*run, 4);
  w.follow_hint(false);
  ASSERT_TRUE(w.walk(e2e::walk_steps({"neutral 600 640", "tab l4_chest"})));
  ASSERT_TRUE(w.settle()) << w.unrest();
  const e2e::frame after = chest_at_rest(*run, w);
  const quest_game::s_game_object* landed = hammer(w);
  ASSERT_NE(landed, nullptr);
  EXPECT_FALSE(w.scene()->panel->contains(landed));
  EXPECT_FALSE(landed->is_draw_enabled());
  EXPECT_FLOAT_EQ(landed->m_center.x, 1060.0f);
  EXPECT_FLOAT_EQ(landed->m_center.y, 296.0f);
  EXPECT_NE(w.scene()->tools.btn_hummer->get_state(), e_gui::s_button::state_disabled);
  EXPECT_TRUE(edge_as_before(before, after)) << "something is drawn at the edge, see "
                                            << run->save_capture(after, "edge");
  ASSERT_TRUE(w.walk(e2e::walk_steps({"close l4_chest", "tool hummer", "click vestry_door", "expect vestry_door open"})));
  e2e::expect_clean(*run);
  e2e::quit(*run);
}

}  // namespace
