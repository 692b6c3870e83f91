// The sliding-picture puzzle, and the picture grid it shares with the
// picture-move game.
//
// The grid (s_elem, "pic_elem") cuts its image into el_cols x el_rows pieces,
// one record per slot, each showing one frame of the image. A swap exchanges
// what two slots show and slides both pieces home; an instant swap puts them
// home at once. The grid reports to its level: it registers
// (msg_grid_registers), a resting piece was pressed (msg_grid_piece_pressed),
// the resting piece under the cursor changed (msg_grid_piece_hovered), a slide
// ended (msg_grid_slide_ended). Pieces travel in reports as slot indices.
//
// The fifteen level hides the last slot's piece (the hole), mixes the rest by
// a random walk of the hole and slides a pressed piece next to the hole into
// it; it is passed when every piece is home.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/base/code_range.h"
#include "gui/o_sprite.h"
#include "game/minigames/base_level.h"

// The picture grid of the fifteen and picture-move games reports to its
// level with these (sender: the grid).
enum picture_grid_code : int {
  msg_grid_registers = 10070,      // param: 1 when restored from a save
  msg_grid_piece_pressed = 10071,  // param: the slot of the pressed resting piece
  msg_grid_piece_hovered = 10072,  // param: the slot of the resting piece under the cursor, or -1
  msg_grid_slide_ended = 10073,
};
inline constexpr code_range picture_grid_code_range{10070, 10073};
static_assert(codes_in(picture_grid_code_range, msg_grid_registers, msg_grid_piece_pressed,
                       msg_grid_piece_hovered, msg_grid_slide_ended),
              "a picture grid code lies outside picture_grid_code_range");

namespace fiftheen_game {

// One slot and the piece that stands in it; 116 bytes, also its save form.
struct s_piece {
  float home[2];        // the slot's centre, in the grid's own coordinates
  float rect[8];        // the piece's corners there: left-bottom, left-top, right-bottom, right-top
  float quad[8];        // the same on screen
  float frame_col;      // the image frame it shows, from 1
  float frame_row;
  float pos[2];         // its centre now
  float from[2];        // its centre when the running slide began
  float progress;       // of the slide, 0 to 1
  int32_t id;           // the slot where it belongs
  uint8_t visible;      // 0: the hole
  uint8_t hover;        // highlighted
  uint8_t glow;         // highlight strength 0 to 255
  uint8_t unused_107;
  int32_t slot;         // the slot this record stands for; never changes
  uint8_t arrived;      // 1 when not sliding
  uint8_t unused_113[3];
};
static_assert(sizeof(s_piece) == 116, "the piece record is 116 bytes");
static_assert(offsetof(s_piece, rect) == 8 && offsetof(s_piece, quad) == 40 && offsetof(s_piece, frame_col) == 72 &&
                  offsetof(s_piece, pos) == 80 && offsetof(s_piece, from) == 88 && offsetof(s_piece, progress) == 96 &&
                  offsetof(s_piece, id) == 100 && offsetof(s_piece, visible) == 104 && offsetof(s_piece, slot) == 108 &&
                  offsetof(s_piece, arrived) == 112,
              "the piece record's layout");

// The click every swap of every grid plays; set by the fifteen level's
// "snd_chelk", empty until one sets it.
const std::string& click_sound();

class s_elem : public e_gui::s_sprite {
 public:
  // Limits of the grid's size: a grid beyond them is a content error.
  static constexpr int32_t max_side = 64;

  explicit s_elem(e_gui::i_gui_env* env);

  // "el_cols", "el_rows".
  bool set_param(const std::string& key, const std::string& value) override;
  // A fresh grid lays its pieces out in order; then it registers
  // (msg_grid_registers), then the object's initialisation.
  bool init_object(bool restored) override;
  // The sprite's record, the grid's size and its records. A read whose count
  // is not cols x rows, or whose records break the grid, fails the stream.
  void serialise(gui_stream& stream) override;
  bool draw() override;
  // Highlights and slides.
  bool update(uint32_t step_ms) override;
  bool on_mouse_move(const e_engine::s_point* pos) override;
  bool on_mouse_down(const e_engine::s_point* pos, int button) override;
  bool on_focus_lost() override;
  bool uses_focus() override { return true; }
  // The object's corners, then every piece's quad through the grid's matrix.
  void update_vertices() override;

