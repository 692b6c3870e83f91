/*
 * Runs the miner minigame: elements, the arm and the arm's grabber register through child events
 * as they are initialised, and the level makes itself the arm's listener for questions about
 * elements. Each update the arm advances one step of its mode: a cosine-eased swing between two
 * angles, a shot that pays the rope out by f_lin_vel, or a pull home at f_lin_vel, or at
 * f_lin_vel_bad when it holds something. The grabber recomputes its four collision points and its
 * centre in screen space when its vertices update, and the arm reads them to ask the level for
 * hits. An arm that gets home holding an element fades that element out and tells the level, which
 * passes once every element is gone or fading. Saved state is checked on reading, and a caught
 * element is linked again by name once all elements have registered.
 */
#include "game/minigames/miner_game.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/e_graph.h"
#include "engine/e_image.h"
#include "engine/e_log.h"
#include "engine/e_math.h"
#include "engine/e_random.h"
#include "engine/e_util.h"
#include "game/base/game_codes.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"
#include "game/minigames/game_parts.h"

namespace miner_game {

namespace {

// The lowest rope extension, as a fraction of the rope. It equals the arm's default f_extension,
// so a fresh arm starts wound in.
constexpr float home = 0.1f;         // the extension of a rope wound in
constexpr float fade_step = 10.0f;   // alpha per step of an element's fade
// Row numbers into the grabber's image, as floats because they go straight into m_frame.row.
constexpr float row_closed = 1.0f;   // grabber poses
constexpr float row_holding = 2.0f;
constexpr float row_open = 3.0f;

using game_parts::all_finite;

// A rope speed from the level file: a number above 0, else the message and
// the default stays.
void set_speed(const e_gui::s_obj& arm, const char* key, const std::string& value, float& speed) {
  // Text that is not a number gives 0 from atof, so "abc" is rejected like "0"; "inf" parses but
  // fails isfinite.
  const float v = static_cast<float>(std::atof(value.c_str()));
  if (v > 0.0f && std::isfinite(v)) {
    speed = v;
    return;
  }
  write_log("> miner arm '%s': \"%s\" %s is not above 0, %g kept\n", arm.m_object_name.c_str(), key, value.c_str(),
            static_cast<double>(speed));
  show_msg("Miner arm '%s': \"%s\" must be above 0, not '%s'", arm.m_object_name.c_str(), key, value.c_str());
}

}  // namespace

// ---------------------------------------------------------------------------
// Elements

s_game_elem::s_game_elem(e_gui::i_gui_env* env) : t_s_wraper_controller_show_alpha<e_gui::s_sprite>(env, fade_step) {}

bool s_game_elem::set_param(const std::string& key, const std::string& value) {
  // The base sees every key first. It returns false for keys other than elem_bad, which tells the
  // caller the key was not this class's.
  t_s_wraper_controller_show_alpha<e_gui::s_sprite>::set_param(key, value);
  if (key == "elem_bad") {
    // The number is truncated to 8 bits: "1" marks a bad element, which is never reported as
    // collected.
    b_elem_bad = static_cast<uint8_t>(std::atoi(value.c_str()));
    return true;
  }
  return false;
}

bool s_game_elem::init_object(bool restored) {
  if (!t_s_wraper_controller_show_alpha<e_gui::s_sprite>::init_object(restored)) return false;
  // The registration is raised through the element's own on_child_event. The level adds the
  // element to m_elems when it receives it.
  on_child_event(this, msg_miner_elem_register, 0);
  if (!restored) {
    // Only a fresh element fades in; a restored one keeps its saved show state.
    i_show_state = show_state_showing;
    enable_draw(true);
    enable_update(true);
    dispatch_event(gui_event_rebuild, 0);
  }
  return true;
}

void s_game_elem::serialise(gui_stream& stream) {
  t_s_wraper_controller_show_alpha<e_gui::s_sprite>::serialise(stream);
  stream.io_i32(i_gone);
  stream.io_u8(b_elem_bad);
  // Only 0 and 1 are accepted from a save; 2, for example, fails the whole stream.
  if (stream.is_reading() && stream.is_ok() && i_gone != 0 && i_gone != 1) {
    write_log("> miner element '%s': the saved gone flag %d is neither 0 nor 1\n", m_object_name.c_str(), i_gone);
    stream.fail();
  }
}

void s_game_elem::move_to(const e_engine::s_point& centre) { game_parts::move_centre_to(*this, centre.x, centre.y); }

// ---------------------------------------------------------------------------
// The arm

s_game_mech::s_game_mech(e_gui::i_gui_env* env) : s_sprite(env) {
  // Without an environment or an app, the default bounds collapse to the point (0,0).
  e_engine::i_app* app = env ? env->get_app() : nullptr;
  m_rc_bound[0] = m_rc_bound[1] = 0.0f;
  m_rc_bound[2] = app ? static_cast<float>(app->get_width()) : 0.0f;
  m_rc_bound[3] = app ? static_cast<float>(app->get_height()) : 0.0f;
}

bool s_game_mech::set_param(const std::string& key, const std::string& value) {
  s_sprite::set_param(key, value);
  // Parsed for every key but used only by the three angle and timing keys; the speeds go through
  // set_speed so bad values are refused.
  const float v = static_cast<float>(std::atof(value.c_str()));
  if (key == "time_rotate") {
    f_time_rotate = v;
    // The swing timer restarts here; init_object sets it to a full half swing on a fresh arm.
    f_swing_timer = 0.0f;
  } else if (key == "ang_max") {
    f_ang_max = v;
  } else if (key == "ang_min") {
    f_ang_min = v;
  } else if (key == "lin_vel") {
    set_speed(*this, "lin_vel", value, f_lin_vel);
  } else if (key == "lin_vel_bad") {
    set_speed(*this, "lin_vel_bad", value, f_lin_vel_bad);
  } else if (key == "rc_bound") {
    e_engine::read_number_list(value, m_rc_bound, 4, [](double d) { return static_cast<float>(d); });
  } else {
    return false;
  }
  return true;
}

bool s_game_mech::init_object(bool restored) {
  if (!s_sprite::init_object(restored)) return false;
  on_child_event(this, msg_miner_mech_register, 0);
  // A restored arm keeps its saved timer, so the swing resumes mid-way.
  if (!restored) f_swing_timer = f_time_rotate;
  // This can find nothing when the caught element comes after the arm in the file; the level calls
  // it again in its own init_object.
  resolve_caught();
  place_grabber();
  return true;
}

void s_game_mech::resolve_caught() {
  if (!p_caught && !m_caught_name.empty() && p_listener) p_caught = p_listener->find_elem_by_name(m_caught_name);
}

void s_game_mech::serialise(gui_stream& stream) {
  s_sprite::serialise(stream);
  stream.io_f32(f_time_rotate);
  stream.io_f32(f_swing_timer);
  stream.io_f32s(m_rc_bound, 4);
  stream.io_f32s(m_rope_start, 2);
  stream.io_f32s(m_rope_end, 2);
  stream.io_f32s(m_caught_offset, 2);
  stream.io_f32(f_ang_max);
  stream.io_f32(f_ang_min);
  stream.io_f32(f_lin_vel);
  stream.io_f32(f_lin_vel_bad);
  stream.io_f32(f_extension);
  stream.io_i32(i_arm_mode);
  stream.io_u8(b_swing_back);
  // A flag, then the element's name. A pointer cannot be saved, so on reading only the name is
  // kept and p_caught is found again later.
  uint8_t caught = p_caught ? 1 : 0;
  stream.io_flag(caught);
  if (caught) {
    std::string name = p_caught ? p_caught->m_object_name : std::string();
    stream.io_text(name);
    if (stream.is_reading()) m_caught_name = name;
  }
  // Everything below validates a freshly read record; writing returns here.
  if (!stream.is_reading() || !stream.is_ok()) return;
  const float values[] = {f_time_rotate, f_swing_timer, f_ang_max, f_ang_min};
  bool ok = all_finite(values, 4) && all_finite(m_rc_bound, 4) && all_finite(m_rope_start, 2) &&
            all_finite(m_rope_end, 2) && all_finite(m_caught_offset, 2);
  // A rope speed not above 0 would never end a shot.
  ok = ok && f_lin_vel > 0.0f && std::isfinite(f_lin_vel) && f_lin_vel_bad > 0.0f && std::isfinite(f_lin_vel_bad);
  // The extension is a fraction of the rope: 0 is the home edge, 1 the far edge.
  ok = ok && f_extension >= 0.0f && f_extension <= 1.0f && b_swing_back <= 1;
  // The modes are 0, 1, 3 and 5, so a saved 2 or 4 is rejected as well.
  ok = ok && (i_arm_mode == swinging || i_arm_mode == shooting || i_arm_mode == pulling || i_arm_mode == stopped);
  check_record(stream, ok, "miner arm", m_object_name, "values no arm can have");
}

bool s_game_mech::draw() {
  e_engine::i_graph* graph = p_env->get_graph();
  if (!graph) return false;
  e_gui::select_blend(graph, i_mode);
  graph->set_color_argb(i_color);
  // f_extension tells the draw how much of the rope, from the home edge, to show.
  if (p_img) graph->draw_image_cut_b(p_img, m_frame.corners, f_extension);
  // Always false, whether or not anything was drawn.
  return false;
}

void s_game_mech::on_child_removed(e_gui::s_obj* child) {
  // Dropping the pointer stops place_grabber and shoot from using a deleted grabber.
  if (static_cast<e_gui::s_obj*>(p_grabber) == child) p_grabber = nullptr;
}

bool s_game_mech::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  if (code == msg_miner_chupa_register) {
    if (auto* grabber = dynamic_cast<s_game_chupa*>(sender)) p_grabber = grabber;
    // The grabber's registration ends here and is not passed up to the level.
    return true;
  }
  return s_sprite::on_child_event(sender, code, param);
}

