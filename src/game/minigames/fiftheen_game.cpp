/*
 * Runs the picture grid and the fifteen puzzle built on it. The grid keeps one s_piece record per
 * slot: a swap exchanges what two records show and starts both sliding home, and update() advances
 * the slides and sends msg_grid_slide_ended as each piece lands. Mouse input becomes slot reports
 * that the grid sends through its own on_child_event, and s_grid_level receives them there. The
 * fifteen level hides the last slot's piece, mixes the rest by moving that hole, and moves a
 * pressed piece into the hole beside it. One click sound in file scope serves every grid; the
 * level sets it and saves it.
 */
#include "game/minigames/fiftheen_game.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/e_graph.h"
#include "engine/e_image.h"
#include "engine/e_log.h"
#include "engine/e_random.h"
#include "game/base/game_codes.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"
#include "game/minigames/game_parts.h"

namespace fiftheen_game {

namespace {

// Shared by every grid; written by s_game::set_param and by a successful read in
// s_game::serialise.
std::string g_click_sound;

// The fields a swap exchanges: what the slot shows and where it stands.
void exchange(s_piece& a, s_piece& b) {
  // home and slot are not swapped because they belong to the record's index, not to the piece.
  // That keeps slot == index, which records_fit checks.
  std::swap(a.rect, b.rect);
  std::swap(a.quad, b.quad);
  std::swap(a.frame_col, b.frame_col);
  std::swap(a.frame_row, b.frame_row);
  std::swap(a.pos, b.pos);
  std::swap(a.from, b.from);
  std::swap(a.progress, b.progress);
  std::swap(a.id, b.id);
  std::swap(a.visible, b.visible);
  std::swap(a.hover, b.hover);
  std::swap(a.glow, b.glow);
}

// The order and padding match s_piece's 116-byte layout. Pad bytes are written as zero and, on a
// read, land in a local that is thrown away.
void io_piece(gui_stream& stream, s_piece& p) {
  uint8_t pad = 0;
  stream.io_f32s(p.home, 2);
  stream.io_f32s(p.rect, 8);
  stream.io_f32s(p.quad, 8);
  stream.io_f32(p.frame_col);
  stream.io_f32(p.frame_row);
  stream.io_f32s(p.pos, 2);
  stream.io_f32s(p.from, 2);
  stream.io_f32(p.progress);
  stream.io_i32(p.id);
  stream.io_u8(p.visible);
  stream.io_u8(p.hover);
  stream.io_u8(p.glow);
  stream.io_u8(pad);
  stream.io_i32(p.slot);
  stream.io_u8(p.arrived);
  for (int i = 0; i < 3; ++i) stream.io_u8(pad);
}

}  // namespace

const std::string& click_sound() { return g_click_sound; }

// ---------------------------------------------------------------------------
// The picture grid

s_elem::s_elem(e_gui::i_gui_env* env) : s_sprite(env) { b_modal = 0; }

// The sprite sees every key first. atoi gives 0 for non-numeric text, which init_object then
// rejects.
bool s_elem::set_param(const std::string& key, const std::string& value) {
  s_sprite::set_param(key, value);
  if (key == "el_cols") {
    el_cols = std::atoi(value.c_str());
  } else if (key == "el_rows") {
    el_rows = std::atoi(value.c_str());
  } else {
    return false;
  }
  return true;
}

// Cells come from the bounding box of the first three corners in m_rect. Example: a 300 x 300 box
// with 3 x 3 cells gives w = h = 100. Slot 5 is c = 2, r = 1, so its left edge is x_min + 200, its
// centre is (x_min + 250, y_min + 150), and it shows frame (3, 2).
void s_elem::lay_out() {
  const float xs[3] = {m_rect[0], m_rect[2], m_rect[4]};
  const float ys[3] = {m_rect[1], m_rect[3], m_rect[5]};
  const float x_min = *std::min_element(xs, xs + 3), x_max = *std::max_element(xs, xs + 3);
  const float y_min = *std::min_element(ys, ys + 3), y_max = *std::max_element(ys, ys + 3);
  const float w = (x_max - x_min) / static_cast<float>(el_cols);
  const float h = (y_max - y_min) / static_cast<float>(el_rows);
  for (size_t k = 0; k < m_pieces.size(); ++k) {
    s_piece& p = m_pieces[k];
    const int32_t c = static_cast<int32_t>(k) % el_cols, r = static_cast<int32_t>(k) / el_cols;
    const float left = x_min + static_cast<float>(c) * w, top = y_min + static_cast<float>(r) * h;
    p.arrived = 1;
    p.id = p.slot = static_cast<int32_t>(k);
    p.hover = p.glow = 0;
    p.visible = 1;
    const float corners[8] = {left, top + h, left, top, left + w, top + h, left + w, top};
    std::copy(corners, corners + 8, p.rect);
    std::copy(corners, corners + 8, p.quad);
    p.home[0] = p.pos[0] = left + w / 2.0f;
    p.home[1] = p.pos[1] = top + h / 2.0f;
    p.frame_col = static_cast<float>(c + 1);
    p.frame_row = static_cast<float>(r + 1);
  }
}

// A restored grid keeps the records it read. A fresh grid with a bad size reports with no pieces,
// which s_game::on_grid_registered ignores, and init_object then returns false.
bool s_elem::init_object(bool restored) {
  bool ok = true;
  if (!restored) {
    if (el_cols < 1 || el_rows < 1 || el_cols > max_side || el_rows > max_side) {
      show_msg("Picture grid '%s': el_cols %d and el_rows %d must be 1 to %d", m_object_name.c_str(), el_cols, el_rows,
               max_side);
      m_pieces.clear();
      ok = false;
    } else {
      i_cols = el_cols;
      i_rows = el_rows;
      if (p_img) {
        p_img->set_columns(el_cols);
        p_img->set_rows(el_rows);
      }
      // Both sides are at most max_side, so the product is at most 4096 and cannot overflow.
      m_pieces.assign(static_cast<size_t>(el_cols * el_rows), s_piece{});
      lay_out();
      rebuild_transform();
    }
  }
  report(msg_grid_registers, restored ? 1 : 0);
  return s_sprite::init_object(restored) && ok;
}

// An empty grid passes. quad is not checked because serialise has already zeroed any non-finite
// quad. progress being NaN fails, since both comparisons are false.
bool s_elem::records_fit() const {
  const int32_t n = static_cast<int32_t>(m_pieces.size());
  if (n == 0) return true;
  if (el_cols < 1 || el_rows < 1 || el_cols > max_side || el_rows > max_side || n != el_cols * el_rows) return false;
  for (int32_t k = 0; k < n; ++k) {
    const s_piece& p = m_pieces[static_cast<size_t>(k)];
    if (p.slot != k || p.id < 0 || p.id >= n || p.visible > 1 || p.hover > 1 || p.arrived > 1) return false;
    using game_parts::all_finite;
    if (!all_finite(p.home, 2) || !all_finite(p.rect, 8) || !all_finite(p.pos, 2) || !all_finite(p.from, 2) ||
        !all_finite({p.frame_col, p.frame_row}))
      return false;
    if (!(p.progress >= 0.0f && p.progress <= 1.0f)) return false;
  }
  return true;
}

void s_elem::serialise(gui_stream& stream) {
  s_sprite::serialise(stream);
  stream.io_i32(el_cols);
  stream.io_i32(el_rows);
  uint32_t n = static_cast<uint32_t>(m_pieces.size());
  stream.io_count(n, sizeof(s_piece));
  if (stream.is_reading()) {
    // A failed count read returns before any allocation.
    if (!stream.is_ok()) return;
    m_pieces.assign(n, s_piece{});
  }
  for (s_piece& p : m_pieces) io_piece(stream, p);
  if (!stream.is_reading() || !stream.is_ok()) return;
  // A piece's screen corners follow from its corners and the grid's
  // transform at the next vertex update: ones the transform's arithmetic ran
  // out of range with are written as they were and read back as none.
  for (s_piece& p : m_pieces)
    if (!game_parts::all_finite(p.quad, 8)) std::fill(p.quad, p.quad + 8, 0.0f);
  if (!records_fit()) {
    write_log("> picture grid '%s': the saved pieces do not make a %d x %d grid\n", m_object_name.c_str(), el_cols,
              el_rows);
    stream.fail();
  }
}

// max(1, ...) avoids division by zero when el_cols is 0. Example: slot 7 with 3 columns gives row
// 2, col 1.
void s_elem::slot_to_cell(int32_t slot, int32_t& col, int32_t& row) const {
  const int32_t n = std::max(1, el_cols);
  row = slot / n;
  col = slot - row * n;
}

// Returns -1 for a cell off the grid; piece_at_slot(-1) then gives null, so callers need only one
// check.
int32_t s_elem::cell_to_slot(int32_t col, int32_t row) const {
  if (col < 0 || col >= el_cols || row < 0 || row >= el_rows) return -1;
  return col + row * el_cols;
}

s_piece* s_elem::piece_at_slot(int32_t slot) {
  if (slot < 0 || static_cast<size_t>(slot) >= m_pieces.size()) return nullptr;
  return &m_pieces[static_cast<size_t>(slot)];
}

int32_t s_elem::find_piece_at(float x, float y) const {
  for (const s_piece& p : m_pieces)
    if (p.arrived && e_gui::quad_holds(p.quad, x, y)) return p.slot;
  return -1;
}

// The click plays even when a == b. After the exchange each record holds the other's piece at its
// old centre. from = pos starts the slide there, and arrived = 0 makes update() animate it and
// find_piece_at skip it.
void s_elem::swap_pieces(int32_t a, int32_t b) {
  s_piece* pa = piece_at_slot(a);
  s_piece* pb = piece_at_slot(b);
  if (!pa || !pb) return;
  game_parts::play_once(p_env, g_click_sound);
  if (pa != pb) exchange(*pa, *pb);
  for (s_piece* p : {pa, pb}) {
    p->progress = 0.0f;
    p->arrived = 0;
    p->from[0] = p->pos[0];
    p->from[1] = p->pos[1];
  }
}

// swap_pieces first, then a snap. rect moves by home - pos so the corners follow the centre.
// Because arrived is already 1, update() never sees a landing and sends no slide report.
// rebuild_transform refreshes the screen quads.
void s_elem::swap_pieces_now(int32_t a, int32_t b) {
  s_piece* pa = piece_at_slot(a);
  s_piece* pb = piece_at_slot(b);
  if (!pa || !pb) return;
  swap_pieces(a, b);
  for (s_piece* p : {pa, pb}) {
    p->progress = 1.0f;
    e_gui::shift_quad(p->rect, p->home[0] - p->pos[0], p->home[1] - p->pos[1]);
    p->arrived = 1;
    p->pos[0] = p->home[0];
    p->pos[1] = p->home[1];
  }
  rebuild_transform();
}

// A random walk of the hole: each step swaps it with one random orthogonal neighbour, so only
// moves a player could make are used. Example: a hole at slot 8 of a 3 x 3 grid (c 2, r 2) can go
// to slot 7 or slot 5.
void s_elem::shuffle_by_moves(int32_t hole, int32_t n) {
  for (int32_t i = 0; i < n && piece_at_slot(hole); ++i) {
    int32_t c, r;
    slot_to_cell(hole, c, r);
    int32_t moves[4];
    int32_t count = 0;
    if (c >= 1) moves[count++] = cell_to_slot(c - 1, r);
    if (c < el_cols - 1) moves[count++] = cell_to_slot(c + 1, r);
    if (r > 0) moves[count++] = cell_to_slot(c, r - 1);
    if (r < el_rows - 1) moves[count++] = cell_to_slot(c, r + 1);
    if (count == 0) return;
    const int32_t next = moves[rnd_below(static_cast<uint32_t>(count))];
    swap_pieces_now(next, hole);
    hole = next;
  }
}

// The redraw loop ends because count >= 2 leaves at least one other index.
void s_elem::shuffle_by_swaps(int32_t n) {
  const uint32_t count = static_cast<uint32_t>(m_pieces.size());
  if (count < 2) return;
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t a = rnd_below(count);
    uint32_t b = rnd_below(count);
    while (b == a) b = rnd_below(count);
    swap_pieces_now(static_cast<int32_t>(a), static_cast<int32_t>(b));
  }
}

