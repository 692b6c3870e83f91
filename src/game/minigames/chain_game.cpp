/*
 * Runs the rotating-ring puzzle. Elements and rings report to the level through on_child_event
 * codes: the level keeps the element in each cell in m_cells and each cell's fixed screen position
 * in m_positions, and a fresh level checks the ring lists and shuffles. A press on a ring starts
 * one step when no ring is turning. The ring's update then builds an eased turn about its centre
 * and gives the same matrix to each element on it. At the end it asks the level to move those
 * elements one cell along its list, bakes the turn into the corners and snaps each element onto
 * its new cell. Saving stores cells by element name, so a restore can put each element back.
 */
#include "game/minigames/chain_game.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

#include "engine/e_image.h"
#include "engine/e_log.h"
#include "engine/e_random.h"
#include "game/base/game_codes.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"
#include "game/minigames/game_parts.h"

namespace chain_game {

namespace {

const char* const snd_press = "data\\sound\\minigame\\chaing_chelk.ogg";
constexpr float pi = 3.14159265358979f;
// Also the floor serialise puts on a restored step's length and remaining time, so a restored step
// always has time left to count down.
constexpr float shortest_step = 0.01f;  // one update step

using game_parts::all_finite;

// The object's own matrix times the ring's turn, for the corners only.
template <class T>
void corners_with_turn(T& obj, const mat3& turn) {
  // The turn is multiplied in only while the base class computes the corners; restoring own
  // afterwards keeps m_matrix free of the ring's turn, so the next call does not apply it twice.
  const mat3 own = obj.m_matrix;
  mat3_mul(obj.m_matrix, own, turn);
  obj.e_gui::s_sprite::update_vertices();
  obj.m_matrix = own;
}

// Maps the four corners, stored as x,y pairs, through m in place, which makes a turn permanent in
// the rectangle itself.
void transform_rect(float rect[8], const mat3& m) {
  for (int i = 0; i < 8; i += 2) {
    const s_point2 in{rect[i], rect[i + 1]};
    s_point2 out;
    mat3_transform_point(in, m, out);
    rect[i] = out.x;
    rect[i + 1] = out.y;
  }
}

}  // namespace

// Stops at the first field for which copy_field returns zero; a field that is not a number reads
// as 0 through atoi. For "0,4,7" it appends 0, 4 and 7 after whatever out already holds.
void read_cell_list(const std::string& value, std::vector<int32_t>& out) {
  char field[5];
  for (int n = 0;; ++n) {
    if (copy_field(value.c_str(), value.size(), field, 4, n, ',') == 0) return;
    out.push_back(std::atoi(field));
  }
}

// ---------------------------------------------------------------------------
// Elements

s_elem::s_elem(e_gui::i_gui_env* env) : s_sprite(env) {
  // Identity until a ring turns it, so update_vertices leaves the corners as the base class makes
  // them.
  mat3_identity(m_ring_rotation);
  b_moved = 1;
  b_modal = 0;
}

bool s_elem::set_param(const std::string& key, const std::string& value) {
  s_sprite::set_param(key, value);
  if (key == "id") {
    i_id = std::atoi(value.c_str());
    return true;
  }
  return false;
}

bool s_elem::init_object(bool restored) {
  if (!s_sprite::init_object(restored)) {
    show_msg("Cannot initiate chain elem '%s'", m_object_name.c_str());
    return false;
  }
  // Registers only after the base init succeeds; the param tells the level whether to append a new
  // cell or to fill a saved one by name.
  on_child_event(this, msg_chain_elem_register, restored ? 1 : 0);
  return true;
}

void s_elem::serialise(gui_stream& stream) {
  s_sprite::serialise(stream);
  stream.io_i32(i_id);
  stream.io_f32s(m_ring_rotation.m, 9);
  // A non-finite saved turn would spread into every corner computation, so the read fails instead.
  if (stream.is_reading() && stream.is_ok() && !all_finite(m_ring_rotation.m, 9)) {
    write_log("> chain element '%s': the saved turn is not a matrix of numbers\n", m_object_name.c_str());
    stream.fail();
  }
}

void s_elem::update_vertices() { corners_with_turn(*this, m_ring_rotation); }

// ---------------------------------------------------------------------------
// Rings

s_chain::s_chain(e_gui::i_gui_env* env) : s_sprite(env) {
  mat3_identity(m_ring_rotation);
  b_moved = 1;
  b_modal = 0;
  b_use_focus = 1;
}

bool s_chain::set_param(const std::string& key, const std::string& value) {
  s_sprite::set_param(key, value);
  if (key == "ceils_chg") {
    read_cell_list(value, m_ceils);
  } else if (key == "rot_angle") {
    // Degrees to radians: 60 gives about 1.0472, the same as the default.
    f_rot_angle = static_cast<float>(std::atof(value.c_str())) * pi / 180.0f;
  } else if (key == "cw") {
    b_cw = static_cast<uint8_t>(std::atoi(value.c_str()));
  } else {
    return false;
  }
  return true;
}

// On a fresh ring the sign comes from cw alone: rot_angle 60 with cw 1 becomes about -1.047, and
// with cw 0 about +1.047. A restored ring keeps its saved signed angle.
bool s_chain::init_object(bool restored) {
  // A positive angle turns counter-clockwise on the screen.
  if (!restored) f_rot_angle = b_cw ? -std::fabs(f_rot_angle) : std::fabs(f_rot_angle);
  on_child_event(this, msg_chain_ring_register, 0);
  return s_sprite::init_object(restored);
}

void s_chain::serialise(gui_stream& stream) {
  // This field order is the save format, so reading and writing must stay in step.
  s_sprite::serialise(stream);
  stream.io_f32s(m_ring_rotation.m, 9);
  stream.io_f32(f_rot_angle);
  stream.io_u8(b_rotating);
  stream.io_u8(b_cw);
  stream.io_f32(f_rot_total);
  stream.io_f32(f_rot_cur);
  stream.io_f32(f_glow);
  uint32_t n = static_cast<uint32_t>(m_ceils.size());
  stream.io_count(n, 4);
  if (!stream.is_ok()) return;
  if (stream.is_reading()) m_ceils.assign(n, 0);
  for (int32_t& c : m_ceils) stream.io_i32(c);
  // The checks below run only after a successful read; a write returns here.
  if (!stream.is_reading() || !stream.is_ok()) return;
  const float values[] = {f_rot_angle, f_rot_total, f_rot_cur, f_glow};
  const bool ok = all_finite(m_ring_rotation.m, 9) && all_finite(values, 4) && b_rotating <= 1;
  if (!check_record(stream, ok, "chain ring", m_object_name, "values no ring can have")) return;
  f_glow = std::min(255.0f, std::max(0.0f, f_glow));
  // A step that could never end would block every ring: it takes at least
  // one update step and ends within its length.
  f_rot_total = std::max(f_rot_total, shortest_step);
  // Example: a saved total of 0, rotating with cur 0, becomes total 0.01 and cur 0.01, so the next
  // update can count down and end the step. A ring that is not rotating keeps no leftover time.
  f_rot_cur = b_rotating ? std::min(std::max(f_rot_cur, shortest_step), f_rot_total) : 0.0f;
}

bool s_chain::draw() {
  s_sprite::draw();
  game_parts::draw_additive(*this, game_parts::faded(i_color, static_cast<uint32_t>(f_glow)));
  return false;
}

// Returns true for every button; the level decides whether a step starts.
bool s_chain::on_mouse_down(const e_engine::s_point*, int) {
  on_child_event(this, msg_chain_ring_pressed, 0);
  return true;
}

bool s_chain::hit_test(float x, float y) {
  if (!p_img) return false;
  // Size of one frame of the picture; max(1, ...) keeps a zero column or row count from dividing
  // by zero.
  const float fw = static_cast<float>(p_img->get_width()) / static_cast<float>(std::max(1, p_img->get_columns()));
  const float fh = static_cast<float>(p_img->get_height()) / static_cast<float>(std::max(1, p_img->get_rows()));
  // Offsets from the frame's top-left when the frame is centred on m_center: a 200 by 200 frame
  // centred at (400, 300) turns a click at (410, 310) into pixel (110, 110).
  const float px = x - (m_center.x - fw * 0.5f), py = y - (m_center.y - fh * 0.5f);
  // Rejects NaN and huge offsets before the int casts, which would be undefined for them.
  if (!(std::fabs(px) < 1e9f && std::fabs(py) < 1e9f)) return false;
  return p_img->is_pixel_set(static_cast<int32_t>(px), static_cast<int32_t>(py));
}

void s_chain::update_vertices() { corners_with_turn(*this, m_ring_rotation); }

void s_chain::start_step() {
  b_rotating = 1;
  // Counting f_rot_cur down from the full length is what update reads as progress from 0 to 1.
  f_rot_cur = f_rot_total;
}

void s_chain::end_step() {
  // The shift comes first, so each get_cell below returns the element that has just arrived in
  // that cell; from the last update it already carries the full turn.
  p_listener->shift_elements(m_ceils, b_cw != 0);
  b_rotating = 0;
  // The turn stays in the corners of the ring and of its elements.
  transform_rect(m_rect, m_ring_rotation);
  for (int32_t index : m_ceils) {
    e_engine::s_point cell{0.0f, 0.0f};
    s_elem* elem = p_listener->get_cell(index, &cell);
    if (!elem) continue;
    transform_rect(elem->m_rect, m_ring_rotation);
    const e_engine::s_point c = e_gui::quad_centre(elem->m_rect);
    // The full turn brings the arriving element's corners near the new cell. Shifting by the
    // difference of centres then puts them exactly on the cell's stored position, so rounding
    // errors never build up over steps.
    e_gui::shift_quad(elem->m_rect, cell.x - c.x, cell.y - c.y);
    elem->m_center = cell;
    mat3_identity(elem->m_ring_rotation);
  }
  // With the turn now in the corners, both matrices return to identity so update_vertices does not
  // apply it a second time.
  mat3_identity(m_ring_rotation);
}

bool s_chain::update(uint32_t step_ms) {
  const float glow = f_glow;
  // Glow moves 10 per update toward 255 while the ring has focus and toward 0 otherwise; the
  // screen is marked dirty only when it changes.
  f_glow = has_global_focus() ? std::min(255.0f, f_glow + 10.0f) : std::max(0.0f, f_glow - 10.0f);
  if (f_glow != glow) p_env->set_dirty();
  // The zero checks keep the progress division from dividing by zero.
  if (b_rotating && p_listener && f_rot_cur != 0.0f && f_rot_total != 0.0f) {
    e_gui::count_down(f_rot_cur);
    // Progress c runs from 0 to 1 and the angle eases in as c squared: at half the time, a
    // clockwise 60 degree step stands at -15 degrees.
    const float c = 1.0f - f_rot_cur / f_rot_total;
    const float angle = c * c * f_rot_angle;
    mat3_identity(m_ring_rotation);
    // Moving the centre to the origin, turning and moving back makes the turn happen about the
    // ring's centre.
    mat3_translate(m_ring_rotation, -m_center.x, -m_center.y);
    mat3_rotate(m_ring_rotation, angle);
    mat3_translate(m_ring_rotation, m_center.x, m_center.y);
    for (int32_t index : m_ceils)
      if (s_elem* elem = p_listener->get_cell(index, nullptr)) elem->m_ring_rotation = m_ring_rotation;
    if (f_rot_cur == 0.0f) end_step();
    // Rebuilds the transforms on every update of the step so the new matrices reach the corners.
    p_listener->relayout();
  }
  return s_sprite::update(step_ms);
}

// ---------------------------------------------------------------------------
// The level

s_game::s_game(e_gui::i_gui_env* env) : s_base_level(env) {
  if (e_engine::i_app* app = env ? env->get_app() : nullptr) app->load_sound(snd_press);
}

bool s_game::set_param(const std::string& key, const std::string& value) {
  s_base_level::set_param(key, value);
  if (key == "ceils_check") {
    read_cell_list(value, m_check);
    return true;
  }
  return false;
}

bool s_game::check_cells(bool restored) {
  // Every fault goes to the log; the texts for the message stop growing after about 1500
  // characters.
  const int32_t n = static_cast<int32_t>(m_cells.size());
  std::string faults;
  auto fault = [&](const std::string& what) {
    write_log("> chain level '%s': %s\n", m_object_name.c_str(), what.c_str());
    if (faults.size() < 1500) faults += what + "\n";
  };
  auto valid = [n](int32_t index) { return index >= 0 && index < n; };
  std::vector<int> rings_on(static_cast<size_t>(n), 0);
  for (s_chain* ring : m_chains) {
    std::vector<int32_t> kept;
    // Keeps the first occurrence of each valid index, in ring order: with five cells, "0,1,1,9"
    // leaves 0,1 and reports two faults.
    for (int32_t index : ring->m_ceils) {
      if (!valid(index)) {
        fault("ring '" + ring->m_object_name + "' names cell " + std::to_string(index) + ", which does not exist");
      } else if (std::find(kept.begin(), kept.end(), index) != kept.end()) {
        fault("ring '" + ring->m_object_name + "' names cell " + std::to_string(index) + " twice");
      } else {
        kept.push_back(index);
        ++rings_on[static_cast<size_t>(index)];
      }
    }
    ring->m_ceils = kept;
  }
  std::vector<int32_t> checks;
  // Check indices are only range-checked; repeats are kept.
  for (int32_t index : m_check) {
    if (valid(index))
      checks.push_back(index);
    else
      fault("ceils_check names cell " + std::to_string(index) + ", which does not exist");
  }
  m_check = checks;
  if (!restored) {
    // A cell that no ring passes keeps whatever the shuffle gives it.
    for (int32_t i = 0; i < n; ++i)
      if (!rings_on[static_cast<size_t>(i)]) fault("cell " + std::to_string(i) + " lies on no ring");
    // Names must be unique because serialise stores cells by name and a restored element takes the
    // first free cell saved under its name.
    std::set<std::string> names;
    for (const s_elem* elem : m_cells)
      if (elem && !names.insert(elem->m_object_name).second)
        fault("the element name '" + elem->m_object_name + "' is used twice; a saved game cannot put it back");
    if (!faults.empty()) show_msg("Chain level '%s':\n%s", m_object_name.c_str(), faults.c_str());
  }
  // Any fault makes the result false, including the fresh-level reports of ringless cells and
  // repeated names, which drop nothing.
  return faults.empty();
}

void s_game::shuffle() {
  const uint32_t n = static_cast<uint32_t>(m_cells.size());
  // The pointer swap in m_cells and the placement swap below keep each element drawn at its cell,
  // while m_positions stays fixed.
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t j = rnd_int(n);
    if (j == i) continue;
    s_elem* a = m_cells[i];
    s_elem* b = m_cells[j];
    std::swap(m_cells[i], m_cells[j]);
    if (!a || !b) continue;
    // Each element takes the other's place on the screen.
    std::swap(a->m_frame, b->m_frame);
    std::swap(a->m_rect, b->m_rect);
    std::swap(a->m_center, b->m_center);
  }
}

