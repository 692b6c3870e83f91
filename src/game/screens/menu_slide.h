// The story slides: the screen on the road into every location. While it
// plays the location's story (picture scenes fading in and out through
// black, each with a caption), it preloads the location's resource section
// "loc_%d" and shows the progress; once the preload is complete it reads
// the player's save and offers a click to go on. When the story is over (or
// the player clicked through it) it fades out and hands over: the restored
// game from the save, or a fresh in-game interface "data/menu/game_menu.xml".
//
// With location index 5 it plays the closing story instead: no preload, no
// save, no skipping, and the main menu follows.
//
// Everything is numbered with the location index n + 1: the slide file
// "data/menu/slide/slide_%d.xml", the section "loc_%d" and the captions
// "slide_text_%d_%d" (the second number counts the scenes shown, from 1).
//
// Threads: the preload reports on its loader thread. There the screen only
// notes the progress and, at the final report, reads the save file's bytes;
// everything that touches the object tree (the bar, the children's drawing,
// building the saved objects, the screen's state) happens on the main
// thread at the screen's next update step.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "game/base/menu_basic.h"
#include "game/base/script_handles.h"
#include "game/screens/screen_preload.h"
#include "gui/gui_resource.h"
#include "gui/o_progress.h"
#include "gui/o_text.h"

// What the scenes and the caption tell the screen.
class s_listener_slide_menu {
 public:
  virtual ~s_listener_slide_menu() = default;
  virtual void on_text_hidden() = 0;
  virtual void on_text_shown() = 0;
  virtual void on_scene_hidden() = 0;
};

// One picture scene: a container whose children are the scene's images. It
// fades in from black, stays its time and fades out; the screen decides
// when it starts and when it ends. A press ends it early only once it has
// been fully shown for its first moment: a press that comes sooner was
// meant for what the player saw before (the picture or screen it replaced).
class s_slide_scene : public t_s_wraper_controller_show_dark<e_gui::s_obj> {
 public:
  // The scenes' and the caption's fade: 128 update steps.
  static constexpr float fade_step = 2.0f;
  // Scene ids index the screen's table of scenes.
  static constexpr int32_t max_scenes = 10;
  // Seconds a fully shown scene lets no press end it.
  static constexpr float first_moment = 0.4f;

  explicit s_slide_scene(e_gui::i_gui_env* env);

  // The object's init, then the scene registers with the screen above.
  bool init_object(bool flag) override;
  // The stay and the first moment count down, then the fade.
  bool update(uint32_t step_ms) override;
  // "time_duration_scene" (seconds, for the scene and its caption) and
  // "id" (its place in the show, 0 to 9) answer true.
  bool set_param(const std::string& key, const std::string& value) override;
  // Fully shown: the stay and the first moment start.
  void on_shown() override;
  // Faded out: the listener asks for the next scene.
  void on_hidden() override;
  // Fully shown and past its first moment: a press may end it.
  bool takes_press() const { return i_show_state == show_state_shown && f_first_moment_left == 0.0f; }

  script_handles::weak_obj<s_listener_slide_menu> p_listener;  // the screen it registered with
  float f_scene_duration = 10.0f;  // seconds fully shown; 0 ends the scene once shown
  float f_time_left = 0.0f;        // of the stay
  float f_first_moment_left = 0.0f;  // of the first moment, in which no press ends the scene
  float f_text_time = 10.0f;       // hold time of the caption shown with the scene
  int32_t i_id = 0;
};

// The caption shown with the scenes; it fades in and out by alpha.
class s_text_slide : public t_s_wraper_controller_show_alpha<e_gui::s_text> {
 public:
  explicit s_text_slide(e_gui::i_gui_env* env);

  void on_shown() override;
  void on_hidden() override;

  script_handles::weak_obj<s_listener_slide_menu> p_listener;  // the screen
};

class s_menu_slide : public s_menu_dark_basic, public s_listener_slide_menu, public e_gui::s_listener_preload {
 public:
  // Saves larger than this are not read.
  static constexpr uint32_t max_save_bytes = 64u << 20;

  explicit s_menu_slide(e_gui::i_gui_env* env);
  // A restored game that was never handed over goes with the screen, and a
  // preload still running is stopped first.
  ~s_menu_slide() override;

  bool init_object(bool flag) override;
  // Applies what the loader posted, the caption's hold, the end of the
  // current scene, then the fade.
  bool update(uint32_t step_ms) override;
  // Once the preload is complete, a press ends the shown scene early (once
  // past its first moment), or hands over when no scene is left.
  bool on_mouse_down(const e_engine::s_point* pos, int button) override;
  // Takes the scenes' registrations; other codes go up.
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;
  // "time_show_per_char" answers true (kept, not used).
  bool set_param(const std::string& key, const std::string& value) override;
  // Fully shown: the focus, then the location's preload starts.
  void on_shown() override;
  // Faded out: the next screen.
  void on_hidden() override;
  // Just before deletion: a preload still running is stopped.
  void release() override;

  void on_text_hidden() override {}
  void on_text_shown() override;
  void on_scene_hidden() override { show_next_scene(); }
  // The next registered scene in id order starts fading in with its
  // caption; with none left the screen hands over, or waits for the preload.
  virtual void show_next_scene();
  // Any thread: the fraction is noted; the final report (1.0) also reads
  // the save's bytes. The main thread applies both at its next update.
  void on_preload_progress(const char* section_name, const char* resource_name, float fraction) override;
  void on_preload_end() override {}

  // The next caption "slide_text_%d_%d", held for `hold` seconds once shown.
  void show_scene_text(float hold);
  // Applies the posted progress and, after the final report, builds the
  // saved game and makes the screen ready. Main thread.
  void apply_posted();

  // The scenes and the children the screen finds are held weakly: a script
  // may delete any of them, and each use allows for that.
  script_handles::weak_obj<s_slide_scene> p_scenes[s_slide_scene::max_scenes];
  e_gui::s_obj* p_loaded_game = nullptr;  // owned until attached under the root
  script_handles::weak_obj<e_gui::s_progress> p_bar_preloading;
  script_handles::weak_obj<e_gui::s_obj> p_loading;
  script_handles::weak_obj<e_gui::s_obj> p_click_any_key;
  script_handles::weak_obj<s_text_slide> p_text_slide;
  float f_time_show_per_char = 0.1f;
  float f_text_time = 0.0f;
  float f_text_timer = 0.0f;
  int32_t i_text_counter = 1;
  int32_t i_cur_scene = -1;
  int32_t i_location = 0;
  uint8_t is_ready = 0;
  uint8_t is_final = 0;

 protected:
  // Starts the preload of the section with the screen as its listener:
  // 0 not started, 1 started, 2 loaded already.
  virtual uint8_t start_preload(const char* section_name);

 private:
  // The restored game from the save's bytes, or null with a log line.
  e_gui::s_obj* build_saved_game(const std::vector<uint8_t>& bytes);

  // Set on the main thread before the preload starts; read by the loader.
  std::string s_save_path;
  // Posted by the loader thread, taken by the main thread.
  std::atomic<float> f_posted_fraction{-1.0f};
  std::mutex m_post_mutex;
  bool b_final_posted = false;            // under the mutex
  std::vector<uint8_t> m_posted_save;     // under the mutex; empty: no save
  s_screen_preload m_preload;
};

// The creator of the story slides' types: "slide_text", "slide_scene" and
// "slide_menu" (whole, case-sensitive names) make s_text_slide,
// s_slide_scene and s_menu_slide carrying that type name; null for any
// other name.
e_gui::s_obj* create_slide_menu_object(const char* type_name, e_gui::i_gui_env* env);
