// The in-game interface's hint button "btnHint" with what belongs to it: the
// moon "moon" that travels back while a used hint recharges, the two rays
// "rays" and "rays_reverse" that turn behind the button, faster under the
// cursor and slowly while it is disabled, and the hint it shows: sparkles
// where the scene points or a trail flying from one point to another. The
// interface owns it; the children are the interface's, held weakly.
#pragma once

#include "game/base/hint_result.h"
#include "game/base/script_handles.h"
#include "gui/i_gui_env.h"
#include "gui/o_button.h"
#include "gui/o_sprite.h"

class s_hint_button {
 public:
  // A fresh start: the recharge time by difficulty, the hint ready.
  void start(bool hard);
  // The rays (and on a fresh start the moon, placed ready) draw with their
  // frame's blend.
  void prepare(e_gui::i_gui_env* env, bool restored);
  void enable(bool flag);
  // The press: asks the scene through the owner (msg_find_hint) and shows
  // the answer.
  void click(e_gui::s_obj& owner);
  // Shows the filled request.
  void show(e_gui::i_gui_env* env);
  // Takes away the hint on show and forgets the request.
  void clear(e_gui::i_gui_env* env);
  // The moon's centre to (960 - 46 f, 715): 914 ready, 960 just used.
  void place_moon(e_gui::i_gui_env* env, float fraction);
  // Rays, recharge and moon, flight.
  void update(e_gui::i_gui_env* env);

  float f_hint_time = 0.0f;  // seconds a used hint takes to recharge
  float f_hint_left = 0.0f;  // seconds still to go; 0: ready
  s_hint_result m_hint;
  float pt_flight_start[2] = {0.0f, 0.0f};
  float pt_flight_end[2] = {0.0f, 0.0f};
  float f_flight_progress = 0.0f;
  float f_flight_rate = 0.0f;
  float f_rays_speed = 0.0f;
  float f_rays_turn = 0.0f;  // turned since the rays' pictures last moved (not saved)
  script_handles::weak_obj<e_gui::s_button> p_help_btn;
  script_handles::weak_obj<e_gui::s_sprite> p_help_moon;
  script_handles::weak_obj<e_gui::s_sprite> p_help_rays;
  script_handles::weak_obj<e_gui::s_sprite> p_help_rays_reverse;

 private:
  void update_rays();
  void update_recharge(e_gui::i_gui_env* env);
  void update_flight(e_gui::i_gui_env* env);
};