  // Cells and slots; -1 or null for what lies outside the grid.
  void slot_to_cell(int32_t slot, int32_t& col, int32_t& row) const;
  int32_t cell_to_slot(int32_t col, int32_t row) const;
  s_piece* piece_at_slot(int32_t slot);
  // The first resting piece whose quad holds the point, -1 for none.
  int32_t find_piece_at(float x, float y) const;
  // Exchanges what two slots show; both slide home from where they stand.
  void swap_pieces(int32_t a, int32_t b);
  // The same, landing at once (no slide report).
  void swap_pieces_now(int32_t a, int32_t b);
  // n random moves of the hole (which starts in the given slot).
  void shuffle_by_moves(int32_t hole, int32_t n);
  // n instant swaps of two different random pieces; nothing with fewer than
  // two pieces.
  void shuffle_by_swaps(int32_t n);
  // Puts every piece home at once.
  void solve();
  // Every piece home.
  bool is_in_order() const;
  size_t piece_count() const { return m_pieces.size(); }

  std::vector<s_piece> m_pieces;
  int32_t el_cols = 3;
  int32_t el_rows = 3;

 private:
  void lay_out();
  void report(int code, intptr_t param) { on_child_event(this, code, param); }
  void draw_piece(e_engine::i_graph* graph, const s_piece& piece, bool snapped_first);
  bool records_fit() const;
};

// What a level of the picture grid does with its reports: it keeps the grid
// that registered, passes the presses on, moves the highlight with the
// cursor, passes when a slide ends with every piece home, and shows the
// finished picture at its pass.
class s_grid_level : public s_base_level {
 public:
  explicit s_grid_level(e_gui::i_gui_env* env) : s_base_level(env) {}

  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;
  void on_pass() override;
  void on_child_removed(e_gui::s_obj* child) override;

  s_elem* p_map = nullptr;
  int32_t i_hovered = -1;  // the slot last reported under the cursor

 protected:
  // msg_grid_registers: the grid (null for another sender) registers, fresh or
  // restored.
  virtual void on_grid_registered(s_elem* grid, bool restored) = 0;
  // msg_grid_piece_pressed from the registered grid: the slot of a resting
  // piece.
  virtual void on_press(int32_t slot) = 0;
  // Slots whose highlight stays when the cursor leaves them (-1: none).
  virtual int32_t kept_lit(int which) const { return -1; }
  // The grid is gone: forget its slots.
  virtual void forget() { i_hovered = -1; }
};

class s_game : public s_grid_level {
 public:
  explicit s_game(e_gui::i_gui_env* env) : s_grid_level(env) {}

  // "snd_chelk": the click of every grid.
  bool set_param(const std::string& key, const std::string& value) override;
  // The level's record, then the click's name.
  void serialise(gui_stream& stream) override;

 protected:
  // A fresh grid loses the piece of its last slot, and the hole walks.
  void on_grid_registered(s_elem* grid, bool restored) override;
  // The pressed piece slides into the hole beside it, if there is one.
  void on_press(int32_t slot) override;
  // The finished picture, its missing piece back in the hole.
  void on_pass() override;
};

// Moves the highlight from the slot in `hovered` to `now` (-1: none) and
// stores `now`; `keep` (-1 for none) names slots whose highlight stays.
void move_hover(s_elem& grid, int32_t& hovered, int32_t now, int32_t keep_a = -1, int32_t keep_b = -1);

// "fifteenth_game", "pic_elem" -> a new object; null for other names.
e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env);

}  // namespace fiftheen_game
