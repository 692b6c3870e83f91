/*
 * Carries puzzle pieces with the mouse. s_game keeps one held_piece and a grab offset, and moves
 * the piece on each mouse move. On the next left press it either snaps the piece onto rect_must
 * for good or clamps it inside the play area. Snapped pieces stop being free, so hit testing skips
 * them and raise_free_pieces keeps them beneath the loose ones. The level passes once no child
 * piece is free, and the three sound names are namespace globals shared by every puzzle.
 */
#include "game/minigames/puzzle_game.h"

#include <vector>

#include "engine/e_log.h"
#include "engine/e_util.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"
#include "game/minigames/game_parts.h"

namespace puzzle_game {

namespace {

// Pieces snap when every corner is nearer than this, squared.
constexpr float snap_distance2 = 200.0f;
// The strip at the bottom of the screen that no dropped piece may cover.
constexpr float bottom_strip = 130.0f;
// How much of a carried piece is added over it, in 255ths: the whole picture
// added again would wash a light piece out to white.
constexpr uint32_t carried_glow = 64;

std::string g_take, g_right, g_drop;

}  // namespace

// ---------------------------------------------------------------------------
// The piece

s_piece::s_piece(e_gui::i_gui_env* env) : s_sprite(env) {}

bool s_piece::set_param(const std::string& key, const std::string& value) {
  s_sprite::set_param(key, value);
  if (key != "rect_must") return false;
  // Corners the value does not give stay as they were (zero at first).
  e_engine::read_number_list(value, rect_must, 8, [](double v) { return static_cast<float>(v); });
  return true;
}

void s_piece::serialise(gui_stream& stream) {
  s_sprite::serialise(stream);
  stream.io_f32s(rect_must, 8);
  stream.io_i32(highlight);
  stream.io_i32(is_free);
  // The checks run only on a load that has read cleanly so far.
  if (!stream.is_reading() || !stream.is_ok()) return;
  bool ok = is_free == 0 || is_free == 1;
  ok = ok && game_parts::all_finite(rect_must, 8);
  if (!check_record(stream, ok, "puzzle piece", m_object_name, "values no piece can have")) return;
  // No piece is carried after a load.
  highlight = 0;
}

bool s_piece::draw() {
  s_sprite::draw();
  if (highlight) game_parts::draw_additive(*this, game_parts::faded(i_color, carried_glow));
  return false;
}

bool s_piece::hit_test(float x, float y) { return is_free && is_draw_enabled() && hit_test_pixel(x, y); }

bool s_piece::is_in_place() const {
  for (int i = 0; i < 8; i += 2) {
    const float dx = m_rect[i] - rect_must[i], dy = m_rect[i + 1] - rect_must[i + 1];
    // The test is negated so a NaN distance counts as out of place. A corner off by (10,10) gives
    // 200 and fails; one off by (10,9) gives 181 and passes.
    if (!(dx * dx + dy * dy < snap_distance2)) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// The game

s_game::s_game(e_gui::i_gui_env* env) : s_base_level(env) {}

const std::string& s_game::sound_take() { return g_take; }
const std::string& s_game::sound_right() { return g_right; }
const std::string& s_game::sound_drop() { return g_drop; }

bool s_game::set_param(const std::string& key, const std::string& value) {
  s_base_level::set_param(key, value);
  std::string* shared = key == "snd_take" ? &g_take : key == "snd_right" ? &g_right : key == "snd_drop" ? &g_drop : nullptr;
  if (!shared) return false;
  game_parts::replace_shared_sound(p_env, *shared, value);
  return true;
}

bool s_game::on_mouse_move(const e_engine::s_point* pos) {
  if (held_piece) {
    // The offset keeps the grabbed point under the cursor. A centre at (100,100) grabbed at
    // (90,95) gives offset (10,5), so the cursor at (200,200) puts the centre at (210,205).
    game_parts::move_centre_to(*held_piece, pos->x + grab_offset[0], pos->y + grab_offset[1]);
  }
  return s_obj::on_mouse_move(pos);
}

bool s_game::on_mouse_down(const e_engine::s_point* pos, int button) {
  if (s_obj::on_mouse_down(pos, button)) return true;
  // Non-left buttons and presses on a passed level are swallowed without acting.
  if (button >= 0 || is_passed()) return true;
  if (!held_piece) {
    s_piece* piece = piece_at(pos->x, pos->y);
    if (!piece) return false;
    held_piece = piece;
    piece->highlight = 1;
    grab_offset[0] = piece->m_center.x - pos->x;
    grab_offset[1] = piece->m_center.y - pos->y;
    // Applies the offset at once; the raise keeps the piece above the other pieces while it is
    // carried.
    on_mouse_move(pos);
    p_env->bring_to_top(piece);
    play(g_take);
    return true;
  }
  s_piece* piece = held_piece;
  // The second press acts wherever the cursor is; only the piece's own corners decide between snap
  // and drop.
  if (piece->is_in_place()) {
    snap(piece);
  } else {
    drop(piece);
    play(g_drop);
  }
  return true;
}

void s_game::snap(s_piece* piece) {
  // A placed piece is never free again, so hit_test rejects it and all_placed counts it as done.
  piece->is_free = 0;
  for (int i = 0; i < 8; ++i) piece->m_rect[i] = piece->rect_must[i];
  game_parts::recentre(*piece);
  piece->dispatch_event(gui_event_rebuild, 0);
  // Keeps every loose piece above the placed ones so they stay reachable.
  raise_free_pieces();
  // Nothing is carried any more when the last snap passes the level.
  piece->highlight = 0;
  held_piece = nullptr;
  if (all_placed()) pass();
  play(g_right);
}

void s_game::drop(s_piece* piece) {
  e_engine::i_app* app = p_env->get_app();
  const float width = app ? static_cast<float>(app->get_width()) : 0.0f;
  const float floor = (app ? static_cast<float>(app->get_height()) : 0.0f) - bottom_strip;
  float dx = 0.0f, dy = 0.0f;
  const float left = game_parts::left(*piece), right = game_parts::right(*piece);
  const float top = game_parts::top(*piece), bottom = game_parts::bottom(*piece);
  // Only one edge per axis is corrected: a piece past the left edge is not also checked on the
  // right. With width 1024, a left edge at -20 gives dx 20. Height 768 puts the floor at 638, so a
  // bottom edge at 700 gives dy -62.
  if (left <= 0.0f)
    dx = -left;
  else if (right >= width)
    dx = width - right;
  if (top <= 0.0f)
    dy = -top;
  else if (bottom >= floor)
    dy = floor - bottom;
  game_parts::shift(*piece, dx, dy);
  piece->dispatch_event(gui_event_rebuild, 0);
  piece->highlight = 0;
  held_piece = nullptr;
}

void s_game::on_child_removed(e_gui::s_obj* child) {
  // Keeps held_piece from pointing at a removed child.
  if (child == held_piece) held_piece = nullptr;
}

void s_game::on_pass() {
  // Presses stop with the pass: a carried piece would follow the mouse for good.
  if (held_piece) drop(held_piece);
}

s_piece* s_game::piece_at(float x, float y) {
  // Walked from the end, so the last listed piece under the point wins.
  for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
    auto* piece = dynamic_cast<s_piece*>(*it);
    if (piece && piece->hit_test(x, y)) return piece;
  }
  return nullptr;
}

bool s_game::all_placed() const {
  for (e_gui::s_obj* child : m_children) {
    auto* piece = dynamic_cast<s_piece*>(child);
    if (piece && piece->is_free) return false;
  }
  // Also true when there are no pieces at all.
  return true;
}

void s_game::raise_free_pieces() {
  // Pieces are collected first so the loop does not walk m_children while bring_to_top may reorder
  // it.
  std::vector<s_piece*> free_pieces;
  for (e_gui::s_obj* child : m_children) {
    auto* piece = dynamic_cast<s_piece*>(child);
    if (piece && piece->is_free) free_pieces.push_back(piece);
  }
  for (s_piece* piece : free_pieces) p_env->bring_to_top(piece);
}

void s_game::play(const std::string& sound) {
  if (!sound.empty()) game_parts::play_once(p_env, sound.c_str());
}

e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env) {
  if (e_gui::s_obj* obj = e_gui::create_named<s_game>("puzzle_game", type_name, env)) return obj;
  return e_gui::create_named<s_piece>("puzzle_piece", type_name, env);
}

}  // namespace puzzle_game