// Slots before i already hold their own pieces, so the piece with id i can only be at some j > i.
// Each fix is an instant swap and still plays the click.
void s_elem::solve() {
  for (size_t i = 0; i < m_pieces.size(); ++i) {
    if (m_pieces[i].id != static_cast<int32_t>(i)) {
      for (size_t j = i + 1; j < m_pieces.size(); ++j) {
        if (m_pieces[j].id == static_cast<int32_t>(i)) {
          swap_pieces_now(static_cast<int32_t>(i), static_cast<int32_t>(j));
          break;
        }
      }
    }
    m_pieces[i].hover = 0;
  }
}

bool s_elem::is_in_order() const {
  for (const s_piece& p : m_pieces)
    if (p.id != p.slot) return false;
  return true;
}

// Glow moves by 5 per update, so a full fade takes 51 updates. A slide gains 0.03 per update
// whatever step_ms is, so it lands after 34 updates. The ease 3c² - 2c³ starts and ends slowly and
// gives 0.5 at c = 0.5. A swap lands two pieces, so the level gets two reports.
bool s_elem::update(uint32_t step_ms) {
  bool moved = false, lit = false;
  for (size_t i = 0; i < m_pieces.size(); ++i) {
    s_piece& p = m_pieces[i];
    const uint8_t glow = p.glow;
    p.glow = p.hover ? static_cast<uint8_t>(std::min(p.glow + 5, 255)) : static_cast<uint8_t>(std::max(p.glow - 5, 0));
    lit = lit || glow != p.glow;
    if (p.arrived) continue;
    p.progress += 0.03f;
    if (p.progress >= 1.0f) {
      p.progress = 1.0f;
      p.arrived = 1;
      report(msg_grid_slide_ended, 0);
    }
    const float c = p.progress, s = 3.0f * c * c - 2.0f * c * c * c;
    const float x = p.from[0] + s * (p.home[0] - p.from[0]);
    const float y = p.from[1] + s * (p.home[1] - p.from[1]);
    e_gui::shift_quad(p.rect, x - p.pos[0], y - p.pos[1]);
    p.pos[0] = x;
    p.pos[1] = y;
    moved = true;
  }
  if (moved) rebuild_transform();
  if (lit) p_env->set_dirty();
  return s_sprite::update(step_ms);
}

