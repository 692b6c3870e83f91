// The key frame embedded in every object of the GUI tree and stored in the
// key frames of animation tracks: a fixed 128-byte record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class gui_stream;

namespace e_gui {

struct s_frame_object_2d {
  float corners[8] = {0, 0, 0, 0, 0, 0, 0, 0};  // transformed corners, rebuilt by update_vertices
  float rc_dt[8] = {0, 0, 0, 0, 0, 0, 0, 0};    // offsets added to the four corners
  float pp[2] = {0, 0};                         // pivot point
  float s[2] = {1, 1};                          // scale
  float tr[2] = {0, 0};                         // translation
  float a = 0;                                  // angle in radians
  float c[4] = {255, 255, 255, 255};            // alpha, red, green, blue, 0 to 255
  float t = 0;                                  // key time as a fraction of the duration
  float col = 1;                                // image frame column (1-based), or the column count
  float row = 1;                                // image frame row (1-based), or the row count
  float param_interp = 0.5f;                    // control value of the quadratic interpolation
  uint8_t type = 0;                             // 0 linear, 1 cosine, 2 hold, 3 quadratic
  uint8_t v = 1;                                // visible
  uint8_t pad[2] = {0, 0};                      // always zero

  enum interp_type : uint8_t { interp_linear = 0, interp_cosine = 1, interp_hold = 2, interp_quadratic = 3 };

  // Applies one XML key; unknown keys are ignored.
  void set_param(const std::string& key, const std::string& value);

  // The 128 bytes of the record, field by field, little-endian.
  void to_bytes(uint8_t out[128]) const;
  void from_bytes(const uint8_t in[128]);
  // Moves the record through the stream as its 128 bytes.
  void serialise(gui_stream& stream);
};

static_assert(sizeof(s_frame_object_2d) == 128, "the key frame is a 128-byte record");
static_assert(offsetof(s_frame_object_2d, rc_dt) == 32, "key frame layout");
static_assert(offsetof(s_frame_object_2d, pp) == 64, "key frame layout");
static_assert(offsetof(s_frame_object_2d, s) == 72, "key frame layout");
static_assert(offsetof(s_frame_object_2d, tr) == 80, "key frame layout");
static_assert(offsetof(s_frame_object_2d, a) == 88, "key frame layout");
static_assert(offsetof(s_frame_object_2d, c) == 92, "key frame layout");
static_assert(offsetof(s_frame_object_2d, t) == 108, "key frame layout");
static_assert(offsetof(s_frame_object_2d, col) == 112, "key frame layout");
static_assert(offsetof(s_frame_object_2d, row) == 116, "key frame layout");
static_assert(offsetof(s_frame_object_2d, param_interp) == 120, "key frame layout");
static_assert(offsetof(s_frame_object_2d, type) == 124, "key frame layout");
static_assert(offsetof(s_frame_object_2d, v) == 125, "key frame layout");

}  // namespace e_gui