bool s_game::init_object(bool restored) {
  // Base init runs first, so the children have registered before the cells are checked.
  s_base_level::init_object(restored);
  // A level with faults fails its init, though its lists are still cleaned.
  const bool sound = check_cells(restored);
  if (!restored) {
    shuffle();
    relayout();
  }
  return sound;
}

void s_game::serialise(gui_stream& stream) {
  s_base_level::serialise(stream);
  // Saves the cell positions, the check list and each cell's element name, with an empty name for
  // an empty cell.
  uint32_t p = static_cast<uint32_t>(m_positions.size());
  stream.io_count(p, 8);
  if (!stream.is_ok()) return;
  if (stream.is_reading()) m_positions.assign(p, e_engine::s_point{0.0f, 0.0f});
  for (e_engine::s_point& at : m_positions) {
    stream.io_f32(at.x);
    stream.io_f32(at.y);
  }
  uint32_t k = static_cast<uint32_t>(m_check.size());
  stream.io_count(k, 4);
  if (!stream.is_ok()) return;
  if (stream.is_reading()) m_check.assign(k, 0);
  for (int32_t& c : m_check) stream.io_i32(c);
  uint32_t e = static_cast<uint32_t>(m_cells.size());
  stream.io_count(e, 5);
  if (!stream.is_ok()) return;
  if (stream.is_reading()) {
    // On reading, every cell starts empty; register_elem fills it when the element with the saved
    // name registers.
    m_saved_names.assign(e, std::string());
    m_cells.assign(e, nullptr);
    for (std::string& name : m_saved_names) stream.io_text(name);
  } else {
    for (s_elem* elem : m_cells) {
      std::string name = elem ? elem->m_object_name : std::string();
      stream.io_text(name);
    }
  }
  if (!stream.is_reading() || !stream.is_ok()) return;
  // A restore is rejected when the name and position counts differ, a position is not finite, or a
  // check index falls outside the cells.
  bool ok = e == p;
  for (const e_engine::s_point& at : m_positions) ok = ok && std::isfinite(at.x) && std::isfinite(at.y);
  for (int32_t c : m_check) ok = ok && c >= 0 && c < static_cast<int32_t>(e);
  if (!ok) {
    write_log("> chain level '%s': the saved cells do not fit together\n", m_object_name.c_str());
    stream.fail();
  }
}

