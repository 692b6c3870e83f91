// Image cursors and the icon that follows them: kept by name, animated by
// update steps, drawn on top of every frame; and the poll that maps the
// system cursor into game pixels, made at each mouse event and repeated every
// 50 ms by a thread of its own (a run stepped by a test goes without it).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "engine/e_app.h"
#include "platform/window.h"

namespace e_engine {
class i_graph;
class i_image;
}  // namespace e_engine

namespace e_cursor {

// One cursor or icon.
struct s_cursor_sprite {
  // Where the current frame is drawn: (left, bottom), (left, top), (right, bottom), (right, top).
  float quad[8] = {};
  // Added to the cursor position to give the image's top-left corner.
  e_engine::s_point offset;
  e_engine::i_image* p_img = nullptr;  // holds one reference
  float frame_width = 0.0f;
  float frame_height = 0.0f;
  float frame = 1.0f;  // 1.0 at the first frame; the frames are the image's rows
  float frame_speed = 0.0f;
  bool loop = false;
  bool playing = false;
};

class s_cursor_mgr {
 public:
  // Reads the system cursor for the poll; false when it cannot be read.
  using cursor_query = std::function<bool(platform::cursor_snapshot*)>;

  explicit s_cursor_mgr(e_engine::i_app* app);
  // Stops and joins the poll thread, then gives every image back.
  virtual ~s_cursor_mgr();
  s_cursor_mgr(const s_cursor_mgr&) = delete;
  s_cursor_mgr& operator=(const s_cursor_mgr&) = delete;

  // Where the poll reads the system cursor; set before start.
  void set_cursor_query(cursor_query query) { query_ = std::move(query); }
  // Starts the poll thread; false when it cannot be made. Without
  // `own_thread` nothing starts: the cursor moves only at the polls the
  // application makes itself (at each mouse event).
  bool start(bool own_thread = true);

  // False for a name already taken or an image that does not load.
  bool add_cursor(const char* name, const char* image_file, float speed, bool loop, const e_engine::s_point* offset,
                  int rows);
  bool add_icon(const char* name, const char* image_file, float speed, bool loop, const e_engine::s_point* offset,
                int rows);
  // An unknown name leaves the active cursor as it was.
  void set_cursor(const char* name);
  // An empty or unknown name removes the icon.
  void set_icon(const char* name);
  void set_cursor_and_icon(const char* cursor, const char* icon);
  void show_image_cursor(bool flag) { b_image_cursor_shown = flag; }
  // The active cursor's name, "" before one is set; valid for the manager's life.
  const char* get_cursor_name();
  // The active cursor plays again from its first frame.
  void reset_cursor_anim();
  // The active icon plays again from where it stands.
  void reset_icon_anim();

  // Maps the system cursor to game pixels and places the active sprites.
  // One poll at a time: a poll waits for one running, so a poll made after
  // the window noted a move always reads it.
  void poll();
  // One update step of the animations.
  void update(uint32_t step_ms);
  void draw(e_engine::i_graph* graph);

  // The position of the last successful poll, (-100, -100) before it.
  void get_pos(e_engine::s_point* pos);
  bool is_inside() const { return b_inside.load(); }
  // Whether the poll thread is to keep running: from start until the
  // destructor begins.
  bool is_running() const { return b_run.load(); }
  bool is_image_cursor_shown() const { return b_image_cursor_shown.load(); }

 private:
  using sprite_table = std::unordered_map<std::string, s_cursor_sprite*>;

  bool add_sprite(bool icon, const char* name, const char* image_file, float speed, bool loop,
                  const e_engine::s_point* offset, int rows);
  // Recompute a sprite's quad at the position; sprites held.
  void place_cursor(s_cursor_sprite* sprite, e_engine::s_point pos);
  void place_icon(s_cursor_sprite* sprite, e_engine::s_point pos);
  void advance(s_cursor_sprite* sprite);
  void poll_thread();

  e_engine::i_app* p_app;
  cursor_query query_;

  // The position and inside flag of the last poll.
  std::mutex pos_mutex;
  e_engine::s_point pos_{-100.0f, -100.0f};
  std::atomic<bool> b_inside{false};
  std::atomic<bool> b_image_cursor_shown{false};

  // Sprites, the active ones and the cursor's name: added and chosen on loader
  // threads, updated and drawn on the main thread, placed by the poll.
  std::mutex sprite_mutex;
  sprite_table cursors{11};
  sprite_table icons{11};
  const char* p_cursor_name = "";  // points at a key of cursors, which stay to the end
  s_cursor_sprite* p_active_cursor = nullptr;
  s_cursor_sprite* p_active_icon = nullptr;

  std::mutex poll_mutex;
  std::atomic<bool> b_run{false};
  std::mutex run_mutex;
  std::condition_variable run_wake;
  std::thread thread_;
};

}  // namespace e_cursor
