// The colour game: the knobs' positions, layers sliding to them, pictures
// completed one after the other, the fades, the pass, drawing, the skip, the
// save record, and levels whose knobs cannot work.
#include "game/minigames/color_game.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "common/record_bytes.h"
#include "engine/e_random.h"
#include "gui/o_button.h"
#include "level_xml.h"

namespace {

using color_game::s_game;
using color_game::s_game_elem;
using e_gui::s_scroll_button;
using game_test::level_harness;
using mg_test::element;
using ints = std::vector<int>;

// The click of a knob turning.
const char* const knob_sound = "data\\sound\\minigame\\colg_chelk.ogg";
// The sound of a finished picture.
const char* const done_sound = "data\\sound\\minigame\\colg_composite.ogg";
// Frames of the knob image, and the number of positions each knob's list holds.
constexpr int positions = 6;
// Press points of the red, green and blue knobs, in the order that turn() and compose() number
// them.
const float knob_x[3] = {300, 512, 724};
constexpr float knob_y = 650;

// leave_out drops the knob of that name. A time_scrolling of 0.1 is the slide that turn() waits
// out.
std::string knobs(int cols = positions, const char* leave_out = "") {
  std::string out;
  const char* names[3] = {"kn_red", "kn_green", "kn_blue"};
  for (int i = 0; i < 3; ++i) {
    if (std::string(names[i]) == leave_out) continue;
    out += element("scroll_button", names[i], knob_x[i], knob_y, 60, 60,
                   "img=\"knob\" cols=\"" + std::to_string(cols) + "\" time_scrolling=\"0.1\"");
  }
  return out;
}

std::string level_xml(int pictures, const std::string& knob_part = knobs()) {
  std::string pics;
  // All pictures share one place. Only the current one is drawn.
  for (int i = 0; i < pictures; ++i) pics += element("colors_elem", "pic" + std::to_string(i), 512, 330, 300, 300);
  return "<colors_game>colors" + level_harness::frame_xml() + pics + knob_part + "</colors_game>";
}

struct fixture {
  level_harness h;
  // 360 wide over 6 frames gives 60 pixels a frame, the width of a knob.
  mg_test::solid_image knob_image{h, "knob", 360, 60, positions};
  fixture() {
    h.set_fallback_creator(color_game::create_object);
    // Lets the test count the burst of sand effects that a finished picture sends.
    h.add_effect("sand_elems");
  }
  s_game* open(const std::string& xml) { return h.open_level<s_game>(xml); }
  // One press on a knob and the steps its slide takes.
  void turn(int knob) {
    h.press(knob_x[knob], knob_y);
    h.step(level_harness::timer_steps(0.1f));
  }
  // Turns every knob on to the position that puts its layer in register.
  void compose(s_game* g) {
    // For each knob, finds the index of the position (0, 0), the one in register. It then turns
    // the knob until its 1-based frame is that index + 1: a home at index 3 is frame 4.
    const s_game::position_list* lists[3] = {&g->m_positions_red, &g->m_positions_green, &g->m_positions_blue};
    s_scroll_button* buttons[3] = {g->p_scr_btn_red, g->p_scr_btn_green, g->p_scr_btn_blue};
    for (int k = 0; k < 3; ++k) {
      size_t home = 0;
      while (lists[k]->at(home) != std::make_pair(0.0f, 0.0f)) ++home;
      while (buttons[k]->get_frame() != int(home) + 1) turn(k);
    }
  }
};

TEST(ColorGame, EachKnobHasExactlyOnePositionInRegisterAndNeverItsFirst) {
  for (int n = 2; n <= 8; ++n) {
    for (int round = 0; round < 60; ++round) {
      // Filled with (1, 1), so any (0, 0) in the result can only come from shuffle_positions.
      s_game::position_list list(size_t(n), {1.0f, 1.0f});
      s_game::shuffle_positions(list, 40.0f);
      int zeros = 0;
      for (const auto& p : list) {
        zeros += p.first == 0.0f && p.second == 0.0f;
        EXPECT_TRUE(p.first >= -40.0f && p.first < 40.0f && p.second >= -40.0f && p.second < 40.0f);
      }
      EXPECT_EQ(zeros, 1) << n;
      EXPECT_NE(list[0], std::make_pair(0.0f, 0.0f)) << n;
    }
  }
}

TEST(ColorGame, ALayerLandsExactlyOnItsTargetAtTheSlidesEnd) {
  // Awkward starts near the ±40 edges and near zero, so rounding in the slide cannot leave a layer
  // a little off.
  const float starts[][2] = {{37.123457f, -0.1f}, {-39.999001f, 12.5f}, {1e-6f, -1e-6f}};
  for (const auto& s : starts) {
    color_game::s_game_elem_color_pos channel;
    channel.m_start[0] = s[0];
    channel.m_start[1] = s[1];
    // The slide must end exactly at zero at e = 1, whatever the steps before it.
    for (float e : {0.1f, 0.7f, 0.99f, 1.0f}) channel.on_scroll(e);
    EXPECT_EQ(channel.m_offset[0], 0.0f) << s[0];
    EXPECT_EQ(channel.m_offset[1], 0.0f) << s[1];
  }
}

TEST(ColorGame, TwoPicturesComposedReportTwiceAndThePassFollowsTheLastFade) {
  fixture f;
  s_game* g = f.open(level_xml(2));
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->i_picture_count, 2);
  EXPECT_EQ(g->i_current, 0);
  EXPECT_EQ(g->m_positions_red.size(), size_t(positions));
  s_game_elem* first = g->m_pictures[0];
  s_game_elem* second = g->m_pictures[1];
  EXPECT_TRUE(first->is_draw_enabled());
  EXPECT_FALSE(second->is_draw_enabled());
  // Each layer starts at its knob's first position.
  EXPECT_EQ(first->m_channel_red.m_offset[0], g->m_positions_red[0].first);
  EXPECT_EQ(first->m_channel_blue.m_offset[1], g->m_positions_blue[0].second);
  // The first picture fades in from nothing.
  f.h.step(level_harness::timer_steps(g->f_fade_total));
  EXPECT_EQ(first->m_frame.c[0], 255.0f);
  // Clearing the protocol and sounds leaves only what composing sends.
  f.h.scene->clear();
  f.h.app.sounds.clear();

