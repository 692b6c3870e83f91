// The identical-pairs game. The board holds tiles, which flip over to show a
// picture, and animated bugs, which are only selected. The player opens two
// elements in turn: when their ids are equal both leave the board (a tile
// leaps up and falls off the screen, spinning, as a rigid body; a bug flies
// away), otherwise they close again (after two bugs, the second stays
// selected as the start of the next turn). A fading selector frame marks
// each opened element. When every element has left, the level is passed.
//
// Object file (elements and selectors are direct children of the level):
//   <ident_game>ident snd_chelk="..." snd_right="..." ...frame...
//     <ident_plitka img="back" img_pict="picture" id="1" rect="...">t1</ident_plitka>
//     <ident_bug img="strip" rows="8" id="7" idle_anim_1="1,4,10" out_anim="5,8,1"
//                speed_normal="5" speed_phasa="0.1" rect="...">b1</ident_bug>
//     <ident_selector img="..." rect="...">sel_1</ident_selector>
//   </ident_game>
// An element's "flipped" key says its rect is given mirrored (a bug flies
// towards the head of its picture). Every id must occur an even number of
// times; an idle or flight animation must span more than one frame.
#pragma once

#include <cstdint>
#include <string>

#include "game/base/code_range.h"
#include "gui/o_sprite.h"
#include "gui/phy_object.h"
#include "game/minigames/base_level.h"

// The identical-pairs game's elements report to their level (param 0
// unless noted).
enum ident_code : int {
  msg_ident_press = 10080,              // an element was pressed; param: the button
  msg_ident_tile_opened = 10081,        // a tile has finished its opening flip
  msg_ident_bug_opened = 10082,         // a bug has been open for its delay
  msg_ident_gone = 10083,               // an element has left the screen
  msg_ident_selector_register = 10084,  // a selector frame
};
inline constexpr code_range ident_code_range{10080, 10084};
static_assert(codes_in(ident_code_range, msg_ident_press, msg_ident_tile_opened, msg_ident_bug_opened,
                       msg_ident_gone, msg_ident_selector_register),
              "an identical-pairs code lies outside ident_code_range");

namespace ident_game {

// What tiles and bugs share.
class s_elem : public e_gui::s_sprite {
 public:
  enum removal_state : uint8_t { on_board = 0, leaving = 1, gone = 2 };

  explicit s_elem(e_gui::i_gui_env* env);

  bool set_param(const std::string& key, const std::string& value) override;
  void serialise(gui_stream& stream) override;
  // Reports msg_ident_press with the button; the element takes every press.
  bool on_mouse_down(const e_engine::s_point* pos, int button) override;
  // Inside the screen quad, its edges taken in the winding the corners
  // are given in.
  bool hit_test(float x, float y) override;

  // Leaves the board.
  virtual void remove() = 0;
  virtual void set_open(bool flag) = 0;
  virtual bool is_removed() = 0;

  // Starts or stops every effect object among the children.
  void start_effects();
  void stop_effects();
  // Switches updating and drawing off, stops the effects, counts as gone
  // and tells the level (msg_ident_gone).
  void leave_screen();

  int32_t i_id = 0;
  uint8_t b_opened = 0;
  uint8_t i_removal = on_board;
  uint8_t b_flipped = 0;
};

// A tile: flips between its back and its picture; a removed tile is a rigid
// body flung up that falls off the screen.
class s_plitka : public s_elem, public e_physics_2d::s_phy_object {
 public:
  enum flip : int32_t { closed = 0, opening = 1, open = 2, closing = 3, falling = 4 };

  explicit s_plitka(e_gui::i_gui_env* env);

  // The centre is the object's; the body's lever point is s_phy_object::m_center.
  using s_elem::m_center;

  bool set_param(const std::string& key, const std::string& value) override;
  // A fresh tile records its rectangle and the edge-on shape of a flip. A
  // restored tile that was falling is gone at once; one that was open or in
  // a flip is closed, since no turn around it was saved.
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  bool update(uint32_t step_ms) override;
  void release() override;
  bool uses_focus() override { return i_flip_state == closed; }
  void remove() override;
  void set_open(bool flag) override;
  bool is_removed() override { return i_flip_state == falling; }
  void on_state_changed(const e_physics_2d::s_phy_state& state, float angle) override { on_body_moved(state, angle); }

