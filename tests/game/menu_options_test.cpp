// The options dialog: window mode, cursors and volumes, each applied at
// once and kept in the profile header.
#include "game/screens/menu_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_env.h"
#include "gui/o_progress.h"

namespace {

using dialog_test::dialog_fixture;
using dialog_test::rect;

// Builds the dialog description: both checkboxes and both bars get rectangles, while OK, Cancel
// and chk_other get none; chk_other is a box that no setting follows, so toggling it must leave
// the header alone.
std::string options_file() {
  return "<options_menu>options"
         "<chkbox" + rect(0, 0, 40, 40) + ">chk_fullscreen</chkbox>"
         "<chkbox" + rect(0, 50, 40, 40) + ">chk_cursors</chkbox>"
         "<progress" + rect(100, 0, 200, 20) + ">p_sound</progress>"
         "<progress" + rect(100, 50, 200, 20) + ">p_music</progress>"
         "<object>btn_ok</object><object>btn_cancel</object><chkbox>chk_other</chkbox>"
         "</options_menu>";
}

struct options_fixture : dialog_fixture {
  s_menu_options* menu = nullptr;
  s_profile_header& header() { return h.users().m_header; }
  e_gui::s_checkbox* box(const char* name) { return dynamic_cast<e_gui::s_checkbox*>(child(menu, name)); }
  e_gui::s_progress* bar(const char* name) { return dynamic_cast<e_gui::s_progress*>(child(menu, name)); }
  // The header must be filled before this call, because the dialog reads it when it opens; a
  // failed ASSERT here returns from this helper only, so callers then see menu still null.
  void open_options() {
    menu = open<s_menu_options>(options_file());
    ASSERT_NE(menu, nullptr);
  }
  // The box flips itself as a press does, then reports.
  bool toggle(const char* name) {
    e_gui::s_checkbox* b = box(name);
    // 1 - i_check maps 0 to 1 and 1 to 0, so the menu gets the state a press would leave.
    b->i_check = 1 - b->i_check;
    b->show_state();
    // Returns the menu's answer, which the boxes test expects to match the parent's b_answer.
    return menu->on_child_event(b, gui_msg_checkbox, 0);
  }
  // Keeps only calls whose name starts with the 11 characters "set_matrix_", in call order, so
  // other graph calls do not disturb the comparison.
  std::vector<std::string> matrix_calls() const {
    std::vector<std::string> out;
    for (const auto& c : h.graph.calls)
      if (c.name.compare(0, 11, "set_matrix_") == 0) out.push_back(c.name);
    return out;
  }
};

TEST(OptionsMenu, OpensWithTheHeadersSettings) {
  // The fullscreen box follows windowed as stored, while the cursor box is its inverse:
  // custom_cursors 1 shows 0. The bars clamp into 0..1, so 1.5 shows 1.0 and -0.25 shows 0.0.
  struct row {
    uint32_t windowed, custom_cursors;
    float sound, music;
    int fullscreen_box, cursor_box;
    float sound_bar, music_bar;
  } rows[] = {
      {0, 1, 0.5f, 0.7f, 0, 0, 0.5f, 0.7f},
      {1, 0, 0.0f, 1.0f, 1, 1, 0.0f, 1.0f},
      {0, 1, 1.5f, -0.25f, 0, 0, 1.0f, 0.0f},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.windowed) + " " + std::to_string(r.custom_cursors) + " " +
                 std::to_string(r.sound));
    options_fixture f;
    f.header().windowed = r.windowed;
    f.header().custom_cursors = r.custom_cursors;
    f.header().sound_volume = r.sound;
    f.header().music_volume = r.music;
    f.open_options();
    // Opening asks for the arrow cursor exactly once, whatever the header holds.
    EXPECT_EQ(f.h.app.cursor_calls, std::vector<std::string>{"cursor_and_icon:arrow,"});
    EXPECT_EQ(f.box("chk_fullscreen")->i_check, r.fullscreen_box);
    EXPECT_EQ(f.box("chk_cursors")->i_check, r.cursor_box);
    EXPECT_FLOAT_EQ(f.bar("p_sound")->f_target, r.sound_bar);
    EXPECT_FLOAT_EQ(f.bar("p_music")->f_target, r.music_bar);
    // The header keeps a stored volume outside 0..1 until the slider reports.
    EXPECT_FLOAT_EQ(f.header().sound_volume, r.sound);
  }
}

