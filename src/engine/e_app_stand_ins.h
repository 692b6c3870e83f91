// Minimal sound and cursor managers with the operations the application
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

// Images: loads nothing.
class s_image_stand_in {
 public:
  i_image* load(const char* name, bool flag) { return nullptr; }
  i_image* create_image(const char* name, int width, int height, bool flag) { return nullptr; }
  i_image* get(const char* name) { return nullptr; }
  void release(const char* name) {}
  // Gives back one reference under the image's own name.
  void release_image(i_image* image) {}
  void list_names(std::list<std::string>& names) { names.clear(); }
  void upload(i_image* image, bool force) {}
  void release_all() {}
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
