/*
 * Runs the triangle puzzle: figure templates built from "line_N" rows of lattice triangles, the
 * copies they own, a vertical conveyor that lowers copies, and the game that links these to the
 * board. Each part registers with the game through on_child_event codes; the game hands the board
 * its parsed shape, collects templates and keeps one vertical conveyor. When the conveyor is
 * empty, or its first copy still pokes above the area, it asks for a figure; the game picks a
 * template by weighted chance and the template makes a copy it owns. One press of button -1 takes
 * a copy off the belt; the next lays it on fitting cells, dissolves it over the eraser or turns
 * it. Saving keeps template geometry and laid copies, which are rebuilt on load by replaying their
 * turns.
 */
#include "game/minigames/triangle_game.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/e_file.h"
#include "engine/e_graph.h"
#include "engine/e_log.h"
#include "engine/e_random.h"
#include "engine/e_util.h"
#include "game/base/game_codes.h"
#include "gui/gui_parse.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"
#include "game/minigames/game_parts.h"

namespace triangle_game {

namespace {

// Effect started at each triangle's centroid when a copy starts dissolving or is laid.
const char* const effect_sand = "sand_elems";
// Sent as a modal message, its pointer cast to intptr_t, while the mouse is over the eraser; 0
// clears it.
const char* const tip_eraser = "i_trash_triangles";

// The sound names of the four keys, shared by every triangle level.
std::string g_snd_take, g_snd_right, g_snd_erase, g_snd_rotate;

// Reads four numbers into out and returns what read_number_list reports; out is not checked for
// finite values here.
bool read_rect(const std::string& value, float out[4]) {
  return e_engine::read_number_list(value, out, 4, [](double v) { return static_cast<float>(v); });
}

}  // namespace

// ---------------------------------------------------------------------------
// A figure

void s_figure_copy::move_to(float x, float y) { move_by(x - m_pos.x, y - m_pos.y); }

// Points and pivot move together, so the triangles keep their place relative to m_pos, the centre
// that rotate turns about and that move_to puts on the target point.
void s_figure_copy::move_by(float dx, float dy) {
  for (s_triangle& t : m_triangles) {
    t.x0 += dx;
    t.y0 += dy;
    t.x1 += dx;
    t.y1 += dy;
    t.x2 += dx;
    t.y2 += dy;
  }
  m_pos.x += dx;
  m_pos.y += dy;
}

// A hit on any triangle counts, edges included, so a press on a gap inside the figure's outline
// misses it.
bool s_figure_copy::contains(float x, float y) const {
  for (const s_triangle& t : m_triangles)
    if (point_in_triangle(t, x, y)) return true;
  return false;
}

// The hit-test triangles turn at once by `turn` about m_pos, while only the target angle changes
// for drawing; update then walks the shown angle toward it, so the picture lags the geometry for a
// few steps.
void s_figure_copy::rotate() {
  f_target_angle -= turn;
  const float c = std::cos(turn), s = std::sin(turn);
  for (s_triangle& t : m_triangles) {
    // Treats the six floats of s_triangle as three x,y pairs; the header's size assert keeps this
    // layout.
    float* p = &t.x0;
    for (int k = 0; k < 3; ++k) {
      const float dx = p[2 * k] - m_pos.x, dy = p[2 * k + 1] - m_pos.y;
      p[2 * k] = m_pos.x + dx * c - dy * s;
      p[2 * k + 1] = m_pos.y + dx * s + dy * c;
    }
  }
}

// lround absorbs float drift from repeated subtraction; for example, seven rotates leave the
// target at -7 turns, giving 7 % 6 = 1.
int32_t s_figure_copy::turns() const {
  // The target angle only ever goes down, a turn at a time.
  return static_cast<int32_t>(std::lround(-f_target_angle / turn)) % 6;
}

// Repeated calls with the same state do nothing, so the sand effect fires once per change into
// dissolving or laid, and only for a copy with a template.
void s_figure_copy::set_state(int32_t state) {
  if (i_state == state) return;
  i_state = state;
  if ((state != state_dissolving && state != state_laid) || !p_template) return;
  for (const s_triangle& t : m_triangles) {
    const s_point c = centroid(t);
    e_engine::s_point at;
    at.x = c.x;
    at.y = c.y;
    p_template->get_env()->start_emmiter(&at, effect_sand);
  }
}

// The shown angle moves 0.1 per call and snaps when within 0.1. A dissolving copy loses 5 alpha
// per call: from 255 it reaches 0 on the 51st call, becomes gone and gets 255 back for any later
// use.
void s_figure_copy::update() {
  const float left = f_target_angle - f_shown_angle;
  if (std::fabs(left) <= 0.1f)
    f_shown_angle = f_target_angle;
  else
    f_shown_angle += left > 0.0f ? 0.1f : -0.1f;
  if (i_state != state_dissolving) return;
  i_alpha -= 5;
  if (i_alpha <= 0) {
    i_alpha = 255;
    i_state = state_gone;
  }
}

// ---------------------------------------------------------------------------
// A template

void s_figure::update_layout() {
  // After the sprite's own layout the centre is put at a default point, so draw_copy can place the
  // picture by setting the frame's translation to the copy's position.
  s_sprite::update_layout();
  const e_engine::s_point origin;
  set_center(&origin);
}

// Registering adds the template to the game's list, which check_figures later completes and
// pick_figure draws from.
bool s_figure::init_object(bool restored) {
  if (!s_sprite::init_object(restored)) return false;
  on_child_event(this, msg_triangle_figure_register, 0);
  return true;
}

// The base sprite sees every pair first; this returns false only for keys neither branch knows. A
// "line_" key takes its row from the digits after the fifth character: "line_3" fills row 2.
bool s_figure::set_param(const std::string& key, const std::string& value) {
  s_sprite::set_param(key, value);
  if (key == "center") {
    b_center_set = parse_floats(m_figure_center, value.c_str(), value.size());
  } else if (key == "bound") {
    f_bound = static_cast<float>(std::atof(value.c_str()));
    b_bound_set = true;
  } else if (key == "rot") {
    i_rot = static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10));
  } else if (key == "prob") {
    f_prob = static_cast<float>(std::atof(value.c_str()));
    b_prob_set = true;
  } else if (key.find("line_") != std::string::npos) {
    parse_line(value, static_cast<int32_t>(std::strtol(key.c_str() + 5, nullptr, 10)) - 1);
  } else {
    return false;
  }
  return true;
}

