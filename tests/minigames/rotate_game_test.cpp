// The rotate game: a turn of 101 steps per press, the weighted sum the scene
// gets after every turn, presses that do nothing, the pixel hit test, the
// step count check and a turn resumed after a save.
#include "game/minigames/rotate_game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/level_harness.h"
#include "minigames/sprite_fixtures.h"

namespace {

using game_test::hole_image;
using game_test::level_harness;
using game_test::rect_at;
using rotate_game::s_elem;
using rotate_game::s_game;

const char* const turn_sound = "data\\sound\\minigame\\rg_chelk.ogg";

std::string elem(const std::string& name, float x, const std::string& settings) {
  return "<rotate_elem img=\"ring.tga\" rect=\"" + rect_at(x, 300, 40, 40) + "\" " + settings + ">" + name +
         "</rotate_elem>";
}

// A ring 80 x 80 whose top-left 20 x 20 corner is transparent.
struct Rotate : testing::Test {
  hole_image ring{80, 80};
  level_harness h;

  void SetUp() override {
    ring.hole_x1 = ring.hole_y1 = 20;
    ring.as(h.app, "ring.tga");
    h.set_fallback_creator(rotate_game::create_object);
  }

  s_game* open() {
    return h.open_level<s_game>("<rotate_game>dial" + level_harness::frame_xml() +
                                elem("a", 300, "cnt_rot=\"4\"") + elem("b", 500, "cnt_rot=\"3\" mul=\"10\" dir=\"1\"") +
                                elem("c", 700, "cnt_rot=\"2\" mul=\"0\"") + "</rotate_game>");
  }

  s_elem* at(const char* name) { return h.find_as<s_elem>("loc_1/dial/" + std::string(name)); }

  // Presses the element's middle and waits for its turn to end: the steps.
  int turn(s_elem* e) {
    h.press(e->m_center.x, e->m_center.y);
    return h.step_until([&] { return e->turning == s_elem::turn_idle; }, 1000);
  }

  std::vector<intptr_t> sums() const {
    std::vector<intptr_t> out;
    for (const auto& r : h.scene->of(msg_rotate_turned)) out.push_back(r.param);
    return out;
  }

  size_t sounds() const {
    size_t n = 0;
    for (const auto& s : h.app.sounds) n += s.name == turn_sound ? 1 : 0;
    return n;
  }
};

TEST_F(Rotate, FourQuarterTurnsOfOneHundredAndOneStepsComeBackToTheStart) {
  s_game* game = open();
  ASSERT_NE(game, nullptr);
  s_elem* a = at("a");
  ASSERT_NE(a, nullptr);
  EXPECT_FLOAT_EQ(a->f_step, float(6.283185307179586 / 4));
  h.scene->clear();
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    h.press(a->m_center.x, a->m_center.y);
    EXPECT_EQ(a->turning, s_elem::turn_forward);
    h.step(50);
    // Presses during the turn and right presses do nothing and make no sound.
    h.press(a->m_center.x, a->m_center.y);
    h.press(a->m_center.x, a->m_center.y, 1);
    EXPECT_EQ(h.step_until([&] { return a->turning == s_elem::turn_idle; }, 1000) + 50, 101);
    EXPECT_EQ(a->i_pos, k % 4);
    EXPECT_FLOAT_EQ(a->f_angle, float(k) * a->f_step);
    EXPECT_FLOAT_EQ(a->m_frame.a, a->f_angle);
    EXPECT_EQ(sounds(), size_t(k));
  }
  EXPECT_NEAR(a->f_angle, 6.283185307179586, 1e-5);
  EXPECT_EQ(sums(), (std::vector<intptr_t>{1, 2, 3, 0}));
  for (const auto& r : h.scene->of(msg_rotate_turned)) EXPECT_EQ(r.sender, game);
  // It never passes by itself.
  EXPECT_FALSE(game->is_passed());
}

TEST_F(Rotate, TheSceneGetsTheWeightedSumAfterEveryTurn) {
  s_game* game = open();
  ASSERT_NE(game, nullptr);
  s_elem* b = at("b");
  h.scene->clear();
  const struct {
    const char* name;
    intptr_t sum;  // sum of mul x position afterwards
  } turns[] = {{"a", 1}, {"b", 11}, {"c", 11}, {"b", 21}, {"b", 1}, {"c", 1}, {"a", 2}};
  std::vector<intptr_t> expected;
  for (const auto& t : turns) {
    ASSERT_EQ(turn(at(t.name)), 101) << t.name;
    expected.push_back(t.sum);
  }
  EXPECT_EQ(sums(), expected);
  // "b" turns backwards, its position still counting up.
  EXPECT_EQ(b->i_pos, 0);
  EXPECT_NEAR(b->f_angle, -6.283185307179586, 1e-5);
}

TEST_F(Rotate, ATransparentPixelMissesAndAnElementWithoutImageIsNeverPressed) {
  s_game* game = open();
  ASSERT_NE(game, nullptr);
  s_elem* a = at("a");
  // Its top-left corner is the transparent part of the ring.
  h.press(a->m_rect[2] + 5, a->m_rect[3] + 5);
  EXPECT_EQ(a->turning, s_elem::turn_idle);
  h.press(a->m_rect[2] + 25, a->m_rect[3] + 5);
  EXPECT_EQ(a->turning, s_elem::turn_forward);
  // The test holds to the unturned rectangle while it turns.
  h.step(50);
  EXPECT_FALSE(a->hit_test(a->m_rect[2] + 5, a->m_rect[3] + 5));
  EXPECT_TRUE(a->hit_test(a->m_rect[2] + 25, a->m_rect[3] + 5));

  a->p_img = nullptr;
  EXPECT_FALSE(a->hit_test(a->m_center.x, a->m_center.y));
}

TEST_F(Rotate, AStepCountBelowOneIsRefused) {
  auto* game = h.open_level<s_game>("<rotate_game>dial" + elem("z", 300, "cnt_rot=\"0\"") + "</rotate_game>");
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(h.messages(), std::vector<std::string>{"rotate_elem: cnt_rot 0 is below 1; 2 steps kept"});
  s_elem* z = at("z");
  EXPECT_EQ(z->cnt_rot, 2);
  EXPECT_FLOAT_EQ(z->f_step, float(6.283185307179586 / 2));
}

TEST_F(Rotate, ATurnSavedHalfwayGoesOnAfterTheLoad) {
  s_game* game = open();
  ASSERT_NE(game, nullptr);
  s_elem* b = at("b");
  h.press(b->m_center.x, b->m_center.y);
  h.step(40);
  auto* scene = h.reload();
  ASSERT_NE(scene, nullptr);
  ASSERT_NE(scene->level<s_game>("dial"), nullptr);
  s_elem* again = at("b");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->turning, s_elem::turn_backward);
  EXPECT_EQ(again->cnt_rot, 3);
  EXPECT_EQ(again->mul, 10);
  scene->clear();
  EXPECT_EQ(h.step_until([&] { return again->turning == s_elem::turn_idle; }, 1000), 101 - 40);
  EXPECT_FLOAT_EQ(again->f_angle, -again->f_step);
  EXPECT_EQ(sums(), std::vector<intptr_t>{10});
}

}  // namespace
