// Every kind of button the player clicks, pressed twice where the cursor
// rests, with no move before either press: both presses count. The kinds
// stand in their screens as the game builds them, over the real GUI manager
// and the game's classes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "common/fake_image.h"
#include "common/game_harness.h"
#include "dialog_env.h"
#include "game/app/game_factory.h"
#include "game/base/game_codes.h"
#include "game/base/user_mgr.h"
#include "game/quest/quest_object.h"
#include "game/quest/quest_object_panel.h"
#include "game/screens/menu_diary.h"
#include "gui/gui_codes.h"

namespace {

using dialog_test::rect;
using game_test::game_harness;

// Where a kind stands and how many of its presses took effect.
struct target {
  float x = 0, y = 0;
  std::function<int()> count;
  // Runs once the cursor has come to rest on the kind.
  std::function<void()> on_arrival;
};

struct kind {
  const char* name;
  std::function<target(game_harness&, game_test::recording_parent*)> build;
};

// A panel holding the widget, which the cursor reaches while the panel is in
// the middle of an animation (as the tool panel slides in): the focus that
// comes with the cursor finds it playing. Without a sequence the animation
// ends at the panel's next update. The widget stands at (100, 100).
target on_sliding_panel(game_harness& h, game_test::recording_parent* parent, const std::string& widget,
                        std::function<int()> count) {
  e_gui::s_obj* panel = h.load_xml(
      "<object is_use_focus=\"1\" is_modal=\"0\"" + rect(0, 0, 400, 400) + ">panel" + widget + "</object>", parent);
  return target{120, 120, std::move(count), [panel] { panel->i_state = e_engine::anim_playing; }};
}

// A strip of three roller pictures for the scroll button.
test_support::fake_image knob_image{300, 70};

int reports(const game_test::recording_parent* parent, int code) { return int(parent->of(code).size()); }

// A diary whose notes fill three pages, opened on `page`.
s_menu_diary* diary(game_harness& h, int page) {
  h.add_user(u"Wren")->bookmarks[0] = 9;
  const auto items = [](int n) {
    std::string xml;
    for (int i = 0; i < n; ++i) xml += "<diary_item>i" + std::to_string(i) + "</diary_item>";
    return xml;
  };
  auto* d = dynamic_cast<s_menu_diary*>(h.load_xml(
      "<diary_menu>diary_menu<button" + rect(100, 700, 50, 50) + ">btn_left</button><button" +
      rect(850, 700, 50, 50) + ">btn_right</button><diary_bookmark>notes<diary_page>p0" + items(3) +
      "</diary_page><diary_page>p1" + items(3) + "</diary_page><diary_page>p2" + items(3) +
      "</diary_page></diary_bookmark></diary_menu>"));
  EXPECT_NE(d, nullptr);
  if (!d) return nullptr;
  h.step(30);
  while (d->p_bookmarks[0]->i_cur_page > page) d->prev_page();
  return d;
}

const kind kinds[] = {
    {"a button whose parent animated as the cursor came",
     [](game_harness& h, game_test::recording_parent* parent) {
       return on_sliding_panel(h, parent, "<button" + rect(100, 100, 60, 40) + ">btn</button>",
                               [parent] { return reports(parent, gui_msg_button_released); });
     }},
    {"a scroll button whose parent animated as the cursor came",
     [](game_harness& h, game_test::recording_parent* parent) {
       h.app.images["knob"] = &knob_image;
       return on_sliding_panel(h, parent,
                               "<scroll_button img=\"knob\" cols=\"3\"" + rect(100, 100, 100, 70) + ">knob</scroll_button>",
                               [parent] { return reports(parent, gui_msg_scroll_step); });
     }},
    {"the options dialog's check box",
     [](game_harness& h, game_test::recording_parent* parent) {
       h.users();
       h.load_xml("<options_menu>options<chkbox" + rect(100, 100, 40, 40) + ">chk_fullscreen</chkbox></options_menu>",
                  parent);
       return target{120, 120, [&h] { return int(h.app.draw_modes.size()); }, nullptr};
     }},
    {"the diary's next-page arrow",
     [](game_harness& h, game_test::recording_parent*) {
       s_menu_diary* d = diary(h, 0);
       return target{875, 725, [d] { return d->p_bookmarks[0]->i_cur_page; }, nullptr};
     }},
    {"the diary's previous-page arrow",
     [](game_harness& h, game_test::recording_parent*) {
       s_menu_diary* d = diary(h, 2);
       return target{125, 725, [d] { return 2 - d->p_bookmarks[0]->i_cur_page; }, nullptr};
     }},
    {"the inventory's left arrow",
     [](game_harness& h, game_test::recording_parent* parent) {
       std::string xml = "<quest_object_panel_game" + rect(0, 600, 1024, 168) + ">panel_objects";
       for (int i = 1; i <= 5; ++i) xml += "<text>txt_cnt_" + std::to_string(i) + "</text>";
       xml += "<button" + rect(10, 700, 40, 40) + ">btnLeft</button><button" + rect(970, 700, 40, 40) +
              ">btnRight</button></quest_object_panel_game>";
       auto* panel = dynamic_cast<quest_game::s_game_object_panel*>(h.load_xml(xml, parent));
       EXPECT_NE(panel, nullptr);
       // The in-game interface hands the panel its arrows.
       panel->set_btn_left(dynamic_cast<e_gui::s_button*>(h.env()->get_child(panel, "btnLeft")));
       panel->set_btn_right(dynamic_cast<e_gui::s_button*>(h.env()->get_child(panel, "btnRight")));
       // Eight finds: the panel shows the last five.
       for (int i = 0; i < 8; ++i) {
         auto* item = new quest_game::s_game_object(h.env());
         item->go = "find_" + std::to_string(i);
         h.env()->attach_object(panel, item);
         panel->add_item(item);
       }
       return target{30, 720, [panel] { return 3 - panel->first; }, nullptr};
     }},
    {"a mini-game's hint button",
     [](game_harness& h, game_test::recording_parent* parent) {
       e_gui::s_obj* level = h.load_xml(
           "<quest_level is_use_focus=\"1\">level<button" + rect(900, 20, 60, 60) + ">btn_hint</button></quest_level>",
           parent);
       // The scene hands the focus to the mini-game it opens.
       h.env()->force_focus_object(level);
       return target{930, 50, [parent] { return reports(parent, msg_level_hint); }, nullptr};
     }},
};

TEST(ButtonPresses, TwoPressesWithoutAMoveBothCountOnEveryKind) {
  for (const kind& k : kinds) {
    SCOPED_TRACE(k.name);
    game_harness h;
    h.set_fallback_creator(create_object_by_class);
    game_test::recording_parent* parent = h.add_parent();
    const target t = k.build(h, parent);
    h.move(t.x, t.y);
    if (t.on_arrival) t.on_arrival();
    h.step(60);
    ASSERT_EQ(t.count(), 0);

    h.press_in_place();
    h.step(60);
    EXPECT_EQ(t.count(), 1);
    h.press_in_place();
    h.step(60);
    EXPECT_EQ(t.count(), 2);
  }
}

}  // namespace