void s_game_mech::launch() {
  // A press during a shot or a pull is ignored.
  if (i_arm_mode == swinging) i_arm_mode = shooting;
}

void s_game_mech::place_grabber() {
  if (!p_grabber) return;
  const float* r = m_rect;
  // The rope starts at the midpoint of rect corners 0 and 1 and ends at the midpoint of corners 2
  // and 3. For example, with start (0,10), end (100,10) and extension 0.25, the target is (25,10).
  m_rope_start[0] = (r[0] + r[2]) * 0.5f;
  m_rope_start[1] = (r[1] + r[3]) * 0.5f;
  m_rope_end[0] = (r[4] + r[6]) * 0.5f;
  m_rope_end[1] = (r[5] + r[7]) * 0.5f;
  const float tx = m_rope_start[0] + f_extension * (m_rope_end[0] - m_rope_start[0]);
  const float ty = m_rope_start[1] + f_extension * (m_rope_end[1] - m_rope_start[1]);
  const float* g = p_grabber->m_rect;
  // Width from the x of the first three corners. A 20-wide grabber at target x 25 is moved to 25 +
  // 10 - 5 = 30.
  const float w = std::max({g[0], g[2], g[4]}) - std::min({g[0], g[2], g[4]});
  p_grabber->move_to(tx + w * 0.5f - 5.0f, ty);
}

