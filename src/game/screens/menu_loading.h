// The loading screen, after the splash: once shown it preloads the section
// "loading_section" on a loader thread and follows the progress with its bar
// while an animated bar plays. When the section is in, the menu music
// starts, "obj_loading" hides and "obj_click_any_key" shows; the next press
// of either mouse button fades the screen out and the main menu
// "data/menu/main_menu.xml" opens under the root.
//
// The loader's progress calls only queue their fraction; the screen applies
// the queue on the main thread at its next update step, or at a press,
// which so always finds the screen ready after the final call. A section
// that cannot be loaded, or is loaded already, counts as complete at once.
// The screen stops a load still running before it is deleted.
//
// Its child "tooltips_mess" becomes the GUI manager's modal object, the
// tooltip of every later screen.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "game/base/menu_basic.h"
#include "game/base/script_handles.h"
#include "game/screens/screen_preload.h"
#include "gui/gui_resource.h"

namespace e_gui {
class s_progress;
}

class s_menu_loading : public s_menu_dark_basic, public e_gui::s_listener_preload {
 public:
  explicit s_menu_loading(e_gui::i_gui_env* env);
  ~s_menu_loading() override;

  // The menu's init, then the children: the bar animation, the bar, the two
  // notices (the second hidden) and the tooltip handed to the manager.
  bool init_object(bool flag) override;
  // Applies what the loader reported, then fades.
  bool update(uint32_t step_ms) override;
  // Once ready, the first press starts the fade-out; every press then goes
  // to the focused child.
  bool on_mouse_down(const e_engine::s_point* pos, int button) override;
  // Fully shown: the focus, then the preload starts.
  void on_shown() override;
  // Gone: the main menu follows.
  void on_hidden() override;
  // Stops a load still running.
  void release() override;

  // On the loader thread: queues the fraction for the main thread.
  void on_preload_progress(const char* section_name, const char* resource_name, float fraction) override;
  void on_preload_end() override {}

  // The effects of one progress report, on the main thread: at 1.0 the
  // music, ready, the notices swapped; then the bar's target.
  void apply_progress(float fraction);
  // Applies every queued report in order.
  void apply_pending();

  uint8_t b_ready = 0;
  // Children, held weakly: a script may delete any of them.
  script_handles::weak_obj<e_gui::s_progress> p_progress_bar;  // "progressBar" of "spr_par_bar"
  script_handles::weak_obj<e_gui::s_obj> p_obj_loading;
  script_handles::weak_obj<e_gui::s_obj> p_obj_click_any_key;

 private:
  // Reports of the loader thread not yet applied; guarded by the mutex.
  std::mutex m_mutex;
  std::vector<float> m_pending;
  s_screen_preload m_preload;
};

e_gui::s_obj* create_loading_menu_object(const char* type_name, e_gui::i_gui_env* env);
