/*
 * Runs the gear-chain puzzle. Gears, axles and the gear panel report themselves through
 * on_child_event as they start; the master gear is kept apart from the other gears. Each update
 * advances the master's phase, and drive_gears hands phase on, depth first, to every gear whose
 * radius overlaps a turning one, passing the level when a final gear is reached. b_driven marks
 * the gears already turned in that update and is cleared after it. A press picks up a focused
 * gear, which follows the mouse while the axles show free or blocked; the next press drops it in
 * the panel, sets it on the nearest free axle or answers a miss. The click sound's name is shared
 * by every gears level and saved with each.
 */
#include "game/minigames/gears_game.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/e_graph.h"
#include "engine/e_image.h"
#include "engine/e_log.h"
#include "engine/e_math.h"
#include "game/base/game_codes.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"
#include "game/minigames/game_parts.h"

namespace gears_game {

namespace {

constexpr float full_turn = 6.283185307179586f;
// An axle closer to a gear than the two radii less this is blocked.
constexpr float axle_clearance = 10.0f;
// Teeth reach this far past a gear's radius: two gears whose radii are
// further apart than their sum, but less than this twice over, touch at the
// tips of their teeth and look meshed without meshing.
constexpr float tooth_tip = 3.0f;

// The click sound name of every gears level; empty at start.
std::string g_click_sound;

float distance_between(const e_gui::s_obj* a, const e_gui::s_obj* b) {
  // Centre to centre, through distance below.
  return distance(a->m_center.x - b->m_center.x, a->m_center.y - b->m_center.y);
}

// Least and greatest x and y over the first three corners (the box of an
// axis-aligned rectangle).
void extents(const float rect[8], float& x0, float& y0, float& x1, float& y1) {
  x0 = std::min({rect[0], rect[2], rect[4]});
  x1 = std::max({rect[0], rect[2], rect[4]});
  y0 = std::min({rect[1], rect[3], rect[5]});
  y1 = std::max({rect[1], rect[3], rect[5]});
}

}  // namespace

// Every distance test in this file goes through this, so all of them share fast_inv_sqrt's
// precision.
float distance(float dx, float dy) { return 1.0f / fast_inv_sqrt(dx * dx + dy * dy); }

// ---------------------------------------------------------------------------
// The gear

s_gear::s_gear(e_gui::i_gui_env* env) : s_sprite(env) {
  b_moved = 1;
  b_modal = 0;
  // Gears take the focus from the start, which on_mouse_down needs to pick one up; master and
  // final gears lose it when they register.
  b_use_focus = 1;
}

bool s_gear::set_param(const std::string& key, const std::string& value) {
  // The sprite sees every key first; false means only that the key is none of the gear's own.
  s_sprite::set_param(key, value);
  if (key == "is_master") {
    // atoi gives 0 for text that is no number, leaving the flag off.
    b_master = static_cast<uint8_t>(std::atoi(value.c_str()));
  } else if (key == "is_final") {
    b_final = static_cast<uint8_t>(std::atoi(value.c_str()));
  } else if (key == "radius") {
    f_radius = static_cast<float>(std::atof(value.c_str()));
  } else if (key == "cnt_peak") {
    // The tooth angle divides by the count: only a count above 0 is taken.
    const float teeth = static_cast<float>(std::atof(value.c_str()));
    if (std::isfinite(teeth) && teeth > 0.0f) {
      f_cnt_peak = teeth;
      // The pitch is the angle of one tooth: 12 teeth give about 0.5236, so a phase of 1 turns the
      // gear one tooth.
      f_pitch = full_turn / teeth;
    } else {
      // A rejected value keeps the count and pitch the gear already had.
      show_msg("Check minigame gears: gear '%s' has cnt_peak '%s', a number of teeth above 0 is needed",
               m_object_name.c_str(), value.c_str());
    }
  } else if (key == "img_shadow") {
    e_gui::replace_image(p_env->get_app(), p_img_shadow, value);
  } else {
    return false;
  }
  return true;
}

void s_gear::update_layout() {
  s_sprite::update_layout();
  if (!p_img_shadow) return;
  const float w = static_cast<float>(p_img_shadow->get_width());
  const float h = static_cast<float>(p_img_shadow->get_height());
  // The shadow is centred on the gear at the shadow image's own size, its corners in the
  // rectangle's order (left-bottom, left-top, right-bottom, right-top).
  const float x0 = m_center.x - w / 2, y0 = m_center.y - h / 2;
  const float quad[8] = {x0, y0 + h, x0, y0, x0 + w, y0 + h, x0 + w, y0};
  // Both copies start equal; update_vertices keeps the base and rewrites the drawn quad from it.
  std::copy(quad, quad + 8, m_shadow_base_quad);
  std::copy(quad, quad + 8, m_shadow_quad);
}

bool s_gear::init_object(bool restored) {
  if (!s_sprite::init_object(restored)) {
    show_msg("Cannot initiate gear elem '%s'", m_object_name.c_str());
    return false;
  }
  on_child_event(this, msg_gears_gear_register, 0);
  return true;
}

void s_gear::serialise(gui_stream& stream) {
  // Reading and writing share this order; any change to it changes what a save holds.
  s_sprite::serialise(stream);
  stream.io_f32s(m_shadow_quad, 8);
  stream.io_f32s(m_shadow_base_quad, 8);
  stream.io_f32(f_radius);
  stream.io_f32(f_angle);
  stream.io_f32(f_pitch);
  stream.io_f32(f_phase);
  stream.io_f32(f_cnt_peak);
  stream.io_u8(b_final);
  stream.io_u8(b_master);
  stream.io_u8(b_driven);
  stream.io_u8(b_in_panel);
  // On reading, the callback loads the saved shadow image by name through set_param.
  e_gui::io_image_name(stream, p_img_shadow, *this, [this](const std::string& name) { set_param("img_shadow", name); });
  if (!stream.is_reading() || !stream.is_ok()) return;
  // The phase divides by the pitch: both must be numbers, the pitch not 0.
  const bool ok = game_parts::all_finite({f_radius, f_angle, f_pitch, f_phase, f_cnt_peak}) && f_cnt_peak > 0.0f &&
                  f_pitch != 0.0f;
  // check_record gets the verdict and names the gear in its report.
  check_record(stream, ok, "gear", m_object_name, "values no gear can have");
}

bool s_gear::draw() {
  // The shadow is drawn first, under the gear, in the sprite's colour.
  if (p_img_shadow) {
    if (e_engine::i_graph* graph = p_env->get_graph()) {
      graph->set_blend_alpha();
      graph->set_color_argb(i_color);
      graph->draw_image_frame_unsnapped(p_img_shadow, m_shadow_quad, 1.0f, 1.0f);
    }
  }
  return s_sprite::draw();
}

void s_gear::release() {
  e_gui::give_back_image(p_env->get_app(), p_img_shadow);
  // The sprite gives its own image back (once) and empties its point cache.
  s_sprite::release();
}

// A circle test: a press counts within f_radius of the centre, not over the rectangle's corners.
// Example: with radius 30, a press 20 right and 20 down is about 28.3 away and hits.
bool s_gear::hit_test(float x, float y) { return f_radius >= distance(x - m_center.x, y - m_center.y); }

void s_gear::update_vertices() {
  // Turns about the gear's centre: moved to the origin, rotated by f_angle, moved back, and
  // composed into m_matrix before the sprite builds its vertices.
  mat3 turn;
  mat3_identity(turn);
  mat3_translate(turn, -m_center.x, -m_center.y);
  mat3_rotate(turn, f_angle);
  mat3_translate(turn, m_center.x, m_center.y);
  mat3_mul(m_matrix, m_matrix, turn);
  s_sprite::update_vertices();
  // The shadow's base corners go through the same matrix, then shift 2 along -x and 2 along +y, so
  // the shadow keeps its offset from the gear whatever the angle.
  for (int i = 0; i < 4; ++i) {
    const s_point2 in = {m_shadow_base_quad[2 * i], m_shadow_base_quad[2 * i + 1]};
    s_point2 out;
    mat3_transform_point(in, m_matrix, out);
    m_shadow_quad[2 * i] = out.x - 2.0f;
    m_shadow_quad[2 * i + 1] = out.y + 2.0f;
  }
}

void s_gear::set_phase(float value) {
  f_phase = value;
  // Phase counts teeth: with a pitch of 0.5236, phase 0.5 gives an angle of about 0.2618, half a
  // tooth.
  f_angle = f_phase * f_pitch;
  // Marks the gear as turned in this update; drive_gears skips marked gears, which ends the walk
  // round any loop of meshed gears.
  b_driven = 1;
}

void s_gear::add_phase(float delta) { set_phase(f_phase + delta); }

void s_gear::move_to(float x, float y) {
  const float dx = x - m_center.x, dy = y - m_center.y;
  // The shadow's base moves with the rectangle; the drawn shadow quad is recomputed from it in
  // update_vertices.
  e_gui::shift_quad(m_rect, dx, dy);
  e_gui::shift_quad(m_shadow_base_quad, dx, dy);
  m_center.x = x;
  m_center.y = y;
  dispatch_event(gui_event_rebuild, 0);
}

// ---------------------------------------------------------------------------
// Axle and tray

bool s_axe_spin::init_object(bool restored) {
  if (!s_sprite::init_object(restored)) return false;
  on_child_event(this, msg_gears_axle_register, 0);
  return true;
}

void s_axe_spin::serialise(gui_stream& stream) {
  s_sprite::serialise(stream);
  stream.io_u8(i_state);
  // Valid states run up to state_idle; a larger saved byte is rejected, naming the axle.
  if (stream.is_reading() && stream.is_ok() && i_state > state_idle)
    reject_record(stream, "axle", m_object_name, "state " + std::to_string(static_cast<int>(i_state)));
}

bool s_axe_spin::draw() {
  s_sprite::draw();
  // A free axle is drawn once more additively in its own colour, which makes it glow.
  if (i_state == state_free) game_parts::draw_additive(*this, i_color);
  // Returns false whatever was drawn.
  return false;
}

bool s_gears_panel::init_object(bool restored) {
  if (!s_obj::init_object(restored)) return false;
  on_child_event(this, msg_gears_panel_register, 0);
  return true;
}

bool s_gears_panel::contains(float x, float y) const {
  float x0, y0, x1, y1;
  extents(m_rect, x0, y0, x1, y1);
  // Bounds are inclusive: a point on the panel's edge is inside.
  return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

// ---------------------------------------------------------------------------
// The game

s_game::s_game(e_gui::i_gui_env* env) : s_base_level(env) {}

const std::string& s_game::click_sound() { return g_click_sound; }

bool s_game::set_param(const std::string& key, const std::string& value) {
  s_base_level::set_param(key, value);
  if (key == "radial_vel") {
    // Phase added to the master on every update, whatever step_ms says. Example: 0.05 turns the
    // master one tooth every 20 updates.
    f_radial_vel = static_cast<float>(std::atof(value.c_str()));
  } else if (key == "snd_chelk") {
    // The old name's sound is unloaded first, since every gears level shares this one name.
    game_parts::replace_shared_sound(p_env, g_click_sound, value);
  } else {
    return false;
  }
  return true;
}

bool s_game::init_object(bool restored) {
  if (!s_base_level::init_object(restored)) return false;
  // On a restored start these gaps are not reported; either way the level still starts.
  if (!restored && !p_master) show_msg("Check minigame gears '%s': it has no master gear", m_object_name.c_str());
  if (!restored && !p_panel) show_msg("Check minigame gears '%s': it has no gear panel", m_object_name.c_str());
  return true;
}

void s_game::serialise(gui_stream& stream) {
  s_base_level::serialise(stream);
  stream.io_f32(f_radial_vel);
  // The name is read into a copy, so a failed read leaves the shared name alone; on writing, the
  // copy holds the current name.
  std::string sound = g_click_sound;
  stream.io_text(sound);
  if (!stream.is_reading() || !stream.is_ok()) return;
  if (!check_record(stream, std::isfinite(f_radial_vel), "gears level", m_object_name, "a turn that is not a number"))
    return;
  // Only the name is taken over here; this method loads no sound for it.
  g_click_sound = sound;
}

bool s_game::on_post_draw() {
  if (p_carried) p_carried->draw();
  return s_base_level::on_post_draw();
}

bool s_game::update(uint32_t step_ms) {
  if (p_master) {
    // The master is driven on each update; it is not in m_gears, so no gear ever drives it back.
    p_master->add_phase(f_radial_vel);
    drive_gears(p_master);
    dispatch_event(gui_event_rebuild, 0);
    // Clearing after the walk lets every gear be driven again next update; drive_gears never reads
    // the master's own mark.
    for (s_gear* gear : m_gears) gear->b_driven = 0;
  }
  return s_base_level::update(step_ms);
}

bool s_game::on_mouse_move(const e_engine::s_point* pos) {
  // The gear's centre follows the cursor exactly, and its shadow base goes with it.
  if (p_carried) p_carried->move_to(pos->x, pos->y);
  return s_base_level::on_mouse_move(pos);
}

bool s_game::on_mouse_down(const e_engine::s_point* pos, int button) {
  // A gear picked up or a carried one dealt with is the press taken: the
  // location round the game does not answer it as a press on nothing.
  bool taken = p_carried != nullptr;
  if (!p_carried) {
    // A gear keeps the focus while the cursor stays on it, also after the
    // pass took its focus flag: only a gear that still takes it is picked up.
    auto* gear = dynamic_cast<s_gear*>(p_focus);
    // The gear leaves the panel and is centred on the cursor at once, and every axle is marked
    // free or blocked for it.
    if (gear && gear->uses_focus()) {
      taken = true;
      p_carried = gear;
      gear->b_in_panel = 0;
      gear->move_to(pos->x, pos->y);
      flag_free_axles(gear);
      game_parts::play_once(p_env, g_click_sound.c_str());
    }
  } else {
    game_parts::play_once(p_env, g_click_sound.c_str());
    // Over the panel, or with any button number above 0, the gear goes into the panel and the
    // axles stop showing.
    if ((p_panel && p_panel->contains(p_carried->m_center.x, p_carried->m_center.y)) || button > 0) {
      put_into_panel(p_carried);
      p_carried = nullptr;
      reset_axles();
    } else if (s_axe_spin* axle = find_free_axle()) {
      s_gear* set = p_carried;
      set->move_to(axle->m_center.x, axle->m_center.y);
      p_carried = nullptr;
      reset_axles();
      // A gear set just short of meshing gets a miss answer where its teeth touch another's.
      answer_near_miss(set);
    } else {
      // No axle takes it: it stays on the cursor, and says so.
      game_parts::answer_miss(p_env, p_carried->m_center);
    }
  }
  // The base level's answer is kept, and a taken press makes the result true as well.
  return s_base_level::on_mouse_down(pos, button) || taken;
}

void s_game::answer_near_miss(const s_gear* set) {
  // The master is added because it is not in m_gears; gears in the panel and the set gear itself
  // are skipped.
  std::vector<const s_gear*> others(m_gears.begin(), m_gears.end());
  if (p_master) others.push_back(p_master);
  for (const s_gear* other : others) {
    if (other == set || other->b_in_panel) continue;
    const float reach = set->f_radius + other->f_radius;
    const float d = distance_between(set, other);
    // Gears that mesh (reach above d) and gears beyond the band of twice tooth_tip are left out;
    // only the first gear found in the band is answered. Example: radii 20 and 30 mesh below 50
    // apart and only touch teeth from 50 up to 56.
    if (reach > d || d >= reach + 2.0f * tooth_tip) continue;
    // Where the teeth touch.
    const float t = set->f_radius / d;
    const e_engine::s_point at{set->m_center.x + (other->m_center.x - set->m_center.x) * t,
                               set->m_center.y + (other->m_center.y - set->m_center.y) * t};
    game_parts::answer_miss(p_env, at);
    return;
  }
}

bool s_game::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  switch (code) {
    case msg_gears_gear_register:
      if (auto* gear = dynamic_cast<s_gear*>(sender)) {
        // The master and final gears can never be picked up and count as outside the panel; only
        // the non-master gears are kept in m_gears.
        if (gear->b_master) {
          p_master = gear;
          gear->b_use_focus = 0;
          gear->b_in_panel = 0;
        } else {
          if (gear->b_final) {
            gear->b_use_focus = 0;
            gear->b_in_panel = 0;
          }
          m_gears.push_back(gear);
        }
      }
      return true;
    case msg_gears_axle_register:
      if (auto* axle = dynamic_cast<s_axe_spin*>(sender)) m_axles.push_back(axle);
      return true;
    case msg_gears_panel_register:
      if (auto* panel = dynamic_cast<s_gears_panel*>(sender)) p_panel = panel;
      return true;
    default:
      return s_base_level::on_child_event(sender, code, param);
  }
}

void s_game::on_child_removed(e_gui::s_obj* child) {
  m_gears.erase(std::remove(m_gears.begin(), m_gears.end(), child), m_gears.end());
  m_axles.erase(std::remove(m_axles.begin(), m_axles.end(), child), m_axles.end());
  if (p_panel == child) p_panel = nullptr;
  if (p_master == child) p_master = nullptr;
  if (p_carried == child) p_carried = nullptr;
  // References are cleared before the base level hears of the removal.
  s_base_level::on_child_removed(child);
}

void s_game::on_pass() {
  // A carried gear is let go where it is, and no gear can be picked up after the pass.
  p_carried = nullptr;
  for (s_gear* gear : m_gears) gear->b_use_focus = 0;
}

void s_game::drive_gears(s_gear* driver) {
  for (s_gear* gear : m_gears) {
    // Skipped: the carried gear, gears already turned this update and gears in the panel.
    if (gear == p_carried || gear->b_driven || gear->b_in_panel) continue;
    // Meshing is strict: the sum of the radii must exceed the centre distance.
    if (!(gear->f_radius + driver->f_radius > distance_between(gear, driver))) continue;
    // b is the direction from the driver to the gear; dividing it by each pitch turns it into
    // teeth, so the two gears line up where they meet, and 0.5 adds half a tooth.
    const float b = std::atan2(gear->m_center.y - driver->m_center.y, gear->m_center.x - driver->m_center.x);
    // The gear's phase falls as the driver's rises, so meshed gears turn opposite ways at the same
    // teeth per update. Example: with a driver of 12 teeth and a gear of 24, one tooth on the
    // driver (2π/12) turns the gear back by 2π/24, half the angle.
    gear->set_phase(0.5f - driver->f_angle / driver->f_pitch - b / driver->f_pitch - b / gear->f_pitch);
    // Depth first: set_phase has already marked the gear, and it drives its own neighbours before
    // the loop goes on.
    drive_gears(gear);
    // Any final gear reached on any update passes the level.
    if (gear->b_final) pass();
  }
}

void s_game::flag_free_axles(const s_gear* gear) {
  for (s_axe_spin* axle : m_axles) {
    // Each axle starts free for this gear and is blocked by the master or by any other gear in
    // m_gears, in the panel or not, that sits too close.
    axle->i_state = s_axe_spin::state_free;
    // Example: a master of radius 40 and a carried gear of radius 30 block every axle within 60 of
    // the master's centre.
    if (p_master && distance_between(p_master, axle) <= p_master->f_radius + gear->f_radius - axle_clearance) {
      axle->i_state = s_axe_spin::state_blocked;
      continue;
    }
    for (const s_gear* other : m_gears) {
      if (other == gear) continue;
      if (distance_between(other, axle) <= other->f_radius + gear->f_radius - axle_clearance) {
        axle->i_state = s_axe_spin::state_blocked;
        break;
      }
    }
  }
}

s_axe_spin* s_game::find_free_axle() const {
  s_axe_spin* best = nullptr;
  float best_d2 = 0.0f;
  for (s_axe_spin* axle : m_axles) {
    // Idle and free axles both count here; after flag_free_axles every axle is either free or
    // blocked.
    if (axle->i_state == s_axe_spin::state_blocked) continue;
    const float dx = axle->m_center.x - p_carried->m_center.x, dy = axle->m_center.y - p_carried->m_center.y;
    const float d2 = dx * dx + dy * dy;
    // Ties keep the earlier axle; the result is null when every axle is blocked or there are none.
    if (!best || d2 < best_d2) {
      best = axle;
      best_d2 = d2;
    }
  }
  return best;
}

void s_game::put_into_panel(s_gear* gear) {
  // The gear counts as in the panel even when there is no panel to move it into.
  gear->b_in_panel = 1;
  if (!p_panel) return;
  float gx0, gy0, gx1, gy1, px0, py0, px1, py1;
  extents(gear->m_rect, gx0, gy0, gx1, gy1);
  extents(p_panel->m_rect, px0, py0, px1, py1);
  e_engine::s_point centre = gear->m_center;
  // Each axis is nudged so the gear's box lies inside the panel's. Example: a panel spanning y 100
  // to 300 and a gear spanning y 80 to 140 move the centre 20 down. When the gear is larger than
  // the panel, its top or left side is lined up and the other side stays out.
  if (gy0 < py0)
    centre.y += py0 - gy0;
  else if (gy1 > py1)
    centre.y -= gy1 - py1;
  if (gx0 < px0)
    centre.x += px0 - gx0;
  else if (gx1 > px1)
    centre.x -= gx1 - px1;
  gear->move_to(centre.x, centre.y);
}

void s_game::reset_axles() {
  // Idle axles are drawn without the glow.
  for (s_axe_spin* axle : m_axles) axle->i_state = s_axe_spin::state_idle;
}

e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env) {
  // The first name that matches type_name makes the object; the last call's result, null or not,
  // is returned.
  if (e_gui::s_obj* obj = e_gui::create_named<s_game>("gears_game", type_name, env)) return obj;
  if (e_gui::s_obj* obj = e_gui::create_named<s_axe_spin>("gear_os", type_name, env)) return obj;
  if (e_gui::s_obj* obj = e_gui::create_named<s_gear>("gear_elem", type_name, env)) return obj;
  return e_gui::create_named<s_gears_panel>("gear_panel", type_name, env);
}

}  // namespace gears_game