void s_game_mech::set_grip(int32_t grip, float row) {
  if (!p_grabber) return;
  p_grabber->i_grip = grip;
  // The grip state and the pose row always change together.
  p_grabber->m_frame.row = row;
}

void s_game_mech::come_back_empty() {
  i_arm_mode = pulling;
  set_grip(s_game_chupa::empty, row_closed);
}

void s_game_mech::swing() {
  e_gui::count_down(f_swing_timer);
  // A half swing ends when the timer reads exactly 0; the direction flips and a new half swing
  // starts.
  if (f_swing_timer == 0.0f) {
    b_swing_back ^= 1;
    f_swing_timer = f_time_rotate;
    return;
  }
  // Guards the division below when time_rotate is 0.
  if (f_time_rotate == 0.0f) return;
  float t = 1.0f - f_swing_timer / f_time_rotate;
  if (b_swing_back) t = 1.0f - t;
  // Ease in and out between the two angles. With time_rotate 1.6 and timer 0.4, t = 0.75 and g ≈
  // 0.854, so going forward with ang_min 0.6 and ang_max 2.5 the angle is ≈ 2.22.
  const float g = (1.0f - std::cos(static_cast<float>(t * 3.141592653589793))) / 2.0f;
  m_frame.a = g * f_ang_max + (1.0f - g) * f_ang_min;
  // The swing turns about the arm's centre less half its picture: its home end.
  m_frame.pp[0] = p_img ? static_cast<float>(p_img->get_width()) * 0.5f : 0.0f;
  m_frame.pp[1] = p_img ? static_cast<float>(p_img->get_height()) * 0.5f : 0.0f;
  dispatch_event(gui_event_rebuild, 0);
}