  f.compose(g);
  ASSERT_EQ(f.h.scene->of(msg_color_picture_done).size(), 1u);
  EXPECT_EQ(f.h.scene->of(msg_color_picture_done)[0].param, 0);
  EXPECT_EQ(f.h.scene->of(msg_color_picture_done)[0].sender, g);
  EXPECT_EQ(first->b_composed, 1);
  // A burst of 30 sand effects for the finished picture.
  EXPECT_EQ(f.h.effects("sand_elems").size(), 30u);
  EXPECT_TRUE(f.h.played(knob_sound));
  EXPECT_TRUE(f.h.played(done_sound));
  EXPECT_EQ(g->b_fading_out, 1);

  // It fades out, and the second fades in with every knob back at its first position.
  f.h.step(level_harness::timer_steps(g->f_fade_total));
  EXPECT_FALSE(first->is_draw_enabled());
  EXPECT_EQ(g->i_current, 1);
  EXPECT_TRUE(second->is_draw_enabled());
  // The green knob is back on frame 1, its first position.
  EXPECT_EQ(g->p_scr_btn_green->m_frame.col, 1.0f);
  f.compose(g);
  ASSERT_EQ(f.h.scene->of(msg_color_picture_done).size(), 2u);
  EXPECT_EQ(f.h.scene->of(msg_color_picture_done)[1].param, 1);
  EXPECT_EQ(f.h.effects("sand_elems").size(), 30u) << "a new burst; the first has died away";

  // The pass follows when the last fade-out ends, 100 steps later.
  const int fade = level_harness::timer_steps(g->f_fade_total);
  f.h.step(fade - 1);
  EXPECT_FALSE(g->is_passed());
  f.h.step();
  EXPECT_TRUE(g->is_passed());
  // i_current steps past the last picture, to the picture count.
  EXPECT_EQ(g->i_current, 2);
  EXPECT_EQ(g->p_scr_btn_red->i_button_state, s_scroll_button::state_disabled);
  EXPECT_FALSE(second->is_draw_enabled());
}