void s_game::register_elem(s_elem* elem, bool restored) {
  if (!restored) {
    // A fresh element's cell index is its registration order, and its centre at that moment
    // becomes the cell's fixed position.
    m_cells.push_back(elem);
    m_positions.push_back(elem->m_center);
    return;
  }
  // A restored element takes the first empty cell saved under its name; one with no match stays
  // out of every cell.
  for (size_t i = 0; i < m_saved_names.size() && i < m_cells.size(); ++i) {
    if (!m_cells[i] && m_saved_names[i] == elem->m_object_name) {
      m_cells[i] = elem;
      return;
    }
  }
  write_log("> chain level '%s': the restored element '%s' has no cell\n", m_object_name.c_str(),
            elem->m_object_name.c_str());
}

bool s_game::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  switch (code) {
    case msg_chain_elem_register:
      if (auto* elem = dynamic_cast<s_elem*>(sender)) register_elem(elem, param != 0);
      return true;
    case msg_chain_ring_register:
      if (auto* ring = dynamic_cast<s_chain*>(sender)) {
        ring->p_listener = this;
        m_chains.push_back(ring);
      }
      return true;
    case msg_chain_ring_pressed:
      if (auto* ring = dynamic_cast<s_chain*>(sender)) {
        // Only one ring turns at a time, since rings share cells; a press during a step is dropped
        // without sound.
        if (!any_rotating()) {
          game_parts::play_once(p_env, snd_press);
          ring->start_step();
        }
      }
      return true;
    default:
      return s_base_level::on_child_event(sender, code, param);
  }
}