void s_game_mech::shoot() {
  // With lin_vel 0.01 the rope takes about 90 updates to go from home (0.1) to fully out.
  f_extension += f_lin_vel;
  if (f_extension >= 1.0f) {
    f_extension = 1.0f;
    // The grabber is placed at the full length before turning back, so it is drawn at the far end.
    place_grabber();
    come_back_empty();
    return;
  }
  place_grabber();
  // Without a grabber there is nothing to catch with: the rope runs out whole.
  if (!p_grabber || !p_listener) return;
  const e_engine::s_point* pts = p_grabber->m_collision_pts;
  // Points 0 and 1 are the gripping points; both must hit the same element.
  p_caught = p_listener->find_elem_by_points(pts[0], pts[1]);
  if (p_caught) {
    i_arm_mode = pulling;
    set_grip(s_game_chupa::holding, row_holding);
    // The offset keeps the element at the same place relative to the grabber while pull_back drags
    // it home.
    m_caught_offset[0] = p_caught->m_center.x - p_grabber->m_screen_centre.x;
    m_caught_offset[1] = p_caught->m_center.y - p_grabber->m_screen_centre.y;
    return;
  }
  const float* b = m_rc_bound;
  auto inside = [b](const e_engine::s_point& p) { return !(p.x < b[0] || p.x > b[2] || p.y < b[1] || p.y > b[3]); };
  // Gripping points outside rc_bound end the shot; inside, the grabber's middle or either bad
  // point over an element also sends it back.
  if (inside(pts[0]) && inside(pts[1])) {
    // All three are asked.
    const bool centre = p_listener->find_elem_at(p_grabber->m_screen_centre) != nullptr;
    const bool bad_1 = p_listener->find_elem_at(pts[2]) != nullptr;
    const bool bad_2 = p_listener->find_elem_at(pts[3]) != nullptr;
    if (centre || bad_1 || bad_2) come_back_empty();
  } else {
    come_back_empty();
  }
}

void s_game_mech::pull_back() {
  if (!p_caught) {
    // An empty rope winds in at the shooting speed, not at lin_vel_bad.
    f_extension -= f_lin_vel;
    if (f_extension <= home) {
      f_extension = home;
      i_arm_mode = swinging;
      set_grip(s_game_chupa::open, row_open);
    }
    place_grabber();
    return;
  }
  const float next = f_extension - f_lin_vel_bad;
  // A held element moves only while the rope is still above home. From 0.5 with lin_vel_bad 0.006,
  // that takes about 67 updates.
  if (next > home) {
    f_extension = next;
    place_grabber();
    if (p_grabber) {
      const e_engine::s_point& c = p_grabber->m_screen_centre;
      p_caught->move_to(e_engine::s_point{c.x + m_caught_offset[0], c.y + m_caught_offset[1]});
    }
    return;
  }
  f_extension = home;
  i_arm_mode = swinging;
  set_grip(s_game_chupa::open, row_open);
  s_game_elem* elem = p_caught;
  // Only a good element is reported up as collected, with the element as the sender.
  if (!elem->b_elem_bad && p_parent) p_parent->on_child_event(elem, msg_miner_collected, 0);
  // The element starts hiding before msg_miner_pulled_home, so check_win already counts it as
  // fading.
  elem->i_show_state = show_state_hiding;
  p_caught = nullptr;
  m_caught_name.clear();
  if (p_parent) p_parent->on_child_event(this, msg_miner_pulled_home, 0);
  place_grabber();
}

