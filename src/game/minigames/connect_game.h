// The connect game: a wire puzzle. A board of col x row cells lies under a
// row of lamps, one lamp above each column. Each cell shows a piece of wire
// that leaves it through some of its four doors (0 left, 1 top, 2 right,
// 3 bottom); a left press turns a resting cell a quarter turn clockwise.
// When the wires of resting cells form a path that enters a top-row cell from
// above and leaves a bottom-row cell downwards, the path glows and after 1.0
// its cells are removed: a removed top-row cell open upwards lights the lamp
// of its column, the cells above fall into the gap and new random cells drop
// in at the top. The level is passed when every lamp is lit.
//
// Cells and lamps are plain records of the level, drawn through template
// objects, its direct children:
//   <connect_game>connect col="7" row="6" h_g="80" v_g="80" x_off="272" y_off="170" ...frame...
//     <conn_elem img="..." door="1,0,1,0" prob="0.25">straight</conn_elem>   (one per kind)
//     <conn_lamp img="..." rows="2">lamp</conn_lamp>   (row 1 unlit, row 2 lit)
//     <conn_field>field</conn_field>                    (draws the board)
//   </connect_game>
// A level without a cell kind or a lamp, with col or row below 1 (or above
// max_side), or with v_g not above 0, is refused with a content error: it
// keeps its frame and builds no board.
//
// Only which lamps are lit is saved; a restored level deals a new board.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/base/code_range.h"
#include "gui/o_sprite.h"
#include "game/minigames/base_level.h"

// The connect game's parts register with the level, and cells ask it to
// search the paths (param 0).
enum connect_code : int {
  msg_connect_kind_register = 10002,   // a cell kind
  msg_connect_search = 10003,          // a cell landed or turned, or cells were removed: search the paths
  msg_connect_lamp_register = 10004,   // the lamp picture
  msg_connect_field_register = 10005,  // the board drawer
};
inline constexpr code_range connect_code_range{10002, 10005};
static_assert(codes_in(connect_code_range, msg_connect_kind_register, msg_connect_search,
                       msg_connect_lamp_register, msg_connect_field_register),
              "a connect code lies outside connect_code_range");

namespace connect_game {

class s_game;

// A kind of cell: its picture is drawn for every cell of the kind.
class s_ceil_type : public e_gui::s_sprite {
 public:
  explicit s_ceil_type(e_gui::i_gui_env* env);

  bool set_param(const std::string& key, const std::string& value) override;
  // The sprite's layout, centred on (0, 0) and not drawn by the tree.
  void update_layout() override;
  // Registers with the level (msg_connect_kind_register).
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;

  int32_t i_type_index = 0;
  uint8_t m_door[4] = {0, 0, 0, 0};  // doors of the unturned picture
  float f_prob = 0.25f;              // weight in the random choice
};

// The lamp picture: row 1 unlit, row 2 lit.
class s_lamp_type : public e_gui::s_sprite {
 public:
  explicit s_lamp_type(e_gui::i_gui_env* env);

  void update_layout() override;
  // Registers with the level (msg_connect_lamp_register).
  bool init_object(bool restored) override;
};

// Draws the level's cells and lamps.
class s_piece_field : public e_gui::s_obj {
 public:
  explicit s_piece_field(e_gui::i_gui_env* env);

  // Registers with the level (msg_connect_field_register), then the object's
  // initialisation.
  bool init_object(bool restored) override;
  bool draw() override;

  s_game* p_level = nullptr;
};

// One cell of the board, a plain record.
struct s_ceil {
  enum state : int32_t { empty = 0, falling = 1, resting = 2 };

  // A random quarter turn: rotation, angles and doors.
  void set_random_rotation();
  // A quarter turn clockwise (sound, doors), then msg_connect_search through
  // the kind.
  void turn(e_gui::i_gui_env* env);
  // One update step: fall and land (msg_connect_search on landing), turn, count
  // down, fade in.
  void step(float v_g, float y_off);
  // Draws the cell through its kind's picture.
  void draw();
  bool is_turning() const { return f_angle != f_target_angle; }