bool s_game::any_rotating() const {
  for (const s_chain* ring : m_chains)
    if (ring->b_rotating) return true;
  return false;
}

s_elem* s_game::get_cell(int32_t index, e_engine::s_point* pos) {
  if (index < 0 || static_cast<size_t>(index) >= m_cells.size()) return nullptr;
  if (pos && static_cast<size_t>(index) < m_positions.size()) *pos = m_positions[static_cast<size_t>(index)];
  return m_cells[static_cast<size_t>(index)];
}

void s_game::shift_elements(const std::vector<int32_t>& cells, bool cw) {
  std::vector<int32_t> list;
  for (int32_t index : cells)
    if (index >= 0 && static_cast<size_t>(index) < m_cells.size()) list.push_back(index);
  if (list.empty()) return;
  const size_t n = list.size();
  std::vector<s_elem*> old(n);
  for (size_t i = 0; i < n; ++i) old[i] = m_cells[static_cast<size_t>(list[i])];
  // With cells {0,1,2} and cw, cell 0 takes the element from cell 2, cell 1 from cell 0 and cell 2
  // from cell 1; counter-clockwise runs the other way.
  for (size_t i = 0; i < n; ++i) {
    // Forward: each to the next listed cell, the last to the first.
    const size_t from = cw ? (i + n - 1) % n : (i + 1) % n;
    m_cells[static_cast<size_t>(list[i])] = old[from];
  }
  for (s_elem* elem : old)
    if (elem) elem->b_use_focus = 0;
  // The win is checked after each shift, and the level passes only the first time.
  if (!is_passed() && is_solved()) pass();
}

