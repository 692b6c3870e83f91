/*
 * Builds and runs the application shell: s_app owns the OS helper, file system, window, renderer
 * and the image, font, text, sound and cursor managers. init makes them in a fixed order and stops
 * at the first failure, shutdown releases the managers and renderer, and the destructor removes
 * the rest. tick drives the game: it runs fixed-length update steps from a clock accumulator, then
 * draws frames at a rate that adapts to draw time. Most other methods forward to a manager or the
 * window and fall back to a neutral result when that object is null. Input goes to the listener in
 * p_listener, which set_listener and invalidate guard with listener_mutex.
 */
#include "engine/e_app.h"

#include <algorithm>
#include <string>

#include "engine/e_app_impl.h"
#include "engine/e_graph_dx7.h"
#include "engine/e_graph_opengl.h"
#include "engine/e_log.h"
#include "engine/e_text.h"
#include "engine/e_os_common.h"
#include "engine/e_win_os.h"
#include "engine/i_gui_mgr.h"
#include "platform/platform_os.h"

namespace e_engine {

// The renderer of a kind: 0 the software device, 1 OpenGL; null for others.
static i_graph* create_renderer(int kind, i_app* app) {
  switch (kind) {
    case 0:
      return new s_graph_dx7(app);
    case 1:
      return new s_graph_opengl(app);
    default:
      return nullptr;
  }
}

// The caller owns the returned object and deletes it through i_app.
i_app* create_app(const char* maker, const char* product) { return new s_app(maker, product); }

// The OS helper must know the user folder before the log can be placed in its "logs\\" subfolder,
// which is created first.
s_app::s_app(const char* maker, const char* product) {
  p_file_system = new s_null_file_system();
  p_os = new s_os_common();
  p_os->set_user_folder(maker, product);
  std::string path = std::string(p_os->get_user_folder()) + "logs\\";
  make_dirs(path.c_str());
  path += "log.txt";
  create_log(path.c_str(), true);
}

// Only the file system, window and OS helper are deleted here; the managers and the renderer are
// released by shutdown.
s_app::~s_app() {
  delete p_file_system;
  p_file_system = nullptr;
  delete p_window;
  p_window = nullptr;
  delete p_os;
  p_os = nullptr;
  close_log();
}

// Each failing step returns false and leaves what was already made in its pointer, for shutdown
// and the destructor to release. b_ready becomes true only when every step has passed. A sound
// device that fails to start is not a failure.
bool s_app::init(int width, int height, uint8_t depth, int renderer, const char* title) {
  write_log("> begin initialing s_app\n");
  set_width(width);
  set_height(height);
  set_depth(depth);

  p_window = new s_window_os(this);
  // The OpenGL flag is set before create, because renderer kind 1 needs the window made for it.
  p_window->set_opengl(renderer == 1);
  if (!p_window->create(title)) return false;
  // The refresh rate caps the adaptive frame rate in tick; it is truncated to int16_t.
  i_frame_rate_cap = int16_t(p_window->get_refresh_rate());
  write_log(">    p_window ok\n");

  p_graph = create_renderer(renderer, this);
  if (!p_graph) return false;
  write_log(">    p_graph ok\n");

  set_update_step(i_app_update_step);

  p_mgr_image = new s_image_mgr();
  if (!p_mgr_image->init(p_graph)) return false;
  write_log(">    p_mgr_image ok\n");
  // Glyph images come straight from the image manager: going through
  // load_image would wait on the font load that asks for them.
  p_mgr_font = new s_font_mgr({[this](const char* path) { return p_mgr_image->load(path, false); },
                               [this](i_image* image) { p_mgr_image->release_image(image); }});
  write_log(">    p_mgr_font ok\n");
  p_mgr_txt = new s_text_manager();
  write_log(">    p_mgr_txt ok\n");

  // Without a sound device the game runs silent.
  p_mgr_sound = new s_sound_mgr(this);
  write_log(p_mgr_sound->init() ? ">    p_mgr_sound ok\n" : ">    p_mgr_sound bad\n");

  p_mgr_cursor = new e_cursor::s_cursor_mgr(this);
  // The lambda captures the window pointer itself, not this, so the query reads the window
  // directly.
  s_window_os* window = p_window;
  p_mgr_cursor->set_cursor_query([window](platform::cursor_snapshot* s) { return window->get_cursor_snapshot(s); });
  if (!p_mgr_cursor->start(b_cursor_thread)) return false;
  write_log(">    p_mgr_cursor ok\n");

  // The renderer's own init runs last, after every manager that holds it or the application has
  // been made.
  if (!p_graph->init()) return false;
  b_ready = true;
  write_log("> initialing s_app ok\n");
  return true;
}

// Releases one manager when present, between its "done..." line and "ok".
template <class T, class F>
static void release_manager(const char* line, T*& manager, F&& before_delete) {
  // A null manager is skipped without logging, so a second shutdown writes only the begin and end
  // lines. Nulling the pointer makes later forwarding methods do nothing.
  if (!manager) return;
  write_log("%s", line);
  before_delete(*manager);
  delete manager;
  manager = nullptr;
  write_log("ok\n");
}

void s_app::shutdown() {
  // The cursor manager goes first, since it draws through p_graph. The font manager goes before
  // the image manager, because its release callback hands glyph images back to p_mgr_image. The
  // renderer goes last.
  auto nothing = [](auto&) {};
  write_log("> begin done\n");
  release_manager("> p_mgr_cursor done...", p_mgr_cursor, nothing);
  release_manager("> p_mgr_sound done...", p_mgr_sound, [](s_sound_mgr& m) { m.free(); });
  release_manager("> p_mgr_txt done...", p_mgr_txt, nothing);
  // The loop ends only when release_by_name removes the name that first_name returned.
  release_manager("> p_mgr_font done...", p_mgr_font, [](s_font_mgr& m) {
    while (const char* name = m.first_name()) m.release_by_name(name);
  });
  release_manager("> p_mgr_image done...", p_mgr_image, [](s_image_mgr& m) { m.release_all(); });
  release_manager("> p_graph done...", p_graph, [](i_graph& g) { g.done(); });
  write_log("> end done\n");
}

void s_app::run() {
  if (p_window) p_window->message_loop();
}

// Returns 2 once quit is requested, 1 when an update step or a draw happened, and 0 otherwise.
int s_app::tick() {
  e_gui::i_gui_mgr* listener = p_listener.load();
  uint32_t now = get_clock()->time_ms();
  // Unsigned subtraction gives the right elapsed time even across a wrap of time_ms.
  uint32_t dt = now - i_last_time;
  i_last_time = now;
  // Sums saturate: a clock gap of weeks must not wrap into a short one.
  i_draw_clock = uint64_t(i_draw_clock) + dt > UINT32_MAX ? UINT32_MAX : i_draw_clock + dt;
  // Example: step 10, accumulator 7, dt 25 gives sum 32, so three updates run and 2 ms carry over.
  // With dt 600 the sum exceeds 499, so the accumulator becomes one step and exactly one update
  // runs.
  uint64_t sum = uint64_t(i_update_accumulator) + dt;
  // A stall of half a second or more is dropped; only one step is made up.
  i_update_accumulator = sum > 499 ? i_app_update_step : uint32_t(sum);

  bool worked = false;
  if (listener && i_app_update_step > 0) {
    while (i_update_accumulator >= i_app_update_step) {
      worked = true;
      listener->update(i_app_update_step);
      if (p_mgr_cursor) p_mgr_cursor->update(i_app_update_step);
      ++i_updates;
      i_update_accumulator -= i_app_update_step;
    }
  }

  // A frame rate of 0 turns drawing off. Otherwise the interval is whole milliseconds, e.g. 60
  // gives 16.
  if (i_frame_rate > 0) {
    uint32_t interval = 1000u / uint32_t(i_frame_rate);
    // While the device is not ready, a draw is tried on every tick, regardless of the interval.
    if (!p_graph || !p_graph->is_ready()) {
      // A device coming back has lost its picture: redraw the whole tree.
      if (listener) listener->set_dirty();
      draw_frame();
      i_draw_clock = 0;
      worked = true;
    } else if (i_draw_clock >= interval) {
      worked = true;
      uint32_t t0 = get_clock()->time_ms();
      draw_frame();
      i_draw_clock = 0;
      i_last_draw_duration = get_clock()->time_ms() - t0;
      // Example: a 600 ms draw at rate 30 lowers it to 29, and the rate never drops below 2. Any
      // faster draw raises it by one until it reaches i_frame_rate_cap.
      if (i_last_draw_duration > 499) {
        if (i_frame_rate > 2) --i_frame_rate;
      } else if (i_frame_rate < i_frame_rate_cap) {
        ++i_frame_rate;
      }
    }
  }

  count_second();
  // Objects deleted during the updates or the draw are flushed only after both have finished.
  if (listener) listener->flush_deleted();
  if (b_quit.load()) return 2;
  return worked ? 1 : 0;
}

// Example: step 10 with accumulator 4 gives 6. Rate 50 (interval 20) with draw clock 15 gives 5,
// and the smaller value, 5, is returned.
uint32_t s_app::get_idle_wait() {
  // Nothing is due before the next step or frame: a step once the
  // accumulator fills (only with a listener to take it), a frame once its
  // interval has gone by.
  uint32_t wait = UINT32_MAX;
  if (p_listener.load() && i_app_update_step > 0)
    wait = i_update_accumulator < i_app_update_step ? i_app_update_step - i_update_accumulator : 0;
  if (i_frame_rate > 0) {
    // A device that is not ready needs tick at once, so it can retry the draw.
    if (!p_graph || !p_graph->is_ready()) return 0;
    const uint32_t interval = 1000u / uint32_t(i_frame_rate);
    wait = std::min(wait, i_draw_clock < interval ? interval - i_draw_clock : 0u);
  }
  // With neither there is nothing to wait for but input; look again now and then.
  return wait == UINT32_MAX ? 100 : wait;
}

void s_app::draw_frame() {
  // The count rises even when nothing ends up drawn.
  ++i_frames;
  if (!p_graph || !p_graph->is_device_usable()) return;
  e_gui::i_gui_mgr* listener = p_listener.load();
  // An unchanged tree is neither drawn nor presented: the window keeps its picture.
  if (!listener || !listener->is_dirty()) return;
  if (!p_graph->begin_scene()) {
    write_log("'begin_scene' error %s, %d\n", __FILE__, __LINE__);
    return;
  }
  // The cursor is drawn after post_draw, so it lies over the whole tree. present runs only when
  // end_scene succeeds.
  p_graph->setup_frame();
  listener->pre_draw();
  listener->draw();
  listener->post_draw();
  if (p_mgr_cursor) p_mgr_cursor->draw(p_graph);
  if (p_graph->end_scene())
    p_graph->present();
  else
    write_log("'end_scene' error %s, %d\n", __FILE__, __LINE__);
}

void s_app::set_frame_limit(bool flag) {
  // The cap is read again here, since the refresh rate may have changed since init.
  if (p_window) i_frame_rate_cap = int16_t(p_window->get_refresh_rate());
  b_frame_limit = flag;
}

// Example: 25 ms sleeps 10, 10 and 5, stopping before the next slice once quit_waiting turns true.
void s_app::sleep(unsigned milliseconds) {
  // In short slices, so the game's end is not held back by a wait.
  constexpr unsigned slice = 10;
  while (milliseconds > 0 && !quit_waiting()) {
    const unsigned part = milliseconds < slice ? milliseconds : slice;
    get_clock()->sleep(part);
    milliseconds -= part;
  }
}

bool s_app::quit_waiting() { return p_window && p_window->quit_waiting(); }

bool s_app::is_active() { return p_window && p_window->is_active(); }

void s_app::set_listener(e_gui::i_gui_mgr* listener) {
  // Shares listener_mutex with invalidate, so set_dirty cannot run while the listener is being
  // replaced.
  std::lock_guard<std::mutex> lock(listener_mutex);
  p_listener = listener;
}

void* s_app::get_hwnd() { return p_window ? p_window->get_hwnd() : nullptr; }

void s_app::invalidate() {
  std::lock_guard<std::mutex> lock(listener_mutex);
  if (e_gui::i_gui_mgr* listener = p_listener.load()) listener->set_dirty();
}

bool s_app::change_draw_mode(bool windowed) {
  write_log("> change draw mode: %d\n", windowed ? 1 : 0);
  bool old = b_windowed.load();
  // Fits when the desktop is at least the game's width and height.
  bool fits = p_window && unsigned(p_window->get_desktop_width()) >= unsigned(get_width()) &&
              unsigned(p_window->get_desktop_height()) >= unsigned(get_height());
  // Keeping fullscreen, or keeping windowed when it fits, succeeds without a switch. Keeping
  // windowed when it does not fit falls through to the refusal below.
  if (windowed == old) {
    if (!windowed || fits) return true;
  } else {
    // The flag holds the new mode during the switch call and is put back if the switch fails.
    b_windowed = windowed;
    if (!windowed || fits) {
      bool ok = p_graph && (windowed ? p_graph->switch_to_windowed() : p_graph->switch_to_fullscreen());
      // A switch that failed leaves the mode as it was.
      if (!ok) b_windowed = old;
      return ok;
    }
  }
  // Example: a 1024x768 game on an 800x600 desktop asked for windowed mode keeps its old mode,
  // minimises and returns false.
  b_windowed = old;
  if (p_window) p_window->minimize();
  show_msg("Windowed mode isn't supported in low resolutions");
  return false;
}

bool s_app::switch_fullscreen() { return p_window && p_window->switch_fullscreen(); }
bool s_app::restore_display() { return p_window && p_window->restore_display(); }
int s_app::get_screen_width() { return p_window ? p_window->get_screen_width() : 0; }
int s_app::get_screen_height() { return p_window ? p_window->get_screen_height() : 0; }
float s_app::get_scale_x() { return p_window ? p_window->get_scale_x() : 1.0f; }
float s_app::get_scale_y() { return p_window ? p_window->get_scale_y() : 1.0f; }

void s_app::load_icons(const char* icon_file) {
  if (p_window) p_window->load_icons(icon_file);
}

void s_app::shell_open(const char* file) { p_os->shell_open(file); }
const char* s_app::get_user_folder() { return p_os->get_user_folder(); }
void s_app::set_user_folder(const char* maker, const char* product) { p_os->set_user_folder(maker, product); }

// Images.

void s_app::upload_images(i_image* image, bool force) {
  if (p_mgr_image) p_mgr_image->upload(image, force);
}

i_image* s_app::create_image(const char* name, int width, int height, bool flag) {
  return p_mgr_image ? p_mgr_image->create_image(name, width, height, flag) : nullptr;
}

i_image* s_app::load_image(const char* name, bool flag) {
  // image_loading lets only one load_image run at a time. Briefly taking font_loading makes it
  // wait for a load_font in progress. This cannot deadlock, since font glyphs bypass this method.
  std::lock_guard<std::mutex> image_lock(image_loading);
  // Wait for a font load in progress; a font load may start after this point.
  { std::lock_guard<std::mutex> font_lock(font_loading); }
  return p_mgr_image ? p_mgr_image->load(name, flag) : nullptr;
}

i_image* s_app::get_image(const char* name) { return p_mgr_image ? p_mgr_image->get(name) : nullptr; }

void s_app::release_image(i_image* image) {
  if (p_mgr_image) p_mgr_image->release_image(image);
}

void s_app::release_image_by_name(const char* name) {
  if (p_mgr_image) p_mgr_image->release(name);
}

void s_app::get_image_names(std::list<std::string>& names) {
  // The list is emptied when there is no manager, so the caller never sees stale names.
  if (p_mgr_image)
    p_mgr_image->list_names(names);
  else
    names.clear();
}

// Cursors.

void s_app::show_image_cursor(bool flag) {
  if (p_mgr_cursor) p_mgr_cursor->show_image_cursor(flag);
}

bool s_app::add_cursor(const char* name, const char* image_file, float speed, bool loop, const s_point* offset,
                       int rows) {
  return p_mgr_cursor && p_mgr_cursor->add_cursor(name, image_file, speed, loop, offset, rows);
}

bool s_app::add_system_cursor(const char* name, const char* cursor_file) {
  return p_window && p_window->add_system_cursor(name, cursor_file);
}

bool s_app::add_icon(const char* name, const char* image_file, float speed, bool loop, const s_point* offset,
                     int rows) {
  return p_mgr_cursor && p_mgr_cursor->add_icon(name, image_file, speed, loop, offset, rows);
}

void s_app::reset_cursor_anim() {
  if (p_mgr_cursor) p_mgr_cursor->reset_cursor_anim();
}

void s_app::reset_icon_anim() {
  if (p_mgr_cursor) p_mgr_cursor->reset_icon_anim();
}

void s_app::set_cursor_and_icon(const char* cursor, const char* icon) {
  if (p_mgr_cursor) p_mgr_cursor->set_cursor_and_icon(cursor, icon);
  // The system cursor follows the same name, so the window's cursor matches the image cursor.
  if (p_window) p_window->set_system_cursor(cursor);
}

void s_app::set_cursor(const char* name) {
  if (p_mgr_cursor) p_mgr_cursor->set_cursor(name);
  if (p_window) p_window->set_system_cursor(name);
}

void s_app::set_icon(const char* name) {
  if (p_mgr_cursor) p_mgr_cursor->set_icon(name);
}

const char* s_app::get_cursor_name() { return p_mgr_cursor ? p_mgr_cursor->get_cursor_name() : ""; }

void s_app::get_cursor_pos(s_point* pos) {
  if (!pos) return;
  // Without a cursor manager the position is the fixed point (-100, -100).
  if (p_mgr_cursor)
    p_mgr_cursor->get_pos(pos);
  else
    *pos = s_point{-100.0f, -100.0f};
}

void s_app::poll_cursor() {
  if (p_mgr_cursor) p_mgr_cursor->poll();
}

bool s_app::is_image_cursor_shown() { return p_mgr_cursor && p_mgr_cursor->is_image_cursor_shown(); }
bool s_app::is_cursor_inside() { return p_mgr_cursor && p_mgr_cursor->is_inside(); }

// Fonts.

bool s_app::load_font(const char* file) {
  // Shares font_loading with load_image's wait.
  std::lock_guard<std::mutex> lock(font_loading);
  return p_mgr_font && p_mgr_font->load(file);
}

i_font* s_app::get_font(const char* name) { return p_mgr_font ? p_mgr_font->get(name) : nullptr; }

void s_app::release_font(i_font* font) {
  if (font && p_mgr_font) p_mgr_font->release_font(font);
}

void s_app::release_font_by_name(const char* name) {
  if (p_mgr_font) p_mgr_font->release_by_name(name);
}

// Sound.

bool s_app::load_music(const char* file) {
  // Music and sounds share one lock and one loader; the flag passed to load_stream is true for
  // music.
  std::lock_guard<std::mutex> lock(sound_loading);
  return p_mgr_sound && p_mgr_sound->load_stream(file, true);
}

bool s_app::load_sound(const char* file) {
  std::lock_guard<std::mutex> lock(sound_loading);
  return p_mgr_sound && p_mgr_sound->load_stream(file, false);
}

void s_app::play_sound(const char* name, bool loop) {
  if (p_mgr_sound) p_mgr_sound->play(name, loop);
}

void s_app::stop_sound(const char* name) {
  if (!p_mgr_sound) return;
  if (s_sound* record = p_mgr_sound->find(name)) p_mgr_sound->stop(record);
}

void s_app::fade_out_music(const char* name, float seconds) {
  if (p_mgr_sound) p_mgr_sound->fade_music(name, false, seconds, true, false);
}

void s_app::fade_in_music(const char* name, float seconds) {
  if (p_mgr_sound) p_mgr_sound->fade_music(name, true, seconds, false, true);
}

void s_app::set_sound_volume(float volume) {
  if (p_mgr_sound) p_mgr_sound->set_sound_volume(volume);
}

void s_app::set_music_volume(float volume) {
  if (p_mgr_sound) p_mgr_sound->set_music_volume(volume);
}

std::string s_app::get_playing_music() { return p_mgr_sound ? p_mgr_sound->get_playing_music() : ""; }

void s_app::stop_all_sounds() {
  if (p_mgr_sound) p_mgr_sound->stop_all_sounds();
}

void s_app::stop_all_music() {
  if (p_mgr_sound) p_mgr_sound->stop_all_music();
}

void s_app::set_local_volume(const char* name, float volume) {
  if (p_mgr_sound) p_mgr_sound->set_local_volume(name, volume);
}

void s_app::unload_sound(const char* name) {
  if (p_mgr_sound) p_mgr_sound->unload(name);
}

// Music is unloaded by name through the same call as sounds.
void s_app::unload_music(const char* name) {
  if (p_mgr_sound) p_mgr_sound->unload(name);
}

// Text modules and language texts.

i_text* s_app::create_text_module() { return new s_text_module(this); }

void s_app::release_text_module(i_text* text) {
  // The module's font is released before the module is deleted; release_font ignores a null font.
  if (!text) return;
  release_font(text->get_font());
  delete text;
}

i_text_storage* s_app::create_text_storage() { return new s_text_manager(); }


bool s_app::set_language(const char* text_file) { return p_mgr_txt && p_mgr_txt->load_text_file(text_file); }

const char16_t* s_app::get_text(const char* key) { return p_mgr_txt ? p_mgr_txt->find_text(key) : nullptr; }

// Input: forwarded at once to the listener, when there is one.

void s_app::on_left_down(const s_point* pos) {
  if (auto* l = p_listener.load()) l->on_left_down(pos->x, pos->y);
}

void s_app::on_left_up(const s_point* pos) {
  if (auto* l = p_listener.load()) l->on_left_up(pos->x, pos->y);
}

void s_app::on_right_down(const s_point* pos) {
  if (auto* l = p_listener.load()) l->on_right_down(pos->x, pos->y);
}

void s_app::on_right_up(const s_point* pos) {
  if (auto* l = p_listener.load()) l->on_right_up(pos->x, pos->y);
}

void s_app::on_mouse_move(const s_point* pos) {
  if (auto* l = p_listener.load()) l->on_mouse_move(pos->x, pos->y);
}

void s_app::on_char(char c) {
  // The cast through signed char makes bytes above 127 arrive negative, e.g. 0xE9 becomes -23.
  if (auto* l = p_listener.load()) l->on_char(int(static_cast<signed char>(c)));
}

void s_app::on_key_down(uint32_t key) {
  if (auto* l = p_listener.load()) l->on_key_down(int(key));
}

void s_app::on_activate(bool active) {
  // Losing activation pauses both sounds and music, and activation resumes both.
  if (!p_mgr_sound) return;
  p_mgr_sound->pause_sounds(!active);
  p_mgr_sound->pause_music(!active);
}

bool s_app::on_close() {
  // Without a listener the answer is false; otherwise it is the listener's notify_focused result.
  auto* l = p_listener.load();
  return l && l->notify_focused();
}

}  // namespace e_engine
