#include "engine/e_win_os.h"

#include "engine/e_app_impl.h"
#include "engine/e_log.h"
#include "platform/outside_quit.h"

namespace e_engine {

s_window_os::s_window_os(i_app* app) : p_app(app) {}

s_window_os::~s_window_os() { window.destroy(); }

void* s_window_os::get_hwnd() { return window.handle(); }

bool s_window_os::create(const char* title) {
  if (!window.create(title, p_app->get_width(), p_app->get_height(), b_opengl, p_app->get_depth())) return false;
  enum_display_modes();
  platform::window::desktop_size(&i_desktop_width, &i_desktop_height);

  p_arrow = std::make_shared<platform::system_cursor>(platform::system_cursor{{}, true});
  {
    std::lock_guard<std::mutex> lock(cursor_mutex);
    p_current_cursor = p_arrow;
    system_cursors.emplace("arrow", p_arrow);
  }

  // The aspect ratios the cursor mapping uses in full screen; both 1.0 when
  // the desktop is taller, for its width, than the game.
  int sw = get_screen_width(), sh = get_screen_height();
  int gw = p_app->get_width(), gh = p_app->get_height();
  float sx = sw > 0 ? float(sh) / float(sw) : 1.0f;
  float sy = gw > 0 ? float(gh) / float(gw) : 1.0f;
  if (sx > sy) sx = sy = 1.0f;
  f_scale_x = sx;
  f_scale_y = sy;
  return true;
}

void s_window_os::enum_display_modes() {
  if (b_modes_known) return;
  b_modes_known = true;
  i_refresh_rate = window.refresh_rate();
}

void s_window_os::message_loop() {
  platform::event e;
  for (;;) {
    // Requests to end by a signal, caught since the last turn, take the
    // quit event's road, one for each.
    for (int n = platform::take_outside_quit_signals(); n > 0 && !p_app->is_quitting(); --n) {
      platform::event request;
      request.kind = platform::event_kind::quit;
      handle_event(request);
    }
    if (!is_active() && p_app->is_quitting()) return;
    if (source()->poll(e)) {
      handle_event(e);
      // No tick runs while the window is inactive: a quit asked for then
      // (a close from outside while minimised) ends the loop here.
      if (!is_active() && p_app->is_quitting()) return;
    }
    // A request to end from outside that a screen refused (it saves and
    // ends once its lock is over) keeps the game running while inactive, so
    // the lock ends and nobody has to bring the window back first.
    if (is_active() || (i_outside_quits > 0 && !p_app->is_quitting())) {
      // A request to end waits behind other input (at the start, behind the
      // window's first events): it is taken before a frame is drawn.
      if (!p_app->is_quitting() && quit_waiting()) continue;
      int r = p_app->tick();
      if (r == 2) return;
      if (r != 0) continue;
      // Nothing was due: wait for input, or until the next update step or
      // frame is due. The steps and frames come when they came before; the
      // time between is no longer spent asking for them.
      if (auto* app = dynamic_cast<s_app*>(p_app)) {
        source()->wait_for(app->get_idle_wait());
        continue;
      }
    }
    source()->wait();
  }
}

bool s_window_os::is_active() { return b_focused.load() && !b_minimized.load(); }

void s_window_os::set_focus(bool focused, bool minimized) {
  b_focused = focused;
  b_minimized = minimized;
  // The operating system takes the capture away from a window losing focus.
  if (!focused || minimized) b_captured = false;
  p_app->on_activate(is_active());
}

void s_window_os::set_capture(bool on) {
  b_captured = on;
  window.capture_mouse(on);
}

void s_window_os::handle_event(const platform::event& e) {
  using platform::event_kind;
  s_point pos;
  bool mouse = e.kind == event_kind::mouse_move || e.kind == event_kind::left_down || e.kind == event_kind::left_up ||
               e.kind == event_kind::right_down || e.kind == event_kind::right_up || e.kind == event_kind::wheel;
  if (mouse) {
    if (e.kind != event_kind::wheel) window.note_mouse(e.x, e.y);
    // The input calls carry the polled cursor position, never the event's.
    p_app->poll_cursor();
    p_app->get_cursor_pos(&pos);
  }
  if (!b_captured && i_capture_count > 0) i_capture_count = 0;

  switch (e.kind) {
    case event_kind::mouse_move:
      p_app->on_mouse_move(&pos);
      apply_cursor();
      break;
    case event_kind::left_down:
    case event_kind::right_down:
      inc_capture_count();
      set_capture(true);
      if (e.kind == event_kind::left_down)
        p_app->on_left_down(&pos);
      else
        p_app->on_right_down(&pos);
      break;
    case event_kind::left_up:
    case event_kind::right_up:
      dec_capture_count();
      if (i_capture_count <= 0) {
        set_capture(false);
        i_capture_count = 0;
      }
      if (e.kind == event_kind::left_up)
        p_app->on_left_up(&pos);
      else
        p_app->on_right_up(&pos);
      break;
    case event_kind::key_down:
      p_app->on_key_down(e.key);
      break;
    case event_kind::character:
      p_app->on_char(char(e.ch));
      break;
    case event_kind::focus_gained:
      set_focus(true, b_minimized);
      break;
    case event_kind::focus_lost:
      set_focus(false, b_minimized);
      break;
    case event_kind::minimized:
      set_focus(b_focused, true);
      break;
    case event_kind::restored:
      set_focus(b_focused, false);
      break;
    case event_kind::expose:
      if (p_app->is_ready()) p_app->invalidate();
      break;
    case event_kind::close_request:
      // The window stays: closing is the game's decision.
      p_app->on_close();
      break;
    case event_kind::quit:
      // The system asks the game to end: the active screen decides as for
      // the close button (a location is saved). A second request while the
      // game still runs gives the screen the close again (the in-game
      // interface saves and quits on a second close) and ends the game
      // whatever it answers. With no screen to hear it (the game is still
      // starting, or between screens) the game ends at once. From here on
      // the game is on its way out: no message box waits for anyone.
      platform::note_outside_quit();
      if (!p_app->on_close()) {
        write_log("> asked to end from outside with no screen to answer: the game ends\n");
        p_app->quit();
      } else if (++i_outside_quits > 1) {
        write_log("> asked again to end from outside: the game ends\n");
        p_app->quit();
      }
      break;
    default:
      break;
  }
}

void s_window_os::update_position() {
  if (p_app->is_windowed()) window.place_windowed(p_app->get_width(), p_app->get_height());
  p_app->invalidate();
}

int s_window_os::get_client_top() { return window.client_top(); }

void s_window_os::apply_cursor() {
  bool hide = is_active() && p_app->is_image_cursor_shown() && p_app->is_cursor_inside();
  std::shared_ptr<const platform::system_cursor> current;
  {
    std::lock_guard<std::mutex> lock(cursor_mutex);
    current = p_current_cursor;
  }
  window.request_cursor(current, !hide);
}

void s_window_os::minimize() { window.minimize(); }

bool s_window_os::switch_fullscreen() {
  // A failed switch leaves the window as it was.
  if (!window.set_fullscreen(true, p_app->get_width(), p_app->get_height())) {
    write_log("Switch to fullscreen: The display driver failed the specified graphics mode. %s, %d\n", __FILE__,
              __LINE__);
    return false;
  }
  update_position();
  return true;
}

bool s_window_os::restore_display() {
  bool ok = window.set_fullscreen(false, p_app->get_width(), p_app->get_height());
  update_position();
  return ok;
}

int s_window_os::get_screen_width() {
  int w = 0, h = 0;
  platform::window::desktop_size(&w, &h);
  return w;
}

int s_window_os::get_screen_height() {
  int w = 0, h = 0;
  platform::window::desktop_size(&w, &h);
  return h;
}

void s_window_os::load_icons(const char* icon_file) {
  platform::cursor_image big, small;
  bool has_big = platform::load_cursor_file(icon_file, 32, &big);
  if (!has_big) write_log("Could not load big icon! %s, %d\n", __FILE__, __LINE__);
  bool has_small = platform::load_cursor_file(icon_file, 16, &small);
  if (!has_small) write_log("Could not load small icon! %s, %d\n", __FILE__, __LINE__);
  // The window shows one icon: the larger one when it loaded.
  if (has_big)
    window.set_icon(big);
  else if (has_small)
    window.set_icon(small);
}

bool s_window_os::add_system_cursor(const char* name, const char* cursor_file) {
  if (!name) return true;
  {
    std::lock_guard<std::mutex> lock(cursor_mutex);
    if (system_cursors.count(name)) return true;
  }
  auto cursor = std::make_shared<platform::system_cursor>();
  if (!platform::load_cursor_file(cursor_file, 32, &cursor->image)) return true;
  std::lock_guard<std::mutex> lock(cursor_mutex);
  system_cursors.emplace(name, std::move(cursor));
  return true;
}

void s_window_os::set_system_cursor(const char* name) {
  if (!name) return;
  {
    std::lock_guard<std::mutex> lock(cursor_mutex);
    auto it = system_cursors.find(name);
    if (it == system_cursors.end()) return;
    p_current_cursor = it->second;
  }
  apply_cursor();
}

}  // namespace e_engine
