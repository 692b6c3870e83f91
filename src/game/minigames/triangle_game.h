// The triangle game: a packing puzzle on the triangle lattice
// (triangle_field.h). Figures come down a conveyor; the player takes one,
// carries it, turns it by 60 degrees and drops it on the board. When every
// triangle of the figure lands on a free cell lying the same way, the figure
// is laid there: it stays in its colours over the cells it covers, which
// leave the board, while sand runs from it; dropped elsewhere it turns
// instead, and dropped on the eraser it dissolves into sand, thrown away.
// The level is solved when the last cell is covered.
//
// Object file:
//   <triangle_game name_lev="data\menu\levels\minigames\triangle\board_1.lev" rc_eraser="x1,y1,x2,y2"
//                  snd_take="..." snd_right="..." snd_erase="..." snd_rotate="...">triangle  ...frame...
//     <triangle_field img="..." rect="..." offset="x,y">field</triangle_field>
//     <triangle_figure img="..." line_1="12" center="30,17.32" bound="40" rot="6" prob="0.5">two</triangle_figure>
//     <triangle_conveer rc="x1,y1,x2,y2">conveyor</triangle_conveer>
//   </triangle_game>
// A figure's rows ("line_1", "line_2", ...) mark apex-up triangles '1' and
// apex-down ones '2' by column; its picture is centred on "center" (lattice
// coordinates). Without "center" the figure's middle is taken, without
// "bound" the reach of its triangles from the centre, and figures without
// "prob" share what the others leave of 1. The conveyor must be taller than
// wide, and every figure must fit into its height.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/o_sprite.h"
#include "game/minigames/base_level.h"
#include "game/minigames/triangle_field.h"

namespace triangle_game {

class s_figure;

// A live figure made from a template; not an object of the tree.
struct s_figure_copy {
  enum copy_state : int32_t {
    state_gone = 0,
    state_on_conveyor = 1,
    state_carried = 2,
    state_dissolving = 3,
    state_laid = 4,  // on the board for good
  };
  // One turn: 60 degrees, clockwise on the screen.
  static constexpr float turn = 1.0471976f;

  void move_to(float x, float y);
  void move_by(float dx, float dy);
  bool contains(float x, float y) const;
  // Turns the triangles at once about the position; the shown angle follows.
  void rotate();
  // Turns made since the copy was made, 0 to 5.
  int32_t turns() const;
  // Dissolving and being laid start sand at every triangle.
  void set_state(int32_t state);
  // The shown angle follows the target; a dissolving copy fades out.
  void update();

  int32_t i_state = state_gone;
  float f_shown_angle = 0.0f;   // radians; every turn lowers the target
  float f_target_angle = 0.0f;
  std::vector<s_triangle> m_triangles;  // screen coordinates
  s_point m_pos = {0.0f, 0.0f};         // the pivot on the screen
  int32_t i_alpha = 255;
  s_figure* p_template = nullptr;
};

// A figure template: its picture, triangles and weights; draws its copies.
class s_figure : public e_gui::s_sprite {
 public:
  explicit s_figure(e_gui::i_gui_env* env) : s_sprite(env) {}

  // The rectangle stays centred on (0, 0); copies are drawn by moving it.
  void update_layout() override;
  // Registers with the game (msg_triangle_figure_register).
  bool init_object(bool restored) override;
  // The record also keeps the laid copies (turns and place), which a restore
  // lays again.
  void serialise(gui_stream& stream) override;
  // Every copy that is not gone; those on the conveyor clipped to it.
  bool draw() override;
  // Every copy's update (the template itself does not animate).
  bool update(uint32_t step_ms) override;
  bool set_param(const std::string& key, const std::string& value) override;

  // Appends one lattice row: '1' apex up, '2' apex down, by column.
  void parse_line(const std::string& text, int32_t row);
  s_figure_copy* make_copy();
  // A copy laid at (x, y) after `turns` turns.
  s_figure_copy* lay_copy(int32_t turns, float x, float y);
  // The picture at the copy's place and angle.
  void draw_copy(const s_figure_copy& copy, bool clip);
  // Fills in what the level does not give: centre, bound and (through the
  // game) the weight.
  void complete();

  float f_bound = 0.0f;  // half the room the figure takes on the conveyor
  int32_t i_rot = 0;     // turn positions; kept and saved only
  std::vector<s_triangle> m_triangles;  // lattice coordinates
  float m_figure_center[2] = {0.0f, 0.0f};  // the picture's centre, lattice coordinates
  float f_prob = 0.0f;
  std::vector<std::unique_ptr<s_figure_copy> > m_copies;
  float m_rc_clip[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  bool b_center_set = false, b_bound_set = false, b_prob_set = false;
};

// The conveyor: an invisible area figures slide down in.
class s_elevator : public e_gui::s_obj {
 public:
  explicit s_elevator(e_gui::i_gui_env* env) : s_obj(env) {}

  // "rc" only; nothing reaches the object's own keys.
  bool set_param(const std::string& key, const std::string& value) override;
  // Registers with the game (msg_triangle_conveer_register).
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  // Slides the figures down a pixel a step and asks for more
  // (msg_triangle_conveer_wants).
  bool update(uint32_t step_ms) override;

  void add_figure(s_figure_copy* copy);
  void remove_figure(s_figure_copy* copy);
  // The oldest figure holding the point, or null.
  s_figure_copy* find_at(float x, float y) const;

  float m_rc[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // x1, y1 (the start edge), x2, y2
  std::vector<s_figure_copy*> m_belt;        // oldest first
  int32_t i_is_vertical = 0;
};

class s_game : public s_base_level {
 public:
  explicit s_game(e_gui::i_gui_env* env);

  bool set_param(const std::string& key, const std::string& value) override;
  // The children register (the board is built), then the frame; the figures
  // are checked; false without a conveyor.
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  // The carried figure above everything.
  bool on_post_draw() override;
  bool on_mouse_move(const e_engine::s_point* pos) override;
  bool on_mouse_down(const e_engine::s_point* pos, int button) override;
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;
  void on_child_removed(e_gui::s_obj* child) override;

  // Reads the level-shape file; a file that cannot be read or is rejected
  // leaves no shape (the board gets no cells).
  void load_shape(const std::string& name);
  void release_shape();
  // A template chosen by weight, copied onto the conveyor.
  void pick_figure();
  // Ends the play: the carried figure dissolves, the board's cells fly.
  void end_play();
  bool in_eraser(float x, float y) const;

  // The sound names every triangle level shares.
  static const std::string& sound_take();
  static const std::string& sound_right();
  static const std::string& sound_erase();
  static const std::string& sound_rotate();

  s_figure_copy* p_held = nullptr;
  s_level_shape m_shape;
  std::string m_name_lev;
  s_piece_field* p_field = nullptr;
  std::vector<s_figure*> m_templates;
  s_elevator* p_conveer = nullptr;
  std::vector<s_cell*> m_matched;  // the cells one drop has matched so far
  float m_rc_eraser[4] = {0.0f, 0.0f, -1.0f, -1.0f};  // empty until the level gives it

 private:
  // The weights and sizes of the templates checked against the conveyor.
  void check_figures();
};

// "triangle_game", "triangle_figure", "triangle_field" and
// "triangle_conveer"; null for any other name.
e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env);

}  // namespace triangle_game
