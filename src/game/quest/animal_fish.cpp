/*
 * Runs a whole school of fish through one sprite. Each fish is a plain record of place, scale,
 * frame row and two timers: one for its sway and one for its course. init_object sizes the school,
 * scatters the fish over the field and gives each a course. update steps every fish and re-sorts
 * the school by size. draw reshapes the single sprite, and its optional "fish_ten" shadow child,
 * once per fish in the sorted order, so larger fish are drawn over smaller ones.
 */
#include "game/quest/animal_fish.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/e_image.h"
#include "engine/e_log.h"
#include "engine/e_random.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"
#include "game/quest/animal_common.h"

namespace animal {

namespace {

// The playfield of the fish, in the location's coordinates.
constexpr float field_left = -40.0f;
constexpr float field_right = 1064.0f;
constexpr float two_pi = 6.2831855f;

// A setting rounded to the nearest integer, held to the 32-bit range.
int32_t round_i32(float v) {
  // NaN is the only value unequal to itself.
  if (!(v == v)) return 0;
  // 2147483520 is the largest float below 2^31; anything from there up would overflow lround's
  // cast, so it is clamped.
  if (v >= 2147483520.0f) return INT32_MAX;
  if (v <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(std::lround(v));
}

}  // namespace

// Uses only the base object's layout, then moves the rectangle so its centre is (0, 0). Each fish
// is then placed purely through m_frame.tr.
void centre_on_origin(e_gui::s_obj& obj) {
  obj.e_gui::s_obj::update_layout();
  const float cx = obj.m_center.x, cy = obj.m_center.y;
  e_gui::shift_quad(obj.m_rect, -cx, -cy);
  obj.m_center = e_engine::s_point();
  std::copy(obj.m_rect, obj.m_rect + 8, obj.m_frame.corners);
}

s_fish_type::s_fish_type(e_gui::i_gui_env* env) : s_sprite(env) { b_moved = 1; }

bool s_fish_type::set_param(const std::string& key, const std::string& value) {
  s_sprite::set_param(key, value);
  if (key == "cnt_fishes") {
    cnt_fishes = std::atoi(value.c_str());
  } else if (key == "time_chg") {
    // The integers go through floats so parse_range can leave them as they were when the value has
    // no comma.
    float range[2] = {static_cast<float>(time_chg[0]), static_cast<float>(time_chg[1])};
    parse_range(value, range[0], range[1]);
    time_chg[0] = round_i32(range[0]);
    time_chg[1] = round_i32(range[1]);
  } else {
    return false;
  }
  return true;
}

void s_fish_type::serialise(gui_stream& stream) {
  s_sprite::serialise(stream);
  stream.io_i32(cnt_fishes);
  stream.io_i32(time_chg[0]);
  stream.io_i32(time_chg[1]);
}

bool s_fish_type::init_object(bool restored) {
  // A negative cnt_fishes gives an empty school, and more than max_swarm is cut to it.
  fishes.assign(static_cast<size_t>(swarm_size(cnt_fishes, "fish_type", m_object_name)), s_fish());
  if (!s_sprite::init_object(restored)) {
    show_msg("Cannot initiate s_fish_type");
    return false;
  }
  p_shadow = dynamic_cast<e_gui::s_sprite*>(p_env->get_child(this, "fish_ten"));
  centre_on_origin(*this);
  if (p_shadow) {
    // The school draws the shadow under each fish, in the shadow's own alpha.
    p_shadow->enable_draw(false);
    p_shadow->b_moved = 1;
    centre_on_origin(*p_shadow);
    p_shadow->b_inherit = 0;
  }
  const int32_t rows = p_img ? std::max(1, p_img->get_rows()) : 1;
  for (s_fish& fish : fishes) {
    fish.x = rnd_float_range(field_left, field_right);
    fish.y = rnd_float_range(200.0f, 400.0f);
    fish.scale = rnd_float_range(0.7f, 1.0f);
    // The start row is clamped to 1..rows. With 8 rows, a draw of 25 gives 8 and a draw of 0 gives
    // 1.
    fish.row = static_cast<float>(std::min(std::max(rnd_range(0, 40), 1), rows));
    fish.sway_period = rnd_float_range(2.0f, 7.0f);
    fish.sway_remaining = 0.0f;
    new_course(fish);
  }
  // Sorted once all have their courses: sorting in between would move fish
  // not yet drawn up in front of the loop.
  sort_fishes();
  return true;
}

// A fish past the left edge comes back rightward with a new height, size and sway, and one past
// the right edge comes back leftward. A fish inside the field picks a direction at random. A fish
// moving right always has a negative scale.
void s_fish_type::new_course(s_fish& fish) {
  float d;
  if (fish.x < field_left) {
    fish.y = rnd_float_range(200.0f, 400.0f);
    fish.scale = -rnd_float_range(0.5f, 1.0f);
    fish.sway_period = rnd_float_range(2.0f, 7.0f);
    d = 1.0f;
  } else if (fish.x > field_right) {
    fish.y = rnd_float_range(200.0f, 400.0f);
    fish.scale = rnd_float_range(0.5f, 1.0f);
    fish.sway_period = rnd_float_range(2.0f, 7.0f);
    d = -1.0f;
  } else if (rnd_float_range(-10.0f, 10.0f) > 0.0f) {
    d = 1.0f;
    fish.scale = -std::fabs(fish.scale);
  } else {
    d = -1.0f;
    fish.scale = std::fabs(fish.scale);
  }
  // For example, c = 0.5 and a draw of 30 give a speed of ±0.5 and a sway amplitude of 30 × 0.2 ×
  // 0.5 = 3.
  const float c = rnd_float_range(0.2f, 0.7f);
  fish.speed = c * d;
  fish.sway_amplitude = rnd_float_range(10.0f, 50.0f) * 0.2f * c * d;
  fish.sway_remaining = fish.sway_period;
  // min and max let time_chg be given in either order.
  fish.course_time =
      static_cast<float>(rnd_range(std::min(time_chg[0], time_chg[1]), std::max(time_chg[0], time_chg[1])));
  fish.course_remaining = fish.course_time;
  fish.sway_offset = 0.0f;
}

// Ascending |scale| keeps larger fish last, so they are drawn on top. Fish of equal size keep
// their order.
void s_fish_type::sort_fishes() {
  // Insertion: after one course change a single fish is out of place, and
  // nothing is allocated.
  for (size_t i = 1; i < fishes.size(); ++i) {
    const s_fish fish = fishes[i];
    size_t j = i;
    for (; j > 0 && std::fabs(fishes[j - 1].scale) > std::fabs(fish.scale); --j) fishes[j] = fishes[j - 1];
    fishes[j] = fish;
  }
}

bool s_fish_type::step_fish(s_fish& fish) {
  fish.x += fish.speed;
  // This is one sine cycle over the sway period. With period 4 and 3 remaining, t = 0.25, which
  // gives the full amplitude.
  fish.sway_offset = fish.sway_period != 0.0f
                         ? std::sin((1.0f - fish.sway_remaining / fish.sway_period) * two_pi) * fish.sway_amplitude
                         : 0.0f;
  e_gui::count_down(fish.course_remaining);
  e_gui::count_down(fish.sway_remaining);
  const bool sway_over = fish.sway_remaining == 0.0f || fish.sway_period == 0.0f;
  bool changed = false;
  // A fish changes course only at the end of a sway cycle.
  if ((fish.course_remaining == 0.0f || fish.course_time == 0.0f) && sway_over) {
    new_course(fish);
    changed = true;
  }
  // A zero period counts as always over, so such a fish may change course on every step.
  if (fish.sway_remaining == 0.0f || fish.sway_period == 0.0f) fish.sway_remaining = fish.sway_period;
  // Faster fish beat their fins faster.
  fish.row += std::fabs(fish.speed);
  const float rows = p_img ? static_cast<float>(p_img->get_rows()) : 1.0f;
  // The row wraps to 1 once it passes the strip's last row.
  if (fish.row > rows) fish.row = 1.0f;
  return changed;
}

bool s_fish_type::update(uint32_t step_ms) {
  bool changed = false;
  // step_fish comes first so the || never skips a fish.
  for (s_fish& fish : fishes) changed = step_fish(fish) || changed;
  // Sorted after the walk, so that no fish is stepped twice or skipped.
  if (changed) sort_fishes();
  if (!fishes.empty()) p_env->set_dirty();
  return s_obj::update(step_ms);
}

void s_fish_type::draw_fish(const s_fish& fish) {
  const float size = std::fabs(fish.scale);
  if (p_shadow && p_shadow->p_img) {
    // Nearer (larger) fish cast their shadow lower, deeper ones a darker one.
    p_shadow->m_frame.tr[0] = fish.x;
    // The shadow's height follows size: 0.5 gives 500 and 1.0 gives 650.
    p_shadow->m_frame.tr[1] = size * 300.0f + 350.0f;
    // The sign of the scale mirrors the picture horizontally only; s[1] stays positive, so neither
    // fish nor shadow is ever turned upside down.
    p_shadow->m_frame.s[0] = fish.scale;
    p_shadow->m_frame.s[1] = size;
    p_shadow->m_frame.c[0] = 0.4f * fish.y;
    p_shadow->rebuild_transform();
    p_shadow->draw();
  }
  m_frame.tr[0] = fish.x;
  m_frame.tr[1] = fish.y + fish.sway_offset;
  m_frame.s[0] = fish.scale;
  m_frame.s[1] = size;
  m_frame.row = fish.row;
  rebuild_transform();
  s_sprite::draw();
}

bool s_fish_type::draw() {
  for (const s_fish& fish : fishes) draw_fish(fish);
  return false;
}

// Tries "fish_areal" first, then "fish_type".
e_gui::s_obj* create_fish_object(const char* type_name, e_gui::i_gui_env* env) {
  if (e_gui::s_obj* obj = e_gui::create_named<s_fish_areal>("fish_areal", type_name, env)) return obj;
  return e_gui::create_named<s_fish_type>("fish_type", type_name, env);
}

}  // namespace animal
