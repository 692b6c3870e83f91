// Images and the sets of texture pieces that draw them. The image manager
// makes the only implementations; everyone else holds these interfaces.
#pragma once

#include <cstdint>

#include "engine/e_graph.h"

namespace e_engine {

class i_image_set;

// An image handle: size, frame grid, name, pixel hit test and its image set.
// Images are released through the application, never deleted through this.
class i_image {
 public:
  virtual uint32_t get_width() = 0;
  virtual uint32_t get_height() = 0;
  virtual void set_columns(int32_t columns) = 0;
  virtual void set_rows(int32_t rows) = 0;
  virtual int32_t get_columns() = 0;
  virtual int32_t get_rows() = 0;
  // Integer frame size: width / columns, height / rows.
  virtual uint32_t get_frame_height() = 0;
  virtual uint32_t get_frame_width() = 0;
  virtual float get_frame_height_f() = 0;
  virtual float get_frame_width_f() = 0;
  virtual const char* get_name() = 0;
  virtual void set_name(const char* name) = 0;
  virtual bool is_pixel_set(int32_t x, int32_t y) = 0;
  virtual i_image_set* get_image_set() = 0;

 protected:
  ~i_image() {}
};

// Draws an image's vertices (texture coordinates 0..1 over the whole image)
// piece by piece through the renderer's primitives.
class i_image_set {
 public:
  virtual ~i_image_set() {}
  virtual bool is_pixel_set(int32_t x, int32_t y) = 0;
  // Quads of four vertices in corner order.
  virtual void draw(i_graph* graph, const vertex_xyz_c_uv* v, int16_t count) = 0;
  virtual void draw_rhw(i_graph* graph, const vertex_xyzw_c_s_uv* v, int16_t count) = 0;
  // Triangle lists.
  virtual void draw_list(i_graph* graph, const vertex_xyz_c_uv* v, int16_t count) = 0;
  virtual void draw_list_rhw(i_graph* graph, const vertex_xyzw_c_s_uv* v, int16_t count) = 0;
  // Triangles whose second coordinate pair addresses the mask's first piece.
  virtual void draw_masked(i_graph* graph, const vertex_xyz_c_s_uv2* v, int16_t count, i_image_set* mask,
                           int16_t mode) = 0;
  // Copies this set's pixels to (x, y) of the target's image space.
  virtual void blit_to(uint32_t x, uint32_t y, i_image_set* target) = 0;
  virtual void make_grayscale() = 0;
};

}  // namespace e_engine
