// The ambient spider: it drops on its thread from above the screen, bobs and
// settles at a spot its area picks, hangs a while, climbs out of sight, waits
// and drops again elsewhere. Its height is a damped spring run by the rigid
// body; the sprite is drawn shifted by the body's position.
#pragma once

#include <cstdint>

#include "gui/o_sprite.h"
#include "gui/phy_object.h"
#include "game/quest/quest_codes.h"

namespace animal {

class s_spider;

// Asked by a spider whose wait out of sight is over.
class s_spider_listener {
 public:
  virtual void choose_spot(s_spider* spider) = 0;

 protected:
  ~s_spider_listener() = default;
};

// The area that holds spiders and picks where they drop.
class s_spider_areal : public e_gui::s_obj, public s_spider_listener {
 public:
  using s_obj::s_obj;

  // Becomes the listener of a spider that registers (msg_spider_register);
  // every other report goes on up.
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;
  // A random spot in the upper right part of the screen.
  void choose_spot(s_spider* spider) override;
};

class s_spider : public e_gui::s_sprite, public e_physics_2d::s_phy_object {
 public:
  explicit s_spider(e_gui::i_gui_env* env);

  // The centre is the sprite's; the body's torque reference is not used.
  using e_gui::s_sprite::m_center;

  // Places the spider out of sight above the screen, starts its first wait
  // and registers with its parent. A restored spider starts the same way.
  // False, silently, without an image.
  bool init_object(bool restored) override;
  // The wait or the hang, then one step of the spring.
  bool update(uint32_t step_ms) override;
  // The sprite is drawn shifted by the body's position.
  void on_state_changed(const e_physics_2d::s_phy_state& state, float angle) override;

  // Drops to the point: the thread pulls the spider's lower edge there.
  void go_down(float x, float y);
  // Pulls the spider back out of sight and starts a wait.
  void go_up();
  // The spring of stiffness 1 toward target_y, damped by 1.19.
  static void thread_force(e_physics_2d::s_phy_object* body, float time, const e_physics_2d::s_phy_state& state,
                           e_physics_2d::s_phy_derivative& out);

  // A time total and what is left of it; armed while both are non-zero.
  struct s_span {
    float total = 0.0f;
    float remaining = 0.0f;
  };

  s_spider_listener* p_listener = nullptr;  // not owned
  float wait_min = 25.0f;
  float wait_max = 30.0f;
  float hang_min = 10.0f;
  float hang_max = 15.0f;
  float top_y = 0.0f;  // out of sight: minus the frame height
  float target_y = 0.0f;
  s_span hang_time;
  s_span wait_time;
};

// "spider_areal" and "spider"; null for any other name.
e_gui::s_obj* create_spider_object(const char* type_name, e_gui::i_gui_env* env);

}  // namespace animal
