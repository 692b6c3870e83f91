/*
 * Fills an animation key frame from file attributes and packs it to and from a 128-byte record for
 * saves. to_bytes writes the float fields little-endian in the order for_each_float gives, then
 * type, v and two zero bytes. from_bytes reads them back in that same order, so the two must stay
 * in step.
 */
#include "gui/e_frame_object_2d.h"

#include <cstdlib>
#include <cstring>

#include "engine/e_byte_reader.h"
#include "engine/e_random.h"
#include "gui/gui_parse.h"
#include "gui/gui_stream.h"

namespace e_gui {

namespace {

// Little-endian whatever the host's byte order, through a bit copy of the float.
void put_f32(uint8_t*& at, float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  for (int i = 0; i < 4; ++i) *at++ = uint8_t(u >> (8 * i));
}

float get_f32(const uint8_t*& at) {
  const uint32_t u = e_engine::get_le32(at);
  at += 4;
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

// The float fields in record order, from corners to param_interp.
template <class F, class K>
void for_each_float(K& k, F fn) {
  for (auto& f : k.corners) fn(f);
  for (auto& f : k.rc_dt) fn(f);
  for (auto& f : k.pp) fn(f);
  for (auto& f : k.s) fn(f);
  for (auto& f : k.tr) fn(f);
  fn(k.a);
  for (auto& f : k.c) fn(f);
  fn(k.t);
  fn(k.col);
  fn(k.row);
  fn(k.param_interp);
}

}  // namespace

void s_frame_object_2d::set_param(const std::string& key, const std::string& value) {
  const char* text = value.c_str();
  if (key == "a") {
    a = static_cast<float>(std::atof(text));
  } else if (key == "tr") {
    // Malformed text resets the field to its neutral value: no shift for tr and pp, a scale of 1
    // for s.
    if (!parse_floats(tr, text, value.size())) tr[0] = tr[1] = 0.0f;
  } else if (key == "s") {
    if (!parse_floats(s, text, value.size())) s[0] = s[1] = 1.0f;
  } else if (key == "pp") {
    if (!parse_floats(pp, text, value.size())) pp[0] = pp[1] = 0.0f;
  } else if (key == "t") {
    t = static_cast<float>(std::atof(text));
  } else if (key == "col") {
    // col and row are read as whole numbers, so "2.5" becomes 2.
    col = static_cast<float>(std::atoi(text));
  } else if (key == "row") {
    row = static_cast<float>(std::atoi(text));
  } else if (key == "v") {
    v = value == "1" ? 1 : 0;
  } else if (key == "c") {
    parse_fields(text, "f,f,f,f", &c[0], &c[1], &c[2], &c[3]);
  } else if (key == "rc_dt") {
    parse_corners(value, rc_dt);
  } else if (key == "type") {
    // Only the low byte is kept: 257 becomes 1.
    type = static_cast<uint8_t>(std::atoi(text) & 0xFF);
  } else if (key == "param_interp") {
    param_interp = static_cast<float>(std::atof(text));
  }
}

void s_frame_object_2d::to_bytes(uint8_t out[128]) const {
  uint8_t* at = out;
  for_each_float(*this, [&](const float& f) { put_f32(at, f); });
  *at++ = type;
  *at++ = v;
  *at++ = 0;
  *at++ = 0;
}

void s_frame_object_2d::from_bytes(const uint8_t in[128]) {
  const uint8_t* at = in;
  for_each_float(*this, [&](float& f) { f = get_f32(at); });
  type = *at++;
  v = *at++;
  // The two pad bytes of the record are skipped and the fields cleared.
  pad[0] = pad[1] = 0;
}

void s_frame_object_2d::serialise(gui_stream& stream) {
  uint8_t bytes[128];
  // Writing packs the frame before the stream call; reading unpacks only while the stream is still
  // good, so a failed read leaves the frame as it was.
  if (!stream.is_reading()) to_bytes(bytes);
  stream.io_bytes(bytes, sizeof(bytes));
  if (stream.is_reading() && stream.is_ok()) from_bytes(bytes);
}

}  // namespace e_gui
