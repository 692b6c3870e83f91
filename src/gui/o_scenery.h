// Scenery that moves by itself once described: a cloud whose texture drifts
// inside its quad, water combined with a second, scrolling texture, and a
// leaf whose chosen corners swing around a pivot in decaying oscillations.
#pragma once

#include <cstdint>
#include <string>

#include "gui/o_sprite.h"

namespace e_gui {

class s_cloud : public s_sprite {
 public:
  using s_sprite::s_sprite;
  // "vel" answers true; the sprite's keys are applied first.
  bool set_param(const std::string& key, const std::string& value) override;
  void serialise(gui_stream& stream) override;
  // The image fills the quad, shifted by the offset and wrapped around.
  bool draw() override;
  // The offset moves by the velocity; only its fractional part is kept.
  bool update(uint32_t step_ms) override;
  bool reserved_query() override { return false; }

  float m_vel[2] = {0.1f, 0.1f};
  float m_offset[2] = {0.0f, 0.0f};
};

class s_water : public s_sprite {
 public:
  using s_sprite::s_sprite;
  // "tex", "scale", "vel", "mode_2" answer true; the sprite's keys first.
  bool set_param(const std::string& key, const std::string& value) override;
  void serialise(gui_stream& stream) override;
  // The image combined with the second image on the second texture stage;
  // without the second image, the plain image object.
  bool draw() override;
  bool update(uint32_t step_ms) override;
  // Gives the second image back, then the sprite's release.
  void release() override;
  bool reserved_query() override { return false; }

  float m_scale[2] = {1.0f, 1.0f};
  float m_vel[2] = {0.01f, 0.01f};
  float m_offset[2] = {0.0f, 0.0f};
  e_engine::i_image* p_tex = nullptr;
  int32_t i_mode2 = 0;

 private:
  void set_texture(const std::string& name);
};

class s_leaf : public s_sprite {
 public:
  explicit s_leaf(i_gui_env* env);
  // "pivot", "alt_max", "vel_max", "time", "enabled" answer true.
  bool set_param(const std::string& key, const std::string& value) override;
  // The sprite's layout; the rest rectangle := the rectangle.
  void update_layout() override;
  void serialise(gui_stream& stream) override;
  bool update(uint32_t step_ms) override;
  bool reserved_query() override { return false; }

  float m_rest[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  float f_swing_time = 0.0f;
  float f_time_left = 0.0f;
  float m_pivot[2] = {0.0f, 0.0f};
  float f_alt_max = 0.5f;
  // Radians per step of a swing of the largest amplitude.
  float f_vel_max = 0.1f;
  float f_amplitude = 0.0f;
  float f_phase = 0.1f;
  float f_phase_speed = 0.01f;
  float f_swing_length;  // seconds per swing
  // Which corners swing: left-top, left-bottom, right-bottom, right-top.
  uint8_t m_enabled[4] = {1, 1, 1, 1};
};

s_obj* create_cloud_object(const char* type_name, i_gui_env* env);
s_obj* create_water_object(const char* type_name, i_gui_env* env);
s_obj* create_leaf_object(const char* type_name, i_gui_env* env);

}  // namespace e_gui
