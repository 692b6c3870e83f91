// An object that places a particle effect in the tree: it starts a named
// effect of the particle catalogue at its centre on the GUI manager's particle
// manager, optionally restarts it at a fixed period, and either leaves the
// particles to the manager's global draw pass or draws them itself,
// transformed like the object.
#pragma once

#include <cstdint>
#include <string>

#include "gui/o_obj.h"

namespace e_gui {

class s_effect : public s_obj {
 public:
  // Where the particles live.
  enum placement : uint8_t {
    // The parent's space: drawn with the parent's matrix (the object's own
    // without a parent), so they follow the parent.
    place_parent = 0,
    // The object's own space: started at the untransformed rectangle centre,
    // drawn with the object's matrix.
    place_own = 1,
    // Screen space: started at the transformed centre, drawn untransformed.
    place_screen = 2,
  };

  explicit s_effect(i_gui_env* env);

  bool init_object(bool resolve) override;
  void serialise(gui_stream& stream) override;
  bool draw() override;
  bool update(uint32_t step_ms) override;
  // Stops every particle of the effect, whoever started it.
  void release() override;
  bool set_param(const std::string& key, const std::string& value) override;
  bool reserved_query() override { return false; }

  // Starts the effect at the object's centre; a non-empty name replaces the
  // effect name first. Arms the countdown when a period is set.
  void start(const char* name);
  // No more restarts; running particles live on.
  void stop() { f_countdown = 0.0f; }

  // The start point in the space the particles are drawn in.
  e_engine::s_point get_start_point() const;
  // The matrix the object's particles are drawn with.
  mat3 get_draw_matrix() const;
  uintptr_t get_owner_tag() const { return b_global ? 0 : reinterpret_cast<uintptr_t>(this); }

  std::string m_effect_name;
  float f_period = 0.0f;     // restart period, counted down by 0.01 per step
  float f_countdown = 0.0f;  // 0: no restart pending
  uint8_t b_has_period = 0;
  uint8_t b_start_at_load = 0;
  uint8_t b_placement = place_parent;
  uint8_t b_global = 0;  // 1: untagged particles, drawn by the manager's pass
};

// "effect" -> a new effect object; null for any other name.
s_obj* create_effect(const char* type_name, i_gui_env* env);

}  // namespace e_gui