bool s_game::is_solved() const {
  // An empty check list counts as solved.
  for (int32_t index : m_check) {
    if (index < 0 || static_cast<size_t>(index) >= m_cells.size()) return false;
    const s_elem* elem = m_cells[static_cast<size_t>(index)];
    if (!elem || elem->i_id == 0) return false;
  }
  return true;
}

void s_game::relayout() { dispatch_event(gui_event_rebuild, 0); }

// A removed element leaves a null, so the cell indices of the others stay valid.
void s_game::on_child_removed(e_gui::s_obj* child) {
  for (s_elem*& elem : m_cells)
    if (static_cast<e_gui::s_obj*>(elem) == child) elem = nullptr;
  m_chains.erase(std::remove_if(m_chains.begin(), m_chains.end(),
                                [child](const s_chain* ring) { return static_cast<const e_gui::s_obj*>(ring) == child; }),
                 m_chains.end());
}

void s_game::on_pass() {
  for (s_chain* ring : m_chains) {
    ring->b_use_focus = 0;
    if (ring->is_focused() && ring->get_parent()) p_env->clear_focus(ring);
  }
}

e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env) {
  if (e_gui::s_obj* o = e_gui::create_named<s_game>("chain_game", type_name, env)) return o;
  if (e_gui::s_obj* o = e_gui::create_named<s_chain>("chain", type_name, env)) return o;
  return e_gui::create_named<s_elem>("chain_elem", type_name, env);
}

}  // namespace chain_game
