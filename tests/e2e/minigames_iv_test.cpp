// The action, changer, switch, rotate, puzzle, close-up and find-path levels
// in the running game: each shipped level file opened with the game's data
// (its art, pixel hit tests, animations and sounds) under a recording screen
// and played by presses; the switch and puzzle levels to their win.
// (The unit tests solve the changer, rotate and find-path levels whole.)
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/game_harness.h"
#include "e2e/e2e_harness.h"
#include "game/base/game_codes.h"
#include "gui/gui_manager.h"
#include "gui/o_button.h"
#include "game/minigames/action_game.h"
#include "game/minigames/changer_game.h"
#include "game/minigames/findpath_game.h"
#include "game/minigames/place_game.h"
#include "game/minigames/puzzle_game.h"
#include "game/minigames/rotate_game.h"
#include "game/minigames/switch_game.h"

namespace {

using game_test::recording_parent;

// The running game with a screen of its own over the main menu that holds
// the levels and records what they report.
struct levels_screen {
  e2e::game_run& run;
  recording_parent* screen = nullptr;

  explicit levels_screen(e2e::game_run& r) : run(r) {
    e_gui::s_gui_manager* gui = run.gui();
    e_gui::s_obj* root = gui->get_root();
    screen = new recording_parent(gui, "levels");
    std::copy(root->m_rect, root->m_rect + 8, screen->m_rect);
    screen->update_layout();
    gui->attach_object(root, screen);
    screen->init_object(false);
    screen->dispatch_event(gui_event_rebuild, 0);
    gui->force_focus_object(screen);
  }

  template <class T>
  T* open(const std::string& game) {
    e_gui::s_gui_manager* gui = run.gui();
    e_gui::s_obj* level = gui->load_object_file(("data/menu/levels/minigames/" + game + ".xml").c_str(), screen);
    if (!level) return nullptr;
    level->dispatch_event(gui_event_rebuild, 0);
    gui->force_focus_object(level);
    screen->clear();
    // A frame of each level as the game draws it, to look at.
    run.step();
    run.save_capture(run.capture(), game);
    return dynamic_cast<T*>(level);
  }

  void close(e_gui::s_obj* level) {
    run.gui()->delete_object(level);
    run.step();
  }

  void press_at(const e_gui::s_obj* obj) { run.press(obj->m_center.x, obj->m_center.y); }

  int wait(const std::function<bool()>& done, int limit = 2000) { return run.step_until(done, limit); }

