// An image for tests: settable size and frame grid, and an image set that
// records what it is asked to draw. Given a texture, the set also draws it as
// one piece through the renderer's primitives (quads as strips, lists as
// lists, masked triangles with the mask's texture on the second stage).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/e_image.h"

namespace test_support {

class fake_image_set : public e_engine::i_image_set {
 public:
  struct call {
    std::string name;  // "draw", "draw_rhw", "draw_list", "draw_list_rhw", "draw_masked"
    std::vector<e_engine::vertex_xyz_c_uv> v;
    std::vector<e_engine::vertex_xyzw_c_s_uv> v_rhw;
    std::vector<e_engine::vertex_xyz_c_s_uv2> v2;
    e_engine::i_image_set* mask = nullptr;
    int mode = 0;
  };

  e_engine::texture_handle texture = 0;
  std::vector<call> calls;

  bool is_pixel_set(int32_t, int32_t) override { return false; }
  void draw(e_engine::i_graph* graph, const e_engine::vertex_xyz_c_uv* v, int16_t count) override;
  void draw_rhw(e_engine::i_graph* graph, const e_engine::vertex_xyzw_c_s_uv* v, int16_t count) override;
  void draw_list(e_engine::i_graph* graph, const e_engine::vertex_xyz_c_uv* v, int16_t count) override;
  void draw_list_rhw(e_engine::i_graph* graph, const e_engine::vertex_xyzw_c_s_uv* v, int16_t count) override;
  void draw_masked(e_engine::i_graph* graph, const e_engine::vertex_xyz_c_s_uv2* v, int16_t count,
                   e_engine::i_image_set* mask, int16_t mode) override;
  void blit_to(uint32_t, uint32_t, e_engine::i_image_set*) override {}
  void make_grayscale() override {}
};

class fake_image : public e_engine::i_image {
 public:
  fake_image(uint32_t w = 64, uint32_t h = 32) : width(w), height(h) {}
  virtual ~fake_image() {}

  uint32_t width, height;
  int32_t columns = 1, rows = 1;
  std::string name;
  fake_image_set set;
  std::function<bool(int32_t x, int32_t y)> opaque;

  uint32_t get_width() override { return width; }
  uint32_t get_height() override { return height; }
  void set_columns(int32_t c) override { columns = c; }
  void set_rows(int32_t r) override { rows = r; }
  int32_t get_columns() override { return columns; }
  int32_t get_rows() override { return rows; }
  uint32_t get_frame_height() override { return height / uint32_t(rows); }
  uint32_t get_frame_width() override { return width / uint32_t(columns); }
  float get_frame_height_f() override { return float(height) / float(rows); }
  float get_frame_width_f() override { return float(width) / float(columns); }
  const char* get_name() override { return name.c_str(); }
  void set_name(const char* n) override { name = n ? n : ""; }
  // Inside the image, `opaque` (when set) says which pixels are set.
  bool is_pixel_set(int32_t x, int32_t y) override {
    if (opaque) return x >= 0 && y >= 0 && uint32_t(x) < width && uint32_t(y) < height && opaque(x, y);
    return set.is_pixel_set(x, y);
  }
  e_engine::i_image_set* get_image_set() override { return &set; }
};

}  // namespace test_support
