// The image and its image set: a list of texture pieces that together cover
// the image, drawn one texture at a time and clipped to each piece.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/e_image.h"
#include "engine/e_poly.h"
#include "engine/e_texture_mgr.h"
#include "engine/e_util.h"

namespace e_engine {

// One piece of an image: a rectangle lying in a texture set. Each stands for
// one reference on its set, which the image manager gives back.
struct s_image_piece {
  s_texture_set* set = nullptr;
  s_texture_piece* piece = nullptr;
};

class s_image_set : public i_image_set {
 public:
  s_image_set();
  ~s_image_set() override {}

  bool is_pixel_set(int32_t x, int32_t y) override;
  void draw(i_graph* graph, const vertex_xyz_c_uv* v, int16_t count) override;
  void draw_rhw(i_graph* graph, const vertex_xyzw_c_s_uv* v, int16_t count) override;
  void draw_list(i_graph* graph, const vertex_xyz_c_uv* v, int16_t count) override;
  void draw_list_rhw(i_graph* graph, const vertex_xyzw_c_s_uv* v, int16_t count) override;
  void draw_masked(i_graph* graph, const vertex_xyz_c_s_uv2* v, int16_t count, i_image_set* mask,
                   int16_t mode) override;
  void blit_to(uint32_t x, uint32_t y, i_image_set* target) override;
  void make_grayscale() override;

  // Appends a piece, growing the size to its source rectangle.
  void add_piece(s_texture_set* set, s_texture_piece* piece);
  // The device texture of the first piece, 0 when there is none.
  texture_handle first_texture() const;

  std::vector<s_image_piece> pieces;
  std::string name;
  // The largest right and bottom edges of the pieces' source rectangles.
  uint32_t width = 0, height = 0;

 private:
  // A renderer primitive over one vertex record.
  template <class V>
  using t_primitive = void (i_graph::*)(texture_handle, const V*, int);

  template <class V>
  t_s_poly_clip<V>& clip_context();
  template <class V>
  void draw_quads(i_graph* graph, const V* v, int count, t_primitive<V> strip, t_primitive<V> fan);
  template <class V>
  void draw_triangles(i_graph* graph, const V* v, int count, t_primitive<V> list, t_primitive<V> fan);
  template <class V>
  void draw_clipped(i_graph* graph, const V* tri, int triangles, t_primitive<V> fan);

  t_s_poly_clip<vertex_xyz_c_uv> clip_uv;
  t_s_poly_clip<vertex_xyzw_c_s_uv> clip_rhw;
  t_s_poly_clip<vertex_xyz_c_s_uv2> clip_uv2;
};

class s_image : public i_image, public s_ref {
 public:
  s_image() = default;
  virtual ~s_image() {}

  uint32_t get_width() override { return image_set.width; }
  uint32_t get_height() override { return image_set.height; }
  void set_columns(int32_t c) override { columns = c; }
  void set_rows(int32_t r) override { rows = r; }
  int32_t get_columns() override { return columns; }
  int32_t get_rows() override { return rows; }
  // A grid of fewer than one column or row counts as one.
  uint32_t get_frame_height() override { return image_set.height / uint32_t(at_least_one(rows)); }
  uint32_t get_frame_width() override { return image_set.width / uint32_t(at_least_one(columns)); }
  float get_frame_height_f() override { return float(image_set.height) / float(at_least_one(rows)); }
  float get_frame_width_f() override { return float(image_set.width) / float(at_least_one(columns)); }
  const char* get_name() override { return image_set.name.c_str(); }
  void set_name(const char* n) override { image_set.name = n ? n : ""; }
  bool is_pixel_set(int32_t x, int32_t y) override { return image_set.is_pixel_set(x, y); }
  i_image_set* get_image_set() override { return &image_set; }

  s_image_set image_set;
  int32_t columns = 1;
  int32_t rows = 1;

 private:
  static int32_t at_least_one(int32_t n) { return n < 1 ? 1 : n; }
};

}  // namespace e_engine
