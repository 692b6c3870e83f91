// The gears game. Fixed axles, one master gear that turns by itself, final
// gears, and loose gears lying in a tray. The player carries loose gears from
// the tray onto free axles; every update step the master's turn goes through
// every chain of meshing gears, and the level is passed as soon as it reaches
// a final gear.
//
// Object file:
//   <gears_game radial_vel="0.01" snd_chelk="data\sound\minigame\gears_click.ogg">gears  ...frame...
//     <gear_panel rect="...">tray</gear_panel>
//     <gear_os img="..." rect="...">axle_1</gear_os>
//     <gear_elem img="..." img_shadow="..." rect="..." radius="38" cnt_peak="16" is_master="1">master</gear_elem>
//     <gear_elem ... is_final="1">final</gear_elem>
//     <gear_elem ... >loose_1</gear_elem>          (lies in the tray)
//   </gears_game>
// Positions are the elements' rectangles and centres in the level's space.
// A gear that no axle takes, or that is set where its teeth only touch
// another's, answers as a refused press (game_parts::answer_miss).
// A level needs its master gear and its tray; without one the level says so
// and the rules that read it leave it out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/base/code_range.h"
#include "gui/o_sprite.h"
#include "game/minigames/base_level.h"

namespace e_engine {
class i_image;
}

// The gears game's parts register with their game (param 0).
enum gears_code : int {
  msg_gears_gear_register = 10170,   // a gear
  msg_gears_axle_register = 10171,   // an axle
  msg_gears_panel_register = 10172,  // the tray
};
inline constexpr code_range gears_code_range{10170, 10172};
static_assert(codes_in(gears_code_range, msg_gears_gear_register, msg_gears_axle_register,
                       msg_gears_panel_register),
              "a gears code lies outside gears_code_range");

namespace gears_game {

class s_gear : public e_gui::s_sprite {
 public:
  explicit s_gear(e_gui::i_gui_env* env);

  // The sprite's layout, then the shadow box centred on the gear.
  void update_layout() override;
  // Registers with the game (msg_gears_gear_register).
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  // The shadow under the sprite.
  bool draw() override;
  // Gives back the shadow image and, once, the sprite's image.
  void release() override;
  // Within the radius of the centre.
  bool hit_test(float x, float y) override;
  // The transform turned by the gear's angle about its centre; the shadow follows.
  void update_vertices() override;
  bool set_param(const std::string& key, const std::string& value) override;

  void set_phase(float value);
  void add_phase(float delta);
  // Moves the gear (and its shadow box) so that its centre lies on the point.
  void move_to(float x, float y);

  e_engine::i_image* p_img_shadow = nullptr;
  float m_shadow_quad[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  float m_shadow_base_quad[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  float f_radius = 100.0f;            // meshing, blocking and hit radius
  float f_angle = 0.0f;               // phase x pitch, in radians
  float f_pitch = 0.19634955f;        // one tooth's angle: 2 pi / cnt_peak
  float f_phase = 0.0f;               // the turn counted in teeth
  float f_cnt_peak = 32.0f;           // teeth
  uint8_t b_final = 0;
  uint8_t b_master = 0;
  uint8_t b_driven = 0;   // set by the phase this step
  uint8_t b_in_panel = 1; // lying in the tray: takes no part in meshing
};

// An axle: glows while it is free for the carried gear.
class s_axe_spin : public e_gui::s_sprite {
 public:
  enum axle_state : uint8_t { state_blocked = 0, state_free = 1, state_idle = 2 };

  explicit s_axe_spin(e_gui::i_gui_env* env) : s_sprite(env) {}
  // Registers with the game (msg_gears_axle_register).
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  // The sprite, and an additive copy while free.
  bool draw() override;

  uint8_t i_state = state_blocked;
};

// The tray of loose gears: its rectangle is its area.
class s_gears_panel : public e_gui::s_obj {
 public:
  explicit s_gears_panel(e_gui::i_gui_env* env) : s_obj(env) {}
  // Registers with the game (msg_gears_panel_register).
  bool init_object(bool restored) override;
  // Inside the rectangle or on its edge.
  bool contains(float x, float y) const;
};

class s_game : public s_base_level {
 public:
  explicit s_game(e_gui::i_gui_env* env);

  bool set_param(const std::string& key, const std::string& value) override;
  // The children register, then the frame; a level without its master gear
  // or tray says so.
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  // The carried gear once more, above everything.
  bool on_post_draw() override;
  // The master turns and drives the meshing gears.
  bool update(uint32_t step_ms) override;
  bool on_mouse_move(const e_engine::s_point* pos) override;
  // Picks up the gear under the cursor, or puts the carried one down; either
  // takes the press.
  bool on_mouse_down(const e_engine::s_point* pos, int button) override;
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;
  void on_child_removed(e_gui::s_obj* child) override;
  // Nothing is carried and no gear can be picked up any more.
  void on_pass() override;

  // Sets every loose gear that meshes with the driver (depth first, each once
  // per step); driving a final gear passes the level.
  void drive_gears(s_gear* driver);
  // Marks each axle free (1) or blocked (0) for the gear.
  void flag_free_axles(const s_gear* gear);
  // The free axle nearest the carried gear, the first one on a tie; null for none.
  s_axe_spin* find_free_axle() const;
  void put_into_panel(s_gear* gear);
  // A gear just set on an axle whose teeth only touch another's, tip to tip,
  // looks meshed but will not turn with it: the answer of a refused press at
  // the point where they touch.
  void answer_near_miss(const s_gear* set);
  void reset_axles();

  // The click sound, shared by every gears level.
  static const std::string& click_sound();

  std::vector<s_gear*> m_gears;  // every gear but the master
  std::vector<s_axe_spin*> m_axles;
  s_gears_panel* p_panel = nullptr;
  s_gear* p_master = nullptr;
  s_gear* p_carried = nullptr;
  float f_radial_vel = 0.01f;  // the master's turn per step, in teeth
};

// Distance between two points as the game measures it: 1 / fast_inv_sqrt.
float distance(float dx, float dy);

// "gears_game", "gear_os", "gear_elem" and "gear_panel"; null for any other name.
e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env);

}  // namespace gears_game
