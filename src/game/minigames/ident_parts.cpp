// The identical-pairs game's elements: the element both kinds share, the
// tiles and the bugs. The selectors and the level are in ident_game.cpp.
#include "game/minigames/ident_game.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/e_log.h"
#include "engine/e_math.h"
#include "engine/e_random.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"
#include "gui/o_effect.h"
#include "game/minigames/game_parts.h"

namespace ident_game {

namespace {

using game_parts::all_finite;
using game_parts::timer_ok;

// Reads "from,to,v" as the animation keys give them; false when the text
// does not hold three fields.
bool read_anim(const std::string& value, int& from, int& to, float& v) {
  // Fields are counted by commas, so "1,4,10" gives 3 and "1,4" gives false. The outputs are
  // zeroed first, so any field that parse_fields does not fill reads 0.
  from = to = 0;
  v = 0.0f;
  int fields = 1;
  for (char c : value) fields += c == ',' ? 1 : 0;
  parse_fields(value.c_str(), "iif", &from, &to, &v);
  return fields >= 3;
}

}  // namespace

// ---------------------------------------------------------------------------
// Elements

s_elem::s_elem(e_gui::i_gui_env* env) : s_sprite(env) { b_modal = 0; }

// The sprite sees every key first. atoi turns text that is not a number into 0.
bool s_elem::set_param(const std::string& key, const std::string& value) {
  s_sprite::set_param(key, value);
  if (key == "id") {
    i_id = std::atoi(value.c_str());
    return true;
  }
  if (key == "flipped") {
    b_flipped = static_cast<uint8_t>(std::atoi(value.c_str()));
    return true;
  }
  return false;
}

// Writing and reading share this order. A removal state above gone fails the stream as it is read.
void s_elem::serialise(gui_stream& stream) {
  s_sprite::serialise(stream);
  stream.io_i32(i_id);
  stream.io_u8(i_removal);
  stream.io_u8(b_flipped);
  if (stream.is_reading() && stream.is_ok() && i_removal > gone) {
    write_log("> pairs element '%s': the saved removal state %u is unknown\n", m_object_name.c_str(), i_removal);
    stream.fail();
  }
}

// Every button is taken; the button travels as the event's param.
bool s_elem::on_mouse_down(const e_engine::s_point*, int button) {
  on_child_event(this, msg_ident_press, button);
  return true;
}

// For each edge from a to b, the cross product of (b - a) and (p - a) must not be negative, so a
// point on an edge counts as inside. The mirrored table walks the corners in the opposite winding
// to the straight one, so a mirrored rect still holds its inside points.
bool s_elem::hit_test(float x, float y) {
  const float* c = m_frame.corners;
  static const int straight[4][2] = {{1, 3}, {3, 2}, {2, 0}, {0, 1}};
  static const int mirrored[4][2] = {{1, 0}, {0, 2}, {2, 3}, {3, 1}};
  for (const auto& e : b_flipped ? mirrored : straight) {
    const float ax = c[2 * e[0]], ay = c[2 * e[0] + 1];
    const float bx = c[2 * e[1]], by = c[2 * e[1] + 1];
    if ((bx - ax) * (y - ay) - (by - ay) * (x - ax) < 0.0f) return false;
  }
  return true;
}

// Each effect child gets the element's rect, frame corners and centre before it starts, so it
// starts where the element stands.
void s_elem::start_effects() {
  for (e_gui::s_obj* child : m_children) {
    auto* effect = dynamic_cast<e_gui::s_effect*>(child);
    if (!effect) continue;
    std::copy(m_rect, m_rect + 8, effect->m_rect);
    std::copy(m_frame.corners, m_frame.corners + 8, effect->m_frame.corners);
    effect->m_center = m_center;
    effect->start("");
  }
}

void s_elem::stop_effects() {
  for (e_gui::s_obj* child : m_children)
    if (auto* effect = dynamic_cast<e_gui::s_effect*>(child)) effect->stop();
}

// The removal state is set to gone before the report, so when the level runs all_gone while
// handling msg_ident_gone, it already counts this element.
void s_elem::leave_screen() {
  enable_update(false);
  enable_draw(false);
  stop_effects();
  i_removal = gone;
  on_child_event(this, msg_ident_gone, 0);
}

// ---------------------------------------------------------------------------
// Tiles

s_plitka::s_plitka(e_gui::i_gui_env* env) : s_elem(env), s_phy_object(&s_plitka::body_force) {}

bool s_plitka::set_param(const std::string& key, const std::string& value) {
  s_elem::set_param(key, value);
  if (key == "img_pict") {
    e_gui::replace_image(p_env->get_app(), p_img_pict, value);
    return true;
  }
  return false;
}

// For a fresh tile, m_rect_from keeps the resting rect and m_rect_mid sets every x to the centre x
// with the y values moved by 15% of rect[1] - rect[3]. With rect[1] = 100 and rect[3] = 200, f is
// -15, so those two y values become 85 and 215.
bool s_plitka::init_object(bool restored) {
  if (!s_elem::init_object(restored)) return false;
  if (!restored) {
    std::copy(m_rect, m_rect + 8, m_rect_from);
    const float f = 0.15f * (m_rect[1] - m_rect[3]);
    const float cx = s_elem::m_center.x;
    const float mid[8] = {cx, m_rect[1] + f, cx, m_rect[3] - f, cx, m_rect[5] - f, cx, m_rect[7] + f};
    std::copy(mid, mid + 8, m_rect_mid);
  } else if (i_flip_state == falling) {
    leave_screen();
  } else if (i_flip_state != closed) {
    close_at_once();
  }
  return true;
}

// On reading, the image is restored through set_param("img_pict"). Non-finite rects, bad timers, a
// flip state outside closed..falling, or a half flag above 1 are flagged through check_record.
void s_plitka::serialise(gui_stream& stream) {
  s_elem::serialise(stream);
  stream.io_f32s(m_rect_from, 8);
  stream.io_f32s(m_rect_mid, 8);
  stream.io_f32(f_flip_time);
  stream.io_f32(f_flip_timer);
  stream.io_f32(f_delay);
  stream.io_f32(f_delay_timer);
  stream.io_i32(i_flip_state);
  stream.io_u8(b_second_half);
  e_gui::io_image_name(stream, p_img_pict, *this, [this](const std::string& name) { set_param("img_pict", name); });
  if (!stream.is_reading() || !stream.is_ok()) return;
  const bool ok = all_finite(m_rect_from, 8) && all_finite(m_rect_mid, 8) && timer_ok(f_flip_time) &&
                  timer_ok(f_flip_timer) && timer_ok(f_delay) && timer_ok(f_delay_timer) && i_flip_state >= closed &&
                  i_flip_state <= falling && b_second_half <= 1;
  check_record(stream, ok, "pairs tile", m_object_name, "values no tile can have");
}

void s_plitka::release() {
  e_gui::give_back_image(p_env->get_app(), p_img_pict);
  s_elem::release();
}

void s_plitka::mirror_mid() {
  for (int i = 0; i < 4; ++i) std::swap(m_rect_mid[i], m_rect_mid[i + 4]);
}

// A second swap restores the faces, which close_at_once relies on to undo a half-finished flip.
void s_plitka::swap_faces() {
  std::swap(p_img, p_img_pict);
  m_points.clear();
}

// For a tile restored in the second half of an opening, the picture is up and one mirror has been
// applied, so both are undone before the resting rect and layout come back.
void s_plitka::close_at_once() {
  // The picture shows from the middle of an opening to the middle of a closing.
  const bool picture_up = (i_flip_state == opening && b_second_half) || i_flip_state == open ||
                          (i_flip_state == closing && !b_second_half);
  if (picture_up) swap_faces();
  // Each finished half mirrors the edge-on shape: an odd count is undone.
  if (b_second_half) mirror_mid();
  i_flip_state = closed;
  b_second_half = 0;
  f_flip_timer = f_delay_timer = 0.0f;
  std::copy(m_rect_from, m_rect_from + 8, m_rect);
  s_obj::update_layout();
}

// Setting the state it already has does nothing. Opening starts at once, while closing first waits
// f_delay, so a mismatched picture stays visible for that time before it flips back.
void s_plitka::set_open(bool flag) {
  const uint8_t value = flag ? 1 : 0;
  if (value == b_opened) return;
  b_opened = value;
  b_second_half = 0;
  i_flip_state = flag ? opening : closing;
  f_flip_timer = f_flip_time;
  if (!flag) f_delay_timer = f_delay;
}

// Any pending delay is counted down before the flip moves. Then t = 1 - timer / time: with
// f_flip_time 0.3 and 0.15 left, t is 0.5 and the rect lies halfway. The first half runs from
// m_rect_from to m_rect_mid and the second half back. A flip time of 0 gives t = 1 and ends the
// half at once.
void s_plitka::flip_step() {
  if (f_delay_timer != 0.0f && f_delay != 0.0f) {
    e_gui::count_down(f_delay_timer);
    return;
  }
  e_gui::count_down(f_flip_timer);
  const float t = f_flip_time != 0.0f ? 1.0f - f_flip_timer / f_flip_time : 1.0f;
  const float* from = b_second_half ? m_rect_mid : m_rect_from;
  const float* to = b_second_half ? m_rect_from : m_rect_mid;
  for (int i = 0; i < 8; ++i) m_rect[i] = from[i] + t * (to[i] - from[i]);
  dispatch_event(gui_event_rebuild, 0);
  // The end of the first half swaps the faces and restarts the timer. The end of the second half
  // settles the state, and only an opening reports msg_ident_tile_opened. Each end mirrors the
  // edge-on shape.
  if (f_flip_timer != 0.0f && f_flip_time != 0.0f) return;
  if (!b_second_half) {
    b_second_half = 1;
    swap_faces();
    f_flip_timer = f_flip_time;
  } else {
    b_second_half = 0;
    if (i_flip_state == opening) {
      i_flip_state = open;
      on_child_event(this, msg_ident_tile_opened, 0);
    } else {
      i_flip_state = closed;
    }
  }
  mirror_mid();
}

// A falling tile first waits f_delay, starting its effects when the wait ends, and only then steps
// the body. The step is step_ms taken as seconds.
bool s_plitka::update(uint32_t step_ms) {
  if (i_flip_state == opening || i_flip_state == closing) {
    flip_step();
  } else if (i_flip_state == falling) {
    if (f_delay_timer != 0.0f && f_delay != 0.0f) {
      e_gui::count_down(f_delay_timer);
      if (f_delay_timer == 0.0f) start_effects();
    } else {
      step(static_cast<float>(step_ms) * 0.001f);
    }
  }
  return s_elem::update(step_ms);
}

// The push point is jittered up to 14 px around the centre, and the body turns about the frame's
// quad centre, so the upward force of 600 also spins the tile. A point 10 px left of the centre
// gives a sideways force of 150. The state stays leaving until the tile falls below the screen.
void s_plitka::remove() {
  e_engine::s_point p = s_elem::m_center;
  p.x += rnd_float_range(-14.0f, 14.0f);
  p.y += rnd_float_range(-14.0f, 14.0f);
  const e_engine::s_point c = e_gui::quad_centre(m_frame.corners);
  const s_point2 q{c.x, c.y};
  set_inertia(get_mass() * 30.0f * 30.0f);
  s_phy_object::m_center = q;
  invalidate();
  apply_force_at(s_point2{(q.x - p.x) * 15.0f, -600.0f}, s_point2{p.x, p.y});
  b_moved = 1;
  i_flip_state = falling;
  i_removal = leaving;
  p_env->bring_to_top(this);
  f_delay_timer = f_delay;
}

// The frame follows the body's position, with the angle negated. Once the body is below the app
// height, the gone check keeps leave_screen from running twice.
void s_plitka::on_body_moved(const e_physics_2d::s_phy_state& state, float angle) {
  m_frame.tr[0] = state.pos[0];
  m_frame.tr[1] = state.pos[1];
  m_frame.a = -angle;
  dispatch_event(gui_event_rebuild, 0);
  if (i_flip_state != falling || i_removal == gone) return;
  e_engine::i_app* app = p_env->get_app();
  if (app && state.pos[1] > static_cast<float>(app->get_height())) {
    invalidate();
    leave_screen();
  }
}

// The force is set but the torque is added to. With mass 1 at y = 600, the pull is 168 towards
// larger y.
void s_plitka::body_force(e_physics_2d::s_phy_object*, float, const e_physics_2d::s_phy_state& state,
                          e_physics_2d::s_phy_derivative& out) {
  out.force[0] = state.velocity[0] * 0.01f;
  out.force[1] = state.mass * (768.0f - state.pos[1]) + state.velocity[1] * 0.01f;
  out.torque += state.angular_velocity * 0.01f;
}

// ---------------------------------------------------------------------------
// Bugs

s_bug::s_bug(e_gui::i_gui_env* env) : s_elem(env) { b_moved = 1; }

// A malformed out_anim keeps the previous values. "5,8,1" gives a step of 1/3 frame, so the flight
// covers frames 5 to 8 in 9 updates and then wraps back to 5.
bool s_bug::set_param(const std::string& key, const std::string& value) {
  s_elem::set_param(key, value);
  if (key == "out_anim") {
    int from = 0, to = 0;
    float v = 0.0f;
    if (!read_anim(value, from, to, v) || !std::isfinite(v)) {
      show_msg("Pairs bug '%s': \"out_anim\" must be from,to,step: '%s'", m_object_name.c_str(), value.c_str());
      return true;
    }
    i_out_from = from;
    i_out_to = to;
    // A flight of one frame stands still.
    f_out_step = from == to ? 0.0f : v / static_cast<float>(std::abs(to - from));
    return true;
  }
  // Any key containing "idle_anim_" counts, and keys beyond max_idle are dropped without a
  // message. "1,4,10" stores a step of 1/30, so the 3 frames take 90 updates at full step.
  if (key.find("idle_anim_") != std::string::npos) {
    if (i_idle_count >= max_idle) return true;
    int from = 0, to = 0;
    float v = 0.0f;
    if (!read_anim(value, from, to, v) || !(to > from) || !(v > 0.0f) || !std::isfinite(v)) {
      show_msg("Pairs bug '%s': \"%s\" must be from,to,length with to above from and a length above 0: '%s'",
               m_object_name.c_str(), key.c_str(), value.c_str());
      return true;
    }
    m_idle_from[i_idle_count] = from;
    m_idle_to[i_idle_count] = to;
    m_idle_step[i_idle_count] = 1.0f / (static_cast<float>(to - from) * v);
    ++i_idle_count;
    return true;
  }
  if (key == "speed_normal") {
    f_speed_normal = static_cast<float>(std::atof(value.c_str()));
    return true;
  }
  if (key == "speed_phasa") {
    f_speed_phasa = static_cast<float>(std::atof(value.c_str()));
    return true;
  }
  return false;
}

// A fresh idle animation is chosen on every layout.
void s_bug::update_layout() {
  s_elem::update_layout();
  pick_idle_anim();
}

// On reading, a state other than flying becomes idle, and an idle index or count outside max_idle
// fails the record.
void s_bug::serialise(gui_stream& stream) {
  s_elem::serialise(stream);
  stream.io_f32(f_open_delay);
  stream.io_f32(f_open_timer);
  stream.io_f32s(m_velocity, 2);
  stream.io_i32(i_idle_count);
  stream.io_u8(i_idle_index);
  stream.io_i32(i_idle_repeats);
  stream.io_f32(f_frame_step);
  stream.io_i32(i_out_from);
  stream.io_i32(i_out_to);
  stream.io_f32(f_out_step);
  stream.io_f32(f_speed_normal);
  stream.io_f32(f_speed_phasa);
  stream.io_f32(f_cur_frame);
  stream.io_f32(f_wobble);
  stream.io_i32(i_bug_state);
  stream.io_u8(b_reserved);
  for (int i = 0; i < max_idle; ++i) {
    stream.io_i32(m_idle_from[i]);
    stream.io_i32(m_idle_to[i]);
    stream.io_f32(m_idle_step[i]);
  }
  if (!stream.is_reading() || !stream.is_ok()) return;
  // A bug selected when the game was saved comes back idle: no turn was saved.
  if (i_bug_state != flying) i_bug_state = idle;
  // A bug whose open delay is 0 would never report and would block its turn.
  bool ok = f_open_delay > 0.0f && timer_ok(f_open_timer) && i_idle_count >= 0 && i_idle_count <= max_idle &&
            i_idle_index < max_idle;
  ok = ok && all_finite({f_open_delay, m_velocity[0], m_velocity[1], f_frame_step, f_out_step, f_speed_normal,
                         f_speed_phasa, f_cur_frame, f_wobble}) &&
       all_finite(m_idle_step, max_idle);
  check_record(stream, ok, "pairs bug", m_object_name, "values no bug can have");
}

// After any other animation, animation 0 plays for rnd_range(3, 6) cycles, since advance_frame
// picks again when the count before its decrement is 1 or less. Otherwise a random index is played
// for one cycle, and that index may be 0. i_idle_index starts at 1, so the first pick is animation
// 0. The frame step is drawn between half and all of the stored step.
void s_bug::pick_idle_anim() {
  if (i_idle_count == 0) return;
  if (i_idle_index != 0) {
    i_idle_repeats = rnd_range(3, 6);
    i_idle_index = 0;
  } else {
    i_idle_repeats = 0;
    i_idle_index = static_cast<uint8_t>(rnd_int(static_cast<uint32_t>(i_idle_count)));
  }
  const float step = m_idle_step[i_idle_index];
  f_frame_step = rnd_float_range(step * 0.5f, step);
  f_cur_frame = static_cast<float>(m_idle_from[i_idle_index]);
  m_frame.row = f_cur_frame;
}

// A flight loops its frames from i_out_from upward and never reaches i_out_to itself. An index out
// of range falls back to animation 0.
void s_bug::advance_frame() {
  if (i_bug_state == flying) {
    if (i_out_from == i_out_to) return;
    f_cur_frame += f_out_step;
    if (f_cur_frame >= static_cast<float>(i_out_to)) f_cur_frame = static_cast<float>(i_out_from);
  } else {
    if (i_idle_count <= 0) return;
    const int idx = i_idle_index < max_idle ? i_idle_index : 0;
    const float x = f_cur_frame + f_frame_step;
    if (x < static_cast<float>(m_idle_to[idx])) {
      f_cur_frame = x;
    } else {
      f_cur_frame = static_cast<float>(m_idle_from[idx]);
      const int32_t before = i_idle_repeats--;
      if (before <= 1) pick_idle_anim();
    }
  }
  m_frame.row = f_cur_frame;
  p_env->set_dirty();
}

// An opened bug reports msg_ident_bug_opened once, as its timer reaches 0. A flying bug adds its
// velocity plus a unit step along an angle that grows by f_speed_phasa each update. It leaves once
// its centre is more than 100 px past any screen edge; without an app, the width and height count
// as 0.
bool s_bug::update(uint32_t step_ms) {
  advance_frame();
  if (i_bug_state == opened) {
    if (f_open_timer != 0.0f && f_open_delay != 0.0f) {
      e_gui::count_down(f_open_timer);
      if (f_open_timer == 0.0f) on_child_event(this, msg_ident_bug_opened, 0);
    }
  } else if (i_bug_state == flying) {
    if (f_speed_phasa != 0.0f) {
      f_wobble += f_speed_phasa;
      m_frame.tr[0] += std::cos(f_wobble) + m_velocity[0];
      m_frame.tr[1] += std::sin(f_wobble) + m_velocity[1];
    } else {
      m_frame.tr[0] += m_velocity[0];
      m_frame.tr[1] += m_velocity[1];
    }
    dispatch_event(gui_event_rebuild, 0);
    const e_engine::s_point c = e_gui::quad_centre(m_frame.corners);
    const float mx = c.x, my = c.y;
    e_engine::i_app* app = p_env->get_app();
    const float w = app ? static_cast<float>(app->get_width()) : 0.0f;
    const float h = app ? static_cast<float>(app->get_height()) : 0.0f;
    if (mx < -100.0f || my < -100.0f || mx > w + 100.0f || my > h + 100.0f) leave_screen();
  }
  return s_elem::update(step_ms);
}

// The base rebuild may reset the row, so the current frame is applied again after it.
void s_bug::update_vertices() {
  s_elem::update_vertices();
  m_frame.row = f_cur_frame;
}

void s_bug::set_open(bool flag) {
  const uint8_t value = flag ? 1 : 0;
  if (value == b_opened) return;
  b_opened = value;
  if (flag) {
    i_bug_state = opened;
    f_open_timer = f_open_delay;
  } else {
    i_bug_state = idle;
  }
  b_reserved = 0;
}

// The removal state is gone at once, unlike a tile, but the level hears of it only from
// leave_screen. The direction is scaled to length f_speed_normal: with dx 0 and dy -100, k is
// 5/100 and the velocity is (0, -5) per update.
void s_bug::remove() {
  p_env->stop_anim(this, 1.0f);
  i_bug_state = flying;
  f_cur_frame = static_cast<float>(i_out_from);
  p_env->bring_to_top(this);
  i_removal = gone;
  b_moved = 1;
  start_effects();
  // Along its own axis: towards the picture's left edge when the image has
  // frame rows, else upwards.
  const float* r = m_rect;
  float dx, dy;
  if (p_img && p_img->get_rows() > 1) {
    dx = r[0] - r[4];
    dy = r[1] - r[5];
  } else {
    dx = r[2] - r[0];
    dy = r[3] - r[1];
  }
  const float k = f_speed_normal * fast_inv_sqrt(dx * dx + dy * dy);
  m_velocity[0] = dx * k;
  m_velocity[1] = dy * k;
}

}  // namespace ident_game
