// The chain game: rotating rings. Picture elements sit in fixed cells; each
// ring passes over a list of cells, and rings may share cells. Pressing a
// ring turns it by one step with an eased animation: the ring's picture and
// every element on it turn about the ring's centre, and at the end each of
// those elements has moved one cell along the ring's list. The level is
// solved when every cell of the check list holds a target (an element with a
// non-zero id); the elements are shuffled over the cells at the start.
//
// Object file (elements and rings are direct children of the level; a cell's
// index is the order of its element among the elements):
//   <chain_game>chain ceils_check="0,4,7" ...frame...
//     <chain img="ring" rect="..." ceils_chg="0,1,2,3,4,5" rot_angle="60" cw="1">ring_a</chain>
//     <chain_elem img="gem" rect="..." id="1">e0</chain_elem>
//   </chain_game>
// A ring lists its cells in clockwise order with "cw" 1 (counter-clockwise
// with 0), "rot_angle" the angle in degrees between neighbouring cells. A
// fresh level rejects indices outside the cells and repeats within a ring,
// and reports cells on no ring and element names used twice (a restore puts
// the elements back by name).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/e_math.h"
#include "game/base/code_range.h"
#include "gui/o_sprite.h"
#include "game/minigames/base_level.h"

// The chain game's elements and rings report to their game (param 0 unless
// noted).
enum chain_code : int {
  msg_chain_elem_register = 10090,  // an element; param: its restored flag
  msg_chain_ring_register = 10091,  // a ring
  msg_chain_ring_pressed = 10092,   // a press on a ring, either button
};
inline constexpr code_range chain_code_range{10090, 10092};
static_assert(codes_in(chain_code_range, msg_chain_elem_register, msg_chain_ring_register,
                       msg_chain_ring_pressed),
              "a chain code lies outside chain_code_range");

namespace chain_game {

class s_elem;

// What a ring asks of its game.
class s_game_listener {
 public:
  virtual ~s_game_listener() {}
  // The element in the cell (null when none or no such cell) and, for a
  // cell that exists, its position.
  virtual s_elem* get_cell(int32_t index, e_engine::s_point* pos) = 0;
  // Moves the elements one cell along the list (forward when cw), then the
  // solved check.
  virtual void shift_elements(const std::vector<int32_t>& cells, bool cw) = 0;
  // Rebuilds the transforms of the game and everything in it.
  virtual void relayout() = 0;
};

// A cell's picture.
class s_elem : public e_gui::s_sprite {
 public:
  explicit s_elem(e_gui::i_gui_env* env);

  bool set_param(const std::string& key, const std::string& value) override;
  // Registers with the game (msg_chain_elem_register, param the restored flag).
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  // The ring's turn acts on the rectangle before the object's transform.
  void update_vertices() override;

  int32_t i_id = 0;  // non-zero: a target
  mat3 m_ring_rotation;
};

// A ring: takes the hover and presses, glows, turns.
class s_chain : public e_gui::s_sprite {
 public:
  explicit s_chain(e_gui::i_gui_env* env);

  bool set_param(const std::string& key, const std::string& value) override;
  // A fresh ring signs its angle by its direction; then it registers
  // (msg_chain_ring_register).
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  // The ring, then an additive copy as bright as its glow.
  bool draw() override;
  bool update(uint32_t step_ms) override;
  // Either button: msg_chain_ring_pressed to the game.
  bool on_mouse_down(const e_engine::s_point* pos, int button) override;
  // An opaque pixel of its picture centred on the ring's centre.
  bool hit_test(float x, float y) override;
  void update_vertices() override;

  // Starts a step.
  void start_step();

  mat3 m_ring_rotation;
  s_game_listener* p_listener = nullptr;
  std::vector<int32_t> m_ceils;  // ceils_chg: the cells on the ring in ring order
  float f_rot_angle = 1.0471976f;
  uint8_t b_rotating = 0;
  uint8_t b_cw = 1;
  float f_rot_total = 0.8f;
  float f_rot_cur = 0.0f;
  float f_glow = 0.0f;

 private:
  void end_step();
};

class s_game : public s_base_level, public s_game_listener {
 public:
  explicit s_game(e_gui::i_gui_env* env);

  bool set_param(const std::string& key, const std::string& value) override;
  // The base level's (elements and rings register), the checks of the
  // cells, and the shuffle of a fresh level.
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;
  // No ring takes the hover or presses after the win.
  void on_pass() override;
  // An element that leaves empties its cell (the cell stays, unsolved); a
  // ring that leaves no longer turns.
  void on_child_removed(e_gui::s_obj* child) override;

  s_elem* get_cell(int32_t index, e_engine::s_point* pos) override;
  void shift_elements(const std::vector<int32_t>& cells, bool cw) override;
  void relayout() override;

  bool any_rotating() const;
  // Every check cell holds a target.
  bool is_solved() const;

  std::vector<s_elem*> m_cells;
  std::vector<std::string> m_saved_names;
  std::vector<e_engine::s_point> m_positions;
  std::vector<s_chain*> m_chains;
  std::vector<int32_t> m_check;  // ceils_check

 private:
  void register_elem(s_elem* elem, bool restored);
  // Drops indices outside the cells (and repeats within a ring); true when
  // nothing was dropped. Each fault is logged and, on a fresh level, shown.
  bool check_cells(bool restored);
  void shuffle();
};

// Appends the cell indices of a list value ("0,1,2"): fields of up to four
// characters read as integers; the list ends at an empty or longer field.
void read_cell_list(const std::string& value, std::vector<int32_t>& out);

// "chain_game", "chain", "chain_elem"; null for any other name.
e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env);

}  // namespace chain_game
