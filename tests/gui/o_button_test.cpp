/*
 * Tests s_button: frame choice from the image's columns, and the normal, hover, pressed and
 * disabled states driven by mouse and focus calls. It also covers click reports to the parent, the
 * fade between frames, caption placement and serialisation. The fixture attaches a 40 x 30 button
 * at (10, 20) to a listener that records every child event; clicks() counts only
 * gui_msg_button_released reports from the button whose param is 0. down and up always act at (30,
 * 35), inside the button, so the state they reach depends on the move calls made before them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/e_text.h"
#include "gui/gui_codes.h"
#include "gui/o_button.h"
#include "widget_env.h"

using e_gui::s_button;
using widget_test::draw_summary;

namespace {

// The parent a button reports to.
struct listener : e_gui::s_obj {
  using s_obj::s_obj;
  // Records the report and claims it, so nothing passes it further.
  bool on_child_event(s_obj* sender, int code, intptr_t param) override {
    reports.push_back({sender, code, param});
    return true;
  }
  struct report {
    s_obj* sender;
    int code;
    intptr_t param;
  };
  std::vector<report> reports;
};

struct ButtonObject : ::testing::Test {
  ButtonObject() : parent(&env) {
    env.use(&app);
    app.add_image("data\\img\\btn.tga", 120, 30);
    app.add_font("sans");
    app.keys["ok"] = u"ok";
    button = new s_button(&env);
    env.attach_object(&parent, button);
    // 40 x 30 at (10, 20).
    button->apply_params({{"img", "data\\img\\btn.tga"}, {"cols", "3"}, {"rect", "10,50,10,20,50,50,50,20"}});
  }
  ~ButtonObject() override {
    button->release();
    delete button;
  }
  // Returns whatever on_mouse_move returns; the tests read true as the move having been handled.
  bool move(float x, float y) {
    const e_engine::s_point p{x, y};
    return button->on_mouse_move(&p);
  }
  // which defaults to -1; the tests pass 1 for the right mouse button, which the button must
  // refuse.
  bool down(int which = -1) {
    const e_engine::s_point p{30, 35};
    return button->on_mouse_down(&p, which);
  }
  bool up(int which = -1) {
    const e_engine::s_point p{30, 35};
    return button->on_mouse_up(&p, which);
  }
  size_t clicks() const {
    size_t n = 0;
    for (const auto& r : parent.reports) n += r.code == gui_msg_button_released && r.sender == button && r.param == 0;
    return n;
  }
  // The caption's first glyph's left edge.
  float caption_x() {
    // Index 2 of the eight corner values is read as the left edge. For a 20-wide caption centred
    // in 40 from x 10, it reads 20.
    float c[8] = {};
    button->p_caption->get_symbol(c, 0);
    return c[2];
  }

  widget_test::image_app app;
  widget_test::widget_env env;
  listener parent;
  s_button* button = nullptr;
};

TEST_F(ButtonObject, FramesFollowTheImagesColumns) {
  struct row {
    const char* cols;
    std::vector<int32_t> frames;
  };
  // Each row pairs a cols value with the four frame numbers it should give. Three columns give {1,
  // 1, 2, 3}, four give {1, 2, 3, 4}, and five fall back to all ones, as one column does.
  const row rows[] = {{"1", {1, 1, 1, 1}}, {"2", {1, 1, 2, 2}}, {"3", {1, 1, 2, 3}}, {"4", {1, 2, 3, 4}}, {"5", {1, 1, 1, 1}}};
  for (const row& r : rows) {
    button->set_param("cols", r.cols);
    button->update_layout();
    EXPECT_EQ(std::vector<int32_t>(button->i_frames, button->i_frames + 4), r.frames) << r.cols;
  }
  // Without an image the frames stay.
  s_button bare(&env);
  bare.i_frames[3] = 7;
  bare.update_layout();
  EXPECT_EQ(bare.i_frames[3], 7);
}

TEST_F(ButtonObject, PressAndReleaseOnTheButtonClicksOnce) {
  EXPECT_TRUE(move(30, 35));
  EXPECT_EQ(button->get_state(), s_button::state_hover);
  EXPECT_FALSE(down(1)) << "right button";
  EXPECT_TRUE(down());
  EXPECT_EQ(button->get_state(), s_button::state_pressed);
  EXPECT_FALSE(move(31, 36)) << "moves over a pressed button change nothing";
  EXPECT_FALSE(up(1));
  EXPECT_EQ(button->get_state(), s_button::state_pressed);
  EXPECT_TRUE(up());
  EXPECT_EQ(button->get_state(), s_button::state_hover);
  EXPECT_EQ(clicks(), 1u);
  EXPECT_EQ(parent.reports.size(), 1u);
  // A release with no press before it returns false and adds no click.
  EXPECT_FALSE(up()) << "a release without a press";
  EXPECT_EQ(clicks(), 1u);
}

TEST_F(ButtonObject, MovingOffBeforeTheReleaseClicksNothing) {
  move(30, 35);
  down();
  // Moving off while pressed drops the button to normal, so the later release clicks nothing.
  EXPECT_FALSE(move(100, 100));
  EXPECT_EQ(button->get_state(), s_button::state_normal);
  EXPECT_FALSE(up());
  EXPECT_FALSE(down()) << "a press needs the hover first";
  EXPECT_EQ(clicks(), 0u);
}

TEST_F(ButtonObject, AnimatingParentSwallowsThePress) {
  move(30, 35);
  // While the parent animates, the press is swallowed: the call returns true but the state stays
  // hover.
  parent.i_state = e_engine::anim_playing;
  EXPECT_TRUE(down());
  EXPECT_EQ(button->get_state(), s_button::state_hover);
  EXPECT_FALSE(up());
  EXPECT_EQ(clicks(), 0u);
  // A press made before the animation still reports, and the button is
  // hovered again: the press ended over it.
  parent.i_state = e_engine::anim_stopped;
  // This press lands while the parent is stopped, so the release during the animation still
  // reports.
  down();
  parent.i_state = e_engine::anim_playing;
  EXPECT_TRUE(up());
  EXPECT_EQ(clicks(), 1u);
  EXPECT_EQ(button->get_state(), s_button::state_hover);
  button->on_focus_lost();
  EXPECT_EQ(button->get_state(), s_button::state_normal);
  // The move is taken (true) but leaves the state normal, and gaining focus afterwards does not
  // hover it either.
  EXPECT_TRUE(move(30, 35)) << "hover is refused while the parent animates";
  button->on_focus_gained();
  EXPECT_EQ(button->get_state(), s_button::state_normal);
}

// update moves a normal button to hover only when the parent's p_focus is the button, the cursor
// is inside it, and the parent is not animating; this test checks each of these.
TEST_F(ButtonObject, ANormalButtonUnderTheRestingCursorHoversOnceItMay) {
  // The hover walk gave it the focus under the cursor while the parent
  // animated; the cursor does not move again.
  parent.p_focus = button;
  app.cursor = {30, 35};
  parent.i_state = e_engine::anim_playing;
  button->on_focus_gained();
  button->update(10);
  EXPECT_EQ(button->get_state(), s_button::state_normal);
  parent.i_state = e_engine::anim_stopped;
  button->update(10);
  EXPECT_EQ(button->get_state(), s_button::state_hover);
  EXPECT_TRUE(down());

  // Neither without the focus, nor with the cursor beside it.
  struct row {
    const char* what;
    e_gui::s_obj* focus;
    e_engine::s_point cursor;
  } rows[] = {{"no focus", nullptr, {30, 35}}, {"cursor off", button, {100, 100}}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    button->on_focus_lost();
    parent.p_focus = r.focus;
    app.cursor = r.cursor;
    button->update(10);
    EXPECT_EQ(button->get_state(), s_button::state_normal);
  }
}

TEST_F(ButtonObject, FocusShowsAndHidesTheTooltip) {
  button->set_param("key_text_tooltips", "tip_ok");
  EXPECT_FALSE(button->on_focus_gained());
  EXPECT_EQ(button->get_state(), s_button::state_hover);
  ASSERT_EQ(env.modal.size(), 1u);
  // The tooltip key's pointer reaches env.modal as an intptr_t.
  EXPECT_STREQ(reinterpret_cast<const char*>(env.modal[0]), "tip_ok");
  button->on_focus_lost();
  EXPECT_EQ(button->get_state(), s_button::state_normal);
  button->on_unfocus_event();
  // Losing focus and the unfocus event each post a 0, which hides the tooltip.
  EXPECT_EQ(env.modal, (std::vector<intptr_t>{env.modal[0], 0, 0}));

  // Disabled: no tooltip, no state change, and the focus goes.
  env.modal.clear();
  // Disabling clears b_use_focus and reports the button in env.cleared.
  button->enable(false);
  EXPECT_EQ(button->b_use_focus, 0);
  EXPECT_EQ(env.cleared, (std::vector<e_gui::s_obj*>{button}));
  button->on_focus_gained();
  button->on_focus_lost();
  EXPECT_FALSE(move(30, 35));
  EXPECT_EQ(button->get_state(), s_button::state_disabled);
  EXPECT_TRUE(env.modal.empty());
  // Enabling makes a disabled button normal; one hovered under the resting
  // cursor stays hovered, so a press without a move still counts.
  button->enable(true);
  EXPECT_EQ(button->get_state(), s_button::state_normal);
  EXPECT_EQ(button->b_use_focus, 1);
  move(30, 35);
  parent.p_focus = button;
  app.cursor = {30, 35};
  // enable(true) on a hovered button with the cursor over it and the parent's focus on it keeps it
  // hovered.
  button->enable(true);
  EXPECT_EQ(button->get_state(), s_button::state_hover);
  EXPECT_TRUE(down());
  // Enabling during a press keeps the press, so the release that follows still clicks.
  button->enable(true);
  EXPECT_TRUE(up()) << "a press under way still clicks";
  EXPECT_EQ(clicks(), 1u);
  // A hover look the cursor is not on (read from a save) goes.
  app.cursor = {100, 100};
  // With the cursor away, enable(true) turns a hover back to normal.
  button->enable(true);
  EXPECT_EQ(button->get_state(), s_button::state_normal);
}

TEST_F(ButtonObject, FadeStepsFromThePreviousFrame) {
  struct row {
    const char* color;
    uint32_t alpha;
  };
  const row rows[] = {{"255,255,255,255", 255}, {"100,255,255,255", 100}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.color);
    button->set_param("color", r.color);
    button->update_layout();
    // After update_layout, i_fade equals the colour's alpha, so no fade is pending.
    EXPECT_EQ(uint32_t(button->i_fade), r.alpha) << "no fade pending after layout";
    move(30, 35);
    // Hovering restarts the fade at 0 and records frame 1 as the frame being faded from.
    EXPECT_EQ(button->i_fade, 0);
    EXPECT_EQ(button->i_prev_frame, 1);
    // The steps an update walk takes: 15 at a time, then the rest.
    std::vector<int32_t> seen;
    // Steps until i_fade reaches the alpha; the 40-step cap stops a fade that never gets there.
    for (int32_t f = 0; f != int32_t(r.alpha);) {
      button->update(10);
      f = button->i_fade;
      seen.push_back(f);
      ASSERT_LT(seen.size(), 40u);
    }
    // Worked numbers: for 255 the fade takes 17 steps with 240 at step 16, and for 100 it takes 7
    // steps with 90 at step 6.
    EXPECT_EQ(seen.size(), size_t((r.alpha + 14) / 15));
    EXPECT_EQ(seen[seen.size() - 2], int32_t((r.alpha + 14) / 15 - 1) * 15);
    move(100, 100);
  }
  // Half way: the old frame in the full colour, the new one over it faded.
  button->set_param("color", "200,255,255,255");
  button->update_layout();
  move(30, 35);
  // 51 is a fifth of 255, so the new frame is drawn at a fifth of the alpha 200, that is 40
  // (0x28), over the old frame at full 0xC8.
  button->i_fade = 51;
  env.graph.clear();
  button->draw();
  EXPECT_EQ(draw_summary(env.graph), (std::vector<std::string>{"blend_alpha", "color c8ffffff", "frame 1,1",
                                                               "blend_alpha", "color 28ffffff", "frame 2,1"}));
  // Drawing does not change the stored colour.
  EXPECT_EQ(button->i_color, 0xC8FFFFFFu);
}

// While the parent is not drawn, update neither advances the fade, marks anything dirty, nor
// updates the animation; once shown, one step adds 15.
TEST_F(ButtonObject, HiddenButtonNeitherFadesNorUpdates) {
  move(30, 35);
  parent.enable_draw(false);
  const int dirty = env.i_dirty_calls;
  button->i_state = e_engine::anim_playing;
  button->update(10);
  EXPECT_EQ(button->i_fade, 0);
  EXPECT_EQ(env.i_dirty_calls, dirty);
  EXPECT_TRUE(env.m_update_anim_calls.empty());
  parent.enable_draw(true);
  button->update(10);
  EXPECT_EQ(button->i_fade, 15);
  EXPECT_EQ(env.m_update_anim_calls.size(), 1u);
}

TEST_F(ButtonObject, CaptionIsCentredAndShiftsWhilePressed) {
  button->apply_params({{"font", "sans"}, {"key_text", "ok"}});
  ASSERT_NE(button->p_caption, nullptr);
  const float x = caption_x();
  // 10 + (40 - 20) / 2 = 20.
  EXPECT_EQ(x, 20.0f) << "20 wide in 40 from 10";
  // Every way out of the pressed state moves it back.
  const char* ways[] = {"release", "move off", "focus lost", "disable"};
  // Each way out of the pressed state must undo the one-pixel shift the press adds.
  for (const char* way : ways) {
    SCOPED_TRACE(way);
    move(30, 35);
    down();
    EXPECT_EQ(caption_x(), x + 1);
    const std::string w = way;
    if (w == "release") up();
    if (w == "move off") move(100, 100);
    if (w == "focus lost") button->on_focus_lost();
    if (w == "disable") button->enable(false);
    EXPECT_EQ(caption_x(), x);
    // Re-enables the button so the next pass starts from an enabled one after "disable".
    button->enable(true);
  }
  env.graph.clear();
  button->draw();
  // The caption is drawn last, as a rounded polygon.
  EXPECT_EQ(env.graph.names().back(), "draw_image_polygon_rounded");
}

TEST_F(ButtonObject, MissingCaptionTextLeavesTheCaptionEmpty) {
  button->apply_params({{"font", "sans"}, {"key_text", "missing"}});
  ASSERT_NE(button->p_caption, nullptr);
  // A text key with no text, and a font that does not exist, both leave an empty caption rather
  // than no caption.
  EXPECT_EQ(button->p_caption->get_symbol_count(), 0);
  button->apply_params({{"font", "unknown"}, {"key_text", "ok"}});
  EXPECT_EQ(button->p_caption->get_symbol_count(), 0);
}

TEST_F(ButtonObject, SerialisedButtonComesBackWithItsFont) {
  button->apply_params({{"font", "sans"}, {"key_text", "ok"}, {"key_text_tooltips", "tip"}});
  move(30, 35);
  button->update_layout();  // no fade pending
  button->b_reserved = 9;
  const std::vector<uint8_t> bytes = widget_test::write_bytes(*button);
  ASSERT_FALSE(bytes.empty());
  e_gui::s_sprite sprite(&env);
  sprite.apply_params({{"img", "data\\img\\btn.tga"}, {"cols", "3"}, {"rect", "10,50,10,20,50,50,50,20"}});
  // The length of a sprite's bytes with the same parameters marks where the button's own fields
  // begin.
  const size_t at = widget_test::write_bytes(sprite).size();
  sprite.release();
  // state, frames, previous frame, fade, reserved byte, tooltip key, text key,
  // font flag and name.
  const std::vector<uint8_t> block(bytes.begin() + long(at), bytes.end());
  // Numbers are 32-bit little-endian, except the single state, reserved and font-flag bytes. The
  // frames read {1, 1, 2, 3} and the fade 255. Each string is a length without the terminating
  // zero, then its characters and that zero.
  const std::vector<uint8_t> expected = {2, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 255, 0, 0, 0, 9,
                                         3, 0, 0, 0, 't', 'i', 'p', 0, 2, 0, 0, 0, 'o', 'k', 0,
                                         1, 4, 0, 0, 0, 's', 'a', 'n', 's', 0};
  EXPECT_EQ(block, expected);

  listener other(&env);
  s_button* copy = new s_button(&env);
  env.attach_object(&other, copy);
  ASSERT_TRUE(widget_test::read_bytes(*copy, bytes));
  EXPECT_EQ(copy->get_state(), s_button::state_hover);
  EXPECT_EQ(copy->m_tooltip_key, "tip");
  EXPECT_EQ(copy->b_reserved, 9);
  // The caption is rebuilt from the saved font name and text key only when laid out again.
  copy->update_layout();
  ASSERT_NE(copy->p_caption, nullptr);
  EXPECT_EQ(std::u16string(copy->p_caption->get_text()), u"ok");
  // Writing the copy gives back exactly the bytes it was read from.
  EXPECT_EQ(widget_test::write_bytes(*copy), bytes);

  // A state byte no button has reads as normal.
  std::vector<uint8_t> odd = bytes;
  // The byte at the block's start is the state.
  odd[at] = 9;
  s_button third(&env);
  ASSERT_TRUE(widget_test::read_bytes(third, odd));
  EXPECT_EQ(third.get_state(), s_button::state_normal);
  // The button is drawn once in the state it read back as.
  third.draw();
  for (s_button* b : {copy, &third}) b->release();
  delete copy;
  // copy has already been deleted, so other's list is emptied before other goes out of scope.
  other.m_children.clear();
}

TEST_F(ButtonObject, FontReferencesAllGoBack) {
  struct row {
    const char* what;
    e_gui::param_list params;
  };
  // Each row must return every font reference and module once released, including when the font is
  // set several times over.
  const row rows[] = {
      {"no caption key", {{"font", "sans"}}},
      {"replaced", {{"font", "sans"}, {"font", "sans"}, {"key_text", "ok"}, {"font", "sans"}}},
      {"caption", {{"font", "sans"}, {"key_text", "ok"}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    s_button b(&env);
    b.apply_params(r.params);
    b.release();
    EXPECT_EQ(app.font_refs(), 0);
    EXPECT_EQ(app.live_modules, 0);
  }
}

}  // namespace
