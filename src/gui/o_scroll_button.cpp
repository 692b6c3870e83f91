/*
 * Implements the scroll button: a press while hovered starts a step that moves the shown column
 * one place along the image strip and turns back at either end. Each update then eases the column
 * toward the target, reports progress to the listener and fades the hover glow in or out. Drawing
 * paints the frame, then paints it again additively for the glow. Button and listener point at
 * each other, and set_listener plus both destructors keep the button's pointer and the listener's
 * list in step.
 */
#include "gui/o_scroll_button.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/e_graph.h"
#include "engine/e_image.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"

namespace e_gui {

// Clearing each back pointer stops a button from calling into this listener after it is gone; the
// list itself is left alone because it dies with the listener.
s_listener_scroll_button::~s_listener_scroll_button() {
  for (s_scroll_button* button : m_buttons) button->p_listener = nullptr;
}

s_scroll_button::s_scroll_button(i_gui_env* env) : s_sprite(env) {
  m_type_name = "scroll_button";
  b_use_focus = 1;
  b_modal = 0;
}

// Detaching through set_listener takes this button off its listener's list, so that listener's
// destructor never touches a destroyed button.
s_scroll_button::~s_scroll_button() { set_listener(nullptr); }

void s_scroll_button::set_listener(s_listener_scroll_button* listener) {
  // Returning on the same listener keeps the list free of duplicate entries.
  if (listener == p_listener) return;
  if (p_listener) {
    auto& list = p_listener->m_buttons;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  p_listener = listener;
  if (p_listener) p_listener->m_buttons.push_back(this);
}

void s_scroll_button::set_state(int32_t state) {
  // A refused hover leaves the state as it was; update tries again each step once the parent
  // stops.
  if (state == state_hover && p_parent && p_parent->i_state == e_engine::anim_playing) return;
  i_button_state = state;
}

int32_t s_scroll_button::get_frame() const {
  return static_cast<int32_t>(is_scrolling() ? f_target : m_frame.col);
}

// Columns run from 1 to cols. With 3 columns and moving forward, a press on column 3 flips
// direction and targets 2; moving back from column 1 flips again and targets 2. Nothing happens
// while a step runs, without an image, or with a single column.
void s_scroll_button::start_step() {
  if (is_scrolling() || !p_img) return;
  const int32_t cols = p_img->get_columns();
  if (cols <= 1) return;
  f_start = std::floor(m_frame.col);
  const float last = static_cast<float>(cols);
  if (b_forward) {
    if (f_start != last) {
      f_target = f_start + 1.0f;
    } else {
      b_forward = 0;
      f_target = f_start - 1.0f;
    }
  } else {
    if (f_start != 1.0f) {
      f_target = f_start - 1.0f;
    } else {
      b_forward = 1;
      f_target = f_start + 1.0f;
    }
  }
  // A nonzero remaining time is what makes is_scrolling true, provided the step time is nonzero.
  f_remaining = f_scroll_time;
  on_child_event(this, gui_msg_scroll_step, static_cast<intptr_t>(static_cast<int32_t>(f_target)));
}

bool s_scroll_button::update(uint32_t step_ms) {
  if (is_scrolling()) {
    count_down(f_remaining);
    const float e = 1.0f - f_remaining / f_scroll_time;
    const float u = 1.0f - e;
    // This reduces to start + (target - start) * e * e, an ease-in. From 2 to 3 at half time the
    // column is 2.25, and it lands on the target once f_remaining reaches zero and e is 1.
    m_frame.col = f_start * u * u + 2.0f * f_start * e * u + f_target * e * e;
    if (p_listener) p_listener->on_scroll(e);
    p_env->set_dirty();  // the shown column moved
  }
  // Hover refused while the parent animated: taken once it stops, when the
  // cursor still rests on the button, so a press without a move counts.
  if (i_button_state == state_normal && rests_under_cursor(*this)) set_state(state_hover);
  // The glow moves 15 per update, so a full fade from 0 to 255 takes 17 updates; the screen is
  // marked dirty only when the value changed.
  const int32_t glow = i_glow;
  if (i_button_state == state_hover)
    i_glow = std::min(i_glow + 15, 255);
  else if (i_glow != 0)
    i_glow = std::max(i_glow - 15, 0);
  if (glow != i_glow) p_env->set_dirty();
  return s_sprite::update(step_ms);
}

bool s_scroll_button::draw() {
  if (!p_img) return false;
  e_engine::i_graph* graph = p_env->get_graph();
  if (!graph) return false;
  select_blend(graph, i_mode);
  graph->set_color_argb(i_color);
  const float row = static_cast<float>(frame_row(m_frame.row, std::max(1, p_img->get_rows())));
  // The frame snaps to whole pixels only when nothing moves; during a step the column is
  // fractional and is drawn unsnapped.
  const bool snapped = i_state != e_engine::anim_playing && !b_moved && !is_scrolling();
  auto draw_frame = [&]() {
    if (snapped)
      graph->draw_image_frame(p_img, m_frame.corners, m_frame.col, row);
    else
      graph->draw_image_frame_unsnapped(p_img, m_frame.corners, m_frame.col, row);
  };
  draw_frame();
  if (i_glow != 0) {
    // The glow scales the colour's own alpha: a glow of 128 on alpha 255 gives 128.
    const uint32_t alpha = static_cast<uint32_t>(i_glow) * (i_color >> 24) / 255u;
    graph->set_color_argb(alpha << 24 | (i_color & 0x00FFFFFFu));
    graph->set_blend_add();
    draw_frame();
  }
  return false;
}

bool s_scroll_button::on_mouse_move(const e_engine::s_point* pos) {
  if (i_button_state == state_disabled) return false;
  if (hit_test(pos->x, pos->y)) {
    set_state(state_hover);
    return true;
  }
  set_state(state_normal);
  return false;
}

bool s_scroll_button::on_mouse_down(const e_engine::s_point* pos, int button) {
  // Only a hovered button reacts, only to negative button values, and only when the point hits.
  if (i_button_state != state_hover || button >= 0 || !hit_test(pos->x, pos->y)) return false;
  start_step();
  return true;
}

bool s_scroll_button::on_focus_lost() {
  if (i_button_state != state_disabled) {
    set_state(state_normal);
    p_env->send_modal_message(0);
  }
  return s_sprite::on_focus_lost();
}

bool s_scroll_button::on_focus_gained() {
  if (i_button_state == state_disabled) return false;
  set_state(state_hover);
  // The tooltip is sent as a pointer to the characters of m_tooltip_key.
  if (!m_tooltip_key.empty()) p_env->send_modal_message(reinterpret_cast<intptr_t>(m_tooltip_key.c_str()));
  return false;
}

bool s_scroll_button::on_unfocus_event() {
  p_env->send_modal_message(0);
  return s_sprite::on_unfocus_event();
}

bool s_scroll_button::set_param(const std::string& key, const std::string& value) {
  // The sprite's keys are applied here, but this method still answers false for them.
  s_sprite::set_param(key, value);
  if (key == "time_scrolling") {
    const float v = static_cast<float>(std::atof(value.c_str()));
    // A zero value, which is also what atof gives for text it cannot parse, keeps the old time;
    // any other value cancels a running step.
    if (v != 0.0f) {
      f_scroll_time = v;
      f_remaining = 0.0f;
    }
    return true;
  }
  if (key == "key_text_tooltips") {
    m_tooltip_key = value;
    return true;
  }
  return false;
}

// Reading and writing share this order, so it must not change on one side alone.
void s_scroll_button::serialise(gui_stream& stream) {
  s_sprite::serialise(stream);
  stream.io_i32(i_button_state);
  stream.io_text(m_tooltip_key);
  stream.io_f32(f_scroll_time);
  stream.io_f32(f_remaining);
  stream.io_f32(f_target);
  stream.io_f32(f_start);
  stream.io_i32(i_glow);
  if (stream.is_reading()) i_glow = std::min(std::max(i_glow, 0), 255);
}

s_obj* create_scroll_button(const char* type_name, i_gui_env* env) {
  return create_named<s_scroll_button>("scroll_button", type_name, env);
}

}  // namespace e_gui
