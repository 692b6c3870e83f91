/*
 * Implements three self-moving scenery objects. Cloud and water each keep a texture offset that
 * every update advances by a velocity and wraps into 0..1. The cloud draws its image shifted by
 * that offset. Water draws its image masked with a second texture whose coordinates run from the
 * offset to the offset plus scale. The leaf keeps a rest copy of its laid-out rectangle; each
 * update rebuilds the rectangle from it, turning the enabled corners about the pivot by an angle
 * that swings and fades to zero, then starts a new random swing.
 */
#include "gui/o_scenery.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/e_app.h"
#include "engine/e_graph.h"
#include "engine/e_image.h"
#include "engine/e_log.h"
#include "engine/e_random.h"
#include "gui/gui_parse.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"

namespace e_gui {

namespace {

// Cloud and water draw mode 3 multiplied, not modulated 2x.
void select_scenery_blend(e_engine::i_graph* graph, int32_t mode) {
  // Every other mode is passed on unchanged.
  select_blend(graph, mode == e_engine::blend_modulate2x ? int32_t(e_engine::blend_multiply) : mode);
}

// Two numbers "x,y"; without exactly one comma nothing is stored.
void read_pair(const std::string& value, float out[2]) {
  float pair[2] = {out[0], out[1]};
  if (parse_floats(pair, value.c_str(), value.size())) {
    out[0] = pair[0];
    out[1] = pair[1];
  }
}

// Moves a texture offset; the picture repeats every whole unit, so only the
// fractional part is kept and the value cannot grow until it loses precision.
void scroll(float offset[2], const float vel[2]) {
  for (int i = 0; i < 2; ++i) {
    const float v = offset[i] + vel[i];
    // For example, 0.95 + 0.1 = 1.05 keeps 0.05, and 0.01 - 0.03 = -0.02 becomes 0.98. An infinite
    // or NaN result restarts at 0.
    offset[i] = std::isfinite(v) ? v - std::floor(v) : 0.0f;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Cloud

bool s_cloud::set_param(const std::string& key, const std::string& value) {
  s_sprite::set_param(key, value);
  if (key != "vel") return false;
  read_pair(value, m_vel);
  return true;
}

bool s_cloud::update(uint32_t) {
  // The step length is ignored: the offset moves by the velocity once per call, with no dirty mark
  // and no base update.
  scroll(m_offset, m_vel);
  return false;
}

bool s_cloud::draw() {
  if (!p_img) return false;
  e_engine::i_graph* graph = p_env->get_graph();
  if (!graph) return false;
  select_scenery_blend(graph, i_mode);
  graph->set_color_argb(i_color);
  graph->draw_image_scrolled(p_img, m_frame.corners, m_offset[0], m_offset[1]);
  return false;
}

void s_cloud::serialise(gui_stream& stream) {
  s_sprite::serialise(stream);
  stream.io_f32s(m_vel, 2);
  stream.io_f32s(m_offset, 2);
}

// ---------------------------------------------------------------------------
// Water

bool s_water::set_param(const std::string& key, const std::string& value) {
  s_sprite::set_param(key, value);
  if (key == "tex")
    set_texture(value);
  else if (key == "scale")
    read_pair(value, m_scale);
  else if (key == "vel")
    read_pair(value, m_vel);
  else if (key == "mode_2")
    i_mode2 = std::atoi(value.c_str());
  else
    return false;
  return true;
}

void s_water::set_texture(const std::string& name) { replace_image(p_env->get_app(), p_tex, name); }

bool s_water::update(uint32_t step_ms) {
  scroll(m_offset, m_vel);
  p_env->set_dirty();
  return s_obj::update(step_ms);
}

bool s_water::draw() {
  if (!p_img || !p_tex) return s_sprite::draw();
  e_engine::i_graph* graph = p_env->get_graph();
  if (!graph) return false;
  select_scenery_blend(graph, i_mode);
  const uint32_t c = i_color;
  // The packed colour is split into its four bytes, highest byte first.
  graph->set_color(int(c >> 24), int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF));
  // The second texture spans from the offset to the offset plus scale; offset 0.25 and scale 2
  // give 0.25 .. 2.25.
  graph->draw_image_masked(p_img, p_tex, m_frame.corners, m_offset[0], m_offset[1], m_offset[0] + m_scale[0],
                           m_offset[1] + m_scale[1], static_cast<int16_t>(i_mode2));
  return false;
}

void s_water::release() {
  give_back_image(p_env->get_app(), p_tex);
  s_sprite::release();
}

void s_water::serialise(gui_stream& stream) {
  s_sprite::serialise(stream);
  io_image_name(stream, p_tex, *this, [this](const std::string& name) { set_texture(name); });
  stream.io_f32s(m_scale, 2);
  stream.io_f32s(m_vel, 2);
  stream.io_f32s(m_offset, 2);
  stream.io_i32(i_mode2);
}

// ---------------------------------------------------------------------------
// Leaf

s_leaf::s_leaf(i_gui_env* env) : s_sprite(env), f_swing_length(rnd_float_range(0.01f, 0.1f)) { b_moved = 1; }

bool s_leaf::set_param(const std::string& key, const std::string& value) {
  s_sprite::set_param(key, value);
  if (key == "pivot") {
    read_pair(value, m_pivot);
  } else if (key == "alt_max") {
    f_alt_max = static_cast<float>(std::atof(value.c_str()));
  } else if (key == "vel_max") {
    f_vel_max = static_cast<float>(std::atof(value.c_str()));
  } else if (key == "time") {
    f_swing_length = static_cast<float>(std::atof(value.c_str()));
  } else if (key == "enabled") {
    // Flags start from their current values, and any nonzero number read counts as 1.
    int flags[4] = {m_enabled[0], m_enabled[1], m_enabled[2], m_enabled[3]};
    parse_fields(value.c_str(), "i,i,i,i", &flags[0], &flags[1], &flags[2], &flags[3]);
    for (int i = 0; i < 4; ++i) m_enabled[i] = flags[i] != 0 ? 1 : 0;
  } else {
    return false;
  }
  return true;
}

void s_leaf::update_layout() {
  s_sprite::update_layout();
  // The rest shape is the laid-out rectangle, and every swing frame starts again from it.
  std::copy(m_rect, m_rect + 8, m_rest);
}

bool s_leaf::update(uint32_t step_ms) {
  count_down(f_time_left);
  // A swing time of 0 means no swing has started yet, as after construction.
  if (f_time_left == 0.0f || f_swing_time == 0.0f) {
    // A new swing of random strength; stronger swings oscillate faster. A
    // largest amplitude of 0 gives a swing without motion.
    f_amplitude = rnd_float_range(0.0f, f_alt_max);
    f_phase = 0.0f;
    f_swing_time = f_time_left = f_swing_length;
    // Phase speed scales with amplitude: alt_max 0.5, vel_max 0.1 and amplitude 0.25 give 0.05 per
    // update.
    f_phase_speed = f_alt_max != 0.0f ? f_amplitude * f_vel_max / f_alt_max : 0.0f;
  } else {
    // Restoring the rest rectangle first keeps the turns from adding up over frames.
    std::copy(m_rest, m_rest + 8, m_rect);
    // The factor time left / swing time fades the angle linearly to 0 by the end of the swing.
    const float angle = std::sin(f_phase) * (f_time_left / f_swing_time) * f_amplitude;
    f_phase -= f_phase_speed;
    const float none[2] = {0.0f, 0.0f}, unit[2] = {1.0f, 1.0f};
    mat3 m;
    frame_matrix(m, m_center, m_pivot, angle, unit, none);
    // The flags name the corners left-top, left-bottom, right-bottom,
    // right-top; the rectangle holds them left-bottom, left-top, ...
    static const int corner_of_flag[4] = {1, 0, 2, 3};
    for (int f = 0; f < 4; ++f) {
      if (!m_enabled[f]) continue;
      float* p = m_rect + 2 * corner_of_flag[f];
      const s_point2 in = {p[0], p[1]};
      s_point2 out;
      mat3_transform_point(in, m, out);
      p[0] = out.x;
      p[1] = out.y;
    }
    // Vertices are rebuilt here only while the sprite's animation is not playing.
    if (i_state != e_engine::anim_playing) update_vertices();
  }
  return s_obj::update(step_ms);
}

void s_leaf::serialise(gui_stream& stream) {
  s_sprite::serialise(stream);
  stream.io_f32s(m_rest, 8);
  stream.io_f32(f_swing_time);
  stream.io_f32(f_time_left);
  stream.io_f32s(m_pivot, 2);
  // The six values go through a local array and are copied back only after a good read, so a
  // failed read leaves the fields unchanged.
  float values[6] = {f_alt_max, f_vel_max, f_amplitude, f_phase, f_phase_speed, f_swing_length};
  stream.io_f32s(values, 6);
  if (stream.is_reading() && stream.is_ok()) {
    f_alt_max = values[0];
    f_vel_max = values[1];
    f_amplitude = values[2];
    f_phase = values[3];
    f_phase_speed = values[4];
    f_swing_length = values[5];
  }
  for (uint8_t& flag : m_enabled) stream.io_u8(flag);
  // The saved rectangle is caught mid-swing; the layout that follows a read
  // takes the rectangle as the rest shape, so it starts from the rest shape.
  if (stream.is_reading() && stream.is_ok()) std::copy(m_rest, m_rest + 8, m_rect);
}

s_obj* create_cloud_object(const char* type_name, i_gui_env* env) {
  return create_named<s_cloud>("cloud", type_name, env);
}

s_obj* create_water_object(const char* type_name, i_gui_env* env) {
  return create_named<s_water>("water", type_name, env);
}

s_obj* create_leaf_object(const char* type_name, i_gui_env* env) {
  return create_named<s_leaf>("leaf", type_name, env);
}

}  // namespace e_gui
