// The game window over SDL2: creation, desktop full screen with the game
// picture letterboxed, mouse capture, system cursors and the event source
// that turns SDL events into the input the engine expects (Windows
// virtual-key codes, characters as windows-1251 bytes).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/cursor_file.h"
#include "platform/placement.h"

struct SDL_Window;
struct SDL_Cursor;

namespace platform {

enum class event_kind {
  none,
  mouse_move,
  left_down,
  left_up,
  right_down,
  right_up,
  wheel,
  key_down,   // key: a Windows virtual-key code; auto-repeat repeats it
  character,  // ch: one windows-1251 byte
  focus_gained,
  focus_lost,
  minimized,
  restored,
  expose,
  close_request,
  quit,  // the system asks the process to end (the session ending); signals come through outside_quit.h
};

struct event {
  event_kind kind = event_kind::none;
  float x = 0.0f;  // mouse position in window pixels
  float y = 0.0f;
  int wheel = 0;
  uint32_t key = 0;
  uint8_t ch = 0;
};

// Where the window's input comes from; tests feed their own.
class event_source {
 public:
  virtual ~event_source() {}
  // Takes the next event; false when none is waiting.
  virtual bool poll(event& e) = 0;
  // Blocks until an event is waiting (it is not taken).
  virtual void wait() = 0;
  // Blocks until an event is waiting or that many milliseconds have passed
  // (the event is not taken). A source that scripts the time itself (tests,
  // benchmarks) keeps this default and returns at once: its loop never
  // waits on real time.
  virtual void wait_for(uint32_t milliseconds) {}
  // Whether a request to end the process (a quit event) waits to be taken,
  // looked for without taking anything: waits before the message loop end
  // early on it. Main thread only.
  virtual bool quit_waiting() { return false; }
};

// Gives back one use of SDL subsystems.
void quit_sdl_subsystem(uint32_t flags);

// How often the window may have lost what it showed (exposed, shown,
// restored, resized) as its events were taken: a presenter that skips
// unchanged frames presents again when this changes. 0 for a window
// without such events yet.
uint32_t window_damage(SDL_Window* w);

// The Windows virtual-key code of an SDL scancode, 0 for keys without one.
uint32_t virtual_key_from_scancode(int scancode);

// The system cursor as the main thread last saw it: its position in window
// pixels and where the game picture lies in the window.
struct cursor_snapshot {
  float x = 0.0f;
  float y = 0.0f;
  placement picture;
};

// One cursor for the window: the system arrow or a picture from a file.
struct system_cursor {
  cursor_image image;
  bool arrow = false;
};

class window : public event_source {
 public:
  window();
  ~window() override;
  window(const window&) = delete;
  window& operator=(const window&) = delete;

  // Initialises SDL video (false when no driver works) and opens a centred,
  // non-resizable window with that client size. Main thread only.
  bool create(const char* title_cp1251, int width, int height, bool opengl, int depth = 32);
  void destroy();
  SDL_Window* handle() const { return p_window; }

  // Desktop full screen (true) or the windowed client size, centred (false).
  // On failure nothing changes and the result is false.
  bool set_fullscreen(bool on, int width, int height);
  bool is_fullscreen() const { return b_fullscreen; }
  void place_windowed(int width, int height);
  void minimize();
  int client_top() const;
  // The current drawable size in pixels.
  void output_size(int* w, int* h) const;
  // The letterboxed placement of a game picture in the current output.
  placement game_placement(int game_w, int game_h) const;

  // The desktop of the display the window is on (or the first one).
  static bool desktop_size(int* w, int* h);
  // The display's refresh rate; 60 when it reports none.
  int refresh_rate() const;

  // The cursor is at (x, y) in window pixels (main thread, from events).
  void note_mouse(float x, float y);
  // The last cursor position and the current picture placement; false when
  // no position is known or the cursor has left the window. Any thread.
  bool cursor_state(cursor_snapshot* out) const;

  // Keeps the mouse while a button is held; best effort.
  void capture_mouse(bool on);

  bool set_icon(const cursor_image& image);

  // Shows the cursor (visible) or hides it. May be called on any thread:
  // the change is applied by the main thread at its next poll.
  void request_cursor(std::shared_ptr<const system_cursor> cursor, bool visible);

  bool poll(event& e) override;
  void wait() override;
  void wait_for(uint32_t milliseconds) override;
  bool quit_waiting() override;

 private:
  void apply_cursor_request();
  // Places the game picture of the last known game size in the current output.
  void update_picture(int game_w, int game_h);
  bool translate(const void* sdl_event);
  void push(const event& e);

  SDL_Window* p_window = nullptr;
  bool b_video = false;
  bool b_fullscreen = false;
  event queue[64];
  int queue_head = 0;
  int queue_count = 0;

  mutable std::mutex snapshot_mutex;
  cursor_snapshot snapshot;
  bool b_mouse_known = false;
  bool b_mouse_over = false;
  // The game size the picture was last placed for (main thread).
  int i_game_w = 0;
  int i_game_h = 0;

  std::mutex cursor_mutex;
  bool cursor_pending = false;
  std::shared_ptr<const system_cursor> pending_cursor;
  bool pending_visible = true;
  std::shared_ptr<const system_cursor> shown_cursor;
  SDL_Cursor* p_sdl_cursor = nullptr;
  uint32_t wake_event = 0;
};

}  // namespace platform
