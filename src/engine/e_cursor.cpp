/*
 * Keeps named cursor and icon sprites, maps the system cursor into game pixels and draws the
 * active pair at their current animation frame. pos_mutex guards the last position, sprite_mutex
 * the tables, the active sprites and the cursor's name, and poll_mutex lets only one poll run at a
 * time. run_mutex and run_wake let the destructor stop the poll thread at once instead of after
 * its 50 ms wait. A poll places the active sprites' quads, update advances their frames, and draw
 * reads both under the sprite lock. Sprites stay in their tables until the destructor, which joins
 * the thread before giving the images back.
 */
#include "engine/e_cursor.h"

#include <chrono>
#include <cmath>
#include <initializer_list>
#include <system_error>

#include "engine/e_graph.h"
#include "engine/e_image.h"
#include "engine/e_log.h"
#include "platform/placement.h"

namespace e_cursor {

s_cursor_mgr::s_cursor_mgr(e_engine::i_app* app) : p_app(app) {}

s_cursor_mgr::~s_cursor_mgr() {
  {
    // b_run is cleared under run_mutex so the thread cannot test the predicate and then start
    // waiting after the notify, which would miss the wake-up.
    std::lock_guard<std::mutex> lock(run_mutex);
    b_run = false;
  }
  run_wake.notify_all();
  // The thread may be inside a poll: wait for it before anything goes away.
  if (thread_.joinable()) thread_.join();
  // Every sprite of both tables gives its image back through the application; the thread is
  // already joined, so no poll can touch them.
  for (sprite_table* table : {&cursors, &icons}) {
    for (auto& entry : *table) {
      p_app->release_image(entry.second->p_img);
      delete entry.second;
    }
    table->clear();
  }
}

bool s_cursor_mgr::start(bool own_thread) {
  // Already running, or asked for no thread: nothing to start, and that still counts as success.
  if (thread_.joinable() || !own_thread) return true;
  // Set before the thread exists so its first test of the loop sees true.
  b_run = true;
  try {
    thread_ = std::thread(&s_cursor_mgr::poll_thread, this);
  } catch (const std::system_error& e) {
    b_run = false;
    write_log("Cursor poll thread not started: %s %s, %d\n", e.what(), __FILE__, __LINE__);
    return false;
  }
  return true;
}

void s_cursor_mgr::poll_thread() {
  std::unique_lock<std::mutex> lock(run_mutex);
  while (b_run.load()) {
    // The poll runs without run_mutex so the destructor can take it meanwhile; wait_for returns
    // early once b_run is false, so the stop needs at most the current poll.
    lock.unlock();
    poll();
    lock.lock();
    run_wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return !b_run.load(); });
  }
}

bool s_cursor_mgr::add_cursor(const char* name, const char* image_file, float speed, bool loop,
                              const e_engine::s_point* offset, int rows) {
  return add_sprite(false, name, image_file, speed, loop, offset, rows);
}

bool s_cursor_mgr::add_icon(const char* name, const char* image_file, float speed, bool loop,
                            const e_engine::s_point* offset, int rows) {
  return add_sprite(true, name, image_file, speed, loop, offset, rows);
}

bool s_cursor_mgr::add_sprite(bool icon, const char* name, const char* image_file, float speed, bool loop,
                              const e_engine::s_point* offset, int rows) {
  sprite_table& table = icon ? icons : cursors;
  // A null name is kept under the empty key.
  std::string key = name ? name : "";
  {
    std::lock_guard<std::mutex> lock(sprite_mutex);
    // A quick check before the slow load; the emplace below checks again.
    if (table.count(key)) return false;
  }
  // Loaded without the lock: a load may take long, and the main thread draws meanwhile.
  e_engine::i_image* img = p_app->load_image(image_file, false);
  if (!img) {
    write_log("> %s '%s': image '%s' not loaded\n", icon ? "icon" : "cursor", key.c_str(),
              image_file ? image_file : "");
    return false;
  }
  // set_rows is called before the frame sizes are read from the image.
  img->set_rows(rows);
  auto* sprite = new s_cursor_sprite();
  sprite->p_img = img;
  sprite->frame_width = img->get_frame_width_f();
  sprite->frame_height = img->get_frame_height_f();
  sprite->frame = 1.0f;
  sprite->frame_speed = speed;
  sprite->loop = loop;
  // A looping sprite plays at once; a one-shot sprite waits on frame 1 until reset_cursor_anim or
  // reset_icon_anim starts it.
  sprite->playing = loop;
  if (offset) sprite->offset = *offset;

  e_engine::s_point at;
  // Read before taking sprite_mutex, so pos_mutex and sprite_mutex are never held together.
  get_pos(&at);
  bool added;
  {
    std::lock_guard<std::mutex> lock(sprite_mutex);
    // Another thread may have added the name while the image loaded.
    added = table.emplace(key, sprite).second;
    if (added) {
      if (icon)
        place_icon(sprite, at);
      else
        place_cursor(sprite, at);
    }
  }
  // The loser of a race for the same name gives back its image and sprite.
  if (!added) {
    p_app->release_image(img);
    delete sprite;
    return false;
  }
  p_app->invalidate();
  return true;
}