bool s_game_mech::update(uint32_t step_ms) {
  switch (i_arm_mode) {
    case swinging:
      swing();
      break;
    case shooting:
      shoot();
      break;
    case pulling:
      pull_back();
      break;
    default:
      break;
  }
  // The base update runs in every mode, including stopped.
  return s_sprite::update(step_ms);
}

// ---------------------------------------------------------------------------
// The grabber

s_game_chupa::s_game_chupa(e_gui::i_gui_env* env) : s_sprite(env) {}

bool s_game_chupa::set_param(const std::string& key, const std::string& value) {
  s_sprite::set_param(key, value);
  // Key i fills row i of m_offset: the two gripping points, then the two bad points.
  static const char* const keys[4] = {"offset_collision_pt_1", "offset_collision_pt_2", "offset_collision_pt_1_bad",
                                      "offset_collision_pt_2_bad"};
  for (int i = 0; i < 4; ++i) {
    if (key == keys[i]) {
      parse_floats(m_offset[i], value.c_str(), value.size());
      return true;
    }
  }
  return false;
}

bool s_game_chupa::init_object(bool restored) {
  if (!s_sprite::init_object(restored)) return false;
  on_child_event(this, msg_miner_chupa_register, 0);
  if (!restored) {
    // A fresh grabber starts open, replacing the empty grip it is constructed with.
    i_grip = open;
    m_frame.row = row_open;
  }
  return true;
}

void s_game_chupa::serialise(gui_stream& stream) {
  s_sprite::serialise(stream);
  for (auto& offset : m_offset) stream.io_f32s(offset, 2);
  for (auto& p : m_collision_pts) {
    stream.io_f32(p.x);
    stream.io_f32(p.y);
  }
  stream.io_f32(m_screen_centre.x);
  stream.io_f32(m_screen_centre.y);
  stream.io_i32(i_grip);
  if (!stream.is_reading() || !stream.is_ok()) return;
  // The points and the centre on the screen follow from the frame and the
  // offsets at the next vertex update: a value the frame's arithmetic ran out
  // of range with is written as it was and read back as none.
  for (auto& p : m_collision_pts)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) p = e_engine::s_point{};
  if (!std::isfinite(m_screen_centre.x) || !std::isfinite(m_screen_centre.y)) m_screen_centre = e_engine::s_point{};
  // The four offset pairs are contiguous, so they are checked as 8 floats; the grip must be open,
  // holding or empty.
  const bool ok = all_finite(&m_offset[0][0], 8) && i_grip >= open && i_grip <= empty;
  check_record(stream, ok, "miner grabber", m_object_name, "values no grabber can have");
}

void s_game_chupa::update_vertices() {
  s_sprite::update_vertices();
  for (int i = 0; i < 4; ++i) {
    // Offsets are relative to the sprite's centre in its own space, and m_matrix carries them to
    // the screen, so they follow the arm's swing.
    const s_point2 local{m_center.x + m_offset[i][0], m_center.y + m_offset[i][1]};
    s_point2 screen;
    mat3_transform_point(local, m_matrix, screen);
    m_collision_pts[i].x = screen.x;
    m_collision_pts[i].y = screen.y;
  }
  const s_point2 centre{m_center.x, m_center.y};
  s_point2 screen;
  mat3_transform_point(centre, m_matrix, screen);
  m_screen_centre.x = screen.x;
  m_screen_centre.y = screen.y;
}

void s_game_chupa::move_to(float x, float y) { game_parts::move_centre_to(*this, x, y); }

// ---------------------------------------------------------------------------
// The level

s_game::s_game(e_gui::i_gui_env* env) : s_base_level(env) {}

bool s_game::init_object(bool restored) {
  // The base result is not checked; only a missing arm or grabber refuses the level.
  s_base_level::init_object(restored);
  const char* fault = !p_mech ? "it has no arm (miner_mech)" : !p_mech->p_grabber ? "its arm has no grabber (miner_chupa)"
                                                                                  : nullptr;
  if (fault) {
    // A refused level never launches the arm on a press.
    b_refused = 1;
    write_log("> miner level '%s' cannot be played: %s\n", m_object_name.c_str(), fault);
    show_msg("Miner level '%s' cannot be played: %s", m_object_name.c_str(), fault);
    return false;
  }
  // Elements listed after the arm register after it: the caught one is
  // found again once all are there.
  p_mech->resolve_caught();
  return true;
}

