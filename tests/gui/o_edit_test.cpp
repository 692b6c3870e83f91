/*
 * Tests the s_edit text box in a widget environment whose "f10" font gives every glyph a width of
 * 10 pixels. Negative steps stand for editing keys and positive ones for characters, so run can
 * replay mixed sequences through on_key_down and on_char. i_cursor is the index of the character
 * the caret follows, with -1 meaning before the first. The caret's left edge is therefore 100 + 10
 * (i_cursor + 1), and the caret is 3 pixels wide over the box height. The tests cover defaults,
 * editing keys, refused characters and the length limit, clicks and drags, drawing, and a
 * serialisation round trip.
 */
#include "gui/o_edit.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/e_font.h"
#include "widget_env.h"

namespace {

using e_gui::s_edit;

// Key codes as negative steps, characters as themselves.
constexpr int home = -e_gui::edit_key_home, end = -e_gui::edit_key_end, left = -e_gui::edit_key_left,
              right = -e_gui::edit_key_right, bs = -e_gui::edit_key_backspace, del = -e_gui::edit_key_delete;

class Edit : public ::testing::Test {
 protected:
  // The font "f10": every glyph 10 pixels wide and advancing 10, so
  // character i spans left + 10 i .. + 10.
  void SetUp() override {
    env.use(&app);
    // SetUp runs many times on the same app, so the font is added only once.
    if (!app.fonts.count("f10")) {
      auto* font = app.add_font("f10");
      for (char16_t c : std::u16string(u"\nABCXYZ0123456789\u0410\u044F")) font->add(c, 10, 10, 10);
    }
    edit.reset(new s_edit(&env));
    // The box spans x 100 .. 300 and y 50 .. 80.
    edit->set_param("rect", "100,80,100,50,300,80,300,50");
    edit->set_param("font", "f10");
    edit->update_layout();
    edit->dispatch_event(gui_event_rebuild, 0);
  }
  void TearDown() override {
    edit->release();
    // Releasing the edit must give back every font reference and module.
    EXPECT_EQ(app.font_refs(), 0);
    EXPECT_EQ(app.live_modules, 0);
  }
  void run(const std::vector<int>& steps) {
    for (int s : steps) {
      if (s < 0)
        edit->on_key_down(-s);
      else
        edit->on_char(static_cast<char>(s));
    }
  }
  bool click(float x, int button = -1) {
    // y 60 lies inside the box's 50..80 height; the default button -1 is the one a press accepts.
    const e_engine::s_point p = {x, 60.0f};
    return edit->on_mouse_down(&p, button);
  }

  widget_test::image_app app;
  widget_test::widget_env env;
  std::unique_ptr<s_edit> edit;
};

TEST_F(Edit, CreatorAndDefaults) {
  std::unique_ptr<e_gui::s_obj> made(e_gui::create_edit_object("edit", &env));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->m_type_name, "edit");
  EXPECT_EQ(made->b_modal, 0);
  EXPECT_EQ(made->b_use_focus, 1);
  EXPECT_EQ(e_gui::create_edit_object("edits", &env), nullptr);
  made->release();

  // The defaults are a limit of 12 characters and the caret before the first one.
  EXPECT_EQ(edit->i_cnt_chars, 12);
  EXPECT_EQ(edit->i_cursor, -1);
  const float caret[4] = {100, 50, 103, 80};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(edit->m_caret[i], caret[i]) << i;
  // set_param answers true only for the edit's own keys.
  EXPECT_FALSE(edit->set_param("color", "255,0,0,0")) << "base keys answer false";
  EXPECT_TRUE(edit->set_param("cnt_chars", "5"));
  EXPECT_EQ(edit->i_cnt_chars, 5);
}