// Each character is a column: '1' adds an apex-up triangle, '2' an apex-down one, any other leaves
// the column empty; "0120" puts triangles in columns 1 and 2.
void s_figure::parse_line(const std::string& text, int32_t row) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '1' || text[i] == '2')
      m_triangles.push_back(lattice_triangle(row, static_cast<int32_t>(i), text[i] == '2'));
  }
}

// Must run after all params are set. Without a given centre, the centre is the middle of the
// bounding box of all points: one apex-up triangle at row 0, column 0 spans x 0..40 and y
// 0..34.64, giving (20, 17.32).
void s_figure::complete() {
  if (!b_center_set && !m_triangles.empty()) {
    float x0 = m_triangles[0].x0, x1 = x0, y0 = m_triangles[0].y0, y1 = y0;
    for (const s_triangle& t : m_triangles) {
      for (int k = 0; k < 3; ++k) {
        const float* p = &t.x0 + 2 * k;
        x0 = std::min(x0, p[0]);
        x1 = std::max(x1, p[0]);
        y0 = std::min(y0, p[1]);
        y1 = std::max(y1, p[1]);
      }
    }
    m_figure_center[0] = (x0 + x1) * 0.5f;
    m_figure_center[1] = (y0 + y1) * 0.5f;
    b_center_set = true;
  }
  // A bound that is not finite or not above 0 is reported and then replaced by the computed one
  // below.
  if (b_bound_set && !(std::isfinite(f_bound) && f_bound > 0.0f)) {
    show_msg("Check minigame triangle: figure '%s' has bound %g, a number above 0 is needed", m_object_name.c_str(),
             f_bound);
    b_bound_set = false;
  }
  // For the single triangle above, the bottom corners lie hypot(20, 17.32) ≈ 26.46 from the
  // centre, so that becomes the bound.
  if (!b_bound_set) {
    // Far enough from the centre to hold the figure in any of its turns.
    float reach = 0.0f;
    for (const s_triangle& t : m_triangles)
      for (int k = 0; k < 3; ++k) {
        const float* p = &t.x0 + 2 * k;
        reach = std::max(reach, std::hypot(p[0] - m_figure_center[0], p[1] - m_figure_center[1]));
      }
    f_bound = reach;
    b_bound_set = true;
  }
}

