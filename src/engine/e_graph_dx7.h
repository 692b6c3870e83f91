// Renderer 0: the back end the game runs on, drawing through the software
// device into a frame in memory and presenting it into the game window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/e_graph_common.h"
#include "platform/soft_device.h"

namespace e_engine {

class i_app;

// The name of a device error code, "UNKNOWN ERROR" for any other value.
const char* dd_error_name(uint32_t code);

class s_graph_dx7 : public s_graph {
 public:
  explicit s_graph_dx7(i_app* app);
  ~s_graph_dx7() override {}

  bool init() override;
  bool set_drawing_mode() override;
  void release_device() override;
  bool begin_scene() override;
  void setup_frame() override;
  bool end_scene() override;
  void present() override;
  int get_scan_line(int* unsupported) override;
  bool is_device_usable() override;
  bool switch_to_fullscreen() override;
  bool switch_to_windowed() override;
  void set_viewport(int w, int h) override;

  texture_handle create_texture(int16_t w, int16_t h, int format) override;
  void delete_texture(texture_handle* t) override;
  int lock_texture(void** pixels, texture_handle t, int w, int h) override;
  int lock_texture_rect(void** pixels, texture_handle t, int w, int h, const int32_t rect[4]) override;
  void unlock_texture(texture_handle t) override;
  void unlock_texture_rect(texture_handle t, const int32_t rect[4]) override;
  int reserved_27() override;
  void reserved_28() override;
  int reserved_29() override;
  void reserved_30() override;

  void set_blend_add() override;
  void set_blend_alpha() override;
  void set_blend_multiply() override;
  void set_blend_modulate2x() override;

  void draw_line_strip(const vertex_xyz_c_uv* v, int n) override;
  void prepare_image(i_image* img) override;
  void draw_strip(texture_handle t, const vertex_xyz_c_uv* v, int n) override;
  void draw_list(texture_handle t, const vertex_xyz_c_uv* v, int n) override;
  void draw_fan(texture_handle t, const vertex_xyz_c_uv* v, int n) override;
  void draw_strip_rhw(texture_handle t, const vertex_xyzw_c_s_uv* v, int n) override;
  void draw_list_rhw(texture_handle t, const vertex_xyzw_c_s_uv* v, int n) override;
  void draw_fan_rhw(texture_handle t, const vertex_xyzw_c_s_uv* v, int n) override;
  void begin_second_texture(texture_handle t, int16_t mode) override;
  void end_second_texture() override;
  void draw_list_2tex(texture_handle t, const vertex_xyz_c_s_uv2* v, int n) override;
  void draw_strip_2tex(texture_handle t, const vertex_xyz_c_s_uv2* v, int n) override;
  void draw_fan_2tex(texture_handle t, const vertex_xyz_c_s_uv2* v, int n) override;

  float get_pixel_offset() override;

  // The device itself: tests read the frame it drew.
  platform::soft_device& device() { return device_; }

 private:
  // 0 restored, 1 failed, 2 failed because another holds the display.
  int try_restore_surfaces();
  void draw_one_texture(platform::soft_primitive p, texture_handle t, const void* v, int n, int layout);
  void log(const char* format, ...) __attribute__((format(printf, 2, 3)));

  i_app* p_app;
  platform::soft_device device_;
  // While restores keep failing, only the first attempt of the run is logged.
  bool restore_failing_ = false;
  bool quiet_ = false;
  std::vector<std::string> held_lines_;
};

}  // namespace e_engine
