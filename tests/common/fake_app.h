// An application for tests: every operation answers neutrally, with a few
// settable answers (size, window mode, renderer, cursor, texts, user folder)
// and recorded calls (sounds, music, cursor changes, volumes, quit requests,
// image uploads). Its clock is a counter that only the test moves: sleeps
// advance it instead of waiting. Fonts made in code and real text modules
// are there for the tests that lay texts out (add_font).
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/fake_font.h"
#include "engine/e_app.h"

namespace test_support {

class fake_app : public e_engine::i_app {
 public:
  struct sound_call {
    std::string name;
    bool loop;
  };
  struct music_call {
    std::string what;  // "fade_in", "fade_out", "stop_all"
    std::string name;
    float seconds;
  };
  struct upload_call {
    e_engine::i_image* image;
    bool force;
  };

  // Settable answers.
  int width = 800;
  int height = 600;
  bool windowed = true;
  // False: a window is refused, as on a desktop smaller than the game.
  bool window_fits = true;
  uint8_t depth = 32;
  int screen_width = 1280;
  int screen_height = 1024;
  e_engine::i_graph* graph = nullptr;
  void* window = nullptr;  // SDL_Window*, null when headless
  e_engine::s_point cursor;
  std::map<std::string, std::u16string> texts;
  // get_text answers null for a key the table lacks, as the real
  // application does, when set; else an empty text.
  bool missing_text_is_null = false;
  // Images that load_image answers by name (owned by the test; released
  // images are not freed), and per image the references load_image took less
  // those release_image gave back.
  std::map<std::string, e_engine::i_image*> images;
  std::map<const e_engine::i_image*, int> image_refs;
  // Music that load_music loads, and what get_playing_music answers.
  std::set<std::string> music_files;
  std::string playing_music;

  // The fake clock in milliseconds: the game harness adds each update step.
  uint32_t clock_ms = 0;

  // Recorded calls.
  std::vector<sound_call> sounds;
  std::vector<std::string> stopped_sounds;
  std::vector<music_call> music;
  // "cursor:<name>", "cursor_and_icon:<cursor>,<icon>", "icon:<name>",
  // "image_cursor:<0|1>", in call order.
  std::vector<std::string> cursor_calls;
  std::string cursor_name;
  std::vector<bool> draw_modes;  // each change_draw_mode asked for: true windowed
  float sound_volume = -1.0f;  // the last volume set, -1 before any
  float music_volume = -1.0f;
  int quit_calls = 0;
  std::vector<upload_call> uploads;
  int stop_all_sounds_calls = 0;
  // Forgets the calls recorded so far (a fuzz target's next input starts
  // with none, so what one input records is not held as if it leaked).
  void clear_recorded() {
    sounds.clear();
    stopped_sounds.clear();
    music.clear();
    cursor_calls.clear();
    draw_modes.clear();
    uploads.clear();
  }

  // The per-user data folder (ends with '/').
  void set_user_folder_path(const std::string& path) { user_folder_ = path; }

  bool init(int w, int h, uint8_t d, int renderer, const char* title) override;
  bool init_with_window(void* wnd, int w, int h, uint8_t d, int renderer) override;
  void quit() override { ++quit_calls; }
  bool is_quitting() override { return quit_calls > 0; }
  int tick() override { return 0; }
  void shutdown() override {}
  void run() override {}
  void set_frame_limit(bool) override {}
  void sleep(unsigned ms) override { clock_ms += ms; }
  void restart_timer() override {}
  bool is_active() override { return true; }
  bool is_ready() override { return true; }
  bool is_windowed() override { return windowed; }
  bool get_frame_limit() override { return false; }
  void set_width(int w) override { width = w; }
  void set_height(int h) override { height = h; }
  void set_depth(uint8_t d) override { depth = d; }
  void set_listener(e_gui::i_gui_mgr* l) override { listener_ = l; }
  int get_width() override { return width; }
  int get_height() override { return height; }
  uint8_t get_depth() override { return depth; }
  e_engine::i_graph* get_graph() override { return graph; }
  void* get_hwnd() override { return window; }
  e_gui::i_gui_mgr* get_listener() override { return listener_; }
  int get_updates_per_second() override { return 100; }
  int get_frames_per_second() override { return 60; }
  void invalidate() override {}

  bool change_draw_mode(bool w) override;
  bool switch_fullscreen() override { return true; }
  bool restore_display() override { return true; }
  int get_screen_width() override { return screen_width; }
  int get_screen_height() override { return screen_height; }
  float get_scale_x() override { return 1.0f; }
  float get_scale_y() override { return 1.0f; }
  void load_icons(const char*) override {}
  void shell_open(const char*) override {}
  const char* get_user_folder() override { return user_folder_.c_str(); }
  void set_user_folder(const char* maker, const char* product) override;