  std::vector<std::string> used() const {
    std::vector<std::string> names;
    for (const auto& r : screen->of(msg_action_used)) names.push_back(r.sender_name);
    return names;
  }
};

using e2e::children_of;

TEST(MinigamesInTheGame, SevenLevelsPlayThroughWithTheGamesData) {
  e2e::game_run run;
  ASSERT_TRUE(run.started());
  ASSERT_GE(run.go_to_main_menu(), 0);
  const size_t boxes = run.messages().size();
  levels_screen s(run);

  {  // Switch: every dial pressed once turns each on (five flips each).
    auto* game = s.open<switch_game::s_game>("switch");
    ASSERT_NE(game, nullptr);
    auto dials = children_of<switch_game::s_switch>(game->p_switch_type);
    ASSERT_EQ(dials.size(), 9u);
    for (auto* dial : dials) {
      s.press_at(dial);
      ASSERT_GE(s.wait([&] {
        for (auto* d : dials)
          if (d->i_state == e_engine::anim_playing) return false;
        return true;
      }), 0);
    }
    EXPECT_TRUE(game->is_passed());
    EXPECT_EQ(dials[4]->p_lamp->m_frame.col, 2.0f);
    s.close(game);
  }

  {  // Changer: two panels pressed change places.
    auto* game = s.open<changer_game::s_game>("changer");
    ASSERT_NE(game, nullptr);
    changer_game::s_elem* a = game->m_pieces[0];
    changer_game::s_elem* b = game->m_pieces[1];
    const float ax = a->m_center.x, bx = b->m_center.x;
    s.press_at(a);
    s.press_at(b);
    ASSERT_GE(s.wait([&] { return !a->b_swapping && !b->b_swapping; }), 0);
    EXPECT_FLOAT_EQ(a->m_center.x, bx);
    EXPECT_FLOAT_EQ(b->m_center.x, ax);
    // The mix of five needs three swaps; this was the first.
    EXPECT_EQ(a->i_place, 0);
    s.close(game);
  }

  {  // Rotate: a press on each ring's own stone turns that ring; the three turn at once.
    auto* game = s.open<rotate_game::s_game>("rotate");
    ASSERT_NE(game, nullptr);
    auto rings = children_of<rotate_game::s_elem>(game);
    ASSERT_EQ(rings.size(), 3u);
    for (auto* ring : rings) {
      run.press(ring->m_center.x, ring->m_rect[3] + 30.0f);
      EXPECT_EQ(ring->turning, rotate_game::s_elem::turn_forward) << ring->m_object_name;
    }
    ASSERT_GE(s.wait([&] { return rings[0]->turning == rotate_game::s_elem::turn_idle; }), 0);
    ASSERT_EQ(s.screen->of(msg_rotate_turned).size(), 3u);
    EXPECT_EQ(s.screen->of(msg_rotate_turned).back().param, 111);
    s.close(game);
  }

  {  // Puzzle: every square carried to its place.
    auto* game = s.open<puzzle_game::s_game>("puzzle");
    ASSERT_NE(game, nullptr);
    for (auto* piece : children_of<puzzle_game::s_piece>(game)) {
      const float* m = piece->rect_must;
      const float x = (m[2] + m[4]) / 2, y = (m[3] + m[5]) / 2;
      s.press_at(piece);
      run.move(x, y);
      run.press(x, y);
      EXPECT_EQ(piece->is_free, 0) << piece->m_object_name;
    }
    EXPECT_TRUE(game->is_passed());
    s.close(game);
  }

  {  // Action: the pot hides the key until it tips over; the key opens the chest.
    auto* game = s.open<action_game::s_game>("action");
    ASSERT_NE(game, nullptr);
    action_game::s_game_object* key = game->find("key");
    ASSERT_NE(key, nullptr);
    s.press_at(key);  // the pot is in the way
    EXPECT_EQ(s.used(), std::vector<std::string>{"pot"});
    s.wait([&] { return !game->find("pot")->is_draw_enabled(); });
    s.press_at(key);
    EXPECT_EQ(game->carried(), key);
    s.press_at(game->find("chest_shut"));
    EXPECT_EQ(s.used(), (std::vector<std::string>{"pot", "key", "chest_shut"}));
    EXPECT_EQ(game->find("chest_open")->is_active, 1);
    s.wait([&] { return game->find("chest_open")->i_show_state == show_state_shown; });
    run.save_capture(run.capture(), "action_open");
    s.close(game);
  }

  {  // Close-up: a press on a thing on the shelf stays, a press on the shelf closes.
    auto* game = s.open<place_game::s_game>("place");
    ASSERT_NE(game, nullptr);
    s.press_at(run.find("levels/place/jar"));
    EXPECT_FALSE(s.screen->has(msg_level_close));
    run.press(300, 500);
    EXPECT_TRUE(s.screen->has(msg_level_close));
    s.close(game);
  }

  {  // Find-path: the wisp glides right until the boulder beside it stops it.
    auto* game = s.open<findpath_game::s_game>("findpath");
    ASSERT_NE(game, nullptr);
    s.press_at(game->p_btn_right);
    ASSERT_GE(s.wait([&] { return game->p_pointer->direction == findpath_game::s_pointer_object::stopped; }), 0);
    EXPECT_FLOAT_EQ(game->p_pointer->m_rect[4], run.find("levels/findpath/stone_14")->m_rect[2]);
    EXPECT_EQ(game->p_btn_right->get_state(), e_gui::s_button::state_disabled);
    EXPECT_NE(game->p_btn_top->get_state(), e_gui::s_button::state_disabled);
    s.close(game);
  }

  EXPECT_EQ(run.messages().size(), boxes);
}

}  // namespace
