// The application interface: the one engine object every subsystem holds.
#pragma once

#include <cstdint>
#include <list>
#include <string>

namespace e_gui {
class i_gui_mgr;
}

namespace e_engine {

class i_graph;
class i_image;
class i_font;
class i_text;
class i_text_storage;
class i_file_system;

// A position in game pixels (0, 0 at the top-left of the game area).
struct s_point {
  float x = 0.0f;
  float y = 0.0f;
};

class i_app {
 public:
  virtual ~i_app() {}

  // Start-up, frame and shutdown.
  virtual bool init(int width, int height, uint8_t depth, int renderer, const char* title) = 0;
  virtual bool init_with_window(void* window, int width, int height, uint8_t depth, int renderer) = 0;
  virtual void quit() = 0;
  // Whether quit has been asked for: the loop ends at its next tick.
  virtual bool is_quitting() = 0;
  virtual int tick() = 0;
  virtual void shutdown() = 0;
  virtual void run() = 0;
  virtual void set_frame_limit(bool flag) = 0;
  // Waits; a request from the system to end the game, waiting in the input
  // to be taken by the message loop, ends the wait early.
  virtual void sleep(unsigned milliseconds) = 0;
  // Whether such a request waits (main thread, before or between ticks).
  virtual bool quit_waiting() { return false; }
  virtual void restart_timer() = 0;
  virtual bool is_active() = 0;
  virtual bool is_ready() = 0;
  virtual bool is_windowed() = 0;
  virtual bool get_frame_limit() = 0;
  virtual void set_width(int width) = 0;
  virtual void set_height(int height) = 0;
  virtual void set_depth(uint8_t depth) = 0;
  virtual void set_listener(e_gui::i_gui_mgr* listener) = 0;
  virtual int get_width() = 0;
  virtual int get_height() = 0;
  virtual uint8_t get_depth() = 0;
  virtual i_graph* get_graph() = 0;
  virtual void* get_hwnd() = 0;
  virtual e_gui::i_gui_mgr* get_listener() = 0;
  virtual int get_updates_per_second() = 0;
  virtual int get_frames_per_second() = 0;
  virtual void invalidate() = 0;

  // Window and display.
  virtual bool change_draw_mode(bool windowed) = 0;
  virtual bool switch_fullscreen() = 0;
  virtual bool restore_display() = 0;
  virtual int get_screen_width() = 0;
  virtual int get_screen_height() = 0;
  virtual float get_scale_x() = 0;
  virtual float get_scale_y() = 0;
  virtual void load_icons(const char* icon_file) = 0;
  virtual void shell_open(const char* file) = 0;
  virtual const char* get_user_folder() = 0;
  virtual void set_user_folder(const char* maker, const char* product) = 0;

  // Images.
  virtual void upload_images(i_image* image, bool force) = 0;
  virtual i_image* create_image(const char* name, int width, int height, bool flag) = 0;
  virtual i_image* load_image(const char* name, bool flag) = 0;
  virtual i_image* get_image(const char* name) = 0;
  virtual void release_image(i_image* image) = 0;
  virtual void release_image_by_name(const char* name) = 0;
  virtual void get_image_names(std::list<std::string>& names) = 0;

  // Cursors.
  virtual void show_image_cursor(bool flag) = 0;
  virtual bool add_cursor(const char* name, const char* image_file, float speed, bool loop, const s_point* offset,
                          int rows) = 0;
  virtual bool add_system_cursor(const char* name, const char* cursor_file) = 0;
  virtual bool add_icon(const char* name, const char* image_file, float speed, bool loop, const s_point* offset,
                        int rows) = 0;
  virtual void reset_cursor_anim() = 0;
  virtual void reset_icon_anim() = 0;
  virtual void set_cursor_and_icon(const char* cursor, const char* icon) = 0;
  virtual void set_cursor(const char* name) = 0;
  virtual void set_icon(const char* name) = 0;
  virtual const char* get_cursor_name() = 0;
  virtual void get_cursor_pos(s_point* pos) = 0;
  virtual void poll_cursor() = 0;
  virtual bool is_image_cursor_shown() = 0;
  virtual bool is_cursor_inside() = 0;

  // Fonts and text.
  virtual i_text* create_text_module() = 0;
  virtual void release_text_module(i_text* text) = 0;
  virtual bool load_font(const char* file) = 0;
  virtual i_font* get_font(const char* name) = 0;
  virtual void release_font(i_font* font) = 0;
  virtual void release_font_by_name(const char* name) = 0;

  // Sound.
  virtual bool load_music(const char* file) = 0;
  virtual bool load_sound(const char* file) = 0;
  virtual void play_sound(const char* name, bool loop) = 0;
  virtual void stop_sound(const char* name) = 0;
  virtual void fade_out_music(const char* name, float seconds) = 0;
  virtual void fade_in_music(const char* name, float seconds) = 0;
  virtual void set_sound_volume(float volume) = 0;
  virtual void set_music_volume(float volume) = 0;
  virtual std::string get_playing_music() = 0;
  virtual void stop_all_sounds() = 0;
  virtual void stop_all_music() = 0;
  virtual void set_local_volume(const char* name, float volume) = 0;
  virtual void unload_sound(const char* name) = 0;
  virtual void unload_music(const char* name) = 0;

  // Language texts.
  virtual i_text_storage* create_text_storage() = 0;
  virtual i_text_storage* get_text_manager() = 0;
  virtual bool set_language(const char* text_file) = 0;
  virtual const char16_t* get_text(const char* key) = 0;

  // Input forwarded to the listener.
  virtual void on_left_down(const s_point* pos) = 0;
  virtual void on_left_up(const s_point* pos) = 0;
  virtual void on_right_down(const s_point* pos) = 0;
  virtual void on_right_up(const s_point* pos) = 0;
  virtual void on_mouse_move(const s_point* pos) = 0;
  virtual void on_char(char c) = 0;
  virtual void on_key_down(uint32_t key) = 0;
  virtual void on_activate(bool active) = 0;
  // The close goes to the screen holding the focus; false when none does.
  virtual bool on_close() = 0;

  virtual i_file_system* get_file_system() = 0;
};

// Makes the one application object; the caller deletes it after shutdown.
i_app* create_app(const char* maker, const char* product);

}  // namespace e_engine
