// Objects of a location that the in-game interface hands to the scene: the
// tool sprites that fly back to their buttons when a tool is put away, and
// the base of the scene's objects.
#pragma once

#include "game/base/wraper_controller.h"
#include "gui/o_sprite.h"

namespace quest_game {

class s_unical_gobj;

// Told when a tool sprite has landed on its button. The scene implements it.
class s_listener_unical {
 public:
  virtual ~s_listener_unical() = default;
  virtual void on_unical_flight_end(s_unical_gobj* obj) = 0;
};

// A tool sprite ("quest_game_uniobject"): hidden until the scene starts its
// flight; leaves a trail of "shelf_item" particles and tells its listener
// when it arrives. Only the flight is saved.
class s_unical_gobj : public t_s_wraper_controller_quad_fly<e_gui::s_sprite> {
 public:
  explicit s_unical_gobj(e_gui::i_gui_env* env);

  // Drawing and updating off, then the listener.
  void on_fly_end() override;
  void on_fly_step() override;

  s_listener_unical* listener = nullptr;
};

// The scene's objects (what the inventory panel holds). Fades in and out.
class s_game_object : public t_s_wraper_controller_show_alpha<e_gui::s_sprite> {
 public:
  explicit s_game_object(e_gui::i_gui_env* env);
};

}  // namespace quest_game