bool s_game::on_mouse_down(const e_engine::s_point* pos, int button) {
  // A negative button is the press that shoots; the press is passed on to the base either way.
  if (button < 0 && p_mech && !b_refused) p_mech->launch();
  return s_base_level::on_mouse_down(pos, button);
}

void s_game::check_win() {
  // Any element neither gone nor fading keeps the level going. An empty list passes as soon as the
  // arm comes home.
  for (const s_game_elem* elem : m_elems)
    if (elem->i_gone == 0 && !elem->is_fading_out()) return;
  pass();
}

void s_game::on_child_removed(e_gui::s_obj* child) {
  // Erase-remove drops every entry pointing at the removed child.
  m_elems.erase(std::remove_if(m_elems.begin(), m_elems.end(),
                               [child](const s_game_elem* elem) { return static_cast<const e_gui::s_obj*>(elem) == child; }),
                m_elems.end());
  if (static_cast<e_gui::s_obj*>(p_mech) == child) {
    p_mech = nullptr;
  } else if (p_mech && static_cast<e_gui::s_obj*>(p_mech->p_caught) == child) {
    // Clearing the caught pointer makes pull_back treat the arm as empty and wind it home.
    p_mech->p_caught = nullptr;
  }
}

bool s_game::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  switch (code) {
    case msg_miner_elem_register:
      if (auto* elem = dynamic_cast<s_game_elem*>(sender)) m_elems.push_back(elem);
      return true;
    case msg_miner_mech_register:
      if (auto* mech = dynamic_cast<s_game_mech*>(sender)) {
        p_mech = mech;
        // The arm queries this level through s_mech_listener from now on.
        mech->p_listener = this;
      }
      return true;
    case msg_miner_pulled_home:
      check_win();
      return true;
    default:
      return s_base_level::on_child_event(sender, code, param);
  }
}

void s_game::on_pass() {
  // Good elements still visible when the level passes are reported as collected, as if pulled
  // home.
  for (s_game_elem* elem : m_elems)
    if (!elem->b_elem_bad && elem->i_gone == 0 && !elem->is_fading_out())
      on_child_event(elem, msg_miner_collected, 0);
  for (s_game_elem* elem : m_elems) elem->i_show_state = show_state_hiding;
  // A stopped arm no longer swings, shoots or pulls.
  if (p_mech) p_mech->i_arm_mode = s_game_mech::stopped;
}

// Elements already fading out were collected: they are neither caught nor
// touched again while they fade where the grabber left them.
s_game_elem* s_game::find_elem_by_points(const e_engine::s_point& p1, const e_engine::s_point& p2) {
  // Elements are searched in registration order, so the first match wins when elements overlap.
  for (s_game_elem* elem : m_elems)
    if (elem->i_gone == 0 && !elem->is_fading_out() && elem->hit_test_pixel(p1.x, p1.y) &&
        elem->hit_test_pixel(p2.x, p2.y))
      return elem;
  return nullptr;
}

s_game_elem* s_game::find_elem_at(const e_engine::s_point& p) {
  for (s_game_elem* elem : m_elems)
    if (elem->i_gone == 0 && !elem->is_fading_out() && elem->hit_test_pixel(p.x, p.y)) return elem;
  return nullptr;
}

s_game_elem* s_game::find_elem_by_name(const std::string& name) {
  // Gone or fading elements are not skipped, so a restored caught element is found whatever its
  // state.
  for (s_game_elem* elem : m_elems)
    if (elem->m_object_name == name) return elem;
  return nullptr;
}

e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env) {
  // Each type name is tried in turn; the last call's result is returned as it is.
  if (e_gui::s_obj* o = e_gui::create_named<s_game>("miner_game", type_name, env)) return o;
  if (e_gui::s_obj* o = e_gui::create_named<s_game_elem>("miner_elem", type_name, env)) return o;
  if (e_gui::s_obj* o = e_gui::create_named<s_game_mech>("miner_mech", type_name, env)) return o;
  return e_gui::create_named<s_game_chupa>("miner_chupa", type_name, env);
}

}  // namespace miner_game
