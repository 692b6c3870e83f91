// The miner game: a grabber on a rope. An arm swings to and fro like a
// pendulum; a left press anywhere shoots its rope out along the arm with the
// grabber at its end. When the grabber's two gripping points close on one
// element it pulls it home and the element fades out; when a bad point or
// its middle touches an element, its gripping points leave the allowed area,
// or the rope is paid out whole, it comes back empty. When no element is
// left, the level is passed.
//
// Object file (elements and the arm are direct children of the level, the
// grabber a child of the arm, so it swings with it):
//   <miner_game>miner ...frame...
//     <miner_elem img="..." rect="..." elem_bad="0">gold_1</miner_elem>
//     <miner_mech img="rope" rect="..." time_rotate="1.6" ang_min="0.6" ang_max="2.5"
//                 lin_vel="0.01" lin_vel_bad="0.006" rc_bound="l,t,r,b">arm
//       <miner_chupa img="claw" rows="3" rect="..." offset_collision_pt_1="x,y" ...>claw</miner_chupa>
//     </miner_mech>
//   </miner_game>
// The arm's rope runs along its rectangle from the edge of corners 0 and 1
// (home) to the edge of corners 2 and 3; only the paid-out part is drawn.
// The grabber's image holds three poses as rows: 1 closed empty, 2 holding,
// 3 open. A level without an arm or without a grabber is refused with a
// content error; "lin_vel" and "lin_vel_bad" must be above 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/base/code_range.h"
#include "game/base/wraper_controller.h"
#include "gui/o_sprite.h"
#include "game/minigames/base_level.h"

// The miner game's parts report to their level (param 0).
enum miner_code : int {
  msg_miner_elem_register = 10160,   // an element
  msg_miner_mech_register = 10161,   // the arm
  msg_miner_chupa_register = 10162,  // the arm's grabber, to the arm
  msg_miner_pulled_home = 10163,     // the arm is home with what it caught
  msg_miner_collected = 10164,       // a good element was collected (sender: the element), up to the scene
};
inline constexpr code_range miner_code_range{10160, 10164};
static_assert(codes_in(miner_code_range, msg_miner_elem_register, msg_miner_mech_register,
                       msg_miner_chupa_register, msg_miner_pulled_home, msg_miner_collected),
              "a miner code lies outside miner_code_range");

namespace miner_game {

class s_game_elem;

// What the arm asks of its level about the elements.
class s_mech_listener {
 public:
  virtual ~s_mech_listener() {}
  // The first element still there on which both points hit.
  virtual s_game_elem* find_elem_by_points(const e_engine::s_point& p1, const e_engine::s_point& p2) = 0;
  // The first element still there on which the point hits.
  virtual s_game_elem* find_elem_at(const e_engine::s_point& p) = 0;
  virtual s_game_elem* find_elem_by_name(const std::string& name) = 0;
};

// An element: fades in at the start and out once pulled home.
class s_game_elem : public t_s_wraper_controller_show_alpha<e_gui::s_sprite> {
 public:
  explicit s_game_elem(e_gui::i_gui_env* env);

  bool set_param(const std::string& key, const std::string& value) override;
  // Registers with the level (msg_miner_elem_register); a fresh element starts
  // fading in.
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  void on_hidden() override { i_gone = 1; }

  // Moves the element so that its centre is at the point.
  void move_to(const e_engine::s_point& centre);
  bool is_fading_out() const { return i_show_state == show_state_hiding; }

  int32_t i_gone = 0;
  uint8_t b_elem_bad = 0;
};

class s_game_chupa;

// The arm: swings, shoots, pulls back.
class s_game_mech : public e_gui::s_sprite {
 public:
  enum mode : int32_t { swinging = 0, shooting = 1, pulling = 3, stopped = 5 };

  explicit s_game_mech(e_gui::i_gui_env* env);

  bool set_param(const std::string& key, const std::string& value) override;
  // The grabber registers, then the arm with the level
  // (msg_miner_mech_register).
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  // Only the paid-out part of the rope.
  bool draw() override;
  bool update(uint32_t step_ms) override;
  // Takes its grabber's registration (msg_miner_chupa_register); the rest goes
  // up.
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;
  // A grabber that a script deletes is no longer held.
  void on_child_removed(e_gui::s_obj* child) override;

  // A swinging arm starts a shot.
  void launch();
  // Puts the grabber at the end of the paid-out rope.
  void place_grabber();
  // Looks the caught element up by its saved name.
  void resolve_caught();

  float f_time_rotate = 1.0f;
  float f_swing_timer = 0.0f;
  float m_rc_bound[4];  // left, top, right, bottom
  float m_rope_start[2] = {0.0f, 0.0f};
  float m_rope_end[2] = {0.0f, 0.0f};
  float m_caught_offset[2] = {0.0f, 0.0f};
  std::string m_caught_name;
  s_game_elem* p_caught = nullptr;
  s_game_chupa* p_grabber = nullptr;
  s_mech_listener* p_listener = nullptr;
  float f_ang_max = 1.0f;
  float f_ang_min = -1.0f;
  float f_lin_vel = 0.7f;
  float f_lin_vel_bad = 1.0f;
  float f_extension = 0.1f;
  int32_t i_arm_mode = swinging;
  uint8_t b_swing_back = 0;

 private:
  void swing();
  void shoot();
  void pull_back();
  // Back home (or on its way home) with what the grip says.
  void come_back_empty();
  void set_grip(int32_t grip, float row);
};

// The grabber: its two gripping points and two points that must not touch.
class s_game_chupa : public e_gui::s_sprite {
 public:
  enum grip : int32_t { open = 0, holding = 1, empty = 2 };

  explicit s_game_chupa(e_gui::i_gui_env* env);

  bool set_param(const std::string& key, const std::string& value) override;
  // Registers with its arm (msg_miner_chupa_register); a fresh grabber starts
  // open.
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  // The base's, then the four points and the centre in screen space.
  void update_vertices() override;

  // Moves the grabber so that its centre is at the point (the arm's space).
  void move_to(float x, float y);

  float m_offset[4][2] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};  // pt_1, pt_2, pt_1_bad, pt_2_bad
  e_engine::s_point m_collision_pts[4];
  e_engine::s_point m_screen_centre;
  int32_t i_grip = empty;
};

class s_game : public s_base_level, public s_mech_listener {
 public:
  explicit s_game(e_gui::i_gui_env* env);

  // The base level's, then a level without an arm or a grabber is refused.
  bool init_object(bool restored) override;
  // A left press shoots; every press then goes to the focused child.
  bool on_mouse_down(const e_engine::s_point* pos, int button) override;
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;
  // An element, or the arm, that a script deletes leaves the game's lists.
  void on_child_removed(e_gui::s_obj* child) override;
  // Reports the good elements still there, fades every element out and stops the arm.
  void on_pass() override;

  s_game_elem* find_elem_by_points(const e_engine::s_point& p1, const e_engine::s_point& p2) override;
  s_game_elem* find_elem_at(const e_engine::s_point& p) override;
  s_game_elem* find_elem_by_name(const std::string& name) override;

  std::vector<s_game_elem*> m_elems;
  s_game_mech* p_mech = nullptr;
  uint8_t b_refused = 0;

 private:
  void check_win();
};

// "miner_game", "miner_elem", "miner_mech", "miner_chupa"; null for any other name.
e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env);

}  // namespace miner_game