// The template owns each copy through m_copies; the raw pointer handed out lives as long as the
// template does. A copy starts at the template's centre with its triangles in lattice coordinates.
s_figure_copy* s_figure::make_copy() {
  std::unique_ptr<s_figure_copy> copy(new s_figure_copy);
  copy->m_triangles = m_triangles;
  copy->m_pos = {m_figure_center[0], m_figure_center[1]};
  copy->p_template = this;
  m_copies.push_back(std::move(copy));
  return m_copies.back().get();
}

// Replays the saved turns, then makes the shown angle equal the target so the restored copy does
// not animate. The state is set directly, bypassing set_state, so no sand effect plays on load.
s_figure_copy* s_figure::lay_copy(int32_t turns, float x, float y) {
  s_figure_copy* copy = make_copy();
  for (int32_t k = 0; k < turns; ++k) copy->rotate();
  copy->f_shown_angle = copy->f_target_angle;
  copy->move_to(x, y);
  copy->i_state = s_figure_copy::state_laid;
  return copy;
}

// Draws a copy with the template's own frame and colour: the frame is overwritten for each copy,
// and the colour is put back afterwards. A dissolving copy's alpha, clamped to 0..255, replaces
// the colour's top byte; alpha 100 gives 0x64 there with the RGB kept.
void s_figure::draw_copy(const s_figure_copy& copy, bool clip) {
  e_engine::i_graph* graph = p_env->get_graph();
  if (!graph) return;
  m_frame.tr[0] = copy.m_pos.x;
  m_frame.tr[1] = copy.m_pos.y;
  // The copy's angles count counter-clockwise on the screen, the key frame's
  // clockwise.
  m_frame.a = -copy.f_shown_angle;
  rebuild_transform();
  const uint32_t color = i_color;
  if (copy.i_state == s_figure_copy::state_dissolving)
    i_color = static_cast<uint32_t>(std::min(std::max(copy.i_alpha, 0), 255)) << 24 | (color & 0x00FFFFFFu);
  // Only conveyor copies are clipped, to the conveyor area copied into m_rc_clip by the game's
  // init_object.
  if (clip) graph->set_clip_rect(m_rc_clip);
  s_sprite::draw();
  if (clip) graph->clear_clip_rect();
  i_color = color;
}

// Returns false after drawing each copy itself; the reach below serves as the radius a copy's
// picture can cover.
bool s_figure::draw() {
  // The conveyor's queue reaches far above the screen: a copy on it that lies
  // wholly outside the clip would draw nothing, so it is left out.
  const float reach = std::hypot(m_rect[4] - m_rect[0], m_rect[1] - m_rect[3]) * 0.5f;
  for (const auto& copy : m_copies) {
    if (copy->i_state == s_figure_copy::state_gone) continue;
    const bool clip = copy->i_state == s_figure_copy::state_on_conveyor;
    if (clip && (copy->m_pos.y + reach < m_rc_clip[1] || copy->m_pos.y - reach > m_rc_clip[3] ||
                 copy->m_pos.x + reach < m_rc_clip[0] || copy->m_pos.x - reach > m_rc_clip[2]))
      continue;
    draw_copy(*copy, clip);
  }
  return false;
}

// Every copy is stepped, but the screen is marked dirty only when one of them can look different
// after this step.
bool s_figure::update(uint32_t) {
  bool moving = false;
  for (const auto& copy : m_copies) {
    // A laid copy that has stopped turning looks the same from step to step.
    moving = moving || (copy->i_state != s_figure_copy::state_gone &&
                        (copy->i_state != s_figure_copy::state_laid || copy->f_shown_angle != copy->f_target_angle));
    copy->update();
  }
  if (moving) p_env->set_dirty();
  return false;
}

