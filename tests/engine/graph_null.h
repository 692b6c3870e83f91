// A renderer that draws nothing: begins and ends frames and presents a black
// picture. The application tests count frames through it.
#pragma once

#include "engine/e_graph.h"

namespace e_engine {

class i_app;

// Most drawing, texture and state calls are empty. The only state is b_ready, which gates
// begin_scene, end_scene, is_device_usable and is_ready, and p_app, which present and the two
// display switches use.
class s_graph_null : public i_graph {
 public:
  // The application pointer is stored as given; this class never deletes it.
  explicit s_graph_null(i_app* app) : p_app(app) {}

  // Sets b_ready, so scenes can begin only after init and until done clears the flag again.
  bool init() override;
  void done() override { b_ready = false; }
  bool set_drawing_mode() override { return true; }
  void release_device() override {}
  bool begin_scene() override { return b_ready; }
  void setup_frame() override {}
  bool end_scene() override { return b_ready; }
  void present() override;
  int get_scan_line(int* unsupported) override;
  bool is_device_usable() override { return b_ready; }
  bool switch_to_fullscreen() override;
  bool switch_to_windowed() override;
  void set_viewport(int w, int h) override {}

  // Reports a single pixel format, format_a8r8g8b8, whatever device is in use.
  uint32_t get_pixel_formats() override { return format_a8r8g8b8; }
  // Every texture size is reported as invalid, and both maximum dimensions are 0, so no texture is
  // expected to be made.
  bool is_texture_size_valid(int16_t w, int16_t h) override { return false; }
  uint32_t get_texture_width(uint32_t w) override { return w; }
  uint32_t get_texture_height(uint32_t h) override { return h; }
  uint32_t get_max_texture_width() override { return 0; }
  uint32_t get_max_texture_height() override { return 0; }
  // Always returns handle 0.
  texture_handle create_texture(int16_t w, int16_t h, int format) override { return 0; }
  // Zeroes the caller's handle, so it matches the 0 that create_texture hands out. A null pointer
  // is ignored.
  void delete_texture(texture_handle* t) override {
    if (t) *t = 0;
  }
  int lock_texture(void** pixels, texture_handle t, int w, int h) override;
  int lock_texture_rect(void** pixels, texture_handle t, int w, int h, const int32_t rect[4]) override;
  void unlock_texture(texture_handle t) override {}
  void unlock_texture_rect(texture_handle t, const int32_t rect[4]) override {}
  // The reserved slots return 0 or do nothing.
  int reserved_27() override { return 0; }
  void reserved_28() override {}
  int reserved_29() override { return 0; }
  void reserved_30() override {}

  void set_color(int a, int r, int g, int b) override {}
  void set_color_argb(uint32_t argb) override {}
  void set_blend_add() override {}
  void set_blend_alpha() override {}
  void set_blend_multiply() override {}
  void set_blend_modulate2x() override {}

  void draw_line_strip(const vertex_xyz_c_uv* v, int n) override {}
  void draw_image(i_image* img, const float pos[3]) override {}
  void draw_image_frame(i_image* img, const float quad[8], float col, float row) override {}
  void draw_image_frame_unsnapped(i_image* img, const float quad[8], float col, float row) override {}
  void fill_rect(const float rect[4]) override {}
  void draw_quad(const float quad[8]) override {}
  void draw_image_cut_a(i_image* img, const float quad[8], float f) override {}
  void draw_image_cut_b(i_image* img, const float quad[8], float f) override {}
  void draw_image_cut_c(i_image* img, const float quad[8], float f) override {}
  void draw_image_part(i_image* img, const float quad[8], const float u[4], const float v[4]) override {}
  void draw_image_polygon_rounded(i_image* img, const s_glyph_quad* quads, int16_t n) override {}
  void draw_image_polygon(i_image* img, const s_glyph_quad* quads, int16_t n) override {}
  void draw_image_scrolled(i_image* img, const float quad[8], float a, float b) override {}
  void draw_image_masked(i_image* img, i_image* mask, const float quad[8], float mu0, float mv0, float mu1, float mv1,
                         int16_t mode) override {}
  void prepare_image(i_image* img) override {}
  void draw_strip(texture_handle t, const vertex_xyz_c_uv* v, int n) override {}
  void draw_list(texture_handle t, const vertex_xyz_c_uv* v, int n) override {}
  void draw_fan(texture_handle t, const vertex_xyz_c_uv* v, int n) override {}
  void draw_strip_rhw(texture_handle t, const vertex_xyzw_c_s_uv* v, int n) override {}
  void draw_list_rhw(texture_handle t, const vertex_xyzw_c_s_uv* v, int n) override {}
  void draw_fan_rhw(texture_handle t, const vertex_xyzw_c_s_uv* v, int n) override {}
  void begin_second_texture(texture_handle t, int16_t mode) override {}
  void end_second_texture() override {}
  void draw_list_2tex(texture_handle t, const vertex_xyz_c_s_uv2* v, int n) override {}
  void draw_strip_2tex(texture_handle t, const vertex_xyz_c_s_uv2* v, int n) override {}
  void draw_fan_2tex(texture_handle t, const vertex_xyz_c_s_uv2* v, int n) override {}

  void set_matrix_1(const float m[16]) override {}
  void set_matrix_0(const float m[16]) override {}
  void set_matrix_2(const float m[16]) override {}
  void set_clip_rect(const float rect[4]) override {}
  void clear_clip_rect() override {}
  // Reports the same flag as is_device_usable.
  bool is_ready() override { return b_ready; }

 protected:
  i_app* p_app;
  // Starts false, so scenes fail until init has run.
  bool b_ready = false;
};

}  // namespace e_engine
