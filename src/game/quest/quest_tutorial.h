// The tutorial overlay "tutorial": up to ten steps ("tutorial_task"
// children) shown one at a time over the scene, each waiting for one left
// press. While a tutorial runs, the in-game interface asks check_task about
// every press on the scene, the inventory panel and the tool buttons, and
// lets through only those that complete the shown step. A done step fades
// the overlay out; it comes back with the next step, and after the last one
// it stays hidden.
//
// The scene starts a tutorial (start) and stops it (stop). After a saved
// game is loaded no tutorial runs: the overlay comes back hidden.
#pragma once

#include <cstdint>
#include <string>

#include "game/base/wraper_controller.h"
#include "gui/o_obj.h"

// One step: what press completes it. Keys "s_focus_obj" (kind 0),
// "rc_area" x1,y1,x2,y2 (kind 1 when all four are given) and "block"; the
// last of them given decides the kind.
class s_tutorial_task : public e_gui::s_obj {
 public:
  enum kind : int32_t {
    kind_object = 0,  // a press on the object named s_focus_obj
    kind_area = 1,    // a press inside rc_area (screen pixels, edges inside)
    kind_any = 2,     // any press
  };

  explicit s_tutorial_task(e_gui::i_gui_env* env) : s_obj(env) {}

  bool set_param(const std::string& key, const std::string& value) override;
  // The object's record, then the kind, the object name, the area and the
  // block flag; a kind outside 0..2 or an area that is not finite fails the
  // read.
  void serialise(gui_stream& stream) override;

  // 0: the step's press was not made; 1: it was; 2: it was and the step
  // keeps the press from the game (never for kind 0).
  int32_t is_done();
  // A note beside the play: any press ends it and goes on to the game.
  bool lets_press_through() const { return step_kind == kind_any && !block; }

  int32_t step_kind = kind_any;
  std::string s_focus_obj;
  float rc_area[4] = {0, 0, 0, 0};  // x1, y1, x2, y2
  uint8_t block = 0;
};

class s_tutorial_object : public t_s_wraper_controller_show_alpha<e_gui::s_obj> {
 public:
  static constexpr int32_t max_steps = 10;

  explicit s_tutorial_object(e_gui::i_gui_env* env) : t_s_wraper_controller_show_alpha(env, 10.0f) {}

  // Registers the "tutorial_task" children in child order as the steps
  // (their drawing and updating off). A restored overlay is hidden.
  bool init_object(bool restored) override;
  // A step child that leaves drops out of the steps.
  void on_child_removed(e_gui::s_obj* child) override;
  // Shows the next step once the overlay has faded out after a done step.
  void on_hidden() override;

  // Shows the first step and fades in. A tutorial without steps shows
  // "Check cnt tasks for tutorial:%s", stays idle (step index -1, so no
  // press is judged) and answers false.
  bool start();
  // Forgets the step (index -1) and fades out; the step shown fades with
  // the overlay.
  void stop();
  // Judges the press being handled: 0 keep it from the game; 1 the step is
  // done and more follow, let it through; 2 the last step is done, let it
  // through and forget the tutorial. A done step starts the overlay hiding;
  // a done step that blocks answers 0 and the tutorial still moves on.
  int32_t check_task();
  // Registers one more step (up to ten; later ones stay ordinary children).
  void add_step(s_tutorial_task* step);
  // Hides the shown step and shows the next one, fading in; past the last
  // step "Check cnt tasks for tutorial:%s" and nothing changes.
  void next_step();
  // The step shown; null before the first.
  s_tutorial_task* current_step() const {
    return step_index >= 0 && step_index < step_count ? steps[step_index] : nullptr;
  }

  s_tutorial_task* steps[max_steps] = {};
  int32_t step_count = 0;
  int32_t step_index = -1;   // the step shown; -1 before the first
  int32_t next_pending = 0;  // show the next step once faded out

 private:
  void show_step(int32_t index, bool show);
};

// "tutorial" and "tutorial_task"; null for any other type name.
e_gui::s_obj* create_tutorial_object(const char* type_name, e_gui::i_gui_env* env);
