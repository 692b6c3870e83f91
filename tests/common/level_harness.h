// Scaffolding for the tests of levels: the base level, every mini-game and
// the scene's navigation. It builds on the game harness (game_harness.h):
// the real GUI manager over the fake application, stepped updates, presses
// at points, recorded sounds and message boxes.
//
// A level lives under a fake scene, "loc_1", which holds the root's focus.
// The fake scene records every report that reaches it (it is a
// recording_parent) and acts as the location scene does on the level
// protocol: it owns a real navigation (quest_game::s_game_navi), hands it the
// animation stops (51), closes a tab on 10001, and receives 10099, 11202 and
// the rest. Levels open as tabs through that navigation, so a test sees the
// protocol in the order the game makes it:
//
//   open_tab       11017 (the tab starts opening), 50, ... 51, 11018,
//                  10104 the first time (10108 later)
//   focus gained   11000 with the title, when the level has one
//   btn_hint       11009 with the help_txt key;  btn_close  10001
//   pass()         11017, 25 "excellent" effects, "q_mini_win.ogg";
//                  timer_steps(3.0f) steps later 11018 and 10100 in one step
//   close_tab      11017, ... 11018, 10105 (and 10106 once after a pass), 10099
//
// A mini-game test:
//
//   game_test::level_harness h;                       // scene, "menu_anim", "excellent"
//   h.set_fallback_creator(totem_game::create_object);
//   auto* game = h.open_level<totem_game::s_game>(
//       "<totem_game>totem" + game_test::level_harness::frame_xml() + "...elements...</totem_game>");
//   ASSERT_NE(game, nullptr);                         // loaded, filed, opened, shown
//   h.scene->clear();
//   h.press(x, y);                                    // play ...
//   EXPECT_TRUE(game->is_passed());
//   EXPECT_EQ(h.scene->of(msg_level_passed).size(), 1u);
//   h.step(game_test::level_harness::timer_steps(game->f_delay_total));
//   EXPECT_TRUE(h.scene->has(msg_level_finished));
//   auto* scene = h.reload();                         // save and restore mid-game
//   auto* again = scene->level<totem_game::s_game>("totem");
//
// A sub-level is filed with load_level and entered with
// scene->change_sublevel(...) (add_anim the names it plays). For a level under
// a plain recording parent instead of the navigation, put the parent under
// the scene (add_parent("parent", h.scene)), load the level under it and
// force its focus (env()->force_focus_object).
//
// Numbers of steps are derived with the float arithmetic of the timers
// (timer_steps), never written as literals. Random numbers start from the
// sequence's start with every harness; reset_random() starts them again.
#pragma once

#include <string>
#include <vector>

#include "common/game_harness.h"
#include "game/base/game_codes.h"
#include "game/minigames/base_level.h"
#include "game/quest/quest_navi.h"

namespace game_test {

// The location scene's stand-in for levels (see above).
class fake_scene : public recording_parent, public quest_game::s_game_navi {
 public:
  explicit fake_scene(e_gui::i_gui_env* env);

  // Records the report, then: 51 goes to the navigation's running change or
  // tab; 10001 closes the sender's tab. The answer is true.
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;
  bool report(e_gui::s_obj* sender, int code, intptr_t data) override { return on_child_event(sender, code, data); }
  // The object's, then the navigation's, as the scene's own.
  bool init_object(bool restored) override;
  // The navigation's waiting focus, then the object's update.
  bool update(uint32_t step_ms) override;
  void serialise(gui_stream& stream) override;

  // The codes in arrival order without the animation reports 50 and 51.
  std::vector<int> protocol() const;
  template <class T = s_base_level>
  T* level(const std::string& name) const {
    return dynamic_cast<T*>(find_level(name));
  }
};

class level_harness : public game_harness {
 public:
  // Centres of the frame children that frame_xml() places.
  static constexpr float close_x = 980.0f, close_y = 30.0f;
  static constexpr float hint_x = 70.0f, hint_y = 725.0f;
  static constexpr float pass_x = 950.0f, pass_y = 725.0f;

  // Adds the fake scene "loc_1" (holding the root's focus), the type
  // "quest_level", the sequence "menu_anim" and the effect "excellent".
  explicit level_harness(int width = 1024, int height = 768);

  // The five frame children of a level, as object-file text to put inside a
  // level's element: buttons "btn_close", "btn_hint" and "btn_pass", the bar
  // "bar_pass" above the pass button and the decoration "obj_pass" beside it.
  static std::string frame_xml();

  // A level's object file (text) loaded under the scene and filed with the
  // navigation, hidden; null when it does not load as a T or its name is
  // filed already.
  template <class T = s_base_level>
  T* load_level(const std::string& xml) {
    return dynamic_cast<T*>(load_level_object(xml));
  }
  // load_level, then open_tab: the level is shown and holds the focus; null
  // when it did not load or open.
  template <class T = s_base_level>
  T* open_level(const std::string& xml) {
    T* level = load_level<T>(xml);
    if (!level || open_tab(level->m_object_name) < 0 || !level->has_global_focus()) return nullptr;
    return level;
  }

  // Asks the navigation to open or close the tab and steps until no tab
  // animation runs: the steps made, -1 when it did not end in `limit`. A
  // request the navigation drops makes 0 steps.
  int open_tab(const std::string& name, int limit = 10000);
  int close_tab(const std::string& name, int limit = 10000);

  // Presses on the frame buttons of frame_xml().
  void press_close() { press(close_x, close_y); }
  void press_hint() { press(hint_x, hint_y); }
  void press_pass() { press(pass_x, pass_y); }

  // Saves the scene with its levels and navigation and reads it back in its
  // place, as a saved game is restored; the original is deleted and the copy
  // holds the root's focus. Null (the original kept) when the round trip
  // failed.
  fake_scene* reload();

  fake_scene* scene = nullptr;

 private:
  e_gui::s_obj* load_level_object(const std::string& xml);
  int run_tab(bool open, const std::string& name, int limit);
};

}  // namespace game_test
