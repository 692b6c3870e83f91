// The miner game: the swing, a shot that catches and pulls an element home
// until the level passes, what sends the grabber back empty (a bad point,
// the edge of the allowed area, the end of the rope), a catch beating a bad
// touch, refused levels and settings, and saves in the middle of a pull.
#include "game/minigames/miner_game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "common/fake_image.h"
#include "common/level_harness.h"
#include "common/record_bytes.h"
#include "gui/o_button.h"

namespace {

using game_test::level_harness;
using miner_game::s_game;
using miner_game::s_game_chupa;
using miner_game::s_game_elem;
using miner_game::s_game_mech;

// A square element of half size h (20, 15 or 5: its picture is as large)
// centred on (x, y).
std::string elem(const std::string& name, float x, float y, float h, const std::string& extra = "") {
  std::ostringstream out;
  out << "<miner_elem img=\"" << (h == 20 ? "gold" : h == 15 ? "rock" : "pebble") << "\" rect=\"" << x - h << ',' << y + h << ',' << x - h
      << ',' << y - h << ',' << x + h << ',' << y + h << ',' << x + h << ',' << y - h << "\" " << extra << ">" << name
      << "</miner_elem>";
  return out.str();
}

// A rope from (100, 110) to (700, 110), 20 high, aimed straight to the
// right; a 40 x 40 grabber whose gripping points are 15 ahead of its centre
// and 10 to each side, its bad points 30 to each side.
std::string arm(const std::string& settings = "ang_min=\"0\" ang_max=\"0\" lin_vel=\"0.01\" lin_vel_bad=\"0.01\"",
                bool with_grabber = true) {
  return "<miner_mech img=\"rope\" rect=\"100,120,100,100,700,120,700,100\" time_rotate=\"1\" " + settings + ">arm" +
         (with_grabber ? "<miner_chupa img=\"claw\" rows=\"3\" rect=\"-20,20,-20,-20,20,20,20,-20\" "
                         "offset_collision_pt_1=\"15,-10\" offset_collision_pt_2=\"15,10\" "
                         "offset_collision_pt_1_bad=\"0,-30\" offset_collision_pt_2_bad=\"0,30\">claw</miner_chupa>"
                       : "") +
         "</miner_mech>";
}

std::string level_xml(const std::string& elems, const std::string& the_arm = arm()) {
  return "<miner_game>miner" + level_harness::frame_xml() + elems + the_arm + "</miner_game>";
}

struct miner_fixture {
  test_support::fake_image gold{40, 40}, rock{30, 30}, pebble{10, 10}, rope{600, 20}, claw{40, 120};
  level_harness h;