TEST(OptionsMenu, TheBoxesSwitchTheWindowAndTheCursors) {
  // When the window does not fit, change_draw_mode is asked for windowed and then back, so
  // windowed stays 0 and the box returns to 0. Clearing custom cursors asks for image_cursor:0.
  struct row {
    const char* box;
    uint32_t windowed;   // the header before
    bool window_fits;    // the desktop takes the game's window
    std::vector<bool> modes;  // what change_draw_mode was asked, in order
    uint32_t windowed_after, custom_after;
    int box_after;
    const char* cursor_call;
  } rows[] = {
      {"chk_fullscreen", 0, true, {true}, 1, 1, 1, ""},
      {"chk_fullscreen", 1, true, {false}, 0, 1, 0, ""},
      {"chk_fullscreen", 0, false, {true, false}, 0, 1, 0, ""},  // refused: back to full screen
      {"chk_cursors", 0, true, {}, 0, 0, 1, "image_cursor:0"},
      {"chk_other", 0, true, {}, 0, 1, 0, ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.box) + (r.window_fits ? "" : " on a small desktop"));
    options_fixture f;
    f.header().windowed = r.windowed;
    f.h.app.window_fits = r.window_fits;
    f.open_options();
    // Cleared so that matrix_calls sees only what the toggle caused: all three matrices after any
    // mode change, none otherwise.
    f.h.graph.calls.clear();
    // With the parent answering false, the false returned by toggle shows the answer is passed
    // back.
    f.parent->b_answer = false;
    // Two looks, as a two-column picture gives them: ticked for state 0.
    f.box(r.box)->i_frames[0] = 2;
    f.box(r.box)->i_frames[1] = 1;
    // The report goes up and its answer comes back.
    EXPECT_FALSE(f.toggle(r.box));
    EXPECT_EQ(f.parent->codes(), std::vector<int>{gui_msg_checkbox});
    EXPECT_EQ(f.h.app.draw_modes, r.modes);
    EXPECT_EQ(f.header().windowed, r.windowed_after);
    EXPECT_EQ(f.header().custom_cursors, r.custom_after);
    EXPECT_EQ(f.box(r.box)->i_check, r.box_after);
    EXPECT_EQ(f.box(r.box)->m_frame.col, r.box_after == 0 ? 2.0f : 1.0f);
    EXPECT_EQ(f.presses(), 1);
    const std::vector<std::string> matrices = {"set_matrix_0", "set_matrix_1", "set_matrix_2"};
    EXPECT_EQ(f.matrix_calls(), r.modes.empty() ? std::vector<std::string>() : matrices);
    if (*r.cursor_call) {
      EXPECT_EQ(f.h.app.cursor_calls.back(), r.cursor_call);
    }
  }
}

TEST(OptionsMenu, TheProjectionCoversTheGameAfterAModeChange) {
  options_fixture f;
  f.h.app.width = 1024;
  f.h.app.height = 768;
  f.open_options();
  f.toggle("chk_fullscreen");
  const test_support::graph_call* projection = nullptr;
  // Keeps the last set_matrix_2 call if there are several. The diagonal must scale the game size
  // to 2 units, so 1024 wide gives 2/1024 = 0.001953125.
  for (const auto& c : f.h.graph.calls)
    if (c.name == "set_matrix_2") projection = &c;
  ASSERT_NE(projection, nullptr);
  ASSERT_EQ(projection->args.size(), 16u);
  const std::vector<double> expected = {2.0 / 1024, 0, 0, 0, 0, 2.0 / 768, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (size_t i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(float(projection->args[i]), float(expected[i])) << i;
}

TEST(OptionsMenu, TheSlidersSetTheVolumes) {
  struct row {
    const char* bar;
    float value;
    // The application volumes start at -1, so -1 means the bar did not touch that volume.
    float sound_volume, music_volume;  // the application's, -1 when not set
    int presses;
  } rows[] = {
      {"p_sound", 0.25f, 0.25f, -1.0f, 1},
      {"p_sound", 0.0f, 0.0f, -1.0f, 1},
      {"p_music", 0.9f, -1.0f, 0.9f, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.bar) + " " + std::to_string(r.value));
    options_fixture f;
    f.open_options();
    e_gui::s_progress* bar = f.bar(r.bar);
    // Both the value and the target are set, so the menu sees the new level whichever of the two
    // it reads.
    bar->f_value = bar->f_target = r.value;
    EXPECT_TRUE(f.menu->on_child_event(bar, gui_msg_progress, 0));
    EXPECT_EQ(f.parent->codes(), std::vector<int>{gui_msg_progress});
    EXPECT_FLOAT_EQ(f.h.app.sound_volume, r.sound_volume);
    EXPECT_FLOAT_EQ(f.h.app.music_volume, r.music_volume);
    // The untouched header volume must stay at the 0.5 or 0.7 that the fixture's header starts
    // with.
    EXPECT_FLOAT_EQ(f.header().sound_volume, r.sound_volume < 0 ? 0.5f : r.value);
    EXPECT_FLOAT_EQ(f.header().music_volume, r.music_volume < 0 ? 0.7f : r.value);
    EXPECT_EQ(f.presses(), r.presses);
  }
}

TEST(OptionsMenu, CancelClosesAndKeepsTheChanges) {
  // OK and Cancel act alike: the dialog starts hiding without reporting up, is gone after 30
  // steps, and the toggles already made stay in the header and the application.
  for (const char* button : {"btn_ok", "btn_cancel"}) {
    SCOPED_TRACE(button);
    options_fixture f;
    f.open_options();
    f.toggle("chk_cursors");
    f.toggle("chk_fullscreen");
    f.parent->clear();
    EXPECT_TRUE(f.click(f.menu, button));
    EXPECT_EQ(f.menu->i_show_state, show_state_hiding);
    EXPECT_TRUE(f.parent->reports.empty());
    f.h.step(30);
    EXPECT_EQ(f.child(f.parent, "options"), nullptr);
    EXPECT_EQ(f.header().custom_cursors, 0u);
    EXPECT_EQ(f.header().windowed, 1u);
    EXPECT_TRUE(f.h.app.windowed);
  }
}

}  // namespace