// Screen quads are the grid-space corners sent through the sprite's matrix. Hit tests and drawing
// use them.
void s_elem::update_vertices() {
  s_sprite::update_vertices();
  for (s_piece& p : m_pieces) {
    for (int i = 0; i < 8; i += 2) {
      s_point2 out;
      mat3_transform_point(s_point2{p.rect[i], p.rect[i + 1]}, m_matrix, out);
      p.quad[i] = out.x;
      p.quad[i + 1] = out.y;
    }
  }
}

// The glow is a second additive pass in the colour faded by glow strength. Colour and blend are
// then put back for the next piece.
void s_elem::draw_piece(e_engine::i_graph* graph, const s_piece& p, bool snapped_first) {
  if (snapped_first)
    graph->draw_image_frame(p_img, p.quad, p.frame_col, p.frame_row);
  else
    graph->draw_image_frame_unsnapped(p_img, p.quad, p.frame_col, p.frame_row);
  if (p.glow == 0) return;
  graph->set_blend_add();
  graph->set_color_argb(game_parts::faded(i_color, p.glow));
  graph->draw_image_frame(p_img, p.quad, p.frame_col, p.frame_row);
  graph->set_color_argb(i_color);
  e_gui::select_blend(graph, i_mode);
}

// Snapping is used only when the sprite is neither animating nor moved; sliding pieces are always
// drawn unsnapped.
bool s_elem::draw() {
  if (!p_img) return false;
  e_engine::i_graph* graph = p_env->get_graph();
  if (!graph) return false;
  e_gui::select_blend(graph, i_mode);
  graph->set_color_argb(i_color);
  const bool snapped = i_state != e_engine::anim_playing && !b_moved;
  // Sliding pieces go over resting ones.
  for (const s_piece& p : m_pieces)
    if (p.arrived && p.visible) draw_piece(graph, p, snapped);
  for (const s_piece& p : m_pieces)
    if (!p.arrived && p.visible) draw_piece(graph, p, false);
  return false;
}

