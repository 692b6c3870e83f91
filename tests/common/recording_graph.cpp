/*
 * Acts as a graphics device that draws nothing and records every call. Each method appends a
 * graph_call with the call's name and numeric arguments, plus any image, mask, vertices or quads
 * it was given, to calls. count, names and last answer questions about that record afterwards.
 * Alongside the record, the device keeps just enough state to answer like a device. Textures are
 * pixel buffers in a map keyed by handles taken from next_texture_. The members usable, ready,
 * formats, max_texture and power_of_two decide what the queries return.
 */
#include "recording_graph.h"

namespace test_support {

using namespace e_engine;

// Returns the new record so the caller can attach the image, mask or vertices it was given.
graph_call& recording_graph::rec(const char* name, std::initializer_list<double> args) {
  calls.push_back(graph_call());
  calls.back().name = name;
  calls.back().args.assign(args.begin(), args.end());
  return calls.back();
}

// Matches names exactly; a name that was never called gives 0.
size_t recording_graph::count(const std::string& name) const {
  size_t n = 0;
  for (const graph_call& c : calls) n += c.name == name ? 1 : 0;
  return n;
}

// The names come out in call order, duplicates included, so a test can compare whole sequences.
std::vector<std::string> recording_graph::names() const {
  std::vector<std::string> out;
  for (const graph_call& c : calls) out.push_back(c.name);
  return out;
}

// Searches from the newest record backwards, so the latest of repeated calls is found. Returns
// null when the name was never recorded.
const graph_call* recording_graph::last(const std::string& name) const {
  for (auto it = calls.rbegin(); it != calls.rend(); ++it)
    if (it->name == name) return &*it;
  return nullptr;
}

namespace {
// Copies n items from the pointer. A null pointer or a count of 0 or less gives an empty vector
// without reading anything.
template <class V>
std::vector<V> copy(const V* v, int n) {
  return v && n > 0 ? std::vector<V>(v, v + n) : std::vector<V>();
}
// Appends each float as a double, after whatever rec has already stored in args.
void add_floats(graph_call& c, const float* f, int n) {
  for (int i = 0; i < n; ++i) c.args.push_back(f[i]);
}
}  // namespace

bool recording_graph::init() { rec("init"); return true; }
void recording_graph::done() { rec("done"); }
bool recording_graph::set_drawing_mode() { rec("set_drawing_mode"); return true; }
void recording_graph::release_device() { rec("release_device"); }
bool recording_graph::begin_scene() { rec("begin_scene"); return true; }
void recording_graph::setup_frame() { rec("setup_frame"); }
bool recording_graph::end_scene() { rec("end_scene"); return true; }
void recording_graph::present() { rec("present"); }
// Reports scan lines as unsupported through the out pointer when one is given, and returns 0.
int recording_graph::get_scan_line(int* unsupported) {
  rec("get_scan_line");
  if (unsupported) *unsupported = 1;
  return 0;
}
// The answer is whatever usable holds at the time of the call.
bool recording_graph::is_device_usable() { rec("is_device_usable"); return usable; }
bool recording_graph::switch_to_fullscreen() { rec("switch_to_fullscreen"); return true; }
bool recording_graph::switch_to_windowed() { rec("switch_to_windowed"); return true; }
void recording_graph::set_viewport(int w, int h) { rec("set_viewport", {double(w), double(h)}); }
uint32_t recording_graph::get_pixel_formats() { rec("get_pixel_formats"); return formats; }
bool recording_graph::is_texture_size_valid(int16_t w, int16_t h) {
  rec("is_texture_size_valid", {double(w), double(h)});
  // A side of 0 or less, or one above max_texture, is refused.
  return w > 0 && h > 0 && uint32_t(w) <= max_texture && uint32_t(h) <= max_texture;
}
namespace {
// With pow2, the size rounds up to the next power of two: 300 gives 512, 256 stays 256, and 0 or 1
// give 1. Without it, the size is kept as is, 0 included. The result is then clamped to max. r is
// 64-bit, so doubling past 2^31 cannot wrap.
uint32_t size_for(uint32_t s, bool pow2, uint32_t max) {
  uint64_t r = s;
  if (pow2)
    for (r = 1; r < s; r <<= 1) {
    }
  return r <= max ? uint32_t(r) : max;
}
}  // namespace
uint32_t recording_graph::get_texture_width(uint32_t w) {
  rec("get_texture_width", {double(w)});
  return size_for(w, power_of_two, max_texture);
}
uint32_t recording_graph::get_texture_height(uint32_t h) {
  rec("get_texture_height", {double(h)});
  return size_for(h, power_of_two, max_texture);
}
uint32_t recording_graph::get_max_texture_width() { rec("get_max_texture_width"); return max_texture; }
uint32_t recording_graph::get_max_texture_height() { rec("get_max_texture_height"); return max_texture; }

// A size of 0 or less is recorded but creates nothing and returns 0. Otherwise each new texture
// takes the next handle, one above the last.
texture_handle recording_graph::create_texture(int16_t w, int16_t h, int format) {
  rec("create_texture", {double(w), double(h), double(format)});
  if (w <= 0 || h <= 0) return 0;
  texture_handle t = next_texture_++;
  texture& tex = textures[t];
  tex.w = w;
  tex.h = h;
  // The texture is w*h pixels, all zero, which is the buffer the lock calls hand out.
  tex.pixels.assign(size_t(w) * size_t(h), 0u);
  return t;
}

// The handle is recorded before it is cleared; a null pointer or handle 0 is recorded as 0 and
// erases nothing. After erasing, the caller's handle is set to 0.
void recording_graph::delete_texture(texture_handle* t) {
  rec("delete_texture", {double(t ? *t : 0)});
  if (!t || !*t) return;
  textures.erase(*t);
  *t = 0;
}

// The pitch in bytes is the texture's width times 4. An unknown handle gives a null pointer and
// pitch 0. The w and h passed in are only recorded and not checked.
int recording_graph::lock_texture(void** pixels, texture_handle t, int w, int h) {
  rec("lock_texture", {double(t), double(w), double(h)});
  auto it = textures.find(t);
  *pixels = it == textures.end() ? nullptr : it->second.pixels.data();
  return it == textures.end() ? 0 : it->second.w * 4;
}

int recording_graph::lock_texture_rect(void** pixels, texture_handle t, int w, int h, const int32_t rect[4]) {
  rec("lock_texture_rect", {double(t), double(w), double(h), double(rect[0]), double(rect[1]), double(rect[2]),
                            double(rect[3])});
  auto it = textures.find(t);
  // rect[0] and rect[1] give the starting corner and must not be negative; rect[2] and rect[3]
  // must not exceed the texture's width and height. On success the pointer goes to the starting
  // pixel: on a 16-wide texture, rect[0]=2 and rect[1]=3 start 3*16+2 = 50 pixels in. The pitch is
  // still the whole row's bytes.
  if (it == textures.end() || rect[0] < 0 || rect[1] < 0 || rect[2] > it->second.w || rect[3] > it->second.h) {
    *pixels = nullptr;
    return 0;
  }
  *pixels = it->second.pixels.data() + size_t(rect[1]) * size_t(it->second.w) + size_t(rect[0]);
  return it->second.w * 4;
}

// Unlocking only records the call. Pixels written through the locked pointer stay in the texture's
// buffer.
void recording_graph::unlock_texture(texture_handle t) { rec("unlock_texture", {double(t)}); }
void recording_graph::unlock_texture_rect(texture_handle t, const int32_t rect[4]) {
  rec("unlock_texture_rect", {double(t), double(rect[0]), double(rect[1]), double(rect[2]), double(rect[3])});
}
// The reserved entries only record the call and return fixed answers.
int recording_graph::reserved_27() { rec("reserved_27"); return 1; }
void recording_graph::reserved_28() { rec("reserved_28"); }
int recording_graph::reserved_29() { rec("reserved_29"); return 0; }
void recording_graph::reserved_30() { rec("reserved_30"); }
void recording_graph::set_color(int a, int r, int g, int b) {
  rec("set_color", {double(a), double(r), double(g), double(b)});
}
// The colour is recorded as one number, so the whole ARGB value is compared at once.
void recording_graph::set_color_argb(uint32_t argb) { rec("set_color_argb", {double(argb)}); }
void recording_graph::set_blend_add() { rec("set_blend_add"); }
void recording_graph::set_blend_alpha() { rec("set_blend_alpha"); }
void recording_graph::set_blend_multiply() { rec("set_blend_multiply"); }
void recording_graph::set_blend_modulate2x() { rec("set_blend_modulate2x"); }

void recording_graph::draw_line_strip(const vertex_xyz_c_uv* v, int n) {
  // The vertices are copied into the record, so it does not depend on the caller's buffer
  // afterwards.
  rec("draw_line_strip", {double(n)}).v = copy(v, n);
}

// Image calls keep the image pointer itself, not a copy of the image. Their float arrays are
// flattened into args, here the three position values.
void recording_graph::draw_image(i_image* img, const float pos[3]) {
  graph_call& c = rec("draw_image");
  c.image = img;
  add_floats(c, pos, 3);
}
// args holds the 8 quad floats, then col and row: 10 values in all.
void recording_graph::draw_image_frame(i_image* img, const float quad[8], float col, float row) {
  graph_call& c = rec("draw_image_frame");
  c.image = img;
  add_floats(c, quad, 8);
  c.args.push_back(col);
  c.args.push_back(row);
}
void recording_graph::draw_image_frame_unsnapped(i_image* img, const float quad[8], float col, float row) {
  graph_call& c = rec("draw_image_frame_unsnapped");
  c.image = img;
  add_floats(c, quad, 8);
  c.args.push_back(col);
  c.args.push_back(row);
}
void recording_graph::fill_rect(const float rect[4]) { add_floats(rec("fill_rect"), rect, 4); }
void recording_graph::draw_quad(const float quad[8]) { add_floats(rec("draw_quad"), quad, 8); }
void recording_graph::draw_image_cut_a(i_image* img, const float quad[8], float f) {
  graph_call& c = rec("draw_image_cut_a");
  c.image = img;
  add_floats(c, quad, 8);
  c.args.push_back(f);
}
void recording_graph::draw_image_cut_b(i_image* img, const float quad[8], float f) {
  graph_call& c = rec("draw_image_cut_b");
  c.image = img;
  add_floats(c, quad, 8);
  c.args.push_back(f);
}
void recording_graph::draw_image_cut_c(i_image* img, const float quad[8], float f) {
  graph_call& c = rec("draw_image_cut_c");
  c.image = img;
  add_floats(c, quad, 8);
  c.args.push_back(f);
}
// args holds the 8 quad floats, then the 4 u values, then the 4 v values: 16 values in all.
void recording_graph::draw_image_part(i_image* img, const float quad[8], const float u[4], const float v[4]) {
  graph_call& c = rec("draw_image_part");
  c.image = img;
  add_floats(c, quad, 8);
  add_floats(c, u, 4);
  add_floats(c, v, 4);
}
// args holds only the count n, and the glyph quads are copied into quads. A count of 0 or less
// copies nothing.
void recording_graph::draw_image_polygon_rounded(i_image* img, const s_glyph_quad* quads, int16_t n) {
  graph_call& c = rec("draw_image_polygon_rounded", {double(n)});
  c.image = img;
  c.quads = copy(quads, n);
}
void recording_graph::draw_image_polygon(i_image* img, const s_glyph_quad* quads, int16_t n) {
  graph_call& c = rec("draw_image_polygon", {double(n)});
  c.image = img;
  c.quads = copy(quads, n);
}
void recording_graph::draw_image_scrolled(i_image* img, const float quad[8], float a, float b) {
  graph_call& c = rec("draw_image_scrolled");
  c.image = img;
  add_floats(c, quad, 8);
  c.args.push_back(a);
  c.args.push_back(b);
}
void recording_graph::draw_image_masked(i_image* img, i_image* mask, const float quad[8], float mu0, float mv0,
                                        float mu1, float mv1, int16_t mode) {
  graph_call& c = rec("draw_image_masked");
  c.image = img;
  c.mask = mask;
  add_floats(c, quad, 8);
  // args holds the 8 quad floats, then the mask's mu0, mv0, mu1, mv1, then the mode: 13 values in
  // all.
  c.args.insert(c.args.end(), {mu0, mv0, mu1, mv1, double(mode)});
}
void recording_graph::prepare_image(i_image* img) { rec("prepare_image").image = img; }

// Each textured drawing call records the handle and the count first. The vertices go into the
// member matching their type: v here, v_rhw for the rhw calls and v2 for the two-texture calls.
void recording_graph::draw_strip(texture_handle t, const vertex_xyz_c_uv* v, int n) {
  rec("draw_strip", {double(t), double(n)}).v = copy(v, n);
}
void recording_graph::draw_list(texture_handle t, const vertex_xyz_c_uv* v, int n) {
  rec("draw_list", {double(t), double(n)}).v = copy(v, n);
}
void recording_graph::draw_fan(texture_handle t, const vertex_xyz_c_uv* v, int n) {
  rec("draw_fan", {double(t), double(n)}).v = copy(v, n);
}
void recording_graph::draw_strip_rhw(texture_handle t, const vertex_xyzw_c_s_uv* v, int n) {
  rec("draw_strip_rhw", {double(t), double(n)}).v_rhw = copy(v, n);
}
void recording_graph::draw_list_rhw(texture_handle t, const vertex_xyzw_c_s_uv* v, int n) {
  rec("draw_list_rhw", {double(t), double(n)}).v_rhw = copy(v, n);
}
void recording_graph::draw_fan_rhw(texture_handle t, const vertex_xyzw_c_s_uv* v, int n) {
  rec("draw_fan_rhw", {double(t), double(n)}).v_rhw = copy(v, n);
}
// The second texture's handle and mode are recorded; the calls between this and end_second_texture
// are not marked in any other way.
void recording_graph::begin_second_texture(texture_handle t, int16_t mode) {
  rec("begin_second_texture", {double(t), double(mode)});
}
void recording_graph::end_second_texture() { rec("end_second_texture"); }
void recording_graph::draw_list_2tex(texture_handle t, const vertex_xyz_c_s_uv2* v, int n) {
  rec("draw_list_2tex", {double(t), double(n)}).v2 = copy(v, n);
}
void recording_graph::draw_strip_2tex(texture_handle t, const vertex_xyz_c_s_uv2* v, int n) {
  rec("draw_strip_2tex", {double(t), double(n)}).v2 = copy(v, n);
}
void recording_graph::draw_fan_2tex(texture_handle t, const vertex_xyz_c_s_uv2* v, int n) {
  rec("draw_fan_2tex", {double(t), double(n)}).v2 = copy(v, n);
}
// Each matrix is recorded as its 16 floats in array order.
void recording_graph::set_matrix_1(const float m[16]) { add_floats(rec("set_matrix_1"), m, 16); }
void recording_graph::set_matrix_0(const float m[16]) { add_floats(rec("set_matrix_0"), m, 16); }
void recording_graph::set_matrix_2(const float m[16]) { add_floats(rec("set_matrix_2"), m, 16); }
void recording_graph::set_clip_rect(const float rect[4]) { add_floats(rec("set_clip_rect"), rect, 4); }
void recording_graph::clear_clip_rect() { rec("clear_clip_rect"); }
// The answer is whatever ready holds at the time of the call.
bool recording_graph::is_ready() { rec("is_ready"); return ready; }

}  // namespace test_support
