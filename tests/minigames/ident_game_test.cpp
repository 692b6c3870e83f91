// The identical-pairs game: the turn (match, mismatch, two bugs, a third
// press), tiles flung off the screen and bugs flying away until the level
// passes, a restore in the middle of a turn, the checks of the level file and
// of saved records, and the hit test of mirrored elements.
#include "game/minigames/ident_game.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/fake_image.h"
#include "common/level_harness.h"
#include "common/record_bytes.h"

namespace {

using game_test::level_harness;
using ident_game::s_bug;
using ident_game::s_elem;
using ident_game::s_game;
using ident_game::s_plitka;

const char* const snd_click = "data\\sound\\minigame\\ident_chelk.ogg";
const char* const snd_match = "data\\sound\\minigame\\ident_right.ogg";

std::string rect_at(float x, float y, float half) {
  std::ostringstream out;
  out << x - half << ',' << y + half << ',' << x - half << ',' << y - half << ',' << x + half << ',' << y + half << ','
      << x + half << ',' << y - half;
  return out.str();
}

std::string tile(const std::string& name, int id, float x, float y) {
  return "<ident_plitka img=\"back\" img_pict=\"face" + std::to_string(id) + "\" id=\"" + std::to_string(id) +
         "\" rect=\"" + rect_at(x, y, 50) + "\">" + name + "</ident_plitka>";
}

std::string bug(const std::string& name, int id, float x, float y, const std::string& extra = "") {
  return "<ident_bug img=\"bug\" rows=\"8\" id=\"" + std::to_string(id) +
         "\" idle_anim_1=\"1,4,10\" idle_anim_2=\"2,3,5\" out_anim=\"5,8,1\" rect=\"" + rect_at(x, y, 30) + "\" " +
         extra + ">" + name + "</ident_bug>";
}

const std::string selectors = "<ident_selector img=\"sel\" rect=\"" + rect_at(0, 0, 55) + "\">sel_1</ident_selector>" +
                              "<ident_selector img=\"sel\" rect=\"" + rect_at(0, 0, 55) + "\">sel_2</ident_selector>";

// Four tiles in two pairs and four bugs in two pairs.
const std::string board = tile("t1", 1, 200, 200) + tile("t2", 1, 320, 200) + tile("t3", 2, 440, 200) +
                          tile("t4", 2, 560, 200) + bug("b1", 5, 200, 400) + bug("b2", 6, 320, 400) +
                          bug("b3", 5, 440, 400) + bug("b4", 6, 560, 400);

std::string level_xml(const std::string& elems = board) {
  return "<ident_game snd_chelk=\"" + std::string(snd_click) + "\" snd_right=\"" + snd_match + "\">ident" +
         level_harness::frame_xml() + elems + selectors + "</ident_game>";
}

struct ident_fixture {
  test_support::fake_image back{100, 100}, face1{100, 100}, face2{100, 100}, bug_img{60, 480}, sel{110, 110};
  level_harness h;

  ident_fixture() {
    for (auto* img : {&back, &face1, &face2, &bug_img, &sel}) img->name = "?";
    back.name = "back";
    face1.name = "face1";
    face2.name = "face2";
    bug_img.name = "bug";
    sel.name = "sel";
    for (auto* img : {&back, &face1, &face2, &bug_img, &sel}) h.app.images[img->name] = img;
    h.set_fallback_creator(ident_game::create_object);
  }
  s_game* open(const std::string& xml = level_xml()) { return h.open_level<s_game>(xml); }