// Reading and writing share this order, so a change on one side must be made on the other. Only
// laid copies are saved; conveyor, carried and dissolving copies are not.
void s_figure::serialise(gui_stream& stream) {
  s_sprite::serialise(stream);
  stream.io_f32s(m_rc_clip, 4);
  stream.io_f32(f_prob);
  stream.io_f32(f_bound);
  stream.io_i32(i_rot);
  stream.io_f32s(m_figure_center, 2);
  uint32_t count = static_cast<uint32_t>(m_triangles.size());
  stream.io_count(count, sizeof(s_triangle));
  if (stream.is_reading()) {
    if (!stream.is_ok()) return;
    // Triangles are assigned only after a good count, so a broken stream leaves the old ones.
    m_triangles.assign(count, s_triangle{0, 0, 0, 0, 0, 0});
  }
  for (s_triangle& t : m_triangles) stream.io_f32s(&t.x0, 6);
  // The laid copies: turns, x, y.
  struct laid {
    int32_t turns;
    float x, y;
  };
  std::vector<laid> laid_copies;
  if (!stream.is_reading())
    for (const auto& copy : m_copies)
      if (copy->i_state == s_figure_copy::state_laid) laid_copies.push_back({copy->turns(), copy->m_pos.x, copy->m_pos.y});
  uint32_t laid_count = static_cast<uint32_t>(laid_copies.size());
  // Each laid record is one int32 and two floats, 12 bytes.
  stream.io_count(laid_count, 12);
  if (stream.is_reading() && stream.is_ok()) laid_copies.resize(laid_count);
  for (laid& l : laid_copies) {
    stream.io_i32(l.turns);
    stream.io_f32(l.x);
    stream.io_f32(l.y);
  }
  // Checks run before anything is rebuilt: a record with a value that is not a number, or with
  // turns outside 0 to 5, is refused and no copy is laid.
  if (!stream.is_reading() || !stream.is_ok()) return;
  bool ok = std::isfinite(f_prob) && std::isfinite(f_bound) && game_parts::all_finite(m_figure_center, 2);
  for (const s_triangle& t : m_triangles) ok = ok && game_parts::all_finite(&t.x0, 6);
  for (const laid& l : laid_copies) ok = ok && std::isfinite(l.x) && std::isfinite(l.y);
  if (!check_record(stream, ok, "triangle figure", m_object_name, "values that are not numbers")) return;
  bool turns_ok = true;
  for (const laid& l : laid_copies) turns_ok = turns_ok && l.turns >= 0 && l.turns < 6;
  if (!check_record(stream, turns_ok, "triangle figure", m_object_name, "a laid copy turned other than 0 to 5 times"))
    return;
  // Marking all three as set keeps complete() and check_figures from replacing the saved centre,
  // bound and probability.
  b_center_set = b_bound_set = b_prob_set = true;
  for (const laid& l : laid_copies) lay_copy(l.turns, l.x, l.y);
}

// ---------------------------------------------------------------------------
// The conveyor

bool s_elevator::set_param(const std::string& key, const std::string& value) {
  // Only "rc" is taken. The conveyor is vertical when its width is not above its height: rc
  // 0,0,100,400 gives width 100 and height 400, so vertical.
  if (key != "rc") return false;
  read_rect(value, m_rc);
  i_is_vertical = std::fabs(m_rc[2] - m_rc[0]) <= std::fabs(m_rc[3] - m_rc[1]) ? 1 : 0;
  return true;
}

// Registering lets the game keep this conveyor if it is vertical.
bool s_elevator::init_object(bool restored) {
  if (!s_obj::init_object(restored)) return false;
  on_child_event(this, msg_triangle_conveer_register, 0);
  return true;
}

