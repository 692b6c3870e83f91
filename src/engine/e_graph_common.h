// The part of the renderer every back end shares: image drawing over image
// sets, colour, matrices, the clip rectangle and the texture-size helpers.
#pragma once

#include <cstdint>

#include "engine/e_graph.h"
#include "engine/e_poly.h"

namespace e_engine {

class s_graph : public i_graph {
 public:
  s_graph();
  ~s_graph() override {}

  void done() override;
  uint32_t get_pixel_formats() override;
  bool is_texture_size_valid(int16_t w, int16_t h) override;
  uint32_t get_texture_width(uint32_t w) override;
  uint32_t get_texture_height(uint32_t h) override;
  uint32_t get_max_texture_width() override;
  uint32_t get_max_texture_height() override;
  void set_color(int a, int r, int g, int b) override;
  void set_color_argb(uint32_t argb) override;

  void draw_image(i_image* img, const float pos[3]) override;
  void draw_image_frame(i_image* img, const float quad[8], float col, float row) override;
  void draw_image_frame_unsnapped(i_image* img, const float quad[8], float col, float row) override;
  void fill_rect(const float rect[4]) override;
  void draw_quad(const float quad[8]) override;
  void draw_image_cut_a(i_image* img, const float quad[8], float f) override;
  void draw_image_cut_b(i_image* img, const float quad[8], float f) override;
  void draw_image_cut_c(i_image* img, const float quad[8], float f) override;
  void draw_image_part(i_image* img, const float quad[8], const float u[4], const float v[4]) override;
  void draw_image_polygon_rounded(i_image* img, const s_glyph_quad* quads, int16_t n) override;
  void draw_image_polygon(i_image* img, const s_glyph_quad* quads, int16_t n) override;
  void draw_image_scrolled(i_image* img, const float quad[8], float a, float b) override;
  void draw_image_masked(i_image* img, i_image* mask, const float quad[8], float mu0, float mv0, float mu1,
                         float mv1, int16_t mode) override;

  void set_matrix_1(const float m[16]) override;
  void set_matrix_0(const float m[16]) override;
  void set_matrix_2(const float m[16]) override;
  void set_clip_rect(const float rect[4]) override;
  void clear_clip_rect() override;
  bool is_ready() override;

  // Half-pixel shift of the back end between screen and renderer space.
  virtual float get_pixel_offset() = 0;

  // Vertices per batch of the clipped path and of the quad lists.
  static constexpr int clip_batch = 300;
  static constexpr int quad_batch = 100;

 protected:
  // Hands image vertices (four per quad) to the image set, through the clip
  // rectangle when clipping is on.
  void draw_vertices(i_image* img, const vertex_xyz_c_uv* v, int count);
  void draw_clipped(i_image* img, const vertex_xyz_c_uv* v, int count);
  void draw_quads(i_image* img, const s_glyph_quad* quads, int16_t n, bool snapped);
  void draw_frame(i_image* img, const float quad[8], float col, float row, bool snapped);
  void draw_cut(i_image* img, const float quad[8], float f, int kind);

  // Screen point to renderer space, plain or snapped to whole pixels
  // (floor in single or in double precision).
  enum class snap { none, single, twice };
  void to_renderer(float x, float y, float* rx, float* ry);
  void to_renderer_floorf(float x, float y, float* rx, float* ry);
  void to_renderer_floor(float x, float y, float* rx, float* ry);
  void to_renderer(float x, float y, snap mode, float* rx, float* ry);
  // The four corners of a quad with their texture coordinates, in the current colour.
  void quad_vertices(const float quad[8], snap mode, const float u[4], const float v[4], float z,
                     vertex_xyz_c_uv out[4]);

  s_clip_position clip_context;
  // Clip rectangle in renderer space.
  float clip_x_min = 0, clip_y_min = 0, clip_x_max = 0, clip_y_max = 0;
  float matrix_world[16];
  float matrix_view[16];
  float matrix_projection[16];
  uint32_t tex_min_width = 1, tex_min_height = 1, tex_max_width = 0, tex_max_height = 0, tex_max_aspect = 0;
  uint32_t pixel_formats = 0;
  uint32_t width = 0, height = 0;
  uint32_t color = 0xFFFFFFFFu;
  blend_mode blend = blend_alpha;
  uint32_t clip_flag = 0;
  bool power_of_two = false;
  bool ready = false;
};

}  // namespace e_engine
