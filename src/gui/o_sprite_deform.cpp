/*
 * Wobbles an image object for ever by blending twelve ranges with a factor k. Each cycle restart
 * picks a target k and a duration, and update eases k from where it started toward that target
 * along a half cosine. apply turns k into a deform matrix and a colour. update_vertices multiplies
 * that matrix into the object's matrix and scales the colour by that colour. Layout starts a
 * cycle, and each finished cycle starts the next.
 */
#include "gui/o_sprite_deform.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/e_random.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"

namespace e_gui {

namespace {

// The key order must match range_index, since a key's place picks the range it sets.
const char* const range_keys[s_sprite_deform::range_count] = {
    "s_x_offset",  "s_y_offset",   "a_offset",     "tr_x_offset",  "tr_y_offset",  "pp_x_offset",
    "pp_y_offset", "alpha_offset", "red_offset",   "green_offset", "blue_offset",  "time_duration"};

// Equal ends mean no wobble: scale 1, no offsets, full alpha and colour, a one-second cycle.
const float range_defaults[s_sprite_deform::range_count] = {1, 1, 0, 0, 0, 0, 0, 255, 255, 255, 255, 1};

constexpr float pi = 3.14159265358979f;

// A channel value truncated toward zero and kept within 0 .. 255, so a range
// that reaches 256 stays at full strength instead of wrapping to 0.
uint32_t channel(float v) {
  // NaN and negative values give 0. For example, 127.9 gives 127 and 256 gives 255.
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<uint32_t>(v);
}

}  // namespace

s_sprite_deform::s_sprite_deform(i_gui_env* env) : s_sprite(env) {
  for (int i = 0; i < range_count; ++i) m_ranges[i][0] = m_ranges[i][1] = range_defaults[i];
  // No deformation until the first cycle starts.
  mat3_identity(m_deform);
  // Marking the sprite as moved makes it draw unsnapped, since it is always in motion.
  b_moved = 1;
}

bool s_sprite_deform::set_param(const std::string& key, const std::string& value) {
  s_sprite::set_param(key, value);
  if (key == "type_return") {
    // Type 0 targets anywhere in 0..1 and type 1 jumps to the other half; any other type leaves
    // the old target.
    i_return_type = std::atoi(value.c_str());
    return true;
  }
  for (int i = 0; i < range_count; ++i) {
    if (key != range_keys[i]) continue;
    // Without a comma nothing is stored; with more, only the first value.
    parse_floats(m_ranges[i], value.c_str(), value.size());
    return true;
  }
  return false;
}

float s_sprite_deform::value_at(int range, float k) const {
  // Linear between the two ends: the range {1, 2} at k 0.25 gives 1.25.
  return m_ranges[range][0] + (m_ranges[range][1] - m_ranges[range][0]) * k;
}

void s_sprite_deform::apply(float k) {
  const float pp[2] = {value_at(pivot_x, k), value_at(pivot_y, k)};
  const float s[2] = {value_at(scale_x, k), value_at(scale_y, k)};
  const float tr[2] = {value_at(translation_x, k), value_at(translation_y, k)};
  frame_matrix(m_deform, m_center, pp, value_at(angle, k), s, tr);
  i_deform_color = channel(value_at(alpha, k)) << 24 | channel(value_at(red, k)) << 16 |
                   channel(value_at(green, k)) << 8 | channel(value_at(blue, k));
  // The rebuild event recomputes the vertices so the new matrix and colour take effect.
  dispatch_event(gui_event_rebuild, 0);
}

void s_sprite_deform::restart() {
  if (i_return_type == 0)
    f_target = rnd_float_range(0.0f, 1.0f);
  else if (i_return_type == 1)
    f_target = f_current >= 0.5f ? rnd_float_range(0.0f, 0.5f) : rnd_float_range(0.5f, 1.0f);
  // The absolute value keeps a negative range from giving a negative duration; a zero duration
  // halts easing in update.
  f_duration = f_time_left = std::fabs(rnd_float_range(m_ranges[cycle_time][0], m_ranges[cycle_time][1]));
  // Starting from the current k means a new cycle never jumps.
  f_start = f_current;
  apply(f_current);
}

void s_sprite_deform::update_layout() {
  s_sprite::update_layout();
  restart();
}

bool s_sprite_deform::update(uint32_t step_ms) {
  s_obj::update(step_ms);
  if (f_time_left == 0.0f || f_duration == 0.0f) {
    p_env->set_dirty();
    return false;
  }
  count_down(f_time_left);
  const float x = (1.0f - f_time_left / f_duration) * pi;
  // x runs from 0 to pi, so k eases in and out with zero speed at both ends and is halfway at half
  // time.
  const float k = f_start + (f_target - f_start) * (1.0f - std::cos(x)) * 0.5f;
  f_current = k;
  apply(k);
  if (f_time_left == 0.0f) restart();
  p_env->set_dirty();
  return false;
}

void s_sprite_deform::update_vertices() {
  // The deform multiplies in after the object's own matrix and before the base uses it.
  mat3_mul(m_matrix, m_matrix, m_deform);
  s_obj::update_vertices();
  const uint32_t c = i_color, d = i_deform_color;
  uint32_t out = 0;
  // Each ARGB byte is multiplied by the matching byte of the deform colour: 200 with 128 gives
  // 100.
  for (int shift = 0; shift < 32; shift += 8) out |= (((c >> shift) & 0xFF) * ((d >> shift) & 0xFF) / 255) << shift;
  i_color = out;
}

void s_sprite_deform::serialise(gui_stream& stream) {
  s_sprite::serialise(stream);
  stream.io_f32s(&m_ranges[0][0], range_count * 2);
  stream.io_f32s(m_deform.m, 9);
  stream.io_u32(i_deform_color);
  stream.io_f32(f_target);
  stream.io_f32(f_start);
  stream.io_f32(f_current);
  stream.io_f32(f_duration);
  stream.io_f32(f_time_left);
  stream.io_i32(i_return_type);
}

s_obj* create_sprite_deform_object(const char* type_name, i_gui_env* env) {
  return create_named<s_sprite_deform>("sprite_deform", type_name, env);
}

}  // namespace e_gui
