/*
 * Runs the wire puzzle. s_game reads the board's size and spacing, and learns its cell kinds, lamp
 * picture and drawer as those children register through on_child_event; init_object then deals a
 * shuffled board. Each update steps every cell (fall, turn, fade in, removal countdown), removes
 * tagged cells whose countdown has ended, searches the paths again, refills the columns and passes
 * once no lamp is unlit. Cells and lamps are plain records, drawn by stamping their kind's sprite
 * at their place. A press turns a resting cell, and every turn or landing re-runs compute_paths,
 * which tags complete top-to-bottom paths for removal.
 */
#include "game/minigames/connect_game.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/e_image.h"
#include "engine/e_log.h"
#include "engine/e_random.h"
#include "game/base/game_codes.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"
#include "game/minigames/game_parts.h"

namespace connect_game {

namespace {

const char* const snd_electric = "data\\sound\\minigame\\wg_electric.ogg";
const char* const snd_connect = "data\\sound\\minigame\\wg_connect_energy.ogg";
const char* const snd_rotate = "data\\sound\\minigame\\wg_rotate_wire.ogg";

// The drawn turn of each rotation.
const float quarter_angles[4] = {0.0f, 1.5707964f, 3.1415927f, 4.712389f};
// What turn() adds to the target angle; step() then moves f_angle toward that target by 0.1 at a
// time.
const float quarter_turn = 1.5707964f;

// Indexes into m_door. Opposite doors differ by 2, which compute_paths relies on when it uses (d +
// 2) % 4.
enum door : int { door_left = 0, door_top = 1, door_right = 2, door_bottom = 3 };

// Template layout: centred on (0, 0), drawn only by the board drawer.
void template_layout(e_gui::s_sprite& sprite) {
  // Every template is a stamp: the cell and lamp draw code places it through its key frame and
  // turns drawing on only for its own draw call.
  const e_engine::s_point origin{0.0f, 0.0f};
  sprite.set_center(&origin);
  sprite.enable_draw(false);
}

}  // namespace

// ---------------------------------------------------------------------------
// Templates and the drawer

s_ceil_type::s_ceil_type(e_gui::i_gui_env* env) : s_sprite(env) {}

// The base sprite reads its own keys first, and true is returned only for the two keys handled
// here. A door value such as "1,0,1,0" gives the unturned doors in the order left, top, right,
// bottom, where nonzero means open.
bool s_ceil_type::set_param(const std::string& key, const std::string& value) {
  s_sprite::set_param(key, value);
  if (key == "door") {
    int d[4] = {0, 0, 0, 0};
    parse_fields(value.c_str(), "i,i,i,i", &d[0], &d[1], &d[2], &d[3]);
    for (int i = 0; i < 4; ++i) m_door[i] = static_cast<uint8_t>(d[i]);
    return true;
  }
  if (key == "prob") {
    f_prob = static_cast<float>(std::atof(value.c_str()));
    return true;
  }
  return false;
}

void s_ceil_type::update_layout() {
  s_sprite::update_layout();
  template_layout(*this);
}

bool s_ceil_type::init_object(bool restored) {
  s_sprite::init_object(restored);
  // Sent through the kind's own handler, as with the other parts here, so the level gives the kind
  // the next type index and adds it to m_cell_types.
  on_child_event(this, msg_connect_kind_register, 0);
  return true;
}

void s_ceil_type::serialise(gui_stream& stream) {
  s_sprite::serialise(stream);
  stream.io_i32(i_type_index);
  stream.io_f32(f_prob);
  for (uint8_t& d : m_door) stream.io_u8(d);
  // The weight is checked only when reading; a non-finite weight fails the whole stream instead of
  // reaching pick_ceil_type.
  if (stream.is_reading() && stream.is_ok() && !std::isfinite(f_prob)) {
    write_log("> connect cell kind '%s': the saved weight is not a number\n", m_object_name.c_str());
    stream.fail();
  }
}

s_lamp_type::s_lamp_type(e_gui::i_gui_env* env) : s_sprite(env) {}

void s_lamp_type::update_layout() {
  s_sprite::update_layout();
  template_layout(*this);
}

bool s_lamp_type::init_object(bool restored) {
  s_sprite::init_object(restored);
  on_child_event(this, msg_connect_lamp_register, 0);
  return true;
}

s_piece_field::s_piece_field(e_gui::i_gui_env* env) : s_obj(env) {}

bool s_piece_field::init_object(bool restored) {
  // Registers before the base initialisation, so p_level is already set when the field's
  // initialisation runs.
  on_child_event(this, msg_connect_field_register, 0);
  return s_obj::init_object(restored);
}

bool s_piece_field::draw() {
  // Nothing is drawn until init_object has built the board. Empty slots are skipped, and the lamps
  // are drawn after the cells.
  if (p_level && p_level->has_board()) {
    for (s_ceil& c : p_level->m_cells)
      if (c.i_state != s_ceil::empty) c.draw();
    for (s_lamp& lamp : p_level->m_lamps) lamp.draw();
  }
  return s_obj::draw();
}

// ---------------------------------------------------------------------------
// Cells and lamps

void s_ceil::set_random_rotation() {
  const int32_t q = static_cast<int32_t>(rnd_below(4));
  i_rotation = q;
  f_angle = f_target_angle = quarter_angles[q];
  // Rotation q copies the kind's door (s - q) into door s. With q = 1, the top door (1) takes the
  // kind's left door (0), which is the same clockwise move turn() makes one step at a time.
  // Without a kind, every door stays closed.
  for (int s = 0; s < 4; ++s) m_door[s] = p_type ? p_type->m_door[(s - q + 4) % 4] : 0;
}

void s_ceil::turn(e_gui::i_gui_env* env) {
  game_parts::play_once(env, snd_rotate);
  // i_rotation wraps at 4 while the target angle keeps growing. step() snaps both angles back to
  // quarter_angles[i_rotation] once the turn has been drawn, so four turns end at 0 again.
  i_rotation = (i_rotation + 1) % 4;
  f_target_angle += quarter_turn;
  // The old doors are copied first because each door is overwritten from another: left takes
  // bottom, top takes left, right takes top, and bottom takes right.
  const uint8_t old[4] = {m_door[0], m_door[1], m_door[2], m_door[3]};
  m_door[door_left] = old[door_bottom];
  m_door[door_top] = old[door_left];
  m_door[door_right] = old[door_top];
  m_door[door_bottom] = old[door_right];
  // The doors have changed, so the paths are searched again at once.
  if (p_type) p_type->on_child_event(p_type, msg_connect_search, 0);
}

void s_ceil::step(float v_g, float y_off) {
  // The cell's resting y for its row; for example, row 2 with v_g 80 and y_off 170 rests at 330.
  const float rest = static_cast<float>(i_row) * v_g + y_off;
  // While more than one step of speed remains, the cell falls and speeds up by 0.1 per step. The
  // step that would overshoot snaps it to rest instead, and only a cell that was falling triggers
  // a new search.
  if (rest > y + f_speed) {
    i_state = falling;
    y += f_speed;
    f_speed += 0.1f;
  } else if (i_state == falling) {
    y = rest;
    f_speed = 0.0f;
    i_state = resting;
    if (p_type) p_type->on_child_event(p_type, msg_connect_search, 0);
  }
  // Turns at 0.1 per step; the last part of a quarter turn, under 0.1, is covered by the snap
  // below.
  if (f_target_angle > f_angle + 0.1f) {
    f_angle += 0.1f;
  } else {
    // Also brings a full turn back to 0.
    f_angle = f_target_angle = quarter_angles[i_rotation & 3];
  }
  // Only a cell tagged by a complete path counts down; update() removes it once the timer reads 0.
  if (i_tag != 0) e_gui::count_down(f_remove_timer);
  // Fades in by 15 per step, so a new cell starting at 0 is opaque after 17 steps. Only then can
  // compute_paths start from it or pass through it.
  if (i_alpha + 15 <= 255) i_alpha += 15;
}

void s_ceil::draw() {
  // The kind's sprite serves every cell of that kind. It is moved, turned and drawn for this cell,
  // then its colour and hidden state are restored for the next cell.
  s_ceil_type* t = p_type;
  if (!t) return;
  t->m_frame.tr[0] = x;
  t->m_frame.tr[1] = y;
  // A positive key-frame angle turns the picture clockwise, as the doors turn.
  t->m_frame.a = f_angle;
  t->rebuild_transform();
  t->enable_draw(true);
  const uint32_t color = t->i_color;
  if (i_alpha <= 254) t->i_color = game_parts::faded(color, static_cast<uint32_t>(i_alpha));
  t->draw();
  // A tagged cell is drawn once more additively, which makes a complete path glow.
  if (i_tag != 0) game_parts::draw_additive(*t, t->i_color);
  t->i_color = color;
  t->enable_draw(false);
}

// Plays the sound on every call; remove_ceil calls this only for an unlit lamp.
void s_lamp::light(e_gui::i_gui_env* env) {
  game_parts::play_once(env, snd_electric);
  i_state = lit;
}

void s_lamp::draw() {
  s_lamp_type* t = p_type;
  if (!t) return;
  t->enable_draw(true);
  t->m_frame.row = i_state == unlit ? 1.0f : 2.0f;
  t->m_frame.tr[0] = x;
  t->m_frame.tr[1] = y;
  t->rebuild_transform();
  t->draw();
  t->enable_draw(false);
}

// ---------------------------------------------------------------------------
// The level

s_game::s_game(e_gui::i_gui_env* env) : s_base_level(env) {
  if (e_engine::i_app* app = env ? env->get_app() : nullptr) {
    app->load_sound(snd_electric);
    app->load_sound(snd_connect);
    app->load_sound(snd_rotate);
  }
}

bool s_game::set_param(const std::string& key, const std::string& value) {
  // The base level reads its keys first, and only the six board keys return true. Text that is not
  // a number parses to 0, which board_fault then refuses for col, row or v_g.
  s_base_level::set_param(key, value);
  const char* text = value.c_str();
  if (key == "col") {
    i_col = std::atoi(text);
  } else if (key == "row") {
    i_row = std::atoi(text);
  } else if (key == "v_g") {
    f_v_g = static_cast<float>(std::atof(text));
  } else if (key == "h_g") {
    f_h_g = static_cast<float>(std::atof(text));
  } else if (key == "x_off") {
    f_x_off = static_cast<float>(std::atof(text));
  } else if (key == "y_off") {
    f_y_off = static_cast<float>(std::atof(text));
  } else {
    return false;
  }
  return true;
}

const char* s_game::board_fault() const {
  // The checks run in this order, and the first fault found is the one reported.
  if (m_cell_types.empty()) return "it has no cell kind (conn_elem)";
  if (!p_lamp_template) return "it has no lamp (conn_lamp)";
  if (i_col < 1 || i_row < 1 || i_col > max_side || i_row > max_side) return "col and row must be 1 to 64";
  // Written as !(f_v_g > 0) so that a NaN v_g is refused too.
  if (!(f_v_g > 0.0f) || !std::isfinite(f_v_g)) return "v_g must be above 0";
  return nullptr;
}

bool s_game::init_object(bool restored) {
  s_base_level::init_object(restored);
  // A refused level keeps b_board at 0, so update, drawing, presses and compute_paths all leave
  // the board alone.
  if (const char* fault = board_fault()) {
    write_log("> connect level '%s' builds no board: %s\n", m_object_name.c_str(), fault);
    show_msg("Connect level '%s' builds no board: %s", m_object_name.c_str(), fault);
    return false;
  }
  // At most 64 x 64 = 4096 cells. m_reached gets one slot per cell because a search marks each
  // cell at most once.
  const size_t n = static_cast<size_t>(i_col) * static_cast<size_t>(i_row);
  m_reached.assign(n, nullptr);
  m_cells.resize(n);
  m_lamps.resize(static_cast<size_t>(i_col));
  b_board = 1;
  layout_board();
  // A restored level deals a new board but keeps its lit lamps; saved states beyond the lamp count
  // are dropped.
  if (restored) {
    for (size_t i = 0; i < m_saved_lamp_states.size() && i < m_lamps.size(); ++i)
      m_lamps[i].i_state = m_saved_lamp_states[i];
  }
  compute_paths();
  return true;
}

void s_game::serialise(gui_stream& stream) {
  s_base_level::serialise(stream);
  stream.io_i32(i_col);
  stream.io_i32(i_row);
  stream.io_f32(f_v_g);
  stream.io_f32(f_h_g);
  stream.io_f32(f_x_off);
  stream.io_f32(f_y_off);
  // When writing, the live lamps are counted. When reading, the count comes from the stream and
  // fills m_saved_lamp_states, which init_object applies after the board is dealt.
  uint32_t n = static_cast<uint32_t>(m_lamps.size());
  stream.io_count(n, 4);
  if (!stream.is_ok()) return;
  if (stream.is_reading()) {
    m_saved_lamp_states.assign(n, s_lamp::unlit);
    for (int32_t& state : m_saved_lamp_states) stream.io_i32(state);
  } else {
    for (s_lamp& lamp : m_lamps) stream.io_i32(lamp.i_state);
  }
  // These checks run only after a successful read. They repeat board_fault's limits and accept
  // only the two lamp states.
  if (!stream.is_reading() || !stream.is_ok()) return;
  bool ok = i_col >= 1 && i_row >= 1 && i_col <= max_side && i_row <= max_side && f_v_g > 0.0f;
  for (float v : {f_v_g, f_h_g, f_x_off, f_y_off}) ok = ok && std::isfinite(v);
  for (int32_t state : m_saved_lamp_states) ok = ok && (state == s_lamp::lit || state == s_lamp::unlit);
  check_record(stream, ok, "connect level", m_object_name, "values no board can have");
}

void s_game::on_child_removed(e_gui::s_obj* child) {
  // Drops every pointer to the removed child so nothing draws or deals through it. Cell and lamp
  // draws return early without a kind, and pick_ceil_type no longer offers it.
  const auto is_child = [child](const e_gui::s_obj* obj) { return obj == child; };
  m_cell_types.erase(std::remove_if(m_cell_types.begin(), m_cell_types.end(), is_child), m_cell_types.end());
  if (is_child(p_lamp_template)) p_lamp_template = nullptr;
  for (s_ceil& c : m_cells)
    if (is_child(c.p_type)) c.p_type = nullptr;
  for (s_lamp& lamp : m_lamps)
    if (is_child(lamp.p_type)) lamp.p_type = nullptr;
}

s_ceil_type* s_game::pick_ceil_type() {
  if (m_cell_types.empty()) return nullptr;
  // Walks the weights down from one random value. With weights 0.25, 0.25 and 0.5 and a draw of
  // 0.6, the value goes 0.35, 0.10, -0.40, so the third kind is picked.
  float v = rnd_float(1.0f);
  for (s_ceil_type* t : m_cell_types) {
    v -= t->f_prob;
    if (v < 0.0f) return t;
  }
  return m_cell_types.back();
}

void s_game::layout_board() {
  const int32_t count = static_cast<int32_t>(m_cells.size());
  for (int32_t k = 0; k < count; ++k) {
    s_ceil& c = m_cells[static_cast<size_t>(k)];
    // Each slot is reset to a resting, opaque cell and given its place: index k is column k %
    // i_col and row k / i_col, the same order cell() uses.
    c = s_ceil();
    c.i_col = k % i_col;
    c.i_row = k / i_col;
    c.x = static_cast<float>(c.i_col) * f_h_g + f_x_off;
    c.y = static_cast<float>(c.i_row) * f_v_g + f_y_off;
    c.p_type = pick_ceil_type();
    c.set_random_rotation();
  }
  // Cells change places; each keeps the slot it lands in.
  for (int32_t k = 0; k < count; ++k) {
    // Contents swap between slot k and a random slot j, while each slot keeps its own column, row
    // and position; j may equal k.
    const uint32_t j = rnd_below(static_cast<uint32_t>(count));
    s_ceil& a = m_cells[static_cast<size_t>(k)];
    s_ceil& b = m_cells[j];
    s_ceil moved = b;
    moved.i_col = a.i_col;
    moved.i_row = a.i_row;
    moved.x = a.x;
    moved.y = a.y;
    s_ceil other = a;
    other.i_col = b.i_col;
    other.i_row = b.i_row;
    other.x = b.x;
    other.y = b.y;
    a = moved;
    b = other;
  }
  // Lamps sit above the board. With a lamp picture 60 high, v_g 80 and y_off 170, the lamp y is
  // 170 - (30 + 40) + 40 = 140. Without a lamp image, its height counts as 0.
  e_engine::i_image* img = p_lamp_template ? p_lamp_template->p_img : nullptr;
  const float lamp_h = img ? static_cast<float>(img->get_height()) : 0.0f;
  for (int32_t i = 0; i < i_col; ++i) {
    s_lamp& lamp = m_lamps[static_cast<size_t>(i)];
    lamp.p_type = p_lamp_template;
    lamp.x = static_cast<float>(i) * f_h_g + f_x_off + 1.0f;
    lamp.y = f_y_off - (lamp_h * 0.5f + f_v_g * 0.5f) + 40.0f;
  }
}

void s_game::mark_reached(s_ceil* c) {
  // Marks the cell as found by this search and appends it to m_reached. A cell with no tag yet
  // sets i_new_in_path, and open ends out of the top and bottom rows are counted.
  c->i_path_id = i_path_id;
  if (c->i_tag == 0) i_new_in_path = 1;
  if (c->i_row == 0 && c->m_door[door_top]) ++i_top_hits;
  if (c->i_row == i_row - 1 && c->m_door[door_bottom]) ++i_bottom_hits;
  m_reached[static_cast<size_t>(i_reached_count++)] = c;
}

void s_game::compute_paths() {
  if (!b_board) return;
  // Neighbour offsets through the doors left, top, right, bottom.
  static const int dc[4] = {-1, 0, 1, 0};
  static const int dr[4] = {0, -1, 0, 1};
  for (int32_t i = 0; i < i_col; ++i) {
    i_reached_count = i_top_hits = i_bottom_hits = i_new_in_path = 0;
    // The id of this column's search, also when its top cell starts none:
    // the tags of an earlier search from here are then cleared below.
    i_path_id = i + 1;
    s_ceil* start = cell(i, 0);
    // A search starts only at a resting, fully faded-in top cell that is open upwards.
    if (start->i_state == s_ceil::resting && start->i_path_id == 0 && start->m_door[door_top] &&
        start->i_alpha == 255) {
      // Breadth first over the reached list: a cell is marked when it is
      // found, so the search visits each cell once and needs no recursion.
      mark_reached(start);
      for (int32_t k = 0; k < i_reached_count; ++k) {
        const s_ceil* c = m_reached[static_cast<size_t>(k)];
        for (int d = 0; d < 4; ++d) {
          if (!c->m_door[d]) continue;
          const int32_t nc = c->i_col + dc[d], nr = c->i_row + dr[d];
          if (nc < 0 || nc >= i_col || nr < 0 || nr >= i_row) continue;
          s_ceil* n = cell(nc, nr);
          if (n->i_state != s_ceil::resting || n->i_path_id != 0) continue;
          // The neighbour must be open back toward this cell through the opposite door; for
          // example, this cell's right door (2) meets the neighbour's left door (0).
          if (!n->m_door[(d + 2) % 4] || n->i_alpha != 255) continue;
          mark_reached(n);
        }
      }
    }
    // Cells that this column's search tagged before but did not reach now lose their tag and
    // countdown.
    for (s_ceil& c : m_cells) {
      if (c.i_tag == i_path_id && c.i_path_id == 0) {
        c.i_tag = 0;
        c.f_remove_timer = 0.0f;
      }
    }
    // A path is complete only when it opens out of both the top row and the bottom row.
    const bool complete = i_top_hits > 0 && i_bottom_hits > 0;
    for (int32_t k = 0; k < i_reached_count; ++k) {
      s_ceil* c = m_reached[static_cast<size_t>(k)];
      if (complete) {
        // Tags carry the column's id (column + 1), so a later search from the same column can find
        // and clear them.
        c->i_tag = c->i_path_id;
        // A cell new to the path starts the whole path's countdown again.
        if (i_new_in_path) c->f_remove_timer = c->f_remove_delay;
      } else {
        c->i_tag = 0;
        c->f_remove_timer = 0.0f;
      }
      // Cleared so that the next column's search can reach the same cells.
      c->i_path_id = 0;
    }
    // The sound plays on every search that finds the path complete, not only the first.
    if (complete) game_parts::play_once(p_env, snd_connect);
  }
}

void s_game::remove_ceil(int32_t col, int32_t row) {
  s_ceil* c = cell(col, row);
  s_lamp& lamp = m_lamps[static_cast<size_t>(col)];
  // Only a top-row cell open upwards lights its lamp, and only while that lamp is unlit.
  if (row == 0 && c->m_door[door_top] && lamp.i_state == s_lamp::unlit) lamp.light(p_env);
  c->i_state = s_ceil::empty;
  c->i_tag = 0;
  // The emptied slot is swapped upwards row by row until it reaches row 0, and every cell above
  // moves one row down; removing row 3 swaps rows 2-3, then 1-2, then 0-1. Only i_row is updated,
  // so each moved cell keeps its y and falls to its new row in step().
  for (int32_t rr = row - 1; rr >= 0; --rr) {
    s_ceil* upper = cell(col, rr);
    s_ceil* lower = cell(col, rr + 1);
    std::swap(*upper, *lower);
    upper->i_row = rr;
    lower->i_row = rr + 1;
  }
}

void s_game::spawn_ceil(int32_t col, int32_t row) {
  // Ignores slots that are off the board, which covers row -1 when refill finds a column full up
  // to row 0, and ignores slots that are not empty.
  if (col < 0 || col >= i_col || row < 0 || row >= i_row) return;
  s_ceil* c = cell(col, row);
  if (c->i_state != s_ceil::empty) return;
  // A new cell starts at row 0's height, invisible, and falls to its row's rest. Its x stays that
  // of the slot, since swaps keep cells in their column.
  c->y = f_y_off;
  c->p_type = pick_ceil_type();
  c->i_path_id = 0;
  c->i_tag = 0;
  c->f_speed = 0.0f;
  c->i_alpha = 0;
  c->i_state = s_ceil::falling;
  c->set_random_rotation();
}

void s_game::refill() {
  for (int32_t c = 0; c < i_col; ++c) {
    const s_ceil* top = nullptr;
    for (int32_t r = 0; r < i_row && !top; ++r)
      if (cell(c, r)->i_state != s_ceil::empty) top = cell(c, r);
    // An empty column gets a cell in its bottom row. Otherwise, a new cell goes above the top one
    // once that has fallen more than half a row; for example, past y 210 with v_g 80 and y_off
    // 170.
    if (!top)
      spawn_ceil(c, i_row - 1);
    else if (top->y > f_v_g * 0.5f + f_y_off)
      spawn_ceil(c, top->i_row - 1);
  }
}

bool s_game::update(uint32_t step_ms) {
  // The board steps only when built, but the base level's update always runs.
  if (b_board) {
    for (s_ceil& c : m_cells)
      if (c.i_state != s_ceil::empty) c.step(f_v_g, f_y_off);
    bool removed = false;
    for (int32_t k = 0; k < static_cast<int32_t>(m_cells.size()); ++k) {
      const s_ceil& c = m_cells[static_cast<size_t>(k)];
      // A tagged cell whose countdown has reached 0 is removed. One search after all removals
      // retags whatever remains.
      if (c.i_state != s_ceil::empty && c.i_tag != 0 && c.f_remove_timer == 0.0f) {
        remove_ceil(k % i_col, k / i_col);
        removed = true;
      }
    }
    if (removed) on_child_event(this, msg_connect_search, 0);
    refill();
    if (!is_passed()) {
      bool unlit = false;
      for (const s_lamp& lamp : m_lamps) unlit = unlit || lamp.i_state == s_lamp::unlit;
      if (!unlit) pass();
    }
  }
  return s_base_level::update(step_ms);
}

s_ceil* s_game::find_ceil_at(float x, float y) {
  for (s_ceil& c : m_cells) {
    // Only resting cells with a kind can be hit. The kind's sprite is moved to each cell in turn,
    // and the first hit in slot order wins.
    if (c.i_state != s_ceil::resting || !c.p_type) continue;
    c.p_type->m_frame.tr[0] = c.x;
    c.p_type->m_frame.tr[1] = c.y;
    c.p_type->rebuild_transform();
    if (c.p_type->hit_test(x, y)) return &c;
  }
  return nullptr;
}

bool s_game::on_mouse_down(const e_engine::s_point* pos, int button) {
  // The press is consumed without turning anything when the base level takes it, the level is
  // passed, or the button value is 0 or above; only a negative button reaches the board.
  if (s_base_level::on_mouse_down(pos, button) || is_passed() || button >= 0) return true;
  if (!b_board) return false;
  s_ceil* c = find_ceil_at(pos->x, pos->y);
  // A cell still turning ignores presses, so a new turn never starts before the last one is drawn.
  if (!c || c->is_turning()) return false;
  c->turn(p_env);
  return true;
}

bool s_game::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  switch (code) {
    case msg_connect_kind_register:
      if (auto* kind = dynamic_cast<s_ceil_type*>(sender)) {
        kind->i_type_index = i_cell_type_count++;
        m_cell_types.push_back(kind);
      }
      return false;
    case msg_connect_search:
      compute_paths();
      return false;
    case msg_connect_lamp_register:
      if (auto* lamp = dynamic_cast<s_lamp_type*>(sender)) p_lamp_template = lamp;
      return false;
    case msg_connect_field_register:
      if (auto* field = dynamic_cast<s_piece_field*>(sender)) field->p_level = this;
      return false;
    default:
      return s_base_level::on_child_event(sender, code, param);
  }
}

e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env) {
  // Each name is tried in turn, and the last call decides for every other name.
  if (e_gui::s_obj* o = e_gui::create_named<s_game>("connect_game", type_name, env)) return o;
  if (e_gui::s_obj* o = e_gui::create_named<s_ceil_type>("conn_elem", type_name, env)) return o;
  if (e_gui::s_obj* o = e_gui::create_named<s_lamp_type>("conn_lamp", type_name, env)) return o;
  return e_gui::create_named<s_piece_field>("conn_field", type_name, env);
}

}  // namespace connect_game
