// The close-up place: which presses close it, its screen-wide rectangle and
// its record.
#include "game/minigames/place_game.h"

#include <gtest/gtest.h>

#include <string>

#include "common/level_harness.h"
#include "minigames/sprite_fixtures.h"

namespace {

using game_test::level_harness;
using game_test::rect_at;
using game_test::rect_of;
using place_game::s_game;

// A backing picture over the top 600 pixels with a shelf under it, a vase,
// a knob that takes presses and an object that is not drawn.
std::string close_up(int close_by_click) {
  // The place's own rect is only 100 x 100 here, yet the second test expects the loaded game to
  // cover the whole screen.
  return "<place_game close_by_click=\"" + std::to_string(close_by_click) + "\" rect=\"" + rect_of(100, 100, 200, 200) +
         "\">drawer" + level_harness::frame_xml() + "<sprite rect=\"" + rect_of(0, 0, 1024, 600) +
         "\">rc_back<sprite rect=\"" + rect_at(800, 300, 50, 50) + "\">shelf</sprite></sprite>" +
         "<sprite rect=\"" + rect_at(300, 300, 50, 50) + "\">vase</sprite>" + "<button rect=\"" +
         rect_at(600, 300, 50, 50) + "\">knob</button>" + "<sprite rect=\"" + rect_at(450, 450, 50, 50) +
         "\" is_modal=\"0\">hidden</sprite></place_game>";
}

// Each row opens a fresh level, presses at (x, y) with the row's button and checks whether
// msg_level_close reaches the scene.
TEST(PlaceGame, PressesOffTheContentCloseIt) {
  struct row {
    const char* what;
    int close_by_click;
    float x, y;
    // -1 is the left button and 1 the right; the answer check below treats any negative value as
    // left.
    int button;
    // Sets i_state to anim_playing before the press; neither animating row closes, even with
    // close_by_click on.
    bool animating;
    bool closes;
  };
  // The shelf at (800, 300) lies inside rc_back and keeps it open, while a bare rc_back pixel at
  // (100, 500) closes it.
  const row rows[] = {
      {"content", 0, 300, 300, -1, false, false},
      {"under rc_back", 0, 800, 300, -1, false, false},
      {"rc_back", 0, 100, 500, -1, false, true},
      {"empty", 0, 500, 650, -1, false, true},
      {"empty, right", 0, 500, 650, 1, false, true},
      {"not drawn", 0, 450, 450, -1, false, true},
      {"a child takes it", 0, 600, 300, -1, false, false},
      {"close_by_click: content", 1, 300, 300, -1, false, true},
      {"close_by_click: a child takes it", 1, 600, 300, -1, false, false},
      {"animating", 0, 500, 650, -1, true, false},
      {"close_by_click, animating", 1, 300, 300, 1, true, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    level_harness h;
    h.set_fallback_creator(place_game::create_object);
    auto* game = h.open_level<s_game>(close_up(r.close_by_click));
    ASSERT_NE(game, nullptr);
    // With drawing off, "hidden" lets its press at (450, 450) close the place as empty space
    // would.
    h.find("loc_1/drawer/hidden")->enable_draw(false);
    // Moving and stepping first settles the hover; clearing the scene then leaves only the press's
    // own messages.
    h.move(r.x, r.y);
    h.step();
    h.scene->clear();
    if (r.animating) game->i_state = e_engine::anim_playing;
    const e_engine::s_point at{r.x, r.y};
    // Calling on_mouse_down directly, not through h.press, exposes its return value.
    const bool answer = game->on_mouse_down(&at, r.button);
    EXPECT_EQ(h.scene->has(msg_level_close), r.closes);
    // Not closing, it answers for the left button only.
    if (!r.closes) {
      // For example, the right press in "close_by_click, animating" must answer false.
      EXPECT_EQ(answer, r.button < 0);
    }
  }
}

TEST(PlaceGame, ItCoversTheScreenAndKeepsCloseByClickAcrossASave) {
  level_harness h;
  h.set_fallback_creator(place_game::create_object);
  auto* game = h.open_level<s_game>(close_up(1));
  ASSERT_NE(game, nullptr);
  // Four x, y corner pairs spanning 1024 x 768.
  const float screen[8] = {0, 768, 0, 0, 1024, 768, 1024, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(game->m_rect[i], screen[i]) << i;

  auto* scene = h.reload();
  ASSERT_NE(scene, nullptr);
  auto* again = scene->level<s_game>("drawer");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->close_by_click, 1);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(again->m_rect[i], screen[i]) << i;
  // The vase is content, so only the reloaded close_by_click of 1 makes this press close the
  // place.
  h.move(300, 300);
  h.step();
  h.scene->clear();
  h.press(300, 300);
  EXPECT_TRUE(h.scene->has(msg_level_close));
}

}  // namespace
