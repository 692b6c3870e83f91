// A renderer for tests that draws nothing and records every call with its
// arguments: scalars in order in `args`, vertex arrays and glyph quads copied.
// Textures it creates are real memory, so uploads through the locks can be read.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/e_graph.h"

namespace test_support {

struct graph_call {
  std::string name;
  std::vector<double> args;
  std::vector<e_engine::vertex_xyz_c_uv> v;
  std::vector<e_engine::vertex_xyzw_c_s_uv> v_rhw;
  std::vector<e_engine::vertex_xyz_c_s_uv2> v2;
  std::vector<e_engine::s_glyph_quad> quads;
  const void* image = nullptr;
  const void* mask = nullptr;
};

class recording_graph : public e_engine::i_graph {
 public:
  struct texture {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
  };

  // Answers.
  bool ready = true;
  bool usable = true;
  uint32_t formats = e_engine::format_a8r8g8b8;
  uint32_t max_texture = 2048;
  bool power_of_two = false;

  std::vector<graph_call> calls;
  std::map<e_engine::texture_handle, texture> textures;

  void clear() { calls.clear(); }
  size_t count(const std::string& name) const;
  std::vector<std::string> names() const;
  // The last call of that name, or null.
  const graph_call* last(const std::string& name) const;

  bool init() override;
  void done() override;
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
  uint32_t get_pixel_formats() override;
  bool is_texture_size_valid(int16_t w, int16_t h) override;
  uint32_t get_texture_width(uint32_t w) override;
  uint32_t get_texture_height(uint32_t h) override;
  uint32_t get_max_texture_width() override;
  uint32_t get_max_texture_height() override;
  e_engine::texture_handle create_texture(int16_t w, int16_t h, int format) override;
  void delete_texture(e_engine::texture_handle* t) override;
  int lock_texture(void** pixels, e_engine::texture_handle t, int w, int h) override;
  int lock_texture_rect(void** pixels, e_engine::texture_handle t, int w, int h, const int32_t rect[4]) override;
  void unlock_texture(e_engine::texture_handle t) override;
  void unlock_texture_rect(e_engine::texture_handle t, const int32_t rect[4]) override;
  int reserved_27() override;
  void reserved_28() override;
  int reserved_29() override;
  void reserved_30() override;
  void set_color(int a, int r, int g, int b) override;
  void set_color_argb(uint32_t argb) override;
  void set_blend_add() override;
  void set_blend_alpha() override;
  void set_blend_multiply() override;
  void set_blend_modulate2x() override;
  void draw_line_strip(const e_engine::vertex_xyz_c_uv* v, int n) override;
  void draw_image(e_engine::i_image* img, const float pos[3]) override;
  void draw_image_frame(e_engine::i_image* img, const float quad[8], float col, float row) override;
  void draw_image_frame_unsnapped(e_engine::i_image* img, const float quad[8], float col, float row) override;
  void fill_rect(const float rect[4]) override;
  void draw_quad(const float quad[8]) override;
  void draw_image_cut_a(e_engine::i_image* img, const float quad[8], float f) override;
  void draw_image_cut_b(e_engine::i_image* img, const float quad[8], float f) override;
  void draw_image_cut_c(e_engine::i_image* img, const float quad[8], float f) override;
  void draw_image_part(e_engine::i_image* img, const float quad[8], const float u[4], const float v[4]) override;
  void draw_image_polygon_rounded(e_engine::i_image* img, const e_engine::s_glyph_quad* quads, int16_t n) override;
  void draw_image_polygon(e_engine::i_image* img, const e_engine::s_glyph_quad* quads, int16_t n) override;
  void draw_image_scrolled(e_engine::i_image* img, const float quad[8], float a, float b) override;
  void draw_image_masked(e_engine::i_image* img, e_engine::i_image* mask, const float quad[8], float mu0, float mv0,
                         float mu1, float mv1, int16_t mode) override;
  void prepare_image(e_engine::i_image* img) override;
  void draw_strip(e_engine::texture_handle t, const e_engine::vertex_xyz_c_uv* v, int n) override;
  void draw_list(e_engine::texture_handle t, const e_engine::vertex_xyz_c_uv* v, int n) override;
  void draw_fan(e_engine::texture_handle t, const e_engine::vertex_xyz_c_uv* v, int n) override;
  void draw_strip_rhw(e_engine::texture_handle t, const e_engine::vertex_xyzw_c_s_uv* v, int n) override;
  void draw_list_rhw(e_engine::texture_handle t, const e_engine::vertex_xyzw_c_s_uv* v, int n) override;
  void draw_fan_rhw(e_engine::texture_handle t, const e_engine::vertex_xyzw_c_s_uv* v, int n) override;
  void begin_second_texture(e_engine::texture_handle t, int16_t mode) override;
  void end_second_texture() override;
  void draw_list_2tex(e_engine::texture_handle t, const e_engine::vertex_xyz_c_s_uv2* v, int n) override;
  void draw_strip_2tex(e_engine::texture_handle t, const e_engine::vertex_xyz_c_s_uv2* v, int n) override;
  void draw_fan_2tex(e_engine::texture_handle t, const e_engine::vertex_xyz_c_s_uv2* v, int n) override;
  void set_matrix_1(const float m[16]) override;
  void set_matrix_0(const float m[16]) override;
  void set_matrix_2(const float m[16]) override;
  void set_clip_rect(const float rect[4]) override;
  void clear_clip_rect() override;
  bool is_ready() override;

 private:
  graph_call& rec(const char* name, std::initializer_list<double> args = {});
  e_engine::texture_handle next_texture_ = 1;
};

}  // namespace test_support