  template <class T = s_elem>
  T* elem(s_game* g, const char* name) {
    return dynamic_cast<T*>(h.env()->get_child(g, name));
  }
  // The cursor rests on the element for a step (the focus follows it), then presses.
  void press(s_game* g, const char* name, int button = -1) {
    s_elem* e = elem(g, name);
    h.move(e->m_center.x, e->m_center.y);
    h.step(1);
    h.press(e->m_center.x, e->m_center.y, button);
  }
  int step_until(const std::function<bool()>& done) { return h.step_until(done, 3000); }
};

TEST(IdentGame, ATurnMatchesClosesOrKeepsTheSecondBug) {
  ident_fixture f;
  s_game* g = f.open();
  ASSERT_NE(g, nullptr);
  ASSERT_NE(g->p_selector_1, nullptr);
  ASSERT_NE(g->p_selector_2, nullptr);
  s_plitka* t1 = f.elem<s_plitka>(g, "t1");
  s_plitka* t2 = f.elem<s_plitka>(g, "t2");
  s_plitka* t3 = f.elem<s_plitka>(g, "t3");
  s_plitka* t4 = f.elem<s_plitka>(g, "t4");
  s_bug* b1 = f.elem<s_bug>(g, "b1");
  s_bug* b2 = f.elem<s_bug>(g, "b2");
  ASSERT_TRUE(t1 && t2 && t3 && t4 && b1 && b2);
  f.h.app.sounds.clear();

  // A mismatch: both show their pictures, stay open a while, then close.
  f.press(g, "t1");
  EXPECT_EQ(g->p_first, t1);
  EXPECT_TRUE(g->p_selector_1->b_shown);
  EXPECT_EQ(g->p_selector_1->m_center.x, t1->m_center.x);
  f.press(g, "t3", 1);  // a right press opens as well
  EXPECT_EQ(g->p_second, t3);
  // A third element is not taken while two are open; an open one takes no press.
  f.press(g, "t4");
  f.press(g, "t1");
  EXPECT_EQ(t4->i_flip_state, s_plitka::closed);
  EXPECT_EQ(g->p_second, t3);
  EXPECT_EQ(f.h.times_played(snd_click), 2u);
  ASSERT_GT(f.step_until([&] { return t3->i_flip_state == s_plitka::open || t3->i_flip_state == s_plitka::closing; }), 0);
  EXPECT_EQ(t3->p_img, &f.face2);
  EXPECT_EQ(g->p_first, nullptr);
  EXPECT_EQ(g->p_second, nullptr);
  EXPECT_FALSE(g->p_selector_1->b_shown || g->p_selector_2->b_shown);
  const int open_wait = f.step_until([&] { return t3->f_delay_timer == 0.0f; });
  EXPECT_EQ(open_wait, level_harness::timer_steps(t3->f_delay));
  ASSERT_GT(f.step_until([&] { return t1->i_flip_state == s_plitka::closed && t3->i_flip_state == s_plitka::closed; }), 0);
  EXPECT_EQ(t1->p_img, &f.back);
  EXPECT_EQ(t3->p_img, &f.back);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(t1->m_rect[i], t1->m_rect_from[i]);

  // Two bugs that differ: the first is let go, the second starts the next turn.
  f.press(g, "b1");
  f.press(g, "b2");
  ident_game::s_selector* on_b2 = g->p_selector_2;
  ASSERT_GT(f.step_until([&] { return g->p_second == nullptr; }), 0);
  EXPECT_EQ(b1->i_bug_state, s_bug::idle);
  EXPECT_EQ(b2->i_bug_state, s_bug::opened);
  EXPECT_EQ(g->p_first, b2);
  EXPECT_EQ(g->p_selector_1, on_b2);
  EXPECT_TRUE(g->p_selector_1->b_shown);
  EXPECT_FALSE(g->p_selector_2->b_shown);

  // A match with the kept bug is made with its twin.
  f.press(g, "b4");
  ASSERT_GT(f.step_until([&] { return g->p_first == nullptr; }), 0);
  EXPECT_TRUE(b2->is_removed());
  EXPECT_TRUE(f.elem<s_bug>(g, "b4")->is_removed());
  EXPECT_EQ(f.h.times_played(snd_match), 1u);

  // Two matching tiles leave the board.
  f.press(g, "t1");
  f.press(g, "t2");
  ASSERT_GT(f.step_until([&] { return t2->is_removed(); }), 0);
  EXPECT_TRUE(t1->is_removed());
  EXPECT_EQ(t1->i_removal, s_elem::leaving);
  EXPECT_EQ(f.h.times_played(snd_match), 2u);
  EXPECT_FALSE(g->is_passed());
}

// A script may delete an element of the turn, or a selector: the turn's
// other element closes, a new turn begins, and the rest still plays.
TEST(IdentGame, WhatAScriptDeletesMidTurnEndsTheTurn) {
  ident_fixture f;
  s_game* g = f.open();
  ASSERT_NE(g, nullptr);
  s_plitka* t3 = f.elem<s_plitka>(g, "t3");
  f.press(g, "t1");
  f.press(g, "t3");
  ASSERT_EQ(g->p_second, t3);
  f.h.env()->delete_object(f.elem(g, "t1"));
  f.h.env()->delete_object(g->p_selector_2);
  f.h.step(1);
  EXPECT_EQ(g->p_first, nullptr);
  EXPECT_EQ(g->p_second, nullptr);
  EXPECT_EQ(g->p_selector_2, nullptr);
  ASSERT_GT(f.step_until([&] { return t3->i_flip_state == s_plitka::closed; }), 0);
  f.h.app.sounds.clear();
  f.press(g, "t3");
  f.press(g, "t4");
  EXPECT_EQ(g->p_second, f.elem(g, "t4"));
  EXPECT_GT(f.step_until([&] { return f.h.times_played(snd_match) == 1; }), 0) << "the next turn matches";
}

TEST(IdentGame, TwoTilePairsAndABugPairSolvedPassTheLevel) {
  ident_fixture f;
  s_game* g = f.open(level_xml(tile("t1", 1, 200, 200) + tile("t2", 1, 320, 200) + tile("t3", 2, 440, 200) +
                               tile("t4", 2, 560, 200) + bug("b1", 5, 200, 400) + bug("b3", 5, 440, 400)));
  ASSERT_NE(g, nullptr);
  s_plitka* t1 = f.elem<s_plitka>(g, "t1");
  const float start_y = t1->m_frame.corners[3];
  f.h.scene->clear();
  float highest = start_y;
  bool turned = false;
  for (const auto& pair : {std::make_pair("t1", "t2"), std::make_pair("t3", "t4"), std::make_pair("b1", "b3")}) {
    f.press(g, pair.first);
    f.press(g, pair.second);
    ASSERT_GT(f.step_until([&] { return g->p_first == nullptr; }), 0) << pair.first;
  }
  // The tiles leap up, spin and fall off the screen; the bugs fly away.
  const int steps = f.step_until([&] {
    highest = std::min(highest, t1->m_frame.corners[3]);
    turned = turned || t1->m_frame.a != 0.0f;
    return g->is_passed();
  });
  ASSERT_GT(steps, 0);
  EXPECT_LT(steps, 1000);
  EXPECT_LT(highest, start_y - 100.0f);
  EXPECT_TRUE(turned);
  for (const char* name : {"t1", "t2", "t3", "t4", "b1", "b3"}) {
    EXPECT_EQ(f.elem(g, name)->i_removal, s_elem::gone) << name;
    EXPECT_FALSE(f.elem(g, name)->is_draw_enabled()) << name;
  }
  // Each element's leaving goes on to the scene; then the one pass.
  EXPECT_EQ(f.h.scene->of(msg_ident_gone).size(), 6u);
  EXPECT_EQ(f.h.scene->of(msg_level_passed).size(), 1u);
}

TEST(IdentGame, ARestoreInTheMiddleOfATurnClosesTheOpenTileAndStaysSolvable) {
  ident_fixture f;
  s_game* g = f.open(level_xml(tile("t1", 1, 200, 200) + tile("t2", 1, 320, 200) + tile("t3", 2, 440, 200) +
                               tile("t4", 2, 560, 200)));
  ASSERT_NE(g, nullptr);
  // One pair falls; one tile is half way through its opening flip, its
  // picture showing, waiting for its second.
  f.press(g, "t1");
  f.press(g, "t2");
  f.step_until([&] { return g->p_first == nullptr; });
  f.h.step(level_harness::timer_steps(0.5f) + 5);
  f.press(g, "t3");
  s_plitka* t3 = f.elem<s_plitka>(g, "t3");
  const float mid_bottom = t3->m_rect_mid[1];
  f.step_until([&] { return t3->b_second_half == 1; });
  ASSERT_EQ(t3->i_flip_state, s_plitka::opening);
  EXPECT_EQ(t3->p_img, &f.face2);

  auto* scene = f.h.reload();
  ASSERT_NE(scene, nullptr);
  s_game* again = scene->level<s_game>("ident");
  ASSERT_NE(again, nullptr);
  f.h.env()->force_focus_object(again);
  EXPECT_EQ(again->p_first, nullptr);
  for (const char* name : {"t1", "t2"}) {
    EXPECT_EQ(f.elem(again, name)->i_removal, s_elem::gone) << name;
    EXPECT_FALSE(f.elem(again, name)->is_draw_enabled()) << name;
  }
  s_plitka* t3_again = f.elem<s_plitka>(again, "t3");
  EXPECT_EQ(t3_again->i_flip_state, s_plitka::closed);
  EXPECT_EQ(t3_again->p_img, &f.back);
  EXPECT_EQ(t3_again->p_img_pict, &f.face2);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(t3_again->m_rect[i], t3_again->m_rect_from[i]);
  // Its next flip turns the way its first did.
  EXPECT_EQ(t3_again->m_rect_mid[1], mid_bottom);

  // It opens and matches again; the level passes.
  f.press(again, "t3");
  f.press(again, "t4");
  EXPECT_EQ(again->p_second, f.elem(again, "t4"));
  ASSERT_GT(f.step_until([&] { return again->is_passed(); }), 0);
}

TEST(IdentGame, TheLevelFileIsChecked) {
  {
    ident_fixture f;
    s_game* g = f.open(level_xml(tile("t1", 1, 200, 200) + tile("t2", 1, 320, 200) + tile("t3", 2, 440, 200)));
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(f.h.messages().size(), 1u);
    EXPECT_NE(f.h.messages()[0].find("id 2 comes 1 times"), std::string::npos) << f.h.messages()[0];
  }
  {
    // Animations of one frame would divide by nothing: the idle one is
    // refused, the flight stands still.
    ident_fixture f;
    s_game* g = f.open(level_xml(bug("b1", 5, 200, 400, "idle_anim_3=\"2,2,5\" out_anim=\"6,6,1\"") +
                                 bug("b3", 5, 440, 400, "idle_anim_3=\"2,4,0\"")));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(f.h.messages().size(), 2u);
    s_bug* b1 = f.elem<s_bug>(g, "b1");
    EXPECT_EQ(b1->i_idle_count, 2);
    EXPECT_EQ(b1->f_out_step, 0.0f);
    EXPECT_EQ(f.elem<s_bug>(g, "b3")->i_idle_count, 2);
    f.press(g, "b1");
    f.press(g, "b3");
    ASSERT_GT(f.step_until([&] { return g->is_passed(); }), 0);
    EXPECT_EQ(b1->f_cur_frame, 6.0f);
  }
}

TEST(IdentGame, SavedRecordsWithImpossibleValuesFailToLoad) {
  ident_fixture f;
  s_game* g = f.open(level_xml(bug("b1", 5, 200, 400) + bug("b3", 5, 440, 400) +
                               "<ident_plitka img=\"back\" id=\"3\">t</ident_plitka>" +
                               "<ident_plitka img=\"back\" id=\"3\">u</ident_plitka>"));
  ASSERT_NE(g, nullptr);
  s_bug* b1 = f.elem<s_bug>(g, "b1");
  s_plitka* t = f.elem<s_plitka>(g, "t");
  const std::vector<uint8_t> bug_bytes = test_support::write_bytes(*b1);
  const std::vector<uint8_t> tile_bytes = test_support::write_bytes(*t);
  ASSERT_FALSE(bug_bytes.empty());
  ASSERT_FALSE(tile_bytes.empty());
  {
    s_bug whole(f.h.env());
    EXPECT_TRUE(test_support::read_bytes(whole, bug_bytes));
    whole.release();
  }
  // The bug's fields after its element part take 110 bytes; the tile's 86.
  const size_t bug_tail = bug_bytes.size() - 110, tile_tail = tile_bytes.size() - 86;
  const struct {
    const char* what;
    bool is_bug;
    size_t at;
    size_t width;
    uint32_t value;
  } cases[] = {
      {"a bug whose open delay is 0 would never report", true, bug_tail, 4, 0u},
      {"more idle animations than a bug holds", true, bug_tail + 16, 4, 5u},
      {"an idle animation past the four", true, bug_tail + 20, 1, 4u},
      {"a removal state beyond gone", false, tile_tail - 2, 1, 3u},
      {"an unknown flip state", false, tile_tail + 80, 4, 5u},
      {"a negative flip time", false, tile_tail + 64, 4, 0xBF800000u},
  };
  for (const auto& c : cases) {
    if (c.is_bug)
      EXPECT_TRUE(test_support::patched_read_fails<s_bug>(f.h.env(), bug_bytes, c.at, c.value, c.width)) << c.what;
    else
      EXPECT_TRUE(test_support::patched_read_fails<s_plitka>(f.h.env(), tile_bytes, c.at, c.value, c.width)) << c.what;
  }
}

TEST(IdentGame, AMirroredElementIsHitInsideItsQuad) {
  ident_fixture f;
  // The same square given with its corners mirrored left to right.
  const std::string mirrored = "250,150,250,50,150,150,150,50";
  s_game* g = f.open(level_xml("<ident_plitka img=\"back\" id=\"1\" flipped=\"1\" rect=\"" + mirrored +
                               "\">m</ident_plitka><ident_plitka img=\"back\" id=\"1\" rect=\"" + mirrored +
                               "\">n</ident_plitka>"));
  ASSERT_NE(g, nullptr);
  s_elem* m = f.elem(g, "m");
  s_elem* n = f.elem(g, "n");
  EXPECT_TRUE(m->hit_test(200, 100));
  EXPECT_TRUE(m->hit_test(150, 50));
  EXPECT_FALSE(m->hit_test(260, 100));
  EXPECT_FALSE(n->hit_test(200, 100));
}

}  // namespace