  // The body moved: the tile follows it; below the screen it is gone.
  virtual void on_body_moved(const e_physics_2d::s_phy_state& state, float angle);

  // The body's forces: a pull towards 768 pixels below the start, with a
  // little push along the velocity and the spin.
  static void body_force(e_physics_2d::s_phy_object* body, float time, const e_physics_2d::s_phy_state& state,
                         e_physics_2d::s_phy_derivative& out);

  float m_rect_from[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  float m_rect_mid[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  e_engine::i_image* p_img_pict = nullptr;
  float f_flip_time = 0.3f;
  float f_flip_timer = 0.0f;
  float f_delay = 0.5f;
  float f_delay_timer = 0.0f;
  int32_t i_flip_state = closed;
  uint8_t b_second_half = 0;

 private:
  void flip_step();
  // Exchanges corners 0 and 2, 1 and 3 of the edge-on shape.
  void mirror_mid();
  void swap_faces();
  void close_at_once();
};

// A bug: plays its idle animations, is selected, flies away when matched.
class s_bug : public s_elem {
 public:
  enum bug : int32_t { idle = 0, opened = 1, flying = 2 };
  static constexpr int max_idle = 4;

  explicit s_bug(e_gui::i_gui_env* env);

  bool set_param(const std::string& key, const std::string& value) override;
  // The sprite's layout, then an idle animation is chosen.
  void update_layout() override;
  void serialise(gui_stream& stream) override;
  bool update(uint32_t step_ms) override;
  bool uses_focus() override { return i_bug_state == idle; }
  // The base's, then the frame row shows the current frame.
  void update_vertices() override;
  void remove() override;
  void set_open(bool flag) override;
  bool is_removed() override { return i_bug_state == flying; }

  void pick_idle_anim();
  void advance_frame();

  float f_open_delay = 0.5f;
  float f_open_timer = 0.0f;
  float m_velocity[2] = {0.0f, 0.0f};
  int32_t m_idle_from[max_idle] = {0, 0, 0, 0};
  int32_t m_idle_to[max_idle] = {0, 0, 0, 0};
  float m_idle_step[max_idle] = {0.0f, 0.0f, 0.0f, 0.0f};
  int32_t i_idle_count = 0;
  uint8_t i_idle_index = 1;
  int32_t i_idle_repeats = 0;
  float f_frame_step = 0.0f;
  int32_t i_out_from = 0;
  int32_t i_out_to = 0;
  float f_out_step = 0.0f;
  float f_speed_normal = 5.0f;
  float f_speed_phasa = 0.1f;
  float f_cur_frame = 1.0f;
  float f_wobble = 0.0f;
  int32_t i_bug_state = idle;
  uint8_t b_reserved = 0;
};

// The fading frame shown on an opened element.
class s_selector : public e_gui::s_sprite {
 public:
  explicit s_selector(e_gui::i_gui_env* env);

  // Registers with the level (msg_ident_selector_register).
  bool init_object(bool restored) override;
  bool draw() override;
  bool update(uint32_t step_ms) override;

  // Shows the frame centred on the point with the click sound.
  void show_at(const e_engine::s_point& point);
  void hide() { b_shown = 0; }

  uint8_t i_alpha = 0;
  uint8_t b_shown = 0;
};

class s_game : public s_base_level {
 public:
  explicit s_game(e_gui::i_gui_env* env);

  bool set_param(const std::string& key, const std::string& value) override;
  // The base level's, then a fresh level's ids are checked: each must come
  // an even number of times.
  bool init_object(bool restored) override;
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;
  // Elements still on the board and the selectors stop.
  void on_pass() override;
  // A selector, or an element of the turn, that a script deletes is dropped:
  // the turn's other element closes and a new turn begins.
  void on_child_removed(e_gui::s_obj* child) override;

  // Every element child has gone.
  bool all_gone() const;

  s_elem* p_first = nullptr;
  s_elem* p_second = nullptr;
  s_selector* p_selector_1 = nullptr;
  s_selector* p_selector_2 = nullptr;

 private:
  void open_turn(s_elem* elem);
  void resolve_tiles();
  void resolve_bug();
  void hide_selectors();
  uint8_t b_ready = 0;  // set once the level's initialisation has run
};

// The click and match sounds shared by every pairs level.
const std::string& click_sound();
const std::string& match_sound();

// "ident_game", "ident_plitka", "ident_bug", "ident_selector"; null for any other name.
e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env);

}  // namespace ident_game
