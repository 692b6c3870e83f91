// Show, hide and flight wrappers: class templates over a GUI class T (the
// base object, the image object, the text object) that add a fade or a
// flight to T and nothing else, so a game class derives from the wrapped
// GUI class instead of the plain one.
//
//   t_s_wraper_controller_show_alpha<T>  fades the object's alpha in and out
//   t_s_wraper_controller_show_dark<T>   fades its colour from black and back
//   t_s_wraper_controller_quad_fly<T>    flies it along a quadratic curve
//
// The owner writes the state. To show: state 3, drawing and updating on,
// event 6 on the object (start_showing does these). To hide: state 2. The
// fades move the current value by the step once per update step on the
// 0..255 scale. To fly: set the points and the step, t = 0, flying = 1.
// Each wrapper saves its fields after T's, so a saved game resumes fades and
// flights in mid-course.
#pragma once

#include <cmath>
#include <cstdint>

#include "game/base/game_codes.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_obj.h"

// The fade of the two show wrappers: value, target, step and state, the
// per-step move and the checks of saved values.
struct s_fade {
  // What one step did.
  enum result { none, shown, hidden };

  // Moves the current value one step in the showing and hiding states.
  static result step(float& current, float target, float step, int32_t& state);
  // Reads, writes or counts the four fields; values read are held to what
  // the fade can use: target and current to 0..255 (not-a-number gives the
  // default), a step that is not positive keeps the one given, a state
  // outside 0..3 fails the stream.
  static void io(gui_stream& stream, float& target, float& current, float& step, int32_t& state);
  // The channel factor: the current value truncated to 0..255.
  static uint32_t factor(float current);
  // Each channel of the packed colour selected by the mask times c / 255.
  static uint32_t scale(uint32_t color, uint32_t c, uint32_t mask);
};

// What both show wrappers share: the fields, the update, the save record,
// the two hooks, and the colour: the channels of T's packed colour that
// `Channels` selects times the fade value / 255.
template <class T, uint32_t Channels>
class t_s_wraper_controller_fade : public T {
 public:
  t_s_wraper_controller_fade(e_gui::i_gui_env* env, float step) : T(env), f_step(step) {
    this->enable_draw(false);
    this->enable_update(false);
  }

  // Before T's update: in the showing and hiding states the value moves one
  // step and the transform is rebuilt (event 6), also on the step that ends
  // the fade.
  bool update(uint32_t step_ms) override {
    const int32_t state = i_show_state;
    if (state == show_state_hiding || state == show_state_showing) {
      switch (s_fade::step(f_current, f_target, f_step, i_show_state)) {
        case s_fade::hidden:
          this->enable_draw(false);
          this->enable_update(false);
          on_hidden();
          break;
        case s_fade::shown:
          on_shown();
          break;
        default:
          break;
      }
      this->dispatch_event(gui_event_rebuild, 0);
    }
    return T::update(step_ms);
  }

  void update_vertices() override {
    T::update_vertices();
    this->i_color = s_fade::scale(this->i_color, s_fade::factor(f_current), Channels);
  }

  void serialise(gui_stream& stream) override {
    T::serialise(stream);
    s_fade::io(stream, f_target, f_current, f_step, i_show_state);
  }

  // Called once when showing reaches the target, and once when hiding
  // reaches 0.
  virtual void on_shown() {}
  virtual void on_hidden() {}

  float f_target = 255.0f;
  float f_current = 0.0f;
  float f_step;
  int32_t i_show_state = show_state_hidden;
};

// Fades the alpha; red, green and blue stay.
template <class T>
class t_s_wraper_controller_show_alpha : public t_s_wraper_controller_fade<T, 0xFF000000u> {
 public:
  t_s_wraper_controller_show_alpha(e_gui::i_gui_env* env, float step)
      : t_s_wraper_controller_fade<T, 0xFF000000u>(env, step) {}
};

// Fades red, green and blue from black; the alpha stays.
template <class T>
class t_s_wraper_controller_show_dark : public t_s_wraper_controller_fade<T, 0x00FFFFFFu> {
 public:
  t_s_wraper_controller_show_dark(e_gui::i_gui_env* env, float step)
      : t_s_wraper_controller_fade<T, 0x00FFFFFFu>(env, step) {}
};

// Starts a show wrapper's fade-in: state "showing", drawing and updating on,
// the transform rebuilt.
template <class W>
void start_showing(W& obj) {
  obj.i_show_state = show_state_showing;
  obj.enable_draw(true);
  obj.enable_update(true);
  obj.dispatch_event(gui_event_rebuild, 0);
}

// The flight of the fly wrapper: the point on the curve at t and the checks
// of saved values.
struct s_quad_flight {
  float pt_start[2] = {0, 0};
  float pt_end[2] = {0, 0};
  float pt_control[2] = {0, 0};
  float f_fly_step = 0.0f;
  float f_fly_t = 0.0f;
  uint8_t b_flying = 0;

  // (1 - t)^2 start + 2t(1 - t) control + t^2 end.
  e_engine::s_point point_at(float t) const;
  // Reads, writes or counts the fields; a read that holds a point that is
  // not a number fails the stream, t is held to 0..1, a step that is not
  // positive keeps the one the object had, and a flight left without a
  // step lands at its end point on the next update.
  void io(gui_stream& stream);
};

template <class T>
class t_s_wraper_controller_quad_fly : public T, public s_quad_flight {
 public:
  explicit t_s_wraper_controller_quad_fly(e_gui::i_gui_env* env) : T(env) {}

  // Before T's update, while flying: t grows by the step (at 1 the flight
  // ends with on_fly_end), the object's centre moves to the curve's point
  // with its rectangle, on_fly_step, and the transform is rebuilt.
  bool update(uint32_t step_ms) override {
    if (b_flying) {
      float t = f_fly_t + f_fly_step;
      if (t < 1.0f) {
        f_fly_t = t;
      } else {
        f_fly_t = 1.0f;
        b_flying = 0;
        on_fly_end();
        t = 1.0f;
      }
      const e_engine::s_point p = point_at(t);
      const float dx = p.x - this->m_center.x, dy = p.y - this->m_center.y;
      e_gui::shift_quad(this->m_rect, dx, dy);
      this->m_center = p;
      on_fly_step();
      this->dispatch_event(gui_event_rebuild, 0);
    }
    return T::update(step_ms);
  }

  void serialise(gui_stream& stream) override {
    T::serialise(stream);
    s_quad_flight::io(stream);
  }

  virtual void on_fly_end() {}
  virtual void on_fly_step() {}
};