// The saved flag is read only to keep the layout; after the area passes the check, the flag is
// worked out from it again.
void s_elevator::serialise(gui_stream& stream) {
  s_obj::serialise(stream);
  stream.io_f32s(m_rc, 4);
  stream.io_i32(i_is_vertical);
  if (!stream.is_reading() || !stream.is_ok()) return;
  if (!check_record(stream, game_parts::all_finite(m_rc, 4), "triangle conveyor", m_object_name,
                    "an area that is not numbers"))
    return;
  // The area decides: the flag follows it.
  i_is_vertical = std::fabs(m_rc[2] - m_rc[0]) <= std::fabs(m_rc[3] - m_rc[1]) ? 1 : 0;
}

// A vertical belt puts the copy at the middle of the area's width, 2 × bound above its top, so it
// starts out of sight: with top 100 and bound 30 it starts at y 40. A horizontal belt puts it 2 ×
// bound left of the area.
void s_elevator::add_figure(s_figure_copy* copy) {
  copy->i_state = s_figure_copy::state_on_conveyor;
  const float bound = copy->p_template->f_bound;
  if (i_is_vertical)
    copy->move_to(m_rc[0] + (m_rc[2] - m_rc[0]) * 0.5f, m_rc[1] - 2.0f * bound);
  else
    copy->move_to(m_rc[0] - 2.0f * bound, m_rc[1] + (m_rc[3] - m_rc[1]) * 0.5f);
  m_belt.push_back(copy);
}

// Removes every entry equal to the pointer; the copy itself stays owned by its template.
void s_elevator::remove_figure(s_figure_copy* copy) { m_belt.erase(std::remove(m_belt.begin(), m_belt.end(), copy), m_belt.end()); }

// Tests copies in belt order, so when two overlap the one nearer the bottom wins.
s_figure_copy* s_elevator::find_at(float x, float y) const {
  for (s_figure_copy* copy : m_belt)
    if (copy->contains(x, y)) return copy;
  return nullptr;
}

// Nothing moves while the parent is not focused. The first copy falls 1 pixel a step until its
// reach touches the bottom, then rests at bottom − bound: bottom 500 and bound 30 give y 470.
bool s_elevator::update(uint32_t step_ms) {
  if (p_parent && !p_parent->is_focused()) return false;
  if (m_belt.empty()) {
    on_child_event(this, msg_triangle_conveer_wants, 0);
    return s_obj::update(step_ms);
  }
  if (!i_is_vertical) return s_obj::update(step_ms);
  s_figure_copy* first = m_belt[0];
  const float bound = first->p_template->f_bound;
  if (first->m_pos.y + bound + 1.0f >= m_rc[3])
    first->move_to(first->m_pos.x, m_rc[3] - bound);
  else
    first->move_to(first->m_pos.x, first->m_pos.y + 1.0f);
  // While the first copy's top still lies above the area's top, another figure is asked for on
  // each step.
  if (m_rc[1] > first->m_pos.y - bound) on_child_event(this, msg_triangle_conveer_wants, 0);
  // Asking may have added a figure: walk by index.
  for (size_t i = 1; i < m_belt.size(); ++i) {
    s_figure_copy* copy = m_belt[i];
    const s_figure_copy* below = m_belt[i - 1];
    const float b = copy->p_template->f_bound, below_b = below->p_template->f_bound;
    if (copy->m_pos.y + b + 1.0f >= below->m_pos.y - below_b)
      copy->move_to(copy->m_pos.x, below->m_pos.y - below_b - b);
    else
      copy->move_to(copy->m_pos.x, copy->m_pos.y + 1.0f);
  }
  return s_obj::update(step_ms);
}

// ---------------------------------------------------------------------------
// The game

s_game::s_game(e_gui::i_gui_env* env) : s_base_level(env) {}

// Each sound accessor returns the shared name that a level's set_param last replaced.
const std::string& s_game::sound_take() { return g_snd_take; }
const std::string& s_game::sound_right() { return g_snd_right; }
const std::string& s_game::sound_erase() { return g_snd_erase; }
const std::string& s_game::sound_rotate() { return g_snd_rotate; }

