// What the tests of the front-end screens share: the screens made by type
// name through their creators, and step counts derived the way the screens
// count, in 32-bit floats.
#pragma once

#include <initializer_list>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "common/game_harness.h"
#include "common/test_support.h"
#include "game/screens/screens_creators.h"
#include "gui/o_obj.h"

namespace screen_test {

// The creators of the front end in turn; a plain object for other names.
inline e_gui::s_obj* front_end(const char* type_name, e_gui::i_gui_env* env) {
  using creator = e_gui::s_obj* (*)(const char*, e_gui::i_gui_env*);
  for (creator c : {create_splash_object, create_loading_menu_object, create_main_menu_object,
                    create_ingame_menu_object, create_exit_menu_object, create_credits_menu_object,
                    create_tutorial_menu_object})
    if (e_gui::s_obj* obj = c(type_name, env)) return obj;
  e_gui::s_obj* obj = new e_gui::s_obj(env);
  obj->m_type_name = type_name ? type_name : "";
  return obj;
}

inline void use_front_end(game_test::game_harness& h) { h.set_fallback_creator(front_end); }

// Update steps a fade from 0 to 255 takes with the step.
inline int fade_steps(float step) {
  float v = 0.0f;
  int n = 0;
  do {
    v += step;
    ++n;
  } while (v < 255.0f);
  return n;
}

// Update steps a stay of the seconds lasts, 0.01 off per step.
inline int hold_steps(float seconds) {
  int n = 0;
  for (float t = seconds; t > 0.0f; t -= 0.01f) ++n;
  return n;
}

// A child that takes the focus under the cursor and counts the presses it gets.
class press_probe : public e_gui::s_obj {
 public:
  explicit press_probe(e_gui::i_gui_env* env) : s_obj(env) {
    b_modal = 0;
    b_use_focus = 1;
  }
  bool on_mouse_down(const e_engine::s_point* pos, int button) override {
    ++presses;
    return s_obj::on_mouse_down(pos, button);
  }
  int presses = 0;
};

inline void add_press_probe(game_test::game_harness& h) {
  h.add_type("press_probe", [](e_gui::i_gui_env* env) { return new press_probe(env); });
}

// Loads one-key sequences of these names into the animation controller.
inline void load_sequences(game_test::game_harness& h, std::initializer_list<const char*> names) {
  std::string xml = "<animations cnt=\"1\">";
  for (const char* name : names)
    xml += std::string("<sequence name=\"") + name + "\" cnt=\"1\"><track cnt=\"1\"><f t=\"0\"/></track></sequence>";
  const std::string path = h.dir + "sequences.xml";
  test_support::write_file(path, xml + "</animations>");
  EXPECT_TRUE(h.env()->load_ani_set(path.c_str()));
}

// What the object plays: "<sequence> <mode> <duration> <track>", or "-".
inline std::string playing(const e_gui::s_obj* obj) {
  if (!obj || !obj->p_sequence || obj->i_state != e_engine::anim_playing) return "-";
  std::ostringstream out;
  out << obj->p_sequence->m_name << ' ' << obj->i_mode << ' ' << obj->f_duration << ' ' << obj->i_track;
  return out.str();
}

// A rectangle over the whole 1024 x 768 harness screen, as an attribute.
inline std::string full_screen() { return " rect=\"0,768,0,0,1024,768,1024,0\""; }

}  // namespace screen_test