void s_cursor_mgr::set_cursor(const char* name) {
  e_engine::s_point at;
  get_pos(&at);
  {
    std::lock_guard<std::mutex> lock(sprite_mutex);
    auto it = cursors.find(name ? name : "");
    if (it == cursors.end()) return;
    // A one-shot cursor that is being left stops, so it is not still playing when chosen again.
    if (p_active_cursor && !p_active_cursor->loop) p_active_cursor->playing = false;
    p_active_cursor = it->second;
    // The map's keys stay at one address while their entries exist, and entries go only in the
    // destructor, so this pointer stays valid.
    p_cursor_name = it->first.c_str();
    // A one-shot cursor rests on its first frame; a looping one goes on.
    if (!p_active_cursor->loop) p_active_cursor->frame = 1.0f;
    // Placed here as well, in case the poll below finds another one running.
    place_cursor(p_active_cursor, at);
    // The icon is placed again because its position depends on the active cursor's offset.
    if (p_active_icon) place_icon(p_active_icon, at);
  }
  p_app->invalidate();
  // Called after the lock is released: poll takes sprite_mutex itself, and std::mutex cannot be
  // locked twice by one thread.
  poll();
}

void s_cursor_mgr::set_icon(const char* name) {
  e_engine::s_point at;
  get_pos(&at);
  {
    std::lock_guard<std::mutex> lock(sprite_mutex);
    std::string key = name ? name : "";
    auto it = key.empty() ? icons.end() : icons.find(key);
    if (it != icons.end()) {
      if (p_active_icon && !p_active_icon->loop) p_active_icon->playing = false;
      p_active_icon = it->second;
      if (!p_active_icon->loop) p_active_icon->frame = 1.0f;
      place_icon(p_active_icon, at);
    } else {
      p_active_icon = nullptr;
    }
  }
  p_app->invalidate();
  poll();
}

void s_cursor_mgr::set_cursor_and_icon(const char* cursor, const char* icon) {
  set_cursor(cursor);
  set_icon(icon);
}

const char* s_cursor_mgr::get_cursor_name() {
  std::lock_guard<std::mutex> lock(sprite_mutex);
  return p_cursor_name;
}

void s_cursor_mgr::reset_cursor_anim() {
  std::lock_guard<std::mutex> lock(sprite_mutex);
  if (!p_active_cursor) return;
  p_active_cursor->playing = true;
  // Unlike reset_icon_anim, the frame also goes back to the first one.
  p_active_cursor->frame = 1.0f;
}

void s_cursor_mgr::reset_icon_anim() {
  std::lock_guard<std::mutex> lock(sprite_mutex);
  if (p_active_icon) p_active_icon->playing = true;
}

void s_cursor_mgr::get_pos(e_engine::s_point* pos) {
  std::lock_guard<std::mutex> lock(pos_mutex);
  *pos = pos_;
}

