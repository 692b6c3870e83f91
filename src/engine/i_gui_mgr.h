// The per-frame listener the application drives: update steps, the three draw
// passes, deferred deletes, the redraw flag, input and the close notice.
// The GUI manager implements it.
#pragma once

#include <cstdint>

namespace e_gui {

class i_gui_mgr {
 public:
  virtual ~i_gui_mgr() {}
  virtual bool init() = 0;
  virtual void update(uint32_t step_ms) = 0;
  virtual void pre_draw() = 0;
  virtual void post_draw() = 0;
  virtual void draw() = 0;
  virtual void flush_deleted() = 0;
  virtual bool is_dirty() = 0;
  virtual void set_dirty() = 0;
  virtual uint32_t* get_root_color() = 0;
  // The coordinates are ignored: the manager asks the application for the cursor.
  virtual void on_left_down(float x, float y) = 0;
  virtual void on_left_up(float x, float y) = 0;
  virtual void on_right_down(float x, float y) = 0;
  virtual void on_right_up(float x, float y) = 0;
  virtual void on_mouse_move(float x, float y) = 0;
  virtual void on_char(int c) = 0;
  virtual void on_key_down(int key) = 0;
  // Sends the close event to the object holding the focus; false when none does.
  virtual bool notify_focused() = 0;
};

}  // namespace e_gui
