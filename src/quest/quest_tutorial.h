// The tutorial overlay: up to ten steps shown one at a time over the scene,
// each waiting for one left press. While a tutorial runs, the in-game
// interface asks check_task about every press on the scene, the inventory
// panel and the tool buttons, and lets through only those that complete the
// shown step.
#pragma once

#include <cstdint>
#include <string>

#include "game/base/wraper_controller.h"
#include "gui/o_obj.h"

// One step: what press completes it.
class s_tutorial_task : public e_gui::s_obj {
 public:
  enum kind : int32_t {
    kind_object = 0,  // a press on the object named s_focus_obj
    kind_area = 1,    // a press inside rc_area (screen pixels, edges inside)
    kind_any = 2,     // any press
  };

  explicit s_tutorial_task(e_gui::i_gui_env* env) : s_obj(env) {}

  // 0: the step's press was not made; 1: it was; 2: it was and the step
  // keeps the press from the game.
  int32_t is_done();

  int32_t step_kind = kind_any;
  std::string s_focus_obj;
  float rc_area[4] = {0, 0, 0, 0};  // x1, y1, x2, y2
  uint8_t block = 0;
};

class s_tutorial_object : public t_s_wraper_controller_show_alpha<e_gui::s_obj> {
 public:
  static constexpr int32_t max_steps = 10;

  explicit s_tutorial_object(e_gui::i_gui_env* env) : t_s_wraper_controller_show_alpha(env, 10.0f) {}

  // Judges the press being handled: 0 keep it from the game; 1 the step is
  // done and more follow, let it through; 2 the last step is done, let it
  // through and forget the tutorial. A done step starts the overlay hiding.
  int32_t check_task();

  s_tutorial_task* steps[max_steps] = {};
  int32_t step_count = 0;
  int32_t step_index = -1;  // the step shown; -1 before the first
  int32_t next_pending = 0;  // show the next step once faded out
};