  void upload_images(e_engine::i_image* image, bool force) override { uploads.push_back({image, force}); }
  e_engine::i_image* create_image(const char*, int, int, bool) override { return nullptr; }
  // The image the test put into `images` under that name (one more
  // reference), else null.
  e_engine::i_image* load_image(const char* name, bool) override;
  e_engine::i_image* get_image(const char* name) override;
  void release_image(e_engine::i_image* image) override {
    if (image) --image_refs[image];
  }
  void release_image_by_name(const char*) override {}
  void get_image_names(std::list<std::string>&) override {}

  void show_image_cursor(bool flag) override { cursor_calls.push_back(std::string("image_cursor:") + (flag ? "1" : "0")); }
  bool add_cursor(const char*, const char*, float, bool, const e_engine::s_point*, int) override { return false; }
  bool add_system_cursor(const char*, const char*) override { return false; }
  bool add_icon(const char*, const char*, float, bool, const e_engine::s_point*, int) override { return false; }
  void reset_cursor_anim() override {}
  void reset_icon_anim() override {}
  void set_cursor_and_icon(const char* cursor, const char* icon) override;
  void set_cursor(const char* name) override;
  void set_icon(const char* name) override { cursor_calls.push_back(std::string("icon:") + (name ? name : "")); }
  const char* get_cursor_name() override { return cursor_name.c_str(); }
  void get_cursor_pos(e_engine::s_point* pos) override { *pos = cursor; }
  void poll_cursor() override {}
  bool is_image_cursor_shown() override { return false; }
  bool is_cursor_inside() override { return true; }

  // Fonts by name, counted; text modules are real ones while real_texts is
  // set (add_font sets it), else null as in an application without fonts.
  std::map<std::string, std::unique_ptr<fake_font> > fonts;
  bool real_texts = false;
  int live_modules = 0;
  // A font whose glyphs "a" to "z" and the space are 10 x 10 with advance 10,
  // ascent 8, descent 2.
  fake_font* add_font(const std::string& name);
  // The references the fonts hold.
  int font_refs() const;

  e_engine::i_text* create_text_module() override;
  void release_text_module(e_engine::i_text* text) override;
  bool load_font(const char*) override { return false; }
  e_engine::i_font* get_font(const char* name) override;
  void release_font(e_engine::i_font* font) override;
  void release_font_by_name(const char*) override {}

  bool load_music(const char* name) override { return name && music_files.count(name); }
  bool load_sound(const char*) override { return false; }
  void play_sound(const char* name, bool loop) override { sounds.push_back({name ? name : "", loop}); }
  void stop_sound(const char* name) override { stopped_sounds.push_back(name ? name : ""); }
  void fade_out_music(const char* name, float seconds) override { music.push_back({"fade_out", name ? name : "", seconds}); }
  void fade_in_music(const char* name, float seconds) override { music.push_back({"fade_in", name ? name : "", seconds}); }
  void set_sound_volume(float volume) override { sound_volume = volume; }
  void set_music_volume(float volume) override { music_volume = volume; }
  std::string get_playing_music() override { return playing_music; }
  void stop_all_sounds() override { ++stop_all_sounds_calls; }
  void stop_all_music() override { music.push_back({"stop_all", "", 0.0f}); }
  void set_local_volume(const char*, float) override {}
  void unload_sound(const char*) override {}
  void unload_music(const char*) override {}

  e_engine::i_text_storage* create_text_storage() override { return nullptr; }
  e_engine::i_text_storage* get_text_manager() override { return nullptr; }
  bool set_language(const char*) override { return false; }
  // The text of the table, else an empty text or null.
  const char16_t* get_text(const char* key) override;

  void on_left_down(const e_engine::s_point*) override {}
  void on_left_up(const e_engine::s_point*) override {}
  void on_right_down(const e_engine::s_point*) override {}
  void on_right_up(const e_engine::s_point*) override {}
  void on_mouse_move(const e_engine::s_point*) override {}
  void on_char(char) override {}
  void on_key_down(uint32_t) override {}
  void on_activate(bool) override {}
  bool on_close() override { return false; }

  e_engine::i_file_system* get_file_system() override { return nullptr; }

 private:
  e_gui::i_gui_mgr* listener_ = nullptr;
  std::string user_folder_;
};

}  // namespace test_support
