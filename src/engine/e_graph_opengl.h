// Renderer 1: the same drawing through an OpenGL compatibility context on
// the game window, immediate mode, with the second texture unit reached
// through the multitexture entry points.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/e_graph_common.h"

namespace e_engine {

class i_app;

class s_graph_opengl : public s_graph {
 public:
  explicit s_graph_opengl(i_app* app);
  ~s_graph_opengl() override {}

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

  // Reads the back buffer's game area as ARGB pixels, rows top-down (the
  // picture drawn since begin_scene); false without a context.
  bool read_frame(std::vector<uint32_t>& argb);

 protected:
  // Finds the multitexture extension and its entry points; logs and answers
  // false when the context lacks them.
  virtual bool load_multitexture();

 private:
  void apply_viewport();
  // Sets the blend function when the blend state changes.
  void select_blend(blend_mode mode, unsigned source, unsigned destination);
  void draw_one_texture(unsigned mode, texture_handle t, const vertex_xyz_c_uv* v, int n);
  void draw_two_textures(unsigned mode, texture_handle t, const vertex_xyz_c_s_uv2* v, int n);
  // Opens the staging buffer for a rectangle of a texture.
  int stage(void** pixels, int x, int y, int w, int h);

  // The window drawn on (an SDL_Window) and its OpenGL context; null when none.
  void* h_dc = nullptr;
  void* h_rc = nullptr;
  i_app* p_app;
  // The open lock: the staged rectangle of the texture and its pixels.
  int32_t i_lock_pitch = 0;
  int32_t i_lock_w = 0;
  int32_t i_lock_h = 0;
  int32_t i_lock_x = 0;
  int32_t i_lock_y = 0;
  std::vector<uint8_t> lock_pixels;
  uint8_t* p_lock_buffer = nullptr;
};

}  // namespace e_engine