// Every move reports, -1 included; move_hover copes with repeats.
bool s_elem::on_mouse_move(const e_engine::s_point* pos) {
  report(msg_grid_piece_hovered, find_piece_at(pos->x, pos->y));
  return true;
}

// Presses on sliding pieces or on empty space report nothing.
bool s_elem::on_mouse_down(const e_engine::s_point* pos, int) {
  const int32_t slot = find_piece_at(pos->x, pos->y);
  if (slot >= 0) report(msg_grid_piece_pressed, slot);
  return true;
}

bool s_elem::on_focus_lost() {
  report(msg_grid_piece_hovered, -1);
  return s_sprite::on_focus_lost();
}

// The old highlight stays when it is the new slot or a kept one. An invalid `now` stores -1.
void move_hover(s_elem& grid, int32_t& hovered, int32_t now, int32_t keep_a, int32_t keep_b) {
  if (hovered != now && hovered != keep_a && hovered != keep_b)
    if (s_piece* old = grid.piece_at_slot(hovered)) old->hover = 0;
  s_piece* piece = grid.piece_at_slot(now);
  if (piece) piece->hover = 1;
  hovered = piece ? now : -1;
}

// ---------------------------------------------------------------------------
// The fifteen level

bool s_game::set_param(const std::string& key, const std::string& value) {
  // One sound serves all grids, so the last level to set it wins.
  s_base_level::set_param(key, value);
  if (key != "snd_chelk") return false;
  game_parts::replace_shared_sound(p_env, g_click_sound, value);
  return true;
}