void s_cursor_mgr::poll() {
  // Held for the whole poll, so a second caller waits and then reads the cursor afresh.
  std::lock_guard<std::mutex> polling(poll_mutex);
  platform::cursor_snapshot snap;
  if (!query_ || !query_(&snap)) {
    // The position stays; without it the cursor counts as outside.
    b_inside = false;
    return;
  }
  // Windowed, the game is the client area one to one; full screen, the
  // picture lies where the presenter placed it.
  platform::placement picture = snap.picture;
  if (p_app->is_windowed())
    picture = platform::placement{1.0f, 0.0f, 0.0f, float(p_app->get_width()), float(p_app->get_height())};
  e_engine::s_point at;
  platform::output_to_game(picture, snap.x, snap.y, &at.x, &at.y);
  {
    std::lock_guard<std::mutex> lock(pos_mutex);
    pos_ = at;
  }
  // Half-open in output coordinates: with picture x 100 and width 800, x 100 is inside and x 900
  // outside.
  b_inside = snap.x >= picture.x && snap.x < picture.x + picture.w && snap.y >= picture.y &&
             snap.y < picture.y + picture.h;

  // Whoever holds the sprites is quick: every poll places them, so they
  // stand where the last poll found the cursor.
  bool placed;
  {
    std::lock_guard<std::mutex> lock(sprite_mutex);
    if (p_active_cursor) place_cursor(p_active_cursor, at);
    if (p_active_icon) place_icon(p_active_icon, at);
    placed = p_active_cursor || p_active_icon;
  }
  // The window is redrawn only when a sprite moved.
  if (placed) p_app->invalidate();
}

// Example: a 32 x 32 frame at (10, 20) gives left 10, top 20, right 42, bottom 52, in the vertex
// order of the quad field.
static void set_quad(s_cursor_sprite* sprite, float left, float top) {
  float right = left + sprite->frame_width, bottom = top + sprite->frame_height;
  const float quad[8] = {left, bottom, left, top, right, bottom, right, top};
  for (int i = 0; i < 8; ++i) sprite->quad[i] = quad[i];
}

void s_cursor_mgr::place_cursor(s_cursor_sprite* sprite, e_engine::s_point pos) {
  set_quad(sprite, pos.x + sprite->offset.x, pos.y + sprite->offset.y);
}

void s_cursor_mgr::place_icon(s_cursor_sprite* sprite, e_engine::s_point pos) {
  float left = pos.x + sprite->offset.x, top = pos.y + sprite->offset.y;
  // Beside the cursor: half of the active cursor's offset moves the icon too.
  if (p_active_cursor) {
    // Example: cursor at (100, 100), icon offset (16, 16), active cursor offset (-8, -8): left =
    // 100 + 16 - 4 = 112, top 112.
    left += 0.5f * p_active_cursor->offset.x;
    top += 0.5f * p_active_cursor->offset.y;
  }
  set_quad(sprite, left, top);
}

void s_cursor_mgr::advance(s_cursor_sprite* sprite) {
  if (!sprite->playing) return;
  sprite->frame += sprite->frame_speed;
  // Example with 4 rows and speed 0.5: frame goes 1, 1.5 … 3.5, then 4.0 truncates to 4 ≥ 4 and
  // goes back to 1; draw's ceil shows frames 1 to 4.
  if (std::trunc(sprite->frame) >= float(sprite->p_img->get_rows())) {
    sprite->frame = 1.0f;
    if (!sprite->loop) sprite->playing = false;
  }
}

// The step length is not used: each call advances by frame_speed.
void s_cursor_mgr::update(uint32_t) {
  std::lock_guard<std::mutex> lock(sprite_mutex);
  // Without a cursor the icon stands still as well.
  if (!p_active_cursor) return;
  advance(p_active_cursor);
  if (p_active_icon) advance(p_active_icon);
}

void s_cursor_mgr::draw(e_engine::i_graph* graph) {
  // The atomic flags are checked before the lock, so a hidden cursor or one outside the picture
  // costs no locking.
  if (!graph || !b_image_cursor_shown.load() || !b_inside.load()) return;
  std::lock_guard<std::mutex> lock(sprite_mutex);
  if (!p_active_cursor || !p_active_cursor->p_img) return;
  graph->set_color(255, 255, 255, 255);
  // The frame passed is the ceiling of the fractional frame, so 1.5 draws frame 2.
  graph->draw_image_frame(p_active_cursor->p_img, p_active_cursor->quad, 1.0f, std::ceil(p_active_cursor->frame));
  if (p_active_icon && p_active_icon->p_img)
    graph->draw_image_frame(p_active_icon->p_img, p_active_icon->quad, 1.0f, std::ceil(p_active_icon->frame));
}

}  // namespace e_cursor
