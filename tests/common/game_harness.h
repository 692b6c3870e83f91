// The headless harness of the game shell, shared by the tests of the game,
// the scenes, the mini-games and the end-to-end runs.
//
// It runs the real GUI manager over the fake application (tests/common/
// fake_app.h) with a recording renderer, so screens behave as in the game
// while every sound, music call, cursor change, volume, quit request and
// message box is recorded instead of happening. Time is a fake clock that
// moves only when the test steps it.
//
// A test:
//
//   game_test::game_harness h;                  // root 1024 x 768, cursor off screen
//   h.add_type("my_menu", [](e_gui::i_gui_env* env) { return new my_menu(env); });
//   auto* parent = h.add_parent();              // records on_child_event codes
//   e_gui::s_obj* menu = h.load_xml("<my_menu>menu<button .../></my_menu>", parent);
//   h.at(30, [&] { h.press(100, 200); });       // scripted input before step 30
//   h.step(85);                                 // 85 update steps of 10 ms
//   EXPECT_TRUE(parent->has(11011));
//   EXPECT_TRUE(h.played("data\\sound\\i_btn_press.ogg"));
//
// Each step advances the clock by 10 ms, runs the scripted actions due at
// that step, one update of the manager (focus follows the cursor, event 0
// down the tree, particles), a draw of the tree when it is dirty (the
// renderer then holds that frame's calls) and the deferred deletes, in the
// order the application's frame runs them.
//
// Only one harness exists at a time (its object creator is a plain function
// that reaches the current harness). It owns a fresh temporary folder, which
// is also the application's per-user data folder, a log file there, and,
// on first use of users(), the process-wide user manager g_user_mgr with its
// profile in that folder. The random sequence starts from its fixed start and
// saving is enabled (g_save_enabled 1) when the harness is made.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/fake_app.h"
#include "common/recording_graph.h"
#include "game/base/user_mgr.h"
#include "gui/gui_manager.h"
#include "gui/o_obj.h"

namespace game_test {

// Stands in for the screen above the one under test: records every report
// that climbs to it through on_child_event. Made by add_parent, it covers
// its parent and holds its focus as an active screen does (it is modal, so
// the focus stays when the cursor leaves it), so input, the focus that
// follows the cursor and the close event go down into it.
class recording_parent : public e_gui::s_obj {
 public:
  struct report {
    e_gui::s_obj* sender;
    std::string sender_name;
    int code;
    intptr_t param;
  };

  recording_parent(e_gui::i_gui_env* env, const std::string& name);

  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;

  // The codes in arrival order.
  std::vector<int> codes() const;
  std::vector<report> of(int code) const;
  bool has(int code) const { return !of(code).empty(); }
  void clear() { reports.clear(); }

  std::vector<report> reports;
  bool b_answer = true;     // what on_child_event answers
  bool b_pass_up = false;   // also hand each report to the parent
};

class game_harness {
 public:
  static constexpr uint32_t step_ms = 10;
  using maker = std::function<e_gui::s_obj*(e_gui::i_gui_env*)>;

  explicit game_harness(int width = 1024, int height = 768);
  ~game_harness();
  game_harness(const game_harness&) = delete;
  game_harness& operator=(const game_harness&) = delete;

  e_gui::s_gui_manager* env() const { return mgr.get(); }
  e_gui::s_obj* root() const { return mgr->get_root(); }
  // The root's focused child: the active screen, or null.
  e_gui::s_obj* active_screen() const { return root()->p_focus; }

  // Time. step(n) makes n update steps; step_until steps until `done`
  // answers true (checked before each step) and returns the steps made, or
  // -1 when `limit` steps did not get there. steps() counts every step made.
  void step(int n = 1);
  int step_until(const std::function<bool()>& done, int limit = 10000);
  int steps() const { return i_steps; }
  // Runs the action at the start of step number n (counted from 1 since the
  // harness was made), before that step's update. Actions of a step run in
  // the order they were given.
  void at(int n, std::function<void()> action);