  miner_fixture() {
    for (auto* img : {&gold, &rock, &pebble}) img->opaque = [](int32_t, int32_t) { return true; };
    h.app.images["gold"] = &gold;
    h.app.images["rock"] = &rock;
    h.app.images["pebble"] = &pebble;
    h.app.images["rope"] = &rope;
    h.app.images["claw"] = &claw;
    h.set_fallback_creator(miner_game::create_object);
  }
  s_game* open(const std::string& xml) { return h.open_level<s_game>(xml); }
  // A press where no frame child is.
  void shoot(int button = -1) { h.press(512, 500, button); }
};

s_game_elem* find_elem(s_game* g, const char* name) { return g->find_elem_by_name(name); }

TEST(MinerGame, TheArmSwingsAboutItsHomeEndWithAnEasedHalfSwing) {
  miner_fixture f;
  s_game* g = f.open(level_xml("", arm("ang_min=\"-1\" ang_max=\"1\" time_rotate=\"0.5\"")));
  ASSERT_NE(g, nullptr);
  s_game_mech* m = g->p_mech;
  ASSERT_NE(m, nullptr);
  ASSERT_NE(m->p_grabber, nullptr);
  // Run to the start of a half swing from ang_min.
  f.h.step_until([&] { return m->b_swing_back == 1; });
  f.h.step_until([&] { return m->b_swing_back == 0; });
  std::vector<float> angles;
  const int half = f.h.step_until([&] {
    angles.push_back(m->m_frame.a);
    // The home end stays where it is; the grabber (at (175, 110) on the
    // unturned rope) turns with the arm about it.
    const float a = m->m_frame.a;
    EXPECT_NEAR(m->m_frame.corners[2], 100.0f, 1e-3);
    EXPECT_NEAR(m->m_frame.corners[3], 100.0f, 1e-3);
    const e_engine::s_point& c = m->p_grabber->m_screen_centre;
    EXPECT_NEAR(c.x, 100.0f + 75.0f * std::cos(a) - 10.0f * std::sin(a), 1e-3);
    EXPECT_NEAR(c.y, 100.0f + 75.0f * std::sin(a) + 10.0f * std::cos(a), 1e-3);
    return m->b_swing_back == 1;
  });
  EXPECT_EQ(half, level_harness::timer_steps(0.5f));
  ASSERT_GE(angles.size(), 40u);
  EXPECT_NEAR(angles[1], -1.0f, 0.01f);
  for (size_t i = 2; i + 1 < angles.size(); ++i) EXPECT_GT(angles[i], angles[i - 1]) << i;
  // Half way through (25 of 0.02 each) the arm stands in the middle.
  EXPECT_NEAR(angles[25], 0.0f, 1e-3);
  EXPECT_NEAR(angles.back(), 1.0f, 0.01f);
  // The turning tick keeps the angle; then it swings back.
  EXPECT_EQ(m->m_frame.a, angles.back());
  f.h.step(2);
  EXPECT_LT(m->m_frame.a, angles.back());

  // Without a swing time the direction flips every tick and the arm stays.
  m->f_time_rotate = 0.0f;
  m->f_swing_timer = 0.0f;
  const float a = m->m_frame.a;
  for (int i = 0; i < 3; ++i) {
    const uint8_t back = m->b_swing_back;
    f.h.step(1);
    EXPECT_NE(m->b_swing_back, back);
  }
  EXPECT_EQ(m->m_frame.a, a);
}

TEST(MinerGame, AShotCatchesAnElementAndThePullHomePassesTheLevel) {
  miner_fixture f;
  s_game* g = f.open(level_xml(elem("gold", 400, 110, 20)));
  ASSERT_NE(g, nullptr);
  s_game_mech* m = g->p_mech;
  s_game_elem* gold = find_elem(g, "gold");
  ASSERT_NE(gold, nullptr);
  f.h.step(30);  // faded in
  EXPECT_EQ(gold->i_show_state, show_state_shown);
  EXPECT_EQ(m->m_frame.a, 0.0f);
  f.h.scene->clear();

  // A right press never shoots.
  f.shoot(1);
  f.h.step(1);
  EXPECT_EQ(m->i_arm_mode, s_game_mech::swinging);
  f.shoot();
  EXPECT_EQ(m->i_arm_mode, s_game_mech::shooting);
  ASSERT_GT(f.h.step_until([&] { return m->p_caught != nullptr; }), 0);
  EXPECT_EQ(m->p_caught, gold);
  EXPECT_EQ(m->i_arm_mode, s_game_mech::pulling);
  EXPECT_EQ(m->p_grabber->i_grip, s_game_chupa::holding);
  EXPECT_EQ(m->p_grabber->m_frame.row, 2.0f);
  // Out: a press does nothing more.
  const float out = m->f_extension;
  f.shoot();
  EXPECT_EQ(m->i_arm_mode, s_game_mech::pulling);

  // The element comes along with the grabber, keeping its offset.
  f.h.step(5);
  EXPECT_LT(m->f_extension, out);
  EXPECT_NEAR(gold->m_center.x - m->p_grabber->m_screen_centre.x, m->m_caught_offset[0], 1e-3);
  // Home, the last element in: the level passes on that tick.
  ASSERT_GT(f.h.step_until([&] { return g->is_passed(); }), 0);
  EXPECT_EQ(m->f_extension, 0.1f);
  EXPECT_EQ(m->p_caught, nullptr);
  EXPECT_EQ(m->p_grabber->m_frame.row, 3.0f);
  EXPECT_TRUE(gold->is_fading_out());
  const auto collected = f.h.scene->of(msg_miner_collected);
  ASSERT_EQ(collected.size(), 1u);
  EXPECT_EQ(collected[0].sender, gold);
  EXPECT_EQ(f.h.scene->protocol(), (std::vector<int>{msg_miner_collected, msg_level_passed}));
  EXPECT_EQ(m->i_arm_mode, s_game_mech::stopped);
  f.h.step(30);
  EXPECT_EQ(gold->i_gone, 1);
  f.shoot();
  EXPECT_EQ(m->i_arm_mode, s_game_mech::stopped);
}

// A script may delete what the game plays with while it plays: a caught
// element, another element, the grabber, the arm. The game drops each from
// its lists and goes on; with the last element gone the level can pass.
TEST(MinerGame, WhatAScriptDeletesLeavesTheGameAndItGoesOn) {
  miner_fixture f;
  s_game* g = f.open(level_xml(elem("gold", 400, 110, 20) + elem("rock", 400, 300, 15)));
  ASSERT_NE(g, nullptr);
  s_game_mech* m = g->p_mech;
  f.h.step(30);
  f.shoot();
  ASSERT_GT(f.h.step_until([&] { return m->p_caught != nullptr; }), 0);
  f.h.env()->delete_object(find_elem(g, "gold"));
  f.h.env()->delete_object(find_elem(g, "rock"));
  f.h.step(1);
  EXPECT_EQ(m->p_caught, nullptr);
  EXPECT_TRUE(g->m_elems.empty());
  f.h.env()->delete_object(m->p_grabber);
  f.h.step(1);
  EXPECT_EQ(m->p_grabber, nullptr);
  f.h.step(200);
  f.h.env()->delete_object(m);
  f.h.step(1);
  EXPECT_EQ(g->p_mech, nullptr);
  f.shoot();
  f.h.step(5);
}

TEST(MinerGame, WhatSendsTheGrabberBackAndWhatItCatches) {
  struct shot_case {
    const char* what;
    std::string elems;
    std::string bound;
    const char* caught;    // the element caught, or null
    int shooting_ticks;    // ticks the shot lasts before it turns back
  };
  // The grabber's centre starts at x 175 and moves 6 pixels a tick.
  const shot_case cases[] = {
      {"nothing in the way: the rope runs out whole", "", "", nullptr, 90},
      {"a bad point on a rock", elem("rock", 320, 75, 15, "elem_bad=\"1\""), "", nullptr, 22},
      {"the grabber's middle on a pebble", elem("pebble", 320, 110, 5), "", nullptr, 24},
      {"a catch wins over a bad touch on the same tick",
       elem("rock", 320, 75, 15) + elem("gold", 340, 110, 20), "", "gold", 22},
      {"gripping points on two elements catch nothing",
       elem("upper", 350, 100, 5) + elem("lower", 350, 120, 5), "", nullptr, 90},
      {"a gripping point on the edge of the bound is inside", "", "rc_bound=\"0,0,1024,120\"", nullptr, 90},
      {"a gripping point beyond the bound", "", "rc_bound=\"0,0,1024,119.5\"", nullptr, 1},
  };
  for (const shot_case& c : cases) {
    miner_fixture f;
    s_game* g = f.open(level_xml(c.elems, arm("ang_min=\"0\" ang_max=\"0\" lin_vel=\"0.01\" " + c.bound)));
    ASSERT_NE(g, nullptr) << c.what;
    s_game_mech* m = g->p_mech;
    f.shoot();
    const int ticks = f.h.step_until([&] { return m->i_arm_mode != s_game_mech::shooting; });
    EXPECT_NEAR(ticks, c.shooting_ticks, 1) << c.what;
    EXPECT_EQ(m->i_arm_mode, s_game_mech::pulling) << c.what;
    if (c.caught) {
      EXPECT_EQ(m->p_caught, find_elem(g, c.caught)) << c.what;
    } else {
      EXPECT_EQ(m->p_caught, nullptr) << c.what;
      EXPECT_EQ(m->p_grabber->i_grip, s_game_chupa::empty) << c.what;
      EXPECT_EQ(m->p_grabber->m_frame.row, 1.0f) << c.what;
      // Home again, empty: no win check, no report, and it swings on.
      ASSERT_GT(f.h.step_until([&] { return m->i_arm_mode == s_game_mech::swinging; }), 0) << c.what;
      EXPECT_EQ(m->p_grabber->i_grip, s_game_chupa::open) << c.what;
      EXPECT_FALSE(g->is_passed()) << c.what;
    }
  }
}

TEST(MinerGame, ACollectedElementIsNotCaughtAgainWhileItFades) {
  miner_fixture f;
  s_game* g = f.open(level_xml(elem("gold", 400, 110, 20) + elem("rock", 600, 110, 15, "elem_bad=\"1\"")));
  ASSERT_NE(g, nullptr);
  s_game_mech* m = g->p_mech;
  f.h.step(30);
  f.h.scene->clear();
  f.shoot();
  ASSERT_GT(f.h.step_until([&] { return m->p_caught != nullptr; }), 0);
  ASSERT_GT(f.h.step_until([&] { return m->i_arm_mode == s_game_mech::swinging; }), 0);
  // At once out again, through the fading gold, to the rock.
  f.shoot();
  ASSERT_GT(f.h.step_until([&] { return m->p_caught != nullptr; }), 0);
  EXPECT_EQ(m->p_caught, find_elem(g, "rock"));
  ASSERT_GT(f.h.step_until([&] { return g->is_passed(); }), 0);
  // The bad rock is not reported.
  EXPECT_EQ(f.h.scene->of(msg_miner_collected).size(), 1u);
}

TEST(MinerGame, LevelsAndSettingsThatCannotPlayAreRefused) {
  {
    miner_fixture f;
    s_game* g = f.open(level_xml(elem("gold", 400, 110, 20), ""));
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(f.h.messages().size(), 1u);
    EXPECT_NE(f.h.messages()[0].find("no arm"), std::string::npos);
    f.shoot();
    f.h.step(50);
    EXPECT_FALSE(g->is_passed());
  }
  {
    miner_fixture f;
    s_game* g = f.open(level_xml(elem("gold", 400, 110, 20), arm("ang_min=\"0\" ang_max=\"0\"", false)));
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(f.h.messages().size(), 1u);
    EXPECT_NE(f.h.messages()[0].find("no grabber"), std::string::npos);
    f.shoot();
    f.h.step(50);
    EXPECT_EQ(g->p_mech->i_arm_mode, s_game_mech::swinging);
  }
  {
    // Speeds that would never end a shot keep their defaults.
    miner_fixture f;
    s_game* g = f.open(level_xml("", arm("lin_vel=\"0\" lin_vel_bad=\"-2\"")));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(f.h.messages().size(), 2u);
    EXPECT_EQ(g->p_mech->f_lin_vel, 0.7f);
    EXPECT_EQ(g->p_mech->f_lin_vel_bad, 1.0f);
  }
}

TEST(MinerGame, ASaveInThePullResumesItAndTheSkipReportsTheCaughtElement) {
  miner_fixture f;
  // The caught element is listed after the arm: it is found once all are there.
  s_game* g = f.open(level_xml("", arm() + elem("gold", 400, 110, 20) + elem("gold2", 600, 300, 20)));
  ASSERT_NE(g, nullptr);
  f.h.step(30);
  f.shoot();
  ASSERT_GT(f.h.step_until([&] { return g->p_mech->p_caught != nullptr; }), 0);
  f.h.step(5);

  auto* scene = f.h.reload();
  ASSERT_NE(scene, nullptr);
  s_game* again = scene->level<s_game>("miner");
  ASSERT_NE(again, nullptr);
  f.h.env()->force_focus_object(again);
  s_game_mech* m = again->p_mech;
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->i_arm_mode, s_game_mech::pulling);
  ASSERT_EQ(m->p_caught, again->find_elem_by_name("gold"));
  const float offset = m->p_caught->m_center.x - m->p_grabber->m_screen_centre.x;
  f.h.step(3);
  EXPECT_NEAR(m->p_caught->m_center.x - m->p_grabber->m_screen_centre.x, offset, 1e-3);

