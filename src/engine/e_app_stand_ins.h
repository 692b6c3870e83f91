// Minimal font, text and cursor managers with the operations the application
// calls; each is replaced by its full manager.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>

#include "engine/e_app.h"

namespace e_engine {

class i_graph;

// Fonts: loads nothing.
class s_font_stand_in {
 public:
  bool load(const char* file) { return false; }
  i_font* get(const char* name) { return nullptr; }
  void release_by_name(const char* name) {}
  // Gives back one reference under the font's own name.
  void release_font(i_font* font) {}
  // The name of the first font of the table, null when it is empty.
  const char* first_name() { return nullptr; }
};

// Language texts: none.
class s_text_stand_in {
 public:
  bool load_text_file(const char* file) { return false; }
  const char16_t* find_text(const char* key) { return nullptr; }
};

// Cursors: no image cursors; the position follows the window's last mouse
// position in game pixels.
class s_cursor_stand_in {
 public:
  explicit s_cursor_stand_in(i_app* app) : p_app(app) {}
  bool start() { return true; }
  bool add_cursor(const char* name, const char* image_file, float speed, bool loop, const s_point* offset, int rows) {
    return false;
  }
  bool add_icon(const char* name, const char* image_file, float speed, bool loop, const s_point* offset, int rows) {
    return false;
  }
  void set_cursor(const char* name) {}
  void set_icon(const char* name) {}
  void set_cursor_and_icon(const char* cursor, const char* icon) {}
  void show_image_cursor(bool flag) { b_image_cursor_shown = flag; }
  const char* get_cursor_name() { return ""; }
  // Takes the position from the mouse reader the application installs.
  void poll();
  void update(uint32_t step_ms) {}
  void draw(i_graph* graph) {}
  void reset_cursor_anim() {}
  void reset_icon_anim() {}
  void get_pos(s_point* pos);
  bool is_inside() const { return b_inside.load(); }
  bool is_image_cursor_shown() const { return b_image_cursor_shown.load(); }

  // Where poll reads the mouse: true with a position in game pixels.
  using mouse_reader = bool (*)(void* context, s_point* pos);
  void set_mouse_reader(mouse_reader reader, void* context) {
    p_reader = reader;
    p_reader_context = context;
  }

 private:
  i_app* p_app;
  std::mutex pos_mutex;
  s_point pos{-100.0f, -100.0f};
  std::atomic<bool> b_inside{false};
  std::atomic<bool> b_image_cursor_shown{false};
  mouse_reader p_reader = nullptr;
  void* p_reader_context = nullptr;
};

}  // namespace e_engine