  // Input, in game pixels. The cursor moves first, as with a real mouse.
  // Buttons: -1 left, 1 right.
  void move(float x, float y);
  void mouse_down(float x, float y, int button = -1);
  void mouse_up(float x, float y, int button = -1);
  void press(float x, float y, int button = -1);  // down and up at the point
  // Down and up where the cursor stands, with no move before: a second
  // click of a player who has not moved the mouse.
  void press_in_place(int button = -1);
  void key(int virtual_key);
  // Characters as bytes of the system code page.
  void type(const std::string& chars);
  // The window's close request (the close event to the active screen).
  void close_window();

  // Objects. Types added here are made by type name in object files and
  // saves, before the fallback creator (the game's factory, once a test
  // sets it); a name neither knows becomes a plain object. Every object made
  // carries its type name.
  void add_type(const std::string& type_name, maker make);
  void set_fallback_creator(e_gui::object_creator creator) { p_fallback = creator; }
  // An object file from text, or from the repository's data/ folder
  // ("data\\menu\\x.xml" or "data/menu/x.xml"), loaded and initialised under
  // the parent (the root when null); null when it does not load.
  e_gui::s_obj* load_xml(const std::string& xml, e_gui::s_obj* parent = nullptr);
  e_gui::s_obj* load_data(const std::string& path, e_gui::s_obj* parent = nullptr);
  // A recording parent under the root (or the given parent), covering it
  // and holding its focus.
  recording_parent* add_parent(const std::string& name = "parent", e_gui::s_obj* parent = nullptr);
  // The same for a parent the caller made (a class derived from
  // recording_parent, such as the level harness's fake scene).
  void adopt_parent(recording_parent* p, e_gui::s_obj* parent = nullptr);
  // An object by its path of names from the root: "game_menu/loc_1/btn".
  e_gui::s_obj* find(const std::string& path) const;
  template <class T>
  T* find_as(const std::string& path) const {
    return dynamic_cast<T*>(find(path));
  }
  // Places an object on the screen rectangle (x0, y0)-(x1, y1) and rebuilds it.
  static void place(e_gui::s_obj* obj, float x0, float y0, float x1, float y1);

  // Saves: writes the object's subtree as a binary object file and reads it
  // back; the copy is attached under `parent` (the object's own parent when
  // null) and returned, or null when the write or the read failed. The
  // original stays where it is.
  e_gui::s_obj* round_trip(e_gui::s_obj* obj, e_gui::s_obj* parent = nullptr);

  // Users: the process-wide user manager over this application, its profile
  // at <folder>profile\profile.dat (read when it exists). add_user makes a
  // user with that progress and makes it active.
  s_user_mgr& users();
  s_user_struct* add_user(const std::u16string& name, int32_t location = 0, int32_t difficulty = 0);

  // Records.
  std::vector<std::string> sound_names() const;
  bool played(const std::string& sound) const;
  // How many times the sound was played.
  size_t times_played(const std::string& sound) const;
  std::vector<std::string> messages() const;  // message box texts since the harness was made
  std::string log() const;                    // the log file so far

  static void reset_random();

  // What the game's data provides, for tests: a sequence without key frames
  // and an effect without particle kinds (which still runs its life).
  void add_anim(const std::string& name);
  void add_effect(const std::string& name);
  // Where the running emitters of that effect were started.
  std::vector<e_engine::s_point> effects(const std::string& name) const;

  // Update steps a timer set to `total` takes to reach 0, each step lowering
  // it by 0.01 in single precision as the game's objects do.
  static int timer_steps(float total);

  test_support::fake_app app;
  test_support::recording_graph graph;
  std::unique_ptr<e_gui::s_gui_manager> mgr;
  std::string dir;  // the temporary folder, ending with '/': per-user data folder and scratch

 private:
  static e_gui::s_obj* create(const char* type_name, e_gui::i_gui_env* env);
  void button(float x, float y, int which, bool down);
  void button_here(int which, bool down);

  std::map<std::string, maker> m_types;
  e_gui::object_creator p_fallback = nullptr;
  std::multimap<int, std::function<void()> > m_actions;
  std::unique_ptr<s_user_mgr> p_users;
  int i_steps = 0;
  int i_files = 0;
};

}  // namespace game_test
