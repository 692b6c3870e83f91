/*
 * Fades and curved flights for the game's moving pictures, with reading and writing of their
 * state. s_fade::step moves a fade value one step per call toward its target, or down to 0 when
 * hiding, and reports the moment the show state settles; factor and scale turn that value into a
 * byte and multiply a colour's chosen channels by it. s_quad_flight moves along a quadratic Bezier
 * curve from start through control to end. Both io methods read into locals and store the values
 * only after the stream has read them well and they pass their checks.
 */
#include "game/base/wraper_controller.h"

#include <algorithm>

#include "engine/e_log.h"

namespace {

// A saved fade value held to the byte range; not a number gives the default.
float byte_value(float v, float fallback) {
  if (std::isnan(v)) return fallback;
  return std::min(255.0f, std::max(0.0f, v));
}

}  // namespace

// Only the hiding and showing states move the value; any other state returns none and leaves it
// alone.
s_fade::result s_fade::step(float& current, float target, float step, int32_t& state) {
  if (state == show_state_hiding) {
    const float v = current - step;
    if (v > 0.0f) {
      current = v;
      return none;
    }
    current = 0.0f;
    state = show_state_hidden;
    return hidden;
  }
  if (state == show_state_showing) {
    bool reached;
    float v;
    // Showing goes toward the target from either side; with current 200, target 255 and step 40,
    // one call gives 240, the next would give 280 and so lands on 255 and returns shown.
    if (current < target) {
      v = current + step;
      reached = v >= target;
    } else {
      v = current - step;
      reached = v <= target;
    }
    if (!reached) {
      current = v;
      return none;
    }
    current = target;
    state = show_state_shown;
    return shown;
  }
  return none;
}

void s_fade::io(gui_stream& stream, float& target, float& current, float& step, int32_t& state) {
  float t = target, c = current, s = step;
  int32_t st = state;
  stream.io_f32(t);
  stream.io_f32(c);
  stream.io_f32(s);
  stream.io_i32(st);
  // On a write, or a failed read, the fields stay as they are.
  if (!stream.is_reading() || !stream.is_ok()) return;
  if (st < show_state_shown || st > show_state_showing) {
    write_log("> fade of show state %d refused\n", st);
    stream.fail();
    return;
  }
  target = byte_value(t, 255.0f);
  current = byte_value(c, 0.0f);
  // A step of 0 would never end the fade.
  if (s > 0.0f && s <= 255.0f) step = s;
  state = st;
}

uint32_t s_fade::factor(float current) {
  // NaN or values of 0 and below give 0; fractions are cut, so 127.9 gives 127.
  if (!(current > 0.0f)) return 0;
  return current >= 255.0f ? 255u : static_cast<uint32_t>(current);
}

// Only channels whose byte in mask is set are scaled, others are kept; with c = 128 a channel of
// 0xFF becomes 0xFF × 128 / 255 = 128.
uint32_t s_fade::scale(uint32_t color, uint32_t c, uint32_t mask) {
  uint32_t out = color & ~mask;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t channel_mask = 0xFFu << shift;
    if (!(mask & channel_mask)) continue;
    const uint32_t channel = (color >> shift) & 0xFF;
    out |= (channel * c / 255) << shift;
  }
  return out;
}

e_engine::s_point s_quad_flight::point_at(float t) const {
  const float u = 1.0f - t;
  // Bezier weights: at t = 0.5 they are 0.25, 0.5 and 0.25, so the point lies halfway between the
  // control point and the start and end midpoint.
  const float a = u * u, b = 2.0f * t * u, c = t * t;
  e_engine::s_point p;
  p.x = a * pt_start[0] + b * pt_control[0] + c * pt_end[0];
  p.y = a * pt_start[1] + b * pt_control[1] + c * pt_end[1];
  return p;
}

void s_quad_flight::io(gui_stream& stream) {
  // The file order is start, end, then control, which the copies below follow.
  float points[6] = {pt_start[0], pt_start[1], pt_end[0], pt_end[1], pt_control[0], pt_control[1]};
  float step = f_fly_step, t = f_fly_t;
  uint8_t flying = b_flying;
  stream.io_f32s(points, 6);
  stream.io_f32(step);
  stream.io_f32(t);
  stream.io_flag(flying);
  if (!stream.is_reading() || !stream.is_ok()) return;
  for (float v : points) {
    if (!std::isfinite(v)) {
      write_log("> flight with a point that is not a number refused\n");
      stream.fail();
      return;
    }
  }
  std::copy(points, points + 2, pt_start);
  std::copy(points + 2, points + 4, pt_end);
  std::copy(points + 4, points + 6, pt_control);
  if (step > 0.0f && step <= 1.0f) f_fly_step = step;
  f_fly_t = std::isnan(t) ? 0.0f : std::min(1.0f, std::max(0.0f, t));
  b_flying = flying;
  // A flight that cannot move lands at its end point on the next step.
  if (b_flying && !(f_fly_step > 0.0f)) f_fly_t = 1.0f;
}