  // The skip while it pulls: the caught element is reported and fades in the
  // grabber, every other element fades, and the arm stops.
  again->p_btn_pass->enable(true);
  f.h.scene->clear();
  f.h.press_pass();
  ASSERT_TRUE(again->is_passed());
  const auto collected = f.h.scene->of(msg_miner_collected);
  ASSERT_EQ(collected.size(), 2u);
  EXPECT_EQ(collected[0].sender, again->find_elem_by_name("gold"));
  EXPECT_EQ(m->i_arm_mode, s_game_mech::stopped);
  const float at = m->p_caught->m_center.x;
  f.h.step(30);
  EXPECT_EQ(again->find_elem_by_name("gold")->m_center.x, at);
  for (s_game_elem* e : again->m_elems) EXPECT_EQ(e->i_gone, 1);
}

TEST(MinerGame, SavedArmsWithImpossibleValuesFailToLoad) {
  miner_fixture f;
  s_game* g = f.open(level_xml(elem("gold", 400, 110, 20)));
  ASSERT_NE(g, nullptr);
  const std::vector<uint8_t> bytes = test_support::write_bytes(*g->p_mech);
  ASSERT_FALSE(bytes.empty());
  {
    s_game_mech whole(f.h.env());
    EXPECT_TRUE(test_support::read_bytes(whole, bytes));
    whole.release();
  }
  // Nothing caught: the arm's fields end with ang_max, ang_min, lin_vel,
  // lin_vel_bad, extension, mode, the swing direction and the caught flag.
  const size_t tail = bytes.size() - 26;
  const struct {
    const char* what;
    size_t at;
    size_t width;
    uint32_t value;
  } cases[] = {
      {"a rope speed of 0", tail + 8, 4, 0u},
      {"a pulling speed below 0", tail + 12, 4, 0xBF800000u},
      {"more than the whole rope", tail + 16, 4, 0x40000000u},
      {"an unknown mode", tail + 20, 4, 2u},
      {"a caught flag that is not 0 or 1", tail + 25, 1, 2u},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(test_support::patched_read_fails<s_game_mech>(f.h.env(), bytes, c.at, c.value, c.width)) << c.what;
}

TEST(MinerGame, AGrabberReadsBackWhateverItsScreenPointsWereButNotImpossibleOffsets) {
  miner_fixture f;
  s_game* g = f.open(level_xml(elem("gold", 400, 110, 20)));
  ASSERT_NE(g, nullptr);
  ASSERT_NE(g->p_mech->p_grabber, nullptr);
  const std::vector<uint8_t> bytes = test_support::write_bytes(*g->p_mech->p_grabber);
  ASSERT_FALSE(bytes.empty());
  // The record ends with the four offsets, the four screen points, the screen
  // centre (floats) and the grip.
  const size_t offsets = bytes.size() - 76, points = offsets + 32, centre = points + 32;
  const uint32_t infinity = 0x7F800000u;
  // A frame far out of range gives screen points the arithmetic cannot hold:
  // they are derived, so the record still reads and they come back as none.
  for (size_t at : {points, points + 28, centre + 4}) {
    EXPECT_FALSE(test_support::patched_read_fails<s_game_chupa>(f.h.env(), bytes, at, infinity)) << at;
    std::vector<uint8_t> patched = bytes;
    for (int i = 0; i < 4; ++i) patched[at + i] = uint8_t(infinity >> (8 * i));
    s_game_chupa read(f.h.env());
    ASSERT_TRUE(test_support::read_bytes(read, patched));
    for (const auto& p : read.m_collision_pts) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_TRUE(std::isfinite(read.m_screen_centre.x) && std::isfinite(read.m_screen_centre.y));
    read.release();
  }
  // The offsets are the grabber's own settings: one that is not finite is damage.
  EXPECT_TRUE(test_support::patched_read_fails<s_game_chupa>(f.h.env(), bytes, offsets + 4, infinity));
}

}  // namespace
