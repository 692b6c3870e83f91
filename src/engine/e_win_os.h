// The game window: creation, the message loop that drives the frame
// function, full screen, mouse capture counting, icons and system cursors,
// and the mapping of window events to the application's input calls.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/e_app.h"
#include "platform/outside_quit.h"
#include "platform/window.h"

namespace e_engine {

class i_window {
 public:
  virtual ~i_window() {}
  virtual i_app* get_app() = 0;
  virtual void* get_hwnd() = 0;
  virtual bool create(const char* title) = 0;
  virtual bool attach(void* window) = 0;
  virtual void message_loop() = 0;
  virtual bool is_active() = 0;
  virtual void update_position() = 0;
  virtual int get_client_top() = 0;
  virtual void enum_display_modes() = 0;
  virtual void apply_cursor() = 0;
  virtual void minimize() = 0;
  virtual bool switch_fullscreen() = 0;
  virtual bool restore_display() = 0;
  virtual int get_screen_width() = 0;
  virtual int get_screen_height() = 0;
  virtual float get_scale_x() = 0;
  virtual float get_scale_y() = 0;
  virtual int get_desktop_width() = 0;
  virtual int get_desktop_height() = 0;
  virtual int get_refresh_rate() = 0;
  virtual int get_capture_count() = 0;
  virtual void set_capture_count(int count) = 0;
  virtual void inc_capture_count() = 0;
  virtual void dec_capture_count() = 0;
  virtual void load_icons(const char* icon_file) = 0;
  virtual bool add_system_cursor(const char* name, const char* cursor_file) = 0;
  virtual void set_system_cursor(const char* name) = 0;
};

class s_window_os : public i_window {
 public:
  explicit s_window_os(i_app* app);
  ~s_window_os() override;

  i_app* get_app() override { return p_app; }
  // The SDL_Window of the window, or null before create.
  void* get_hwnd() override;
  bool create(const char* title) override;
  bool attach(void* window) override { return false; }
  void message_loop() override;
  bool is_active() override;
  void update_position() override;
  int get_client_top() override;
  void enum_display_modes() override;
  void apply_cursor() override;
  void minimize() override;
  bool switch_fullscreen() override;
  bool restore_display() override;
  int get_screen_width() override;
  int get_screen_height() override;
  float get_scale_x() override { return f_scale_x.load(); }
  float get_scale_y() override { return f_scale_y.load(); }
  int get_desktop_width() override { return i_desktop_width; }
  int get_desktop_height() override { return i_desktop_height; }
  int get_refresh_rate() override { return i_refresh_rate; }
  int get_capture_count() override { return i_capture_count; }
  void set_capture_count(int count) override { i_capture_count = count; }
  void inc_capture_count() override { ++i_capture_count; }
  void dec_capture_count() override { --i_capture_count; }
  void load_icons(const char* icon_file) override;
  bool add_system_cursor(const char* name, const char* cursor_file) override;
  void set_system_cursor(const char* name) override;

  // Asks create for an OpenGL-capable window.
  void set_opengl(bool opengl) { b_opengl = opengl; }
  // Replaces where events come from (tests); null returns to the window's own.
  void set_event_source(platform::event_source* source) { p_source = source; }
  // Whether the system's request to end waits, caught as a signal or in the
  // input (main thread).
  bool quit_waiting() { return platform::outside_quit_signal_waiting() || source()->quit_waiting(); }
  // The window procedure: one event to the application.
  void handle_event(const platform::event& e);
  // The system cursor for the cursor poll, from any thread: false when its
  // position is not known.
  bool get_cursor_snapshot(platform::cursor_snapshot* snapshot) const { return window.cursor_state(snapshot); }
  // Whether the window holds the mouse capture.
  bool has_capture() const { return b_captured; }
  bool is_fullscreen() const { return window.is_fullscreen(); }
  platform::window& get_platform_window() { return window; }

 private:
  platform::event_source* source() { return p_source ? p_source : &window; }
  void set_capture(bool on);
  void set_focus(bool focused, bool minimized);

  platform::window window;
  platform::event_source* p_source = nullptr;
  i_app* p_app;
  bool b_opengl = false;
  bool b_modes_known = false;
  int i_refresh_rate = 60;
  std::mutex cursor_mutex;
  std::unordered_map<std::string, std::shared_ptr<const platform::system_cursor>> system_cursors;
  std::shared_ptr<const platform::system_cursor> p_arrow;
  std::shared_ptr<const platform::system_cursor> p_current_cursor;
  std::atomic<float> f_scale_x{1.0f};
  std::atomic<float> f_scale_y{1.0f};
  int i_capture_count = 0;
  // Requests to end from outside (quit events) so far.
  int i_outside_quits = 0;
  bool b_captured = false;
  std::atomic<bool> b_focused{true};
  std::atomic<bool> b_minimized{false};
  int i_desktop_width = 0;
  int i_desktop_height = 0;
};

}  // namespace e_engine
