// The renderer interface: device and frame control, textures, render states,
// raw primitives, and image drawing shared by every back end.
#pragma once

#include <cstdint>

namespace e_engine {

class i_image;

// Packed 32-bit ARGB: a << 24 | r << 16 | g << 8 | b.
using color_argb = uint32_t;
// A texture handle; its meaning belongs to the back end, 0 is none.
using texture_handle = uint32_t;

// Four modes numbered 0 to 3 in a signed 32-bit enum; no member of i_graph takes this type, and
// the set_blend calls select modes instead.
enum blend_mode : int32_t { blend_alpha = 0, blend_add = 1, blend_multiply = 2, blend_modulate2x = 3 };

// Texture pixel formats, as a bit set and as creation codes.
enum texture_format : uint32_t {
  // Each format is a distinct single bit, so a set of them can be tested with a mask against what
  // get_pixel_formats answers.
  format_a8r8g8b8 = 1,
  format_a4r4g4b4 = 2,
  format_r5g6b5 = 4,
  format_palette8 = 8,
};

// Position, one packed colour and one texture coordinate pair; the shared drawing code fills
// diffuse with the current ARGB colour. The size check holds the layout at six 4-byte fields with
// no padding.
struct vertex_xyz_c_uv {
  float x, y, z;
  uint32_t diffuse;
  float u, v;
};
static_assert(sizeof(vertex_xyz_c_uv) == 24, "vertex layout");

struct vertex_xyzw_c_s_uv {
  float x, y, z, rhw;
  uint32_t diffuse;
  uint32_t specular;
  float u, v;
};
static_assert(sizeof(vertex_xyzw_c_s_uv) == 32, "vertex layout");

// In the masked drawing the first coordinate pair addresses the image and the second the mask,
// with specular left 0.
struct vertex_xyz_c_s_uv2 {
  float x, y, z;
  uint32_t diffuse;
  uint32_t specular;
  float u0, v0, u1, v1;
};
static_assert(sizeof(vertex_xyz_c_s_uv2) == 36, "vertex layout");

// One laid-out character: corners bottom-left, top-left, bottom-right,
// top-right, then their texture x and texture y.
struct s_glyph_quad {
  // The corner order matches the eight-float quads of this interface: x0, y0 is the bottom-left
  // and x3, y3 the top-right, and tu i, tv i belong to corner i.
  float x0, y0, x1, y1, x2, y2, x3, y3;
  float tu0, tu1, tu2, tu3;
  float tv0, tv1, tv2, tv3;
};
static_assert(sizeof(s_glyph_quad) == 64, "glyph quad layout");

class i_graph {
 public:
  virtual ~i_graph() {}

  // Device and frame control.
  virtual bool init() = 0;
  virtual void done() = 0;
  virtual bool set_drawing_mode() = 0;
  virtual void release_device() = 0;
  virtual bool begin_scene() = 0;
  virtual void setup_frame() = 0;
  virtual bool end_scene() = 0;
  virtual void present() = 0;
  virtual int get_scan_line(int* unsupported) = 0;
  virtual bool is_device_usable() = 0;
  virtual bool switch_to_fullscreen() = 0;
  virtual bool switch_to_windowed() = 0;
  virtual void set_viewport(int w, int h) = 0;

  // Textures.
  virtual uint32_t get_pixel_formats() = 0;
  // In s_graph both sizes must lie strictly between the minimum and maximum; a negative size
  // always fails.
  virtual bool is_texture_size_valid(int16_t w, int16_t h) = 0;
  // The size a request of w or h gets: rounded up to a power of two when power_of_two is set, and
  // never above the maximum.
  virtual uint32_t get_texture_width(uint32_t w) = 0;
  virtual uint32_t get_texture_height(uint32_t h) = 0;
  virtual uint32_t get_max_texture_width() = 0;
  virtual uint32_t get_max_texture_height() = 0;
  virtual texture_handle create_texture(int16_t w, int16_t h, int format) = 0;
  virtual void delete_texture(texture_handle* t) = 0;
  virtual int lock_texture(void** pixels, texture_handle t, int w, int h) = 0;
  virtual int lock_texture_rect(void** pixels, texture_handle t, int w, int h, const int32_t rect[4]) = 0;
  virtual void unlock_texture(texture_handle t) = 0;
  virtual void unlock_texture_rect(texture_handle t, const int32_t rect[4]) = 0;
  virtual int reserved_27() = 0;
  virtual void reserved_28() = 0;
  virtual int reserved_29() = 0;
  virtual void reserved_30() = 0;

