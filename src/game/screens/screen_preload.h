// The preload a screen starts with itself as the listener (the loading
// screen, the story slides). The loader calls the screen on its own thread
// up to its final report; a screen that goes before that report has been
// made stops the load first, which also waits out a report under way, so no
// report reaches a deleted screen.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "gui/gui_resource.h"
#include "gui/i_gui_env.h"

class s_screen_preload {
 public:
  // Preloads the section with the listener, without waiting: 0 not started,
  // 1 started (a loader thread reports), 2 loaded already. Main thread.
  uint8_t start(e_gui::i_gui_env* env, const char* section_name, e_gui::s_listener_preload* listener);
  // Loader thread, as the final report's last touch of the screen.
  void final_reported() { b_final.store(true); }
  // A load started and not yet complete is stopped (its section unloaded,
  // with a log line naming the screen: "loading screen"); nothing
  // otherwise. Main thread.
  void stop(e_gui::i_gui_env* env, const char* screen);

 private:
  std::string s_section;
  bool b_started = false;
  std::atomic<bool> b_final{false};
};