// The base level sees every pair first. The four sound keys write shared strings, so one level's
// setting stays for every triangle level.
bool s_game::set_param(const std::string& key, const std::string& value) {
  s_base_level::set_param(key, value);
  std::string* sound = key == "snd_take"     ? &g_snd_take
                       : key == "snd_right"  ? &g_snd_right
                       : key == "snd_erase"  ? &g_snd_erase
                       : key == "snd_rotate" ? &g_snd_rotate
                                             : nullptr;
  if (sound) {
    game_parts::replace_shared_sound(p_env, *sound, value);
  } else if (key == "name_lev") {
    m_name_lev = value;
    load_shape(value);
  } else if (key == "rc_eraser") {
    // Only four finite numbers with x1 ≤ x2 and y1 ≤ y2 replace the eraser; anything else is
    // reported and the previous area stays.
    float rc[4] = {0.0f, 0.0f, -1.0f, -1.0f};
    if (read_rect(value, rc) && game_parts::all_finite(rc, 4) && rc[0] <= rc[2] && rc[1] <= rc[3])
      std::copy(rc, rc + 4, m_rc_eraser);
    else
      show_msg("Check minigame triangle '%s': rc_eraser '%s' is not an area x1,y1,x2,y2", m_object_name.c_str(),
               value.c_str());
  } else {
    return false;
  }
  return true;
}

// The old shape is dropped first, so a file that cannot be read leaves an empty shape. The parse
// result needs no check because a failed parse empties the shape.
void s_game::load_shape(const std::string& name) {
  release_shape();
  e_engine::s_file file;
  if (!file.load(name.c_str())) {
    write_log("> level shape '%s' cannot be read\n", name.c_str());
    return;
  }
  parse_level_shape(file.get_buffer(), file.size(), m_shape, name.c_str());
  file.free_buffer();
}

void s_game::release_shape() { m_shape = s_level_shape(); }

// Fails without a conveyor. Each template takes the conveyor area as its clip before check_figures
// runs, which needs the conveyor's height.
bool s_game::init_object(bool restored) {
  if (!s_base_level::init_object(restored)) return false;
  if (!p_conveer) return false;
  for (s_figure* figure : m_templates) std::copy(p_conveer->m_rc, p_conveer->m_rc + 4, figure->m_rc_clip);
  check_figures();
  return true;
}

// Completes every template, then sets probabilities: figures with no triangles, a bad probability
// or a bound too tall for the conveyor get 0.
void s_game::check_figures() {
  float given = 0.0f;
  int32_t missing = 0;
  for (s_figure* figure : m_templates) {
    figure->complete();
    if (figure->m_triangles.empty()) {
      show_msg("Check minigame triangle '%s': figure '%s' has no triangles", m_object_name.c_str(),
               figure->m_object_name.c_str());
      figure->f_prob = 0.0f;
      figure->b_prob_set = true;
    } else if (figure->b_prob_set && !(std::isfinite(figure->f_prob) && figure->f_prob >= 0.0f)) {
      show_msg("Check minigame triangle '%s': figure '%s' has prob %g", m_object_name.c_str(),
               figure->m_object_name.c_str(), figure->f_prob);
      figure->f_prob = 0.0f;
    }
    // A figure taller than the conveyor never enters it, and the conveyor
    // would ask for figures without end.
    const float room = p_conveer->m_rc[3] - p_conveer->m_rc[1];
    // The negated test also catches a bound that is not a number; a figure already set to
    // probability 0 is not reported.
    if (!(2.0f * figure->f_bound <= room) && !(figure->b_prob_set && figure->f_prob == 0.0f)) {
      show_msg("Check minigame triangle '%s': figure '%s' (bound %g) does not fit into the conveyor", m_object_name.c_str(),
               figure->m_object_name.c_str(), figure->f_bound);
      figure->f_prob = 0.0f;
      figure->b_prob_set = true;
    }
    if (figure->b_prob_set)
      given += figure->f_prob;
    else
      ++missing;
  }
  // Unset figures share whatever is left of 1: one figure at 0.5 and two unset gives 0.25 each.
  // When the given values reach 1 or more, unset figures get 0.
  const float share = missing ? std::max(0.0f, 1.0f - given) / static_cast<float>(missing) : 0.0f;
  float total = 0.0f;
  for (s_figure* figure : m_templates) {
    if (!figure->b_prob_set) {
      figure->f_prob = share;
      figure->b_prob_set = true;
    }
    total += figure->f_prob;
  }
  if (!(total > 0.0f)) show_msg("Check minigame triangle '%s': no figure can come on the conveyor", m_object_name.c_str());
}

