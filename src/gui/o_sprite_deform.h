// An image object that wobbles on its own for ever: a blend factor k eases
// along a half cosine from where it is to a new target each cycle, and
// selects scale, angle, translation, pivot and colour between a first and a
// second value. The result applies on top of the object's own key frame.
#pragma once

#include <cstdint>
#include <string>

#include "gui/o_sprite.h"

namespace e_gui {

class s_sprite_deform : public s_sprite {
 public:
  // The ranges in their stored order.
  enum range_index : int {
    scale_x,
    scale_y,
    angle,
    translation_x,
    translation_y,
    pivot_x,
    pivot_y,
    alpha,
    red,
    green,
    blue,
    cycle_time,
    range_count
  };

  explicit s_sprite_deform(i_gui_env* env);

  // The range keys ("s_x_offset" ... "time_duration") and "type_return"
  // answer true; the sprite's keys are applied first.
  bool set_param(const std::string& key, const std::string& value) override;
  // The sprite's layout, then a new cycle from the current k.
  void update_layout() override;
  void serialise(gui_stream& stream) override;
  bool update(uint32_t step_ms) override;
  // The object's matrix times the deform matrix; the colour channels scaled
  // by the deform colour.
  void update_vertices() override;
  bool reserved_query() override { return false; }

  // Deform matrix and colour at k, then the object's transform again.
  void apply(float k);
  // A new target and duration; the cycle starts from the current k.
  void restart();
  // The value of a range at k.
  float value_at(int range, float k) const;

  float m_ranges[range_count][2];
  mat3 m_deform;
  uint32_t i_deform_color = 0xFFFFFFFFu;
  float f_target = 1.0f;
  float f_start = 0.0f;
  float f_current = 0.0f;
  float f_duration = 1.0f;
  float f_time_left = 0.0f;
  int32_t i_return_type = 0;
};

s_obj* create_sprite_deform_object(const char* type_name, i_gui_env* env);

}  // namespace e_gui