TEST(ColorGame, TheLayersDrawAddedAtTheirOffsetsAndAComposedPictureDark) {
  fixture f;
  mg_test::solid_image picture(f.h, "pic", 300, 300);
  s_game* g = f.open("<colors_game>colors" + level_harness::frame_xml() +
                     element("colors_elem", "pic0", 512, 330, 300, 300, "img=\"pic\" color=\"255,200,150,100\"") +
                     knobs() + "</colors_game>");
  ASSERT_NE(g, nullptr);
  s_game_elem* pic = g->m_pictures[0];
  f.h.step(level_harness::timer_steps(g->f_fade_total));
  f.h.graph.clear();
  pic->draw();
  std::vector<const test_support::graph_call*> draws;
  std::vector<uint32_t> colors;
  for (const auto& c : f.h.graph.calls) {
    if (c.name == "set_color_argb") colors.push_back(uint32_t(c.args[0]));
    if (c.name == "draw_image_frame") draws.push_back(&c);
  }
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(f.h.graph.count("set_blend_add"), 3u);
  // The picture's colour 255,200,150,100 split into one layer per channel: 200 is 0xC8, 150 is
  // 0x96 and 100 is 0x64, each with full alpha.
  EXPECT_EQ(colors, (std::vector<uint32_t>{0xFFC80000u, 0xFF009600u, 0xFF000064u}));
  const color_game::s_game_elem_color_pos* layers[3] = {&pic->m_channel_red, &pic->m_channel_green, &pic->m_channel_blue};
  for (int k = 0; k < 3; ++k) {
    // Each layer is drawn at the picture's corner moved by that layer's offset.
    EXPECT_NEAR(draws[size_t(k)]->args[2], pic->m_frame.corners[2] + layers[k]->m_offset[0], 1e-3) << k;
    EXPECT_NEAR(draws[size_t(k)]->args[3], pic->m_frame.corners[3] + layers[k]->m_offset[1], 1e-3) << k;
  }
  EXPECT_EQ(pic->i_mode, 0) << "the picture's own mode is back";

  // A composed picture is one dark draw, without additive blending.
  pic->b_composed = 1;
  f.h.graph.clear();
  pic->draw();
  EXPECT_EQ(f.h.graph.count("draw_image_frame"), 1u);
  EXPECT_EQ(uint32_t(f.h.graph.last("set_color_argb")->args[0]), 0xFF000000u);
  EXPECT_EQ(f.h.graph.count("set_blend_add"), 0u);
}

TEST(ColorGame, ASkipHidesThePictureAndStopsTheKnobs) {
  fixture f;
  s_game* g = f.open(level_xml(3));
  ASSERT_NE(g, nullptr);
  // The pass button is enabled by hand before pressing it.
  g->p_btn_pass->enable(true);
  f.h.press_pass();
  EXPECT_TRUE(g->is_passed());
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(g->m_pictures[i]->is_draw_enabled()) << i;
  f.h.app.sounds.clear();
  f.turn(0);
  // The knob stays on frame 1 and no sound plays.
  EXPECT_EQ(g->p_scr_btn_red->m_frame.col, 1.0f) << "a disabled knob does not turn";
  EXPECT_TRUE(f.h.app.sounds.empty());
}

TEST(ColorGame, ARestoreMidGameKeepsPositionsOffsetsAndFade) {
  fixture f;
  s_game* g = f.open(level_xml(2));
  ASSERT_NE(g, nullptr);
  // 30 steps leave the fade-in running, so the fade is restored part way.
  f.h.step(30);  // part of the fade-in
  f.turn(0);
  f.h.press(knob_x[1], knob_y);
  // Red has slid to its second position; green is 4 steps into its slide.
  f.h.step(4);  // the green layer in mid-slide
  const std::vector<uint8_t> level = test_support::write_bytes(*g);
  const std::vector<uint8_t> picture = test_support::write_bytes(*g->m_pictures[0]);
  const float fade_left = g->f_fade_left;

  auto* scene = f.h.reload();
  ASSERT_NE(scene, nullptr);
  g = scene->level<s_game>("colors");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(test_support::write_bytes(*g), level);
  EXPECT_EQ(test_support::write_bytes(*g->m_pictures[0]), picture);
  EXPECT_EQ(g->f_fade_left, fade_left);
  EXPECT_EQ(g->i_picture_count, 2);
  // Each layer's owner is linked back to the reloaded picture.
  EXPECT_EQ(g->m_pictures[0]->m_channel_red.p_owner, g->m_pictures[0]);
  EXPECT_FALSE(g->m_pictures[1]->is_draw_enabled());
  // The knob's binding is not saved: the next press binds it again.
  f.h.step(10);
  f.compose(g);
  EXPECT_EQ(f.h.scene->of(msg_color_picture_done).size(), 1u);
}