// The name is read into a local and reaches m_name_lev only through set_param, after the eraser
// checks pass.
void s_game::serialise(gui_stream& stream) {
  s_base_level::serialise(stream);
  std::string name = m_name_lev;
  stream.io_text(name);
  stream.io_f32s(m_rc_eraser, 4);
  if (!stream.is_reading() || !stream.is_ok()) return;
  if (!game_parts::all_finite(m_rc_eraser, 4)) {
    write_log("> triangle level '%s': the saved eraser is not numbers\n", m_object_name.c_str());
    stream.fail();
    return;
  }
  // The shape file is read again, only from inside the data folder.
  if (e_gui::is_safe_image_name(name)) {
    // Goes through set_param, so the shape file is read again on load.
    set_param("name_lev", name);
  } else {
    write_log("> triangle level '%s': level shape '%s' refused, only names inside the data folder load\n",
              m_object_name.c_str(), name.c_str());
    m_name_lev.clear();
    release_shape();
  }
}

// The carried copy is drawn after the template sprites, unclipped, so it shows above the board and
// conveyor.
bool s_game::on_post_draw() {
  if (p_held && p_held->p_template) p_held->p_template->draw_copy(*p_held, false);
  return s_base_level::on_post_draw();
}

// Bounds are inclusive; an area with x1 > x2 or y1 > y2 holds no point.
bool s_game::in_eraser(float x, float y) const {
  return m_rc_eraser[0] <= x && x <= m_rc_eraser[2] && m_rc_eraser[1] <= y && y <= m_rc_eraser[3];
}

// The tip is sent on every move. A carried copy follows the pointer with its pivot on it, and the
// base level then sees no move.
bool s_game::on_mouse_move(const e_engine::s_point* pos) {
  p_env->send_modal_message(in_eraser(pos->x, pos->y) ? reinterpret_cast<intptr_t>(tip_eraser) : 0);
  if (p_held) {
    p_held->move_to(pos->x, pos->y);
    return true;
  }
  return s_base_level::on_mouse_move(pos);
}

// The base level gets the press first. Pressing button -1 with nothing held picks up the conveyor
// copy under the pointer, takes it off the belt and centres it on the pointer.
bool s_game::on_mouse_down(const e_engine::s_point* pos, int button) {
  if (s_base_level::on_mouse_down(pos, button)) return true;
  if (button == -1 && !p_held) {
    s_figure_copy* copy = p_conveer ? p_conveer->find_at(pos->x, pos->y) : nullptr;
    if (!copy) return false;
    p_conveer->remove_figure(copy);
    copy->set_state(s_figure_copy::state_carried);
    copy->move_to(pos->x, pos->y);
    game_parts::play_once(p_env, g_snd_take.c_str());
    p_held = copy;
    return true;
  }
  if (button == -1) {
    // Every triangle's centroid must fall in a present cell that fits; one miss stops the loop and
    // the figure is not placed.
    bool placed = p_field && !p_held->m_triangles.empty();
    for (const s_triangle& t : p_held->m_triangles) {
      if (!placed) break;
      const s_point c = centroid(t);
      s_cell* cell = p_field->find_cell_at(c.x, c.y);
      if (!cell || !fits(t, cell->record.triangle))
        placed = false;
      else
        m_matched.push_back(cell);
    }
    if (placed) {
      // Snap by the offset between the last triangle and its cell.
      const s_point to = centroid(m_matched.back()->record.triangle), from = centroid(p_held->m_triangles.back());
      p_held->move_by(to.x - from.x, to.y - from.y);
      p_held->set_state(s_figure_copy::state_laid);
      p_held = nullptr;
      for (s_cell* cell : m_matched) p_field->cover(*cell);
      game_parts::play_once(p_env, g_snd_right.c_str());
    } else if (in_eraser(pos->x, pos->y)) {
      p_held->set_state(s_figure_copy::state_dissolving);
      p_held = nullptr;
      game_parts::play_once(p_env, g_snd_erase.c_str());
    } else {
      game_parts::play_once(p_env, g_snd_rotate.c_str());
      p_held->rotate();
    }
    m_matched.clear();
    return true;
  }
  // Button 1 turns a held figure; every press the base level did not take returns true.
  if (button == 1 && p_held) {
    game_parts::play_once(p_env, g_snd_rotate.c_str());
    p_held->rotate();
  }
  return true;
}