  // Colour and blend state.
  virtual void set_color(int a, int r, int g, int b) = 0;
  // Every later vertex takes this colour as its diffuse value until it is set again; set_color
  // builds the same word from four channels, keeping 8 bits of each.
  virtual void set_color_argb(uint32_t argb) = 0;
  virtual void set_blend_add() = 0;
  virtual void set_blend_alpha() = 0;
  virtual void set_blend_multiply() = 0;
  virtual void set_blend_modulate2x() = 0;

  // Drawing.
  virtual void draw_line_strip(const vertex_xyz_c_uv* v, int n) = 0;
  virtual void draw_image(i_image* img, const float pos[3]) = 0;
  // col and row pick one cell of the image's column-by-row grid, counting from 1; the plain form
  // snaps corners to whole pixels, the unsnapped form does not.
  virtual void draw_image_frame(i_image* img, const float quad[8], float col, float row) = 0;
  virtual void draw_image_frame_unsnapped(i_image* img, const float quad[8], float col, float row) = 0;
  virtual void fill_rect(const float rect[4]) = 0;
  virtual void draw_quad(const float quad[8]) = 0;
  // Each cut form draws a fraction f of the image: a and b shorten the quad from the right and
  // show the left or the right part of the texture, c shortens it from the top and shows the
  // bottom part.
  virtual void draw_image_cut_a(i_image* img, const float quad[8], float f) = 0;
  virtual void draw_image_cut_b(i_image* img, const float quad[8], float f) = 0;
  virtual void draw_image_cut_c(i_image* img, const float quad[8], float f) = 0;
  virtual void draw_image_part(i_image* img, const float quad[8], const float u[4], const float v[4]) = 0;
  virtual void draw_image_polygon_rounded(i_image* img, const s_glyph_quad* quads, int16_t n) = 0;
  virtual void draw_image_polygon(i_image* img, const s_glyph_quad* quads, int16_t n) = 0;
  virtual void draw_image_scrolled(i_image* img, const float quad[8], float a, float b) = 0;
  // mu0, mv0 to mu1, mv1 is the mask's texture rectangle over the quad, top-left to bottom-right;
  // mode is passed on to the image set's masked draw.
  virtual void draw_image_masked(i_image* img, i_image* mask, const float quad[8], float mu0, float mv0, float mu1,
                                 float mv1, int16_t mode) = 0;
  virtual void prepare_image(i_image* img) = 0;
  virtual void draw_strip(texture_handle t, const vertex_xyz_c_uv* v, int n) = 0;
  virtual void draw_list(texture_handle t, const vertex_xyz_c_uv* v, int n) = 0;
  virtual void draw_fan(texture_handle t, const vertex_xyz_c_uv* v, int n) = 0;
  virtual void draw_strip_rhw(texture_handle t, const vertex_xyzw_c_s_uv* v, int n) = 0;
  virtual void draw_list_rhw(texture_handle t, const vertex_xyzw_c_s_uv* v, int n) = 0;
  virtual void draw_fan_rhw(texture_handle t, const vertex_xyzw_c_s_uv* v, int n) = 0;
  virtual void begin_second_texture(texture_handle t, int16_t mode) = 0;
  virtual void end_second_texture() = 0;
  virtual void draw_list_2tex(texture_handle t, const vertex_xyz_c_s_uv2* v, int n) = 0;
  virtual void draw_strip_2tex(texture_handle t, const vertex_xyz_c_s_uv2* v, int n) = 0;
  virtual void draw_fan_2tex(texture_handle t, const vertex_xyz_c_s_uv2* v, int n) = 0;

  // Matrices (row-major, column vectors) and clipping.
  virtual void set_matrix_1(const float m[16]) = 0;
  // set_matrix_0 replaces the world matrix, set_matrix_1 the view matrix and set_matrix_2 the
  // projection matrix, each copied as 16 floats.
  virtual void set_matrix_0(const float m[16]) = 0;
  virtual void set_matrix_2(const float m[16]) = 0;
  // rect is left, top, right, bottom in screen pixels; clipping stays on until clear_clip_rect.
  virtual void set_clip_rect(const float rect[4]) = 0;
  virtual void clear_clip_rect() = 0;
  virtual bool is_ready() = 0;
};

}  // namespace e_engine