TEST(ColorGame, KnobsThatCannotWorkRefuseTheLevel) {
  struct row {
    const char* what;
    std::string knob_part;
  };
  const row rows[] = {
      {"a knob of one position", knobs(1)},
      {"no green knob", knobs(positions, "kn_green")},
  };
  for (const row& r : rows) {
    fixture f;
    s_game* g = f.open(level_xml(2, r.knob_part));
    ASSERT_NE(g, nullptr) << r.what;
    // Each bad level gives one message and is refused, with no current picture and silent knobs.
    EXPECT_EQ(f.h.messages().size(), 1u) << r.what;
    EXPECT_TRUE(g->is_refused()) << r.what;
    EXPECT_EQ(g->i_current, -1) << r.what;
    EXPECT_FALSE(g->m_pictures[0]->is_draw_enabled());
    f.h.app.sounds.clear();
    f.turn(0);
    EXPECT_TRUE(f.h.app.sounds.empty()) << r.what;
    // The level can still be skipped, saved and loaded.
    g->p_btn_pass->enable(true);
    f.h.press_pass();
    EXPECT_TRUE(g->is_passed()) << r.what;
    EXPECT_NE(f.h.reload(), nullptr) << r.what;
  }
}

TEST(ColorGame, ALevelWithoutPicturesShowsNothingAndKnobsStaySilent) {
  fixture f;
  s_game* g = f.open(level_xml(0));
  ASSERT_NE(g, nullptr);
  // With no pictures there is no current one, the knobs make no sound and the level never passes.
  EXPECT_EQ(g->i_current, -1);
  f.turn(2);
  EXPECT_FALSE(f.h.played(knob_sound));
  f.h.step(200);
  EXPECT_FALSE(g->is_passed());
}

TEST(ColorGame, ImpossibleSavedValuesFailTheRecord) {
  fixture f;
  s_game* g = f.open(level_xml(1));
  ASSERT_NE(g, nullptr);
  const std::vector<uint8_t> good = test_support::write_bytes(*g);
  ASSERT_FALSE(good.empty());
  // The game's fields end the record: current, fade total and left, the
  // fading flag, then three lists of a count and the positions.
  const size_t lists = 3 * (4 + positions * 8);
  // The 13 bytes are current, fade total and fade left at 4 bytes each, then the 1-byte flag. So
  // current + 8 is the fade left, current + 13 the first list's count and current + 17 its first
  // x.
  const size_t current = good.size() - lists - 13;
  struct row {
    const char* what;
    size_t at;
    uint32_t value;
  };
  float nan = std::numeric_limits<float>::quiet_NaN();
  uint32_t nan_bits;
  // The NaN's bits go into a uint32_t so the patch can write them into a float field.
  std::memcpy(&nan_bits, &nan, 4);
  const row rows[] = {
      {"a picture past the three", current, 4},
      {"a picture before -1", current, uint32_t(-2)},
      {"a fade that is not a number", current + 8, nan_bits},
      {"a list longer than the record", current + 13, 1000},
      {"a position that is not a number", current + 17, nan_bits},
  };
  for (const row& r : rows)
    EXPECT_TRUE(test_support::patched_read_fails<s_game>(f.h.env(), good, r.at, r.value)) << r.what;
  // The unpatched record must read back into a fresh game, which is released afterwards.
  s_game copy(f.h.env());
  EXPECT_TRUE(test_support::read_bytes(copy, good));
  copy.release();
}

}  // namespace