// Called when the level finishes or btn_pass is released: a carried figure dissolves and each
// present cell flies off; the event still reaches the base level.
void s_game::end_play() {
  if (p_held) {
    p_held->set_state(s_figure_copy::state_dissolving);
    p_held = nullptr;
  }
  if (!p_field) return;
  for (auto& entry : p_field->m_cells)
    if (entry.second.state == s_cell::state_present) p_field->start_flying(entry.second);
}

// Probabilities are taken in template order until x drops below zero: with 0.25, 0.25, 0.5 and x =
// 0.6, x becomes 0.35, 0.1, then −0.4, so the third is picked. If the probabilities sum to no more
// than x, no figure is added this time.
void s_game::pick_figure() {
  if (!p_conveer) return;
  float x = rnd_float(1.0f);
  for (s_figure* figure : m_templates) {
    x -= figure->f_prob;
    if (x < 0.0f) {
      p_conveer->add_figure(figure->make_copy());
      return;
    }
  }
}

bool s_game::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  switch (code) {
    case msg_triangle_field_register:
      // The board builds its cells from the shape loaded so far, so name_lev must be parsed before
      // the board registers.
      if (auto* field = dynamic_cast<s_piece_field*>(sender)) {
        p_field = field;
        field->build_cells(m_shape);
      }
      return true;
    case msg_triangle_figure_register:
      if (auto* figure = dynamic_cast<s_figure*>(sender)) m_templates.push_back(figure);
      return true;
    case msg_triangle_conveer_register:
      if (auto* conveyor = dynamic_cast<s_elevator*>(sender)) {
        // Only a vertical conveyor moves its figures.
        if (conveyor->i_is_vertical)
          p_conveer = conveyor;
        else
          show_msg("Check minigame triangle '%s': conveyor '%s' must be taller than wide", m_object_name.c_str(),
                   conveyor->m_object_name.c_str());
      }
      return true;
    case msg_triangle_conveer_wants:
      pick_figure();
      return true;
    case msg_level_finished:
      end_play();
      break;
    case gui_msg_button_released:
      if (sender && sender->m_object_name == "btn_pass") end_play();
      break;
    default:
      break;
  }
  return s_base_level::on_child_event(sender, code, param);
}

// Copies belong to their template, so a removed template's copies leave the hand and the belt
// before it leaves the list.
void s_game::on_child_removed(e_gui::s_obj* child) {
  if (p_field == child) p_field = nullptr;
  if (p_conveer == child) p_conveer = nullptr;
  auto figure = std::find(m_templates.begin(), m_templates.end(), child);
  if (figure != m_templates.end()) {
    // Its copies go with it.
    if (p_held && p_held->p_template == *figure) p_held = nullptr;
    if (p_conveer) {
      auto& belt = p_conveer->m_belt;
      belt.erase(std::remove_if(belt.begin(), belt.end(),
                                [&](const s_figure_copy* copy) { return copy->p_template == *figure; }),
                 belt.end());
    }
    m_templates.erase(figure);
  }
  s_base_level::on_child_removed(child);
}

// Tries the four type names in order and returns the matching object from the first that takes the
// name.
e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env) {
  if (e_gui::s_obj* obj = e_gui::create_named<s_game>("triangle_game", type_name, env)) return obj;
  if (e_gui::s_obj* obj = e_gui::create_named<s_figure>("triangle_figure", type_name, env)) return obj;
  if (e_gui::s_obj* obj = e_gui::create_named<s_piece_field>("triangle_field", type_name, env)) return obj;
  return e_gui::create_named<s_elevator>("triangle_conveer", type_name, env);
}

}  // namespace triangle_game
