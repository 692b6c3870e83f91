/*
 * Implements the bar and the check box. The bar cuts its fill image at f_value, which each update
 * moves toward f_target by at most f_speed. A press on the bar or its knob starts a drag: every
 * move projects the cursor onto the bar's axis, sets value and target together and reports
 * gui_msg_progress to the parent. The knob is a child sprite found by name, so it can be found
 * again after loading, and each update shifts it along the axis. The check box flips its state on
 * a press and shows the matching frame column.
 */
#include "gui/o_progress.h"

#include <algorithm>
#include <cstdlib>

#include "engine/e_app.h"
#include "engine/e_graph.h"
#include "engine/e_image.h"
#include "engine/e_log.h"
#include "engine/e_math.h"
#include "gui/gui_parse.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"

namespace e_gui {

namespace {

// The knob child is created under this name, and init_object finds it again by the same name.
const char* const knob_name = "__center_progress__";

}  // namespace

// ---------------------------------------------------------------------------
// The bar

s_progress::s_progress(i_gui_env* env) : s_sprite(env) { b_modal = 0; }

bool s_progress::set_param(const std::string& key, const std::string& value) {
  s_sprite::set_param(key, value);
  if (key == "img_progress")
    set_fill_image(value);
  else if (key == "img_center")
    set_knob_image(value);
  else if (key == "speed")
    f_speed = static_cast<float>(std::atof(value.c_str()));
  else if (key == "is_lr")
    b_lr = static_cast<uint8_t>(std::atoi(value.c_str()));
  else
    return false;
  return true;
}

void s_progress::set_fill_image(const std::string& name) {
  replace_image(p_env->get_app(), p_fill, name);
  if (p_fill) {
    p_fill->set_columns(1);
    p_fill->set_rows(1);
  }
}

void s_progress::set_knob_image(const std::string& name) {
  e_engine::i_app* app = p_env->get_app();
  if (!app) return;
  // Load before giving the old image back, so the same name is not freed and
  // read from disk again.
  e_engine::i_image* img = app->load_image(name.c_str(), false);
  if (p_knob) give_back_image(app, p_knob->p_img);
  if (!img) return;
  img->set_columns(1);
  img->set_rows(1);
  if (!p_knob) {
    // The knob is made only on the first image; later names only swap its image.
    p_knob = make_child_sprite(p_env, knob_name);
    if (!p_knob) {
      // The factory knows no image object: no knob.
      app->release_image(img);
      return;
    }
    p_env->attach_object(this, p_knob);
  }
  p_knob->p_img = img;
  const e_engine::s_point origin = {0.0f, 0.0f};
  p_knob->set_center(&origin);
  p_knob->b_moved = 1;
  p_knob->i_color = i_color;
}

void s_progress::compute_axis() {
  // Start is the middle of the first two corners (the left edge), end the middle of the last two.
  // A left edge at x 0, y 0..10 and a right edge at x 100 give an axis from (0,5) to (100,5).
  m_axis_start[0] = (m_rect[0] + m_rect[2]) * 0.5f;
  m_axis_start[1] = (m_rect[1] + m_rect[3]) * 0.5f;
  m_axis_end[0] = (m_rect[4] + m_rect[6]) * 0.5f;
  m_axis_end[1] = (m_rect[5] + m_rect[7]) * 0.5f;
}

void s_progress::update_layout() {
  s_sprite::update_layout();
  compute_axis();
}

bool s_progress::init_object(bool resolve) {
  const bool ok = s_obj::init_object(resolve);
  if (ok && resolve) p_knob = dynamic_cast<s_sprite*>(p_env->get_child(this, knob_name));
  return ok;
}

float s_progress::project(float x, float y) const {
  // The axis as drawn: the middles of the screen quad's left and right edges,
  // so a moved, turned or scaled bar follows the cursor where it is seen.
  const float* c = m_frame.corners;
  const float sx = (c[0] + c[2]) * 0.5f, sy = (c[1] + c[3]) * 0.5f;
  const float dx = (c[4] + c[6]) * 0.5f - sx, dy = (c[5] + c[7]) * 0.5f - sy;
  const float dd = dx * dx + dy * dy;
  // A bar of no length has no axis to project on.
  if (!(dd > 0.0f)) return 0.0f;
  // The length through the fast inverse square root, a little long, so the
  // far end of the axis reads just under 1.
  const float length = 1.0f / fast_inv_sqrt(dd);
  // t is the point's distance along the axis divided by the axis length. On an axis from (0,5) to
  // (100,5), x 25 gives about 0.25; points past either end are clamped to 0 or 1.
  const float t = ((x - sx) * dx + (y - sy) * dy) / (length * length);
  return std::min(1.0f, std::max(0.0f, t));
}

void s_progress::take_point(const e_engine::s_point* pos) {
  // Value and target are set together, so the bar follows the cursor without gliding.
  f_target = f_value = project(pos->x, pos->y);
  if (p_parent) p_parent->on_child_event(this, gui_msg_progress, 0);
}

bool s_progress::on_mouse_down(const e_engine::s_point* pos, int button) {
  // Only negative button values start a drag. b_modal and b_dragging stay set until a release with
  // a negative button.
  if (button >= 0 || !pos || !hit_test(pos->x, pos->y)) return false;
  b_modal = 1;
  b_dragging = 1;
  take_point(pos);
  return true;
}

bool s_progress::on_mouse_move(const e_engine::s_point* pos) {
  if (!b_dragging || !pos) return false;
  take_point(pos);
  return true;
}

bool s_progress::on_mouse_up(const e_engine::s_point*, int button) {
  if (button >= 0 || !b_dragging) return false;
  b_modal = 0;
  b_dragging = 0;
  return true;
}

void s_progress::on_child_removed(s_obj* child) {
  if (child == p_knob) p_knob = nullptr;
}

bool s_progress::hit_test(float x, float y) {
  return s_obj::hit_test(x, y) || (p_knob && p_knob->hit_test(x, y));
}

bool s_progress::update(uint32_t step_ms) {
  // The step is taken once per call and is not scaled by step_ms. Value 0, target 0.35 and speed
  // 0.1 give 0.1, 0.2, 0.3, then 0.35; the second pair of branches does the same downward.
  if (f_target > f_value + f_speed) {
    f_value += f_speed;
    p_env->set_dirty();
  } else if (f_target > f_value) {
    f_value = f_target;
    p_env->set_dirty();
  }
  if (f_value - f_speed > f_target) {
    f_value -= f_speed;
    p_env->set_dirty();
  } else if (f_value > f_target) {
    f_value = f_target;
    p_env->set_dirty();
  }
  if (p_knob) {
    // The axis is recomputed on each update. The knob moves by the difference between its point on
    // the axis and its centre, and all four corners shift by that amount so its size and shape
    // stay the same.
    compute_axis();
    const float qx = m_axis_start[0] + f_value * (m_axis_end[0] - m_axis_start[0]);
    const float qy = m_axis_start[1] + f_value * (m_axis_end[1] - m_axis_start[1]);
    const float dx = qx - p_knob->m_center.x, dy = qy - p_knob->m_center.y;
    for (int i = 0; i < 4; ++i) {
      p_knob->m_rect[2 * i] += dx;
      p_knob->m_rect[2 * i + 1] += dy;
    }
    p_knob->m_center.x = qx;
    p_knob->m_center.y = qy;
    p_knob->rebuild_transform();
  }
  return s_obj::update(step_ms);
}

bool s_progress::draw() {
  e_engine::i_graph* graph = p_env->get_graph();
  if (!graph) return false;
  // Blend and colour are set before the sprite draws. The fill is then drawn over the sprite, cut
  // at f_value, and is_lr picks which cut is used.
  select_blend(graph, i_mode);
  graph->set_color_argb(i_color);
  s_sprite::draw();
  if (!p_fill) return false;
  if (b_lr)
    graph->draw_image_cut_a(p_fill, m_frame.corners, f_value);
  else
    graph->draw_image_cut_b(p_fill, m_frame.corners, f_value);
  return false;
}

void s_progress::release() {
  s_sprite::release();
  give_back_image(p_env->get_app(), p_fill);
}

void s_progress::serialise(gui_stream& stream) {
  s_sprite::serialise(stream);
  stream.io_f32s(m_axis_start, 2);
  stream.io_f32s(m_axis_end, 2);
  stream.io_f32(f_target);
  stream.io_f32(f_value);
  stream.io_f32(f_speed);
  stream.io_u8(b_uses_focus);
  stream.io_u8(b_dragging);
  stream.io_u8(b_lr);
  // The knob pointer is not written, since init_object finds the knob by name. The fill image is
  // saved by name and loaded again through set_fill_image on reading.
  io_image_name(stream, p_fill, *this, [this](const std::string& name) { set_fill_image(name); });
}

// ---------------------------------------------------------------------------
// The check box

s_checkbox::s_checkbox(i_gui_env* env) : s_sprite(env) {
  b_use_focus = 1;
  b_modal = 0;
}

bool s_checkbox::set_param(const std::string& key, const std::string& value) {
  s_sprite::set_param(key, value);
  if (key != "key_text_tooltips") return false;
  m_tooltip_key = value;
  return true;
}

void s_checkbox::update_layout() {
  s_sprite::update_layout();
  // Image columns other than 2 or 3 leave the frames as they are.
  const int32_t cols = p_img ? p_img->get_columns() : 0;
  if (cols == 2) {
    i_frames[0] = 2;
    i_frames[1] = 1;
  } else if (cols == 3) {
    i_frames[0] = 3;
    i_frames[1] = 2;
  }
  show_state();
}

void s_checkbox::show_state() { m_frame.col = static_cast<float>(i_frames[i_check != 0 ? 1 : 0]); }

bool s_checkbox::on_mouse_down(const e_engine::s_point* pos, int button) {
  // Presses are ignored while the sprite's animation is playing.
  if (button >= 0 || !pos || i_state == e_engine::anim_playing || !hit_test(pos->x, pos->y)) return false;
  i_check = i_check != 0 ? 0 : 1;
  show_state();
  if (p_parent) p_parent->on_child_event(this, gui_msg_checkbox, 0);
  return true;
}

bool s_checkbox::on_focus_gained() {
  // The key's text pointer is sent as the message, and it stays valid only while m_tooltip_key is
  // unchanged. Focus loss sends 0 to clear it.
  if (!m_tooltip_key.empty()) p_env->send_modal_message(reinterpret_cast<intptr_t>(m_tooltip_key.c_str()));
  return false;
}

bool s_checkbox::on_focus_lost() {
  p_env->send_modal_message(0);
  return s_obj::on_focus_lost();
}

bool s_checkbox::on_unfocus_event() {
  p_env->send_modal_message(0);
  return s_obj::on_unfocus_event();
}

void s_checkbox::serialise(gui_stream& stream) {
  s_sprite::serialise(stream);
  stream.io_text(m_tooltip_key);
  stream.io_i32(i_check);
  stream.io_i32(i_frames[0]);
  stream.io_i32(i_frames[1]);
  // Anything but 0 or 1 would index past the two frames.
  if (stream.is_reading()) i_check = std::min(1, std::max(0, i_check));
}

s_obj* create_progress_object(const char* type_name, i_gui_env* env) {
  return create_named<s_progress>("progress", type_name, env);
}

s_obj* create_checkbox_object(const char* type_name, i_gui_env* env) {
  return create_named<s_checkbox>("chkbox", type_name, env);
}

}  // namespace e_gui
