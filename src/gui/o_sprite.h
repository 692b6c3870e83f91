// The object that shows an image: one frame of the image's grid of columns by
// rows, drawn into the object's corner points in the object's colour and
// blend mode, with a cross-fade from one row of frames to the next while the
// row value is fractional. Base of the buttons and most image widgets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/o_obj.h"

namespace e_engine {
class i_image;
}

namespace e_gui {

class s_sprite : public s_obj {
 public:
  explicit s_sprite(i_gui_env* env);

  // "img", "mode", "cols", "rows", "moved" answer true; the object's own
  // keys are applied first in every case.
  bool set_param(const std::string& key, const std::string& value) override;
  // The object's layout, then this sprite's grid pushed to the shared image.
  void update_layout() override;
  bool draw() override;
  // Stores the centre; with an image, one frame is placed centred on it.
  void set_center(const e_engine::s_point* pos) override;
  void serialise(gui_stream& stream) override;
  // Empties the point cache and gives the image back.
  void release() override;

  // Whether the image pixel under the screen point is opaque, counted from
  // the top-left corner point; false without an image.
  bool hit_test_pixel(float x, float y);
  // A random opaque pixel in screen space; false when there is none.
  bool get_random_opaque_point(float* x, float* y);
  // Fills the cache with about 200 opaque pixels of the first frame.
  void build_opaque_points();

  // Frame numbers drawn for the key frame's col and row on a grid.
  static int32_t frame_column(float col, int32_t cols);
  static int32_t frame_row(float row, int32_t rows);
  static int32_t frame_next_row(float row, int32_t rows);

  std::vector<uint32_t> m_points;  // x << 16 | y in frame pixels
  e_engine::i_image* p_img = nullptr;
  int32_t i_mode = 0;
  int32_t i_cols = 1;
  int32_t i_rows = 1;
  uint8_t b_moved = 0;
  uint8_t b_frame_blend = 1;

 protected:
  // Takes the named image (one reference), then gives the old one back.
  void set_image(const std::string& name);
  // Lays this sprite's grid on the image again when it shows the picture
  // its "img" names. One image serves every object that shows the file, and
  // each object's layout lays its own grid on it: without this a sprite
  // would draw with the grid of whichever object was laid out last.
  void apply_grid();

 private:
  std::string m_grid_image;  // the name of the image "img" gave
};

// A child image object of that name made through the environment's factory,
// not yet attached; null when the factory makes no image object.
s_sprite* make_child_sprite(i_gui_env* env, const char* name);

// A new sprite for the type name "sprite", null for any other name.
s_obj* create_sprite(const char* type_name, i_gui_env* env);

}  // namespace e_gui