TEST_F(Edit, EditingKeysAndTyping) {
  struct {
    std::vector<int> steps;
    std::u16string text;
    int cursor;
    float caret;
  } cases[] = {
      {{'a', 'b', 'c'}, u"abc", 2, 130},
      {{'a', 'b', 'c', home, 'x'}, u"xabc", 0, 110},
      {{'a', 'b', 'c', left, 'z'}, u"abzc", 2, 130},
      {{'a', 'b', 'c', left, left, bs}, u"bc", -1, 100},
      {{'a', 'b', 'c', bs, bs}, u"a", 0, 110},
      {{'a', 'b', 'c', home, bs}, u"abc", -1, 100},
      {{'a', 'b', 'c', del}, u"abc", 2, 130},
      {{'a', 'b', 'c', home, del}, u"bc", -1, 100},
      {{'a', 'b', 'c', left, del}, u"ab", 1, 120},
      {{'a', 'b', 'c', home, right, right, right, right}, u"abc", 2, 130},
      {{'a', 'b', 'c', left, left, left, left}, u"abc", -1, 100},
      {{'a', 'b', 'c', home, end}, u"abc", 2, 130},
      {{left, right, end, bs, del, home}, u"", -1, 100},
      {{'0', '9', 'Z', 0xC0, 0xFF}, u"09Z\u0410\u044F", 4, 150},
  };
  // Each case gets a fresh SetUp and TearDown, and the SetUp after the loop leaves an edit for the
  // fixture's own TearDown.
  for (const auto& c : cases) {
    SetUp();
    run(c.steps);
    EXPECT_EQ(edit->get_text(), c.text) << c.steps.size();
    EXPECT_EQ(edit->i_cursor, c.cursor) << c.steps.size();
    EXPECT_EQ(edit->m_caret[0], c.caret) << c.steps.size();
    // Editing never changes the caret width.
    EXPECT_EQ(edit->m_caret[2] - edit->m_caret[0], 3.0f);
    TearDown();
  }
  SetUp();
}

TEST_F(Edit, RefusedCharactersAndTheLengthLimit) {
  run({'a'});
  // Space, punctuation, control codes, 0x7F, 0xA8 and 0xBF are refused: on_char returns false and
  // the text stays "a".
  for (int c : std::vector<int>{' ', ',', '\r', '\b', '\t', 27, '-', '.', 0x7F, 0xA8, 0xBF}) {
    EXPECT_FALSE(edit->on_char(static_cast<char>(c))) << c;
    EXPECT_EQ(edit->get_text(), u"a") << c;
  }
  EXPECT_TRUE(edit->on_char(static_cast<char>(0xC0)));
  EXPECT_EQ(edit->get_text(), u"a\u0410");

  // Thirteen letters: the thirteenth is taken but dropped, as is anything
  // typed into a full box.
  SetUp();
  // All thirteen letters return true, but only twelve are kept.
  for (char c : std::string("abcabcabcabcx")) EXPECT_TRUE(edit->on_char(c)) << c;
  EXPECT_EQ(edit->get_text(), u"abcabcabcabc");
  // Once the box is full, even '\r', refused earlier, is accepted, and the cursor stays on the
  // twelfth character (index 11).
  EXPECT_TRUE(edit->on_char('\r'));
  EXPECT_EQ(edit->i_cursor, 11);
  EXPECT_FALSE(edit->on_key_down(13)) << "not an editing key";
}

TEST_F(Edit, ClicksPlaceTheCaretBeforeOrAfterTheCharacterUnderThem) {
  // Clicks hit character (x - 100) / 10, and the caret goes after it when the offset inside it is
  // 5 or more. For example, 115 lands 5 into 'b' and gives cursor 1.
  run({'a', 'b', 'c', home});
  struct {
    float x;
    int cursor;
    float caret;
  } cases[] = {
      {100, -1, 100},  // the left edge
      {103, -1, 100},  // left half of 'a'
      {107, 0, 110},   // right half of 'a'
      {114, 0, 110},   // left half of 'b'
      {115, 1, 120},   // the middle of 'b' counts as its right half
      {129, 2, 130},   // right half of 'c'
      {131, 2, 130},   // beyond the text: after the last character
      {290, 2, 130},
  };
  for (const auto& c : cases) {
    // A value no click produces, so each case proves the click set the cursor.
    edit->i_cursor = 7;
    EXPECT_TRUE(click(c.x)) << c.x;
    EXPECT_EQ(edit->i_cursor, c.cursor) << c.x;
    EXPECT_EQ(edit->m_caret[0], c.caret) << c.x;
    // Ends the drag started by the press before the next click.
    edit->on_mouse_up(nullptr, -1);
  }
  EXPECT_FALSE(click(120, 1)) << "right button";
  EXPECT_FALSE(click(310)) << "outside the box";
  // Neither refused click left a drag running.
  EXPECT_EQ(edit->i_dragging, 0);
}