// The global changes only on a read that succeeded.
void s_game::serialise(gui_stream& stream) {
  s_base_level::serialise(stream);
  std::string name = g_click_sound;
  stream.io_text(name);
  if (stream.is_reading() && stream.is_ok()) g_click_sound = name;
}

// grid is null for a sender that is not an s_elem, and msg_grid_registers stores even that.
// forget() drops slots that belonged to the previous grid.
bool s_grid_level::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  auto* grid = dynamic_cast<s_elem*>(sender);
  switch (code) {
    case msg_grid_registers:
      p_map = grid;
      forget();
      on_grid_registered(grid, param != 0);
      return true;
    case msg_grid_piece_pressed:
      if (grid && grid == p_map) on_press(static_cast<int32_t>(param));
      return true;
    case msg_grid_piece_hovered:
      if (grid && grid == p_map) move_hover(*grid, i_hovered, static_cast<int32_t>(param), kept_lit(0), kept_lit(1));
      return true;
    case msg_grid_slide_ended:
      if (grid && grid->is_in_order()) pass();
      return true;
    default:
      return s_base_level::on_child_event(sender, code, param);
  }
}

// solve() shows the finished picture however the level was passed.
void s_grid_level::on_pass() {
  if (p_map)
    p_map->solve();
  else
    write_log("> level '%s': passed without a picture grid\n", m_object_name.c_str());
}

// Removing any other child leaves the grid and hover state alone.
void s_grid_level::on_child_removed(e_gui::s_obj* child) {
  if (child != p_map) return;
  p_map = nullptr;
  forget();
}

// A restored grid keeps its saved hole and order. A fresh one marks its last slot as the hole with
// visible = 0, then walks it between 25 and 30 steps.
void s_game::on_grid_registered(s_elem* grid, bool restored) {
  if (!grid || restored || grid->piece_count() == 0) return;
  const int32_t hole = static_cast<int32_t>(grid->piece_count()) - 1;
  grid->piece_at_slot(hole)->visible = 0;
  grid->shuffle_by_moves(hole, rnd_range(25, 30));
}

// After solve, the hidden piece is shown too, so the picture is whole.
void s_game::on_pass() {
  s_grid_level::on_pass();
  if (p_map)
    for (s_piece& p : p_map->m_pieces) p.visible = 1;
}

// The pressed slot's highlight is cleared first so it does not travel with the piece. The
// neighbours are checked up, left, right, down, and cells off the grid give null. Pressing the
// hole itself finds no hidden neighbour and does nothing.
void s_game::on_press(int32_t slot) {
  s_piece* pressed = p_map->piece_at_slot(slot);
  if (!pressed) return;
  if (slot == i_hovered) {
    pressed->hover = 0;
    i_hovered = -1;
  }
  int32_t c, r;
  p_map->slot_to_cell(slot, c, r);
  const int32_t around[4][2] = {{c, r - 1}, {c - 1, r}, {c + 1, r}, {c, r + 1}};
  for (const auto& cell : around) {
    const int32_t next = p_map->cell_to_slot(cell[0], cell[1]);
    const s_piece* hole = p_map->piece_at_slot(next);
    if (hole && !hole->visible) {
      p_map->swap_pieces(next, slot);
      return;
    }
  }
}

// The level's name is tried first, then the grid's.
e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env) {
  if (e_gui::s_obj* obj = e_gui::create_named<s_game>("fifteenth_game", type_name, env)) return obj;
  return e_gui::create_named<s_elem>("pic_elem", type_name, env);
}

}  // namespace fiftheen_game
