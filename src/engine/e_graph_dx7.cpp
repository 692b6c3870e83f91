/*
 * Implements the renderer back end on a software device that records drawing into an in-memory
 * frame and presents it into the SDL window. init sizes the frame from the app and calls
 * set_drawing_mode, which sets up the display, creates the frame and fills in the texture limits
 * that the shared s_graph helpers read. Each frame is expected to go through begin_scene,
 * setup_frame, the draw calls, end_scene (where the recorded work is drawn) and present. The ready
 * flag ties these together: failures clear it, and is_device_usable restores the device and
 * rebuilds the drawing mode when it is false. Blend state is cached in the inherited blend field
 * so that repeated setter calls do not reach the device.
 */
#include "engine/e_graph_dx7.h"

#include <SDL.h>

#include <cstdarg>
#include <cstddef>
#include <cstdio>

#include "engine/e_app.h"
#include "engine/e_log.h"
#include "platform/gl_context.h"

namespace e_engine {

namespace {

// Puts the low code c under a fixed upper half, so each table entry below names only its small
// number.
constexpr uint32_t dd_code(uint32_t c) { return 0x88760000u | c; }

// One entry of the name table. Codes outside the dd_code range are written out in full.
struct error_name {
  uint32_t code;
  const char* name;
};

// In the order they are tested.
const error_name error_names[] = {
    {dd_code(5), "DDERR_ALREADYINITIALIZED"},
    {dd_code(10), "DDERR_CANNOTATTACHSURFACE"},
    {dd_code(20), "DDERR_CANNOTDETACHSURFACE"},
    {dd_code(40), "DDERR_CURRENTLYNOTAVAIL"},
    {dd_code(55), "DDERR_EXCEPTION"},
    {0x80004005u, "DDERR_GENERIC"},
    {dd_code(90), "DDERR_HEIGHTALIGN"},
    {dd_code(95), "DDERR_INCOMPATIBLEPRIMARY"},
    {dd_code(100), "DDERR_INVALIDCAPS"},
    {dd_code(110), "DDERR_INVALIDCLIPLIST"},
    {dd_code(120), "DDERR_INVALIDMODE"},
    {dd_code(130), "DDERR_INVALIDOBJECT"},
    {0x80070057u, "DDERR_INVALIDPARAMS"},
    {dd_code(145), "DDERR_INVALIDPIXELFORMAT"},
    {dd_code(150), "DDERR_INVALIDRECT"},
    {dd_code(160), "DDERR_LOCKEDSURFACES"},
    {dd_code(170), "DDERR_NO3D"},
    {dd_code(180), "DDERR_NOALPHAHW"},
    {dd_code(181), "DDERR_NOSTEREOHARDWARE"},
    {dd_code(182), "DDERR_NOSURFACELEFT"},
    {dd_code(205), "DDERR_NOCLIPLIST"},
    {dd_code(210), "DDERR_NOCOLORCONVHW"},
    {dd_code(212), "DDERR_NOCOOPERATIVELEVELSET"},
    {dd_code(215), "DDERR_NOCOLORKEY"},
    {dd_code(220), "DDERR_NOCOLORKEYHW"},
    {dd_code(222), "DDERR_NODIRECTDRAWSUPPORT"},
    {dd_code(225), "DDERR_NOEXCLUSIVEMODE"},
    {dd_code(230), "DDERR_NOFLIPHW"},
    {dd_code(240), "DDERR_NOGDI"},
    {dd_code(250), "DDERR_NOMIRRORHW"},
    {dd_code(255), "DDERR_NOTFOUND"},
    {dd_code(260), "DDERR_NOOVERLAYHW"},
    {dd_code(270), "DDERR_OVERLAPPINGRECTS"},
    {dd_code(280), "DDERR_NORASTEROPHW"},
    {dd_code(290), "DDERR_NOROTATIONHW"},
    {dd_code(310), "DDERR_NOSTRETCHHW"},
    {dd_code(316), "DDERR_NOT4BITCOLOR"},
    {dd_code(317), "DDERR_NOT4BITCOLORINDEX"},
    {dd_code(320), "DDERR_NOT8BITCOLOR"},
    {dd_code(330), "DDERR_NOTEXTUREHW"},
    {dd_code(335), "DDERR_NOVSYNCHW"},
    {dd_code(340), "DDERR_NOZBUFFERHW"},
    {dd_code(350), "DDERR_NOZOVERLAYHW"},
    {dd_code(360), "DDERR_OUTOFCAPS"},
    {0x8007000Eu, "DDERR_OUTOFMEMORY"},
    {dd_code(380), "DDERR_OUTOFVIDEOMEMORY"},
    {dd_code(382), "DDERR_OVERLAYCANTCLIP"},
    {dd_code(384), "DDERR_OVERLAYCOLORKEYONLYONEACTIVE"},
    {dd_code(387), "DDERR_PALETTEBUSY"},
    {dd_code(400), "DDERR_COLORKEYNOTSET"},
    {dd_code(410), "DDERR_SURFACEALREADYATTACHED"},
    {dd_code(420), "DDERR_SURFACEALREADYDEPENDENT"},
    {dd_code(430), "DDERR_SURFACEBUSY"},
    {dd_code(435), "DDERR_CANTLOCKSURFACE"},
    {dd_code(440), "DDERR_SURFACEISOBSCURED"},
    {dd_code(450), "DDERR_SURFACELOST"},
    {dd_code(460), "DDERR_SURFACENOTATTACHED"},
    {dd_code(470), "DDERR_TOOBIGHEIGHT"},
    {dd_code(480), "DDERR_TOOBIGSIZE"},
    {dd_code(490), "DDERR_TOOBIGWIDTH"},
    {0x80004001u, "DDERR_UNSUPPORTED"},
    {dd_code(510), "DDERR_UNSUPPORTEDFORMAT"},
    {dd_code(520), "DDERR_UNSUPPORTEDMASK"},
    {dd_code(521), "DDERR_INVALIDSTREAM"},
    {dd_code(537), "DDERR_VERTICALBLANKINPROGRESS"},
    {dd_code(540), "DDERR_WASSTILLDRAWING"},
    {dd_code(542), "DDERR_DDSCAPSCOMPLEXREQUIRED"},
    {dd_code(560), "DDERR_XALIGN"},
    {dd_code(561), "DDERR_INVALIDDIRECTDRAWGUID"},
    {dd_code(562), "DDERR_DIRECTDRAWALREADYCREATED"},
    {dd_code(563), "DDERR_NODIRECTDRAWHW"},
    {dd_code(564), "DDERR_PRIMARYSURFACEALREADYEXISTS"},
    {dd_code(565), "DDERR_NOEMULATION"},
    {dd_code(566), "DDERR_REGIONTOOSMALL"},
    {dd_code(567), "DDERR_CLIPPERISUSINGHWND"},
    {dd_code(568), "DDERR_NOCLIPPERATTACHED"},
    {dd_code(569), "DDERR_NOHWND"},
    {dd_code(570), "DDERR_HWNDSUBCLASSED"},
    {dd_code(571), "DDERR_HWNDALREADYSET"},
    {dd_code(572), "DDERR_NOPALETTEATTACHED"},
    {dd_code(573), "DDERR_NOPALETTEHW"},
    {dd_code(574), "DDERR_BLTFASTCANTCLIP"},
    {dd_code(575), "DDERR_NOBLTHW"},
    {dd_code(576), "DDERR_NODDROPSHW"},
    {dd_code(577), "DDERR_OVERLAYNOTVISIBLE"},
    {dd_code(578), "DDERR_NOOVERLAYDEST"},
    {dd_code(579), "DDERR_INVALIDPOSITION"},
    {dd_code(580), "DDERR_NOTAOVERLAYSURFACE"},
    {dd_code(581), "DDERR_EXCLUSIVEMODEALREADYSET"},
    {dd_code(582), "DDERR_NOTFLIPPABLE"},
    {dd_code(583), "DDERR_CANTDUPLICATE"},
    {dd_code(584), "DDERR_NOTLOCKED"},
    {dd_code(585), "DDERR_CANTCREATEDC"},
    {dd_code(586), "DDERR_NODC"},
    {dd_code(587), "DDERR_WRONGMODE"},
    {dd_code(588), "DDERR_IMPLICITLYCREATED"},
    {dd_code(589), "DDERR_NOTPALETTIZED"},
    {dd_code(590), "DDERR_UNSUPPORTEDMODE"},
    {dd_code(591), "DDERR_NOMIPMAPHW"},
    {dd_code(592), "DDERR_INVALIDSURFACETYPE"},
    {dd_code(600), "DDERR_NOOPTIMIZEHW"},
    {dd_code(601), "DDERR_NOTLOADED"},
    {dd_code(602), "DDERR_NOFOCUSWINDOW"},
    {dd_code(603), "DDERR_NOTONMIPMAPSUBLEVEL"},
    {dd_code(620), "DDERR_DCALREADYCREATED"},
    {dd_code(630), "DDERR_NONONLOCALVIDMEM"},
    {dd_code(640), "DDERR_CANTPAGELOCK"},
    {dd_code(660), "DDERR_CANTPAGEUNLOCK"},
    {dd_code(680), "DDERR_NOTPAGELOCKED"},
    {dd_code(690), "DDERR_MOREDATA"},
    {dd_code(691), "DDERR_EXPIRED"},
    {dd_code(692), "DDERR_TESTFINISHED"},
    {dd_code(693), "DDERR_NEWMODE"},
    {dd_code(694), "DDERR_D3DNOTINITIALIZED"},
    {dd_code(695), "DDERR_VIDEONOTACTIVE"},
    {dd_code(696), "DDERR_NOMONITORINFORMATION"},
    {dd_code(697), "DDERR_NODRIVERSUPPORT"},
    {dd_code(699), "DDERR_DEVICEDOESNTOWNSURFACE"},
    {0x800401F0u, "DDERR_NOTINITIALIZED"},
};
// Checks the table's entry count at compile time, so adding or removing an entry without updating
// the count fails the build.
static_assert(sizeof(error_names) / sizeof(error_names[0]) == 119, "every device error has its name");

// The values are passed as plain ints to layout_of and draw_one_texture; their order must match
// the switch below.
enum vertex_kind { kind_xyz_c_uv, kind_xyzw_c_s_uv, kind_xyz_c_s_uv2 };

// Builds the byte layout the device uses to read one vertex struct. Fields left unset keep the
// defaults of soft_vertex_layout.
platform::soft_vertex_layout layout_of(int kind) {
  platform::soft_vertex_layout l;
  switch (kind) {
    case kind_xyz_c_uv:
      l.stride = sizeof(vertex_xyz_c_uv);
      l.diffuse = offsetof(vertex_xyz_c_uv, diffuse);
      l.uv0 = offsetof(vertex_xyz_c_uv, u);
      break;
    // Only the rhw vertices are marked pretransformed, so the device does not run them through the
    // world, view and projection matrices.
    case kind_xyzw_c_s_uv:
      l.stride = sizeof(vertex_xyzw_c_s_uv);
      l.pretransformed = true;
      l.diffuse = offsetof(vertex_xyzw_c_s_uv, diffuse);
      l.uv0 = offsetof(vertex_xyzw_c_s_uv, u);
      break;
    // Any kind other than the first two, including unknown values, is read as the two-texture
    // layout, and only this layout sets a second uv offset.
    default:
      l.stride = sizeof(vertex_xyz_c_s_uv2);
      l.diffuse = offsetof(vertex_xyz_c_s_uv2, diffuse);
      l.uv0 = offsetof(vertex_xyz_c_s_uv2, u0);
      l.uv1 = offsetof(vertex_xyz_c_s_uv2, u1);
      break;
  }
  return l;
}

}  // namespace

// Linear search in table order, so the first entry with a matching code wins; any unmatched code,
// including 0, gives the fallback string.
const char* dd_error_name(uint32_t code) {
  for (const error_name& e : error_names)
    if (e.code == code) return e.name;
  return "UNKNOWN ERROR";
}

s_graph_dx7::s_graph_dx7(i_app* app) : p_app(app) {
  // The frame is drawn in bands on every core.
  device_.set_threads(0);
  // Only the device puts pixels into the game window: a frame it shows
  // already is not handed over again (an expose or a new size presents it).
  device_.set_skip_repeated_presents(true);
}

// Formats one log line into a fixed stack buffer.
void s_graph_dx7::log(const char* format, ...) {
  char buf[log_buffer_size];
  va_list args;
  va_start(args, format);
  int n = vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  // A line that fails to format or does not fit in log_buffer_size is dropped whole rather than
  // written truncated.
  if (n < 0 || n >= int(sizeof buf)) return;
  // While quiet_ is set by is_device_usable, lines are held in held_lines_ instead of being
  // written, so a failed restore attempt can be discarded silently.
  if (quiet_) {
    held_lines_.push_back(buf);
  } else {
    write_log("%s", buf);
  }
}

// Releases any earlier frame first, so init can be called again to rebuild the device from
// scratch.
bool s_graph_dx7::init() {
  release_device();
  log(">Init d3d7...");
  log(" OK\n");
  // The frame is sized once here from the app; set_drawing_mode reuses width and height, so a size
  // change needs another init.
  height = uint32_t(p_app->get_height());
  width = uint32_t(p_app->get_width());
  return set_drawing_mode();
}

bool s_graph_dx7::set_drawing_mode() {
  // Cleared first so that every early return below leaves the renderer not ready, and
  // is_device_usable will try again later.
  ready = false;
  reserved_30();
  device_.release_frame();
  log(">Set drawing mode ...\n");
  // The window switches the display; the picture itself is drawn at the
  // game's size and presented 1:1 or letterboxed, so the device keeps its frame size.
  if (p_app->is_windowed()) {
    p_app->restore_display();
  } else if (!p_app->switch_fullscreen()) {
    log("   ---- 'SetDisplayMode' error %s, %d\n", __FILE__, __LINE__);
    return false;
  }
  if (!device_.create_frame(int(width), int(height))) {
    log("  ---- 'CreateSurface' error %s, %d\n", __FILE__, __LINE__);
    return false;
  }
  // The device's largest texture; it has no aspect-ratio limit of its own.
  const uint32_t max_texture = uint32_t(device_.max_texture());
  // These limits are read by the shared s_graph texture-size helpers. The aspect limit equals the
  // size limit, so any ratio that fits is accepted, e.g. 4096x1 when max_texture is 4096.
  power_of_two = false;
  tex_min_width = 1;
  tex_min_height = 1;
  tex_max_width = max_texture;
  tex_max_height = max_texture;
  tex_max_aspect = max_texture;
  pixel_formats = format_a8r8g8b8;
  // The depth is fixed and only logged, since the frame always uses the single format set above.
  const int depth = 32;
  log("   width:%d\n   height:%d\n   depth:%d\n   fullscreen:%d\n", int(width), int(height), depth,
      p_app->is_windowed() ? 0 : 1);
  // Logs the low four bits of pixel_formats in that order.
  log("   a8_r8_b8_g8:%d\n   a4_r4_g4_b4:%d\n   r5_g6_b5:%d\n   palette_8:%d\n", (pixel_formats & 1) ? 1 : 0,
      (pixel_formats & 2) ? 1 : 0, (pixel_formats & 4) ? 1 : 0, (pixel_formats & 8) ? 1 : 0);
  log("   max tex width:%d\n   min tex width:%d\n   max tex height:%d\n   min tex height:%d\n   aspect tex "
      "ratio:%d\n pow: %d\n",
      int(tex_max_width), int(tex_min_width), int(tex_max_height), int(tex_min_height), int(tex_max_aspect),
      power_of_two ? 1 : 0);
  log("   OK\n");
  // Set only after the frame exists and the limits are filled in; the clear and viewport below
  // cover the whole new frame.
  ready = true;
  device_.clear(0xFF000000u);
  device_.set_viewport(0, 0, int(width), int(height));
  return true;
}

// reserved_30 is empty in this class, so this only drops the frame; textures are not touched.
void s_graph_dx7::release_device() {
  reserved_30();
  device_.release_frame();
}

bool s_graph_dx7::begin_scene() {
  // A missing frame marks the device not ready, which sends the next is_device_usable call into a
  // restore.
  if (!device_.has_frame()) {
    log("'SetRenderTarget' error %s, %d\n", __FILE__, __LINE__);
    ready = false;
    return false;
  }
  device_.clear(0xFF000000u);
  return true;
}

// Sets the device blend and the cached blend field together, so the early-out checks in the blend
// setters match the device at the start of each frame. It also turns off the second texture stage
// and loads the three matrices kept by s_graph.
void s_graph_dx7::setup_frame() {
  device_.set_blend(platform::soft_blend::alpha);
  blend = blend_alpha;
  device_.set_texture(1, 0);
  device_.set_stage1_op(platform::soft_stage_op::disable);
  device_.set_transform(matrix_world, matrix_view, matrix_projection);
}

bool s_graph_dx7::end_scene() {
  if (!device_.has_frame()) {
    log("'EndScene' error %s, %d\n", __FILE__, __LINE__);
    ready = false;
    return false;
  }
  // The frame's drawing is recorded; it is drawn here, in bands.
  device_.flush();
  return true;
}

void s_graph_dx7::present() {
  SDL_Window* window = static_cast<SDL_Window*>(p_app->get_hwnd());
  // Without a window, present does nothing and logs nothing.
  if (!window) return;  // drawing to memory only
  if (!device_.present(window, p_app->is_windowed())) log("  ---- 'Blt' error %s, %d\n", __FILE__, __LINE__);
}

// Always reports the scan line as unsupported and returns 0.
int s_graph_dx7::get_scan_line(int* unsupported) {
  // The device cannot tell where the display's raster is.
  if (unsupported) *unsupported = 1;
  return 0;
}

bool s_graph_dx7::is_device_usable() {
  SDL_Window* window = static_cast<SDL_Window*>(p_app->get_hwnd());
  // Without a window the device draws to memory, which is always usable.
  if (window && !platform::window_visible(window)) return false;
  if (ready) return true;
  // A run of failing restores logs its first attempt; the later ones hold
  // their lines back and write them only when they succeed.
  quiet_ = restore_failing_;
  held_lines_.clear();
  log("  ---- __try_restore_surfaces\n");
  int result = try_restore_surfaces();
  // 0 means the frame still exists and ready is set directly; 1 rebuilds the drawing mode, which
  // sets ready itself on success. Any other result leaves ready false.
  if (result == 0) {
    ready = true;
  } else if (result == 1) {
    set_drawing_mode();
  }
  quiet_ = false;
  // On success the held lines are written in order, so the log shows the attempt that worked. On
  // failure they are discarded.
  if (ready)
    for (const std::string& line : held_lines_) write_log("%s", line.c_str());
  held_lines_.clear();
  // Example: first call fails and logs, setting this true; the second call is quiet and fails, and
  // its lines are dropped; the third succeeds and writes its held lines, setting this back to
  // false.
  restore_failing_ = !ready;
  return ready;
}

int s_graph_dx7::try_restore_surfaces() {
  // The device's surfaces live in memory and are never lost: a frame that
  // exists is restored as it is, a missing one needs a new drawing mode.
  return device_.has_frame() ? 0 : 1;
}

bool s_graph_dx7::switch_to_fullscreen() { return set_drawing_mode(); }
bool s_graph_dx7::switch_to_windowed() { return set_drawing_mode(); }
void s_graph_dx7::set_viewport(int, int) {}

// Stage 0 is unbound before creating the texture. Only the a8r8g8b8 format is created; any other
// format returns 0 and is logged as an error.
texture_handle s_graph_dx7::create_texture(int16_t w, int16_t h, int format) {
  device_.set_texture(0, 0);
  texture_handle t = format == int(format_a8r8g8b8) ? device_.create_texture(w, h) : 0;
  if (!t) log("  ---- 'CreateSurface' error %s, %d\n", __FILE__, __LINE__);
  return t;
}

// A null pointer or a zero handle is ignored. The handle is zeroed after deletion, so deleting it
// twice is harmless.
void s_graph_dx7::delete_texture(texture_handle* t) {
  if (!t || !*t) return;
  device_.delete_texture(*t);
  *t = 0;
}

// The width and height arguments are ignored. The return value is the device's row pitch, or 0 if
// the device does not set it.
int s_graph_dx7::lock_texture(void** pixels, texture_handle t, int, int) {
  int pitch = 0;
  *pixels = device_.lock_texture(t, &pitch);
  return pitch;
}

int s_graph_dx7::lock_texture_rect(void** pixels, texture_handle t, int, int, const int32_t rect[4]) {
  int pitch = 0;
  *pixels = device_.lock_texture_rect(t, rect, &pitch);
  return pitch;
}

void s_graph_dx7::unlock_texture(texture_handle t) { device_.unlock_texture(t); }
// The rect is ignored; unlocking works on the whole texture, the same as unlock_texture.
void s_graph_dx7::unlock_texture_rect(texture_handle t, const int32_t*) { device_.unlock_texture(t); }

// Fixed results with no device work.
int s_graph_dx7::reserved_27() { return 1; }
void s_graph_dx7::reserved_28() {}
int s_graph_dx7::reserved_29() { return 0; }
void s_graph_dx7::reserved_30() {}

// Each blend setter returns early when the cached mode already matches, so only real changes reach
// the device.
void s_graph_dx7::set_blend_add() {
  if (blend == blend_add) return;
  device_.set_blend(platform::soft_blend::add);
  blend = blend_add;
}

void s_graph_dx7::set_blend_alpha() {
  if (blend == blend_alpha) return;
  device_.set_blend(platform::soft_blend::alpha);
  blend = blend_alpha;
}

void s_graph_dx7::set_blend_multiply() {
  if (blend == blend_multiply) return;
  device_.set_blend(platform::soft_blend::multiply);
  blend = blend_multiply;
}

void s_graph_dx7::set_blend_modulate2x() {
  if (blend == blend_modulate2x) return;
  device_.set_blend(platform::soft_blend::modulate2x);
  blend = blend_modulate2x;
}

void s_graph_dx7::draw_line_strip(const vertex_xyz_c_uv* v, int n) {
  // Drawn with texture handle 0 through the single-texture path.
  draw_one_texture(platform::soft_primitive::line_strip, 0, v, n, kind_xyz_c_uv);
}

void s_graph_dx7::prepare_image(i_image* img) {
  if (img) p_app->upload_images(img, false);
}

// Also clears stage 1, so a second texture left bound by begin_second_texture does not affect
// single-texture draws.
void s_graph_dx7::draw_one_texture(platform::soft_primitive p, texture_handle t, const void* v, int n, int kind) {
  device_.set_texture(0, t);
  device_.set_texture(1, 0);
  device_.draw(p, layout_of(kind), v, n);
}

void s_graph_dx7::draw_strip(texture_handle t, const vertex_xyz_c_uv* v, int n) {
  draw_one_texture(platform::soft_primitive::triangle_strip, t, v, n, kind_xyz_c_uv);
}
void s_graph_dx7::draw_list(texture_handle t, const vertex_xyz_c_uv* v, int n) {
  draw_one_texture(platform::soft_primitive::triangle_list, t, v, n, kind_xyz_c_uv);
}
void s_graph_dx7::draw_fan(texture_handle t, const vertex_xyz_c_uv* v, int n) {
  draw_one_texture(platform::soft_primitive::triangle_fan, t, v, n, kind_xyz_c_uv);
}
void s_graph_dx7::draw_strip_rhw(texture_handle t, const vertex_xyzw_c_s_uv* v, int n) {
  draw_one_texture(platform::soft_primitive::triangle_strip, t, v, n, kind_xyzw_c_s_uv);
}
void s_graph_dx7::draw_list_rhw(texture_handle t, const vertex_xyzw_c_s_uv* v, int n) {
  draw_one_texture(platform::soft_primitive::triangle_list, t, v, n, kind_xyzw_c_s_uv);
}
void s_graph_dx7::draw_fan_rhw(texture_handle t, const vertex_xyzw_c_s_uv* v, int n) {
  draw_one_texture(platform::soft_primitive::triangle_fan, t, v, n, kind_xyzw_c_s_uv);
}

// Mode 1 adds the second texture; any other mode modulates. The binding stays in place until a
// single-texture draw or setup_frame clears it, because end_second_texture does nothing.
void s_graph_dx7::begin_second_texture(texture_handle t, int16_t mode) {
  device_.set_texture(1, t);
  device_.set_stage1_op(mode == 1 ? platform::soft_stage_op::add : platform::soft_stage_op::modulate);
}

void s_graph_dx7::end_second_texture() {}

// The two-texture draws bind only stage 0 and rely on begin_second_texture having set stage 1
// beforehand.
void s_graph_dx7::draw_list_2tex(texture_handle t, const vertex_xyz_c_s_uv2* v, int n) {
  device_.set_texture(0, t);
  device_.draw(platform::soft_primitive::triangle_list, layout_of(kind_xyz_c_s_uv2), v, n);
}
void s_graph_dx7::draw_strip_2tex(texture_handle t, const vertex_xyz_c_s_uv2* v, int n) {
  device_.set_texture(0, t);
  device_.draw(platform::soft_primitive::triangle_strip, layout_of(kind_xyz_c_s_uv2), v, n);
}
void s_graph_dx7::draw_fan_2tex(texture_handle t, const vertex_xyz_c_s_uv2* v, int n) {
  device_.set_texture(0, t);
  device_.draw(platform::soft_primitive::triangle_fan, layout_of(kind_xyz_c_s_uv2), v, n);
}

// Half a pixel, used by s_graph when converting screen points to renderer space.
float s_graph_dx7::get_pixel_offset() { return 0.5f; }

}  // namespace e_engine