  s_ceil_type* p_type = nullptr;
  int32_t i_state = resting;
  int32_t i_rotation = 0;  // quarter turns clockwise, 0 to 3
  int32_t i_col = 0;
  int32_t i_row = 0;
  int32_t i_path_id = 0;  // the search that reached it, 0 when none
  float x = 0.0f;
  float y = 0.0f;
  float f_speed = 0.0f;
  float f_angle = 0.0f;
  float f_target_angle = 0.0f;
  int32_t i_alpha = 255;
  uint8_t m_door[4] = {0, 0, 0, 0};  // after the rotation
  float f_remove_delay = 1.0f;
  float f_remove_timer = 0.0f;
  int32_t i_tag = 0;  // the path that tagged it for removal, 0 when none
};

// One lamp, a plain record.
struct s_lamp {
  enum state : int32_t { lit = 0, unlit = 1 };

  void light(e_gui::i_gui_env* env);
  void draw();

  s_lamp_type* p_type = nullptr;
  int32_t i_state = unlit;
  float x = 0.0f;
  float y = 0.0f;
};

class s_game : public s_base_level {
 public:
  // Most columns and rows a board may have.
  static constexpr int32_t max_side = 64;

  explicit s_game(e_gui::i_gui_env* env);

  bool set_param(const std::string& key, const std::string& value) override;
  // The base level's steps (the templates register), then the board.
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  bool update(uint32_t step_ms) override;
  bool on_mouse_down(const e_engine::s_point* pos, int button) override;
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;
  // A cell kind or the lamp that a script deletes is no longer drawn or
  // dealt: the cells and lamps of it show nothing.
  void on_child_removed(e_gui::s_obj* child) override;

  // Places and deals every cell, shuffles them and places the lamps.
  void layout_board();
  // A kind by weight; the last kind when the weights add up to less.
  s_ceil_type* pick_ceil_type();
  // Searches the paths from every top-row cell and tags the complete ones.
  void compute_paths();
  // Removes the cell (lighting its lamp from the top row); the cells above
  // move one row down.
  void remove_ceil(int32_t col, int32_t row);
  // Drops a new cell into each column whose top has room.
  void refill();
  void spawn_ceil(int32_t col, int32_t row);
  // The resting cell whose picture holds the point, or null.
  s_ceil* find_ceil_at(float x, float y);

  bool has_board() const { return b_board != 0; }
  s_ceil* cell(int32_t col, int32_t row) { return &m_cells[static_cast<size_t>(col + row * i_col)]; }

  std::vector<s_ceil_type*> m_cell_types;
  int32_t i_cell_type_count = 0;
  s_lamp_type* p_lamp_template = nullptr;
  std::vector<s_lamp> m_lamps;
  std::vector<int32_t> m_saved_lamp_states;
  int32_t i_col = 1;
  int32_t i_row = 1;
  float f_v_g = 0.0f;
  float f_h_g = 0.0f;
  float f_x_off = 0.0f;
  float f_y_off = 0.0f;
  std::vector<s_ceil> m_cells;
  std::vector<s_ceil*> m_reached;  // the current search's cells, room for every cell
  int32_t i_reached_count = 0;
  int32_t i_top_hits = 0;
  int32_t i_bottom_hits = 0;
  int32_t i_new_in_path = 0;
  int32_t i_path_id = 0;
  uint8_t b_board = 0;  // the board was built

 private:
  // Why the description cannot make a board, or null when it can.
  const char* board_fault() const;
  // Marks the cell reached by the current search and counts its open ends.
  void mark_reached(s_ceil* c);
};

// "connect_game", "conn_elem", "conn_lamp", "conn_field"; null for any other name.
e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env);

}  // namespace connect_game
