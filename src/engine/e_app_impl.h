// The application object: owns the window, the renderer and the managers,
// runs start-up and shutdown, the frame function and input forwarding.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "engine/e_app.h"
#include "engine/e_cursor.h"
#include "engine/e_font.h"
#include "engine/e_image_mgr.h"
#include "engine/e_sound.h"
#include "engine/e_text_manager.h"
#include "engine/e_timer.h"

namespace e_engine {

class s_window_os;
class i_os_common;

class s_app : public i_app, public s_timer_manager {
 public:
  s_app(const char* maker, const char* product);
  ~s_app() override;

  bool init(int width, int height, uint8_t depth, int renderer, const char* title) override;
  bool init_with_window(void* window, int width, int height, uint8_t depth, int renderer) override { return false; }
  void quit() override { b_quit = true; }
  bool is_quitting() override { return b_quit.load(); }
  // One turn of the frame function: 2 once quit has been asked for, 0 when
  // no update step was due and no frame either, 1 otherwise.
  int tick() override;
  void shutdown() override;
  void run() override;
  void set_frame_limit(bool flag) override;
  void sleep(unsigned milliseconds) override;
  bool quit_waiting() override;
  void restart_timer() override { restart_first_timer(); }
  bool is_active() override;
  bool is_ready() override { return b_ready; }
  bool is_windowed() override { return b_windowed.load(); }
  bool get_frame_limit() override { return b_frame_limit; }
  void set_width(int width) override { i_width = width; }
  void set_height(int height) override { i_height = height; }
  void set_depth(uint8_t depth) override { i_depth = depth; }
  void set_listener(e_gui::i_gui_mgr* listener) override;
  int get_width() override { return i_width.load(); }
  int get_height() override { return i_height.load(); }
  uint8_t get_depth() override { return i_depth; }
  i_graph* get_graph() override { return p_graph; }
  void* get_hwnd() override;
  e_gui::i_gui_mgr* get_listener() override { return p_listener.load(); }
  int get_updates_per_second() override { return int(i_updates_per_second); }
  int get_frames_per_second() override { return int(i_frames_per_second); }
  void invalidate() override;

  bool change_draw_mode(bool windowed) override;
  bool switch_fullscreen() override;
  bool restore_display() override;
  int get_screen_width() override;
  int get_screen_height() override;
  float get_scale_x() override;
  float get_scale_y() override;
  void load_icons(const char* icon_file) override;
  void shell_open(const char* file) override;
  const char* get_user_folder() override;
  void set_user_folder(const char* maker, const char* product) override;

  void upload_images(i_image* image, bool force) override;
  i_image* create_image(const char* name, int width, int height, bool flag) override;
  i_image* load_image(const char* name, bool flag) override;
  i_image* get_image(const char* name) override;
  void release_image(i_image* image) override;
  void release_image_by_name(const char* name) override;
  void get_image_names(std::list<std::string>& names) override;

  void show_image_cursor(bool flag) override;
  bool add_cursor(const char* name, const char* image_file, float speed, bool loop, const s_point* offset,
                  int rows) override;
  bool add_system_cursor(const char* name, const char* cursor_file) override;
  bool add_icon(const char* name, const char* image_file, float speed, bool loop, const s_point* offset,
                int rows) override;
  void reset_cursor_anim() override;
  void reset_icon_anim() override;
  void set_cursor_and_icon(const char* cursor, const char* icon) override;
  void set_cursor(const char* name) override;
  void set_icon(const char* name) override;
  const char* get_cursor_name() override;
  void get_cursor_pos(s_point* pos) override;
  void poll_cursor() override;
  bool is_image_cursor_shown() override;
  bool is_cursor_inside() override;

  i_text* create_text_module() override;
  void release_text_module(i_text* text) override;
  bool load_font(const char* file) override;
  i_font* get_font(const char* name) override;
  void release_font(i_font* font) override;
  void release_font_by_name(const char* name) override;

  bool load_music(const char* file) override;
  bool load_sound(const char* file) override;
  void play_sound(const char* name, bool loop) override;
  void stop_sound(const char* name) override;
  void fade_out_music(const char* name, float seconds) override;
  void fade_in_music(const char* name, float seconds) override;
  void set_sound_volume(float volume) override;
  void set_music_volume(float volume) override;
  std::string get_playing_music() override;
  void stop_all_sounds() override;
  void stop_all_music() override;
  void set_local_volume(const char* name, float volume) override;
  void unload_sound(const char* name) override;
  void unload_music(const char* name) override;

  i_text_storage* create_text_storage() override;
  i_text_storage* get_text_manager() override { return p_mgr_txt; }
  bool set_language(const char* text_file) override;
  const char16_t* get_text(const char* key) override;

  void on_left_down(const s_point* pos) override;
  void on_left_up(const s_point* pos) override;
  void on_right_down(const s_point* pos) override;
  void on_right_up(const s_point* pos) override;
  void on_mouse_move(const s_point* pos) override;
  void on_char(char c) override;
  void on_key_down(uint32_t key) override;
  void on_activate(bool active) override;
  bool on_close() override;

  i_file_system* get_file_system() override { return p_file_system; }

  // Draws one frame: only when the object tree is dirty, so an unchanged
  // screen keeps its last picture.
  void draw_frame();
  // Before init: whether a thread of its own polls the cursor every 50 ms
  // besides the poll at each mouse event (the game's way). A run that a test
  // steps goes without it: the cursor and the redraws it asks for then move
  // only with the run's input.
  void set_cursor_thread(bool on) { b_cursor_thread = on; }
  // After a tick that had nothing to do: the milliseconds until the next
  // update step or frame is due, which the message loop may spend waiting
  // for input.
  uint32_t get_idle_wait();

 protected:
  i_graph* p_graph = nullptr;
  s_window_os* p_window = nullptr;
  i_os_common* p_os = nullptr;
  i_file_system* p_file_system = nullptr;
  s_image_mgr* p_mgr_image = nullptr;
  s_font_mgr* p_mgr_font = nullptr;
  i_text_storage* p_mgr_txt = nullptr;
  s_sound_mgr* p_mgr_sound = nullptr;
  e_cursor::s_cursor_mgr* p_mgr_cursor = nullptr;
  // Written on the main thread; the cursor poll thread calls invalidate, so
  // clearing the listener waits for an invalidate in progress.
  std::atomic<e_gui::i_gui_mgr*> p_listener{nullptr};
  std::mutex listener_mutex;
  std::atomic<int> i_width{800};
  std::atomic<int> i_height{600};
  uint32_t i_update_accumulator = 0;
  uint32_t i_app_update_step = 10;
  uint32_t i_last_time = 0;
  uint32_t i_last_draw_duration = 0;
  uint32_t i_draw_clock = 0;
  int16_t i_frame_rate_cap = 100;
  int16_t i_frame_rate = 10;
  uint8_t i_depth = 16;
  std::atomic<bool> b_windowed{true};
  bool b_ready = false;
  bool b_frame_limit = true;
  bool b_cursor_thread = true;
  std::atomic<bool> b_quit{false};
  // One load of a kind at a time; an image load also waits for a font load.
  std::mutex font_loading;
  std::mutex image_loading;
  std::mutex sound_loading;
};

}  // namespace e_engine