TEST_F(Edit, DraggingHoldsTheFocusUntilReleasedOrLeft) {
  run({'a', 'b', 'c'});
  // The press starts a drag, during which the edit will not give up the focus.
  ASSERT_TRUE(click(103));
  EXPECT_FALSE(edit->can_lose_focus());
  e_engine::s_point p = {118, 60};
  // 118 lies 8 pixels into 'b', past its middle, so the caret follows 'b'.
  EXPECT_TRUE(edit->on_mouse_move(&p));
  EXPECT_EQ(edit->i_cursor, 1);
  EXPECT_TRUE(edit->on_mouse_up(&p, -1));
  EXPECT_TRUE(edit->can_lose_focus());
  // Moves without a press do not move the caret.
  p.x = 103;
  EXPECT_TRUE(edit->on_mouse_move(&p));
  EXPECT_EQ(edit->i_cursor, 1);
  EXPECT_FALSE(edit->on_mouse_up(&p, 1));

  ASSERT_TRUE(click(103));
  p.y = 90;
  // A move outside the box returns false and ends the drag, freeing the focus without a button
  // release.
  EXPECT_FALSE(edit->on_mouse_move(&p)) << "left the box";
  EXPECT_TRUE(edit->can_lose_focus());
}

TEST_F(Edit, DrawsTextThenABlackCaretInTheObjectsAlpha) {
  run({'a', 'b'});
  // The caret is filled in the object's alpha with zero RGB: 0x80FF2010 becomes 0x80000000.
  edit->i_color = 0x80FF2010u;
  env.graph.clear();
  edit->draw();
  std::vector<std::string> names = env.graph.names();
  EXPECT_EQ(names, (std::vector<std::string>{"set_blend_alpha", "set_color_argb", "draw_image_polygon_rounded",
                                              "set_color_argb", "fill_rect"}));
  const auto* fill = env.graph.last("fill_rect");
  const double caret[4] = {120, 50, 123, 80};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(fill->args[i], caret[i]) << i;
  EXPECT_EQ(env.graph.calls[3].args[0], double(0x80000000u));
  // The text goes out as one rounded image polygon call with a quad per character, two for "ab".
  EXPECT_EQ(env.graph.calls[2].quads.size(), 2u);
}

TEST_F(Edit, RoundTripKeepsSettingsAndRestartsTheCaret) {
  edit->set_param("cnt_chars", "5");
  run({'a', 'b', 'c', left});
  // A caret width of 4 instead of 3, to show the width survives the round trip.
  edit->m_caret[2] = edit->m_caret[0] + 4.0f;

  const std::vector<uint8_t> bytes = widget_test::write_bytes(*edit);
  ASSERT_FALSE(bytes.empty());
  s_edit copy(&env);
  ASSERT_TRUE(widget_test::read_bytes(copy, bytes));
  EXPECT_EQ(copy.i_cnt_chars, 5);
  ASSERT_NE(copy.p_text->get_font(), nullptr);
  EXPECT_STREQ(copy.p_text->get_font()->get_name(), "f10");
  EXPECT_EQ(copy.get_text(), u"");
  // The saved cursor stood after the 'b' of a text that is not stored: the
  // caret starts again at the left edge, so Backspace has nothing to erase.
  EXPECT_EQ(copy.i_cursor, -1);
  EXPECT_EQ(copy.m_caret[0], 100.0f);
  EXPECT_EQ(copy.m_caret[2], 104.0f);
  EXPECT_TRUE(copy.on_key_down(e_gui::edit_key_backspace));
  EXPECT_TRUE(copy.on_key_down(e_gui::edit_key_delete));
  copy.on_char('q');
  EXPECT_EQ(copy.get_text(), u"q");

  widget_test::expect_cuts_fail<s_edit>(&env, bytes);
  copy.release();

  // Without a font the flag is 0 and no name follows.
  s_edit bare(&env);
  // Writing the font name costs 8 bytes more than an edit with no font.
  EXPECT_EQ(widget_test::write_bytes(bare).size(), bytes.size() - 8) << "the flag without the 3-letter name";
  bare.release();
}

}  // namespace

TEST_F(Edit, TheSameFontTwiceKeepsOneReference) {
  edit->set_param("font", "f10");
  // Setting the font already in use does not take a second reference.
  EXPECT_EQ(app.font_refs(), 1);  // TearDown checks the release gives it back
}
