/*
 * Wraps one SDL2 window for the engine and turns SDL's event stream into the engine's events.
 * create and destroy pair each window with one use of the SDL video subsystem. translate turns a
 * raw SDL event into zero, one or two engine events on a 64-slot ring, and poll refills that ring
 * from SDL only when it is empty. Cursor requests cross threads under cursor_mutex and are applied
 * at the start of each poll, while the mouse position and picture placement are shared with other
 * threads under snapshot_mutex.
 */
#include "platform/window.h"

#include "platform/code_page.h"
#include "platform/gl_context.h"
#include "platform/outside_quit.h"
#include "platform/x11_display.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>

namespace platform {

namespace {

struct key_pair {
  int scancode;
  uint32_t vk;
};

// Searched linearly, and only after the range arithmetic in virtual_key_from_scancode fails;
// several scancodes share one code, so left and right Shift give the same value.
const key_pair key_table[] = {
    {SDL_SCANCODE_BACKSPACE, 0x08}, {SDL_SCANCODE_TAB, 0x09},      {SDL_SCANCODE_RETURN, 0x0D},
    {SDL_SCANCODE_KP_ENTER, 0x0D},  {SDL_SCANCODE_LSHIFT, 0x10},   {SDL_SCANCODE_RSHIFT, 0x10},
    {SDL_SCANCODE_LCTRL, 0x11},     {SDL_SCANCODE_RCTRL, 0x11},    {SDL_SCANCODE_LALT, 0x12},
    {SDL_SCANCODE_RALT, 0x12},      {SDL_SCANCODE_PAUSE, 0x13},    {SDL_SCANCODE_CAPSLOCK, 0x14},
    {SDL_SCANCODE_ESCAPE, 0x1B},    {SDL_SCANCODE_SPACE, 0x20},    {SDL_SCANCODE_PAGEUP, 0x21},
    {SDL_SCANCODE_PAGEDOWN, 0x22},  {SDL_SCANCODE_END, 0x23},      {SDL_SCANCODE_HOME, 0x24},
    {SDL_SCANCODE_LEFT, 0x25},      {SDL_SCANCODE_UP, 0x26},       {SDL_SCANCODE_RIGHT, 0x27},
    {SDL_SCANCODE_DOWN, 0x28},      {SDL_SCANCODE_PRINTSCREEN, 0x2C}, {SDL_SCANCODE_INSERT, 0x2D},
    {SDL_SCANCODE_DELETE, 0x2E},    {SDL_SCANCODE_LGUI, 0x5B},     {SDL_SCANCODE_RGUI, 0x5C},
    {SDL_SCANCODE_APPLICATION, 0x5D}, {SDL_SCANCODE_KP_MULTIPLY, 0x6A}, {SDL_SCANCODE_KP_PLUS, 0x6B},
    {SDL_SCANCODE_KP_MINUS, 0x6D},  {SDL_SCANCODE_KP_PERIOD, 0x6E}, {SDL_SCANCODE_KP_DIVIDE, 0x6F},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x90}, {SDL_SCANCODE_SCROLLLOCK, 0x91}, {SDL_SCANCODE_SEMICOLON, 0xBA},
    {SDL_SCANCODE_EQUALS, 0xBB},    {SDL_SCANCODE_COMMA, 0xBC},    {SDL_SCANCODE_MINUS, 0xBD},
    {SDL_SCANCODE_PERIOD, 0xBE},    {SDL_SCANCODE_SLASH, 0xBF},    {SDL_SCANCODE_GRAVE, 0xC0},
    {SDL_SCANCODE_LEFTBRACKET, 0xDB}, {SDL_SCANCODE_BACKSLASH, 0xDC}, {SDL_SCANCODE_RIGHTBRACKET, 0xDD},
    {SDL_SCANCODE_APOSTROPHE, 0xDE}, {SDL_SCANCODE_NONUSBACKSLASH, 0xE2},
};

// Keys whose press also types a control character.
uint8_t control_character(int scancode) {
  // The byte is queued as a character event after the key_down, since SDL sends no text input for
  // these keys; 0 means the key types nothing.
  switch (scancode) {
    case SDL_SCANCODE_BACKSPACE: return 8;
    case SDL_SCANCODE_TAB: return 9;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return 13;
    case SDL_SCANCODE_ESCAPE: return 27;
    default: return 0;
  }
}

// Decodes one UTF-8 sequence; advances p. Malformed bytes give U+FFFD.
uint32_t next_code_point(const unsigned char*& p) {
  unsigned c = *p++;
  if (c < 0x80) return c;
  // The lead byte gives the count of continuation bytes; a stray continuation byte (0x80 to 0xBF)
  // gives -1 and is rejected.
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  // The mask keeps the payload bits of the lead byte: for 0xC3 0xA9, extra is 1, the mask 0x1F
  // leaves 0x03, and the loop yields 0x03 << 6 | 0x29 = 0xE9.
  uint32_t cp = c & (0x3Fu >> extra);
  for (int i = 0; i < extra; ++i) {
    // A bad continuation byte is not consumed, so it is decoded afresh next time; the terminating
    // NUL fails this test too, so decoding never reads past the end of the string.
    if ((*p & 0xC0) != 0x80) return 0xFFFD;
    cp = cp << 6 | (*p++ & 0x3F);
  }
  return cp;
}

}  // namespace

// Each call gives back one SDL_InitSubSystem of the same flags; destroy uses it to balance the
// video initialisation made by create.
void quit_sdl_subsystem(uint32_t flags) { SDL_QuitSubSystem(flags); }

namespace {

// The count lives with the SDL window, as a number in its data slot.
const char damage_key[] = "platform.damage";

}  // namespace

uint32_t window_damage(SDL_Window* w) {
  // The counter is the pointer value itself, so no memory is owned; a window with no data yet
  // reads back null, which is 0.
  return w ? uint32_t(reinterpret_cast<uintptr_t>(SDL_GetWindowData(w, damage_key))) : 0u;
}

uint32_t virtual_key_from_scancode(int scancode) {
  // Letters and digits run in the same order in both numberings, so an offset from the first
  // member maps the range: SDL_SCANCODE_C is A plus 2, giving 0x43. SDL puts 0 after 9, hence its
  // separate check, and likewise for the keypad.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 0x41 + uint32_t(scancode - SDL_SCANCODE_A);
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return 0x31 + uint32_t(scancode - SDL_SCANCODE_1);
  if (scancode == SDL_SCANCODE_0) return 0x30;
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return 0x70 + uint32_t(scancode - SDL_SCANCODE_F1);
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) return 0x61 + uint32_t(scancode - SDL_SCANCODE_KP_1);
  if (scancode == SDL_SCANCODE_KP_0) return 0x60;
  for (const key_pair& k : key_table)
    if (k.scancode == scancode) return k.vk;
  // 0 tells translate that no key_down is to be queued for this key.
  return 0;
}

window::window() {}

window::~window() { destroy(); }

bool window::create(const char* title_cp1251, int width, int height, bool opengl, int depth) {
  // Releasing any previous window first makes create callable again on the same object; a failed
  // create leaves the object as after destroy.
  destroy();
  // Closing the window is a request to the game, never an automatic quit.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // Set at once so every later failure path, through destroy, gives this initialisation back.
  b_video = true;
  // The frame-buffer format of an OpenGL window is fixed when it is made.
  if (opengl) gl_request_framebuffer(depth);
  // The software device's frame goes to X straight (shared memory), not
  // through an OpenGL renderer SDL would make for it: no second copy, and a
  // window SDL never makes anew, whose change of size shows in the next frame.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!opengl && driver && std::strcmp(driver, "x11") == 0)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  Uint32 flags = SDL_WINDOW_SHOWN | (opengl ? SDL_WINDOW_OPENGL : 0);
  // SDL takes UTF-8 titles, while callers pass windows-1251 bytes.
  std::string title = utf8_from_cp1251(title_cp1251);
  p_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!p_window) {
    destroy();
    return false;
  }
  // Registered only once per object and kept across destroy; request_cursor pushes nothing while
  // it is still 0.
  if (wake_event == 0) wake_event = SDL_RegisterEvents(1);
  // Text input must be on for the SDL_TEXTINPUT events from which translate makes character
  // events.
  SDL_StartTextInput();
  update_picture(width, height);
  return true;
}

void window::destroy() {
  // The cursor and the window are released before the video subsystem that made them.
  if (p_sdl_cursor) {
    SDL_FreeCursor(p_sdl_cursor);
    p_sdl_cursor = nullptr;
  }
  // Clearing shown_cursor makes the next request for that same cursor build it anew.
  shown_cursor.reset();
  if (p_window) {
    SDL_DestroyWindow(p_window);
    p_window = nullptr;
  }
  if (b_video) {
    quit_sdl_subsystem(SDL_INIT_VIDEO);
    b_video = false;
  }
  b_fullscreen = false;
  queue_count = 0;
  // cursor_state reads these flags on other threads, so they change only under the lock; it
  // returns false until note_mouse runs again.
  std::lock_guard<std::mutex> lock(snapshot_mutex);
  b_mouse_known = b_mouse_over = false;
}

bool window::set_fullscreen(bool on, int width, int height) {
  if (!p_window) return false;
  // On failure this returns before b_fullscreen or the placement is touched, so nothing changes.
  if (SDL_SetWindowFullscreen(p_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
  // Set before place_windowed, which does nothing while the window counts as full screen.
  b_fullscreen = on;
  if (on) {
    // Where nobody answers the request (an X server without a window
    // manager) the window covers the display itself: SDL already takes it
    // for the display's size and the picture is scaled for that.
    SDL_Rect bounds;
    // A negative index or a failed bounds query skips the cover step; the picture is placed either
    // way.
    const int display = SDL_GetWindowDisplayIndex(p_window);
    if (display >= 0 && SDL_GetDisplayBounds(display, &bounds) == 0)
      cover_without_window_manager(p_window, bounds.x, bounds.y, bounds.w, bounds.h);
  } else {
    place_windowed(width, height);
  }
  // The output size has changed, so the letterbox is recomputed for the same game size.
  update_picture(width, height);
  return true;
}

void window::place_windowed(int width, int height) {
  // In full screen the window has the desktop's size, so a windowed size is ignored until full
  // screen is left.
  if (!p_window || b_fullscreen) return;
  SDL_SetWindowSize(p_window, width, height);
  SDL_SetWindowPosition(p_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  update_picture(width, height);
}

void window::update_picture(int game_w, int game_h) {
  i_game_w = game_w;
  i_game_h = game_h;
  // Computed outside the lock; only the store that other threads read is guarded.
  placement p = game_placement(game_w, game_h);
  std::lock_guard<std::mutex> lock(snapshot_mutex);
  snapshot.picture = p;
}

void window::note_mouse(float x, float y) {
  std::lock_guard<std::mutex> lock(snapshot_mutex);
  snapshot.x = x;
  snapshot.y = y;
  // Both flags at once: the position is known and the cursor is over the window again after a
  // LEAVE.
  b_mouse_known = b_mouse_over = true;
}

bool window::cursor_state(cursor_snapshot* out) const {
  std::lock_guard<std::mutex> lock(snapshot_mutex);
  // Position and placement are copied together under one lock, so a reader never pairs a position
  // with a placement from another moment.
  if (!b_mouse_known || !b_mouse_over) return false;
  *out = snapshot;
  return true;
}

void window::minimize() {
  if (p_window) SDL_MinimizeWindow(p_window);
}

int window::client_top() const {
  int x = 0, y = 0;
  if (p_window) SDL_GetWindowPosition(p_window, &x, &y);
  return y;
}

void window::output_size(int* w, int* h) const {
  *w = 0;
  *h = 0;
  // Zeroed first, so without a window a caller gets 0 by 0, which game_placement passes on to
  // compute_placement.
  if (p_window) SDL_GetWindowSize(p_window, w, h);
}

placement window::game_placement(int game_w, int game_h) const {
  int w = 0, h = 0;
  output_size(&w, &h);
  return compute_placement(game_w, game_h, w, h);
}

bool window::desktop_size(int* w, int* h) {
  SDL_DisplayMode mode{};
  // Needs no window, only an initialised video subsystem, and it asks display 0; on failure both
  // sizes are 0.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetDesktopDisplayMode(0, &mode) != 0) {
    *w = 0;
    *h = 0;
    return false;
  }
  *w = mode.w;
  *h = mode.h;
  return true;
}

int window::refresh_rate() const {
  SDL_DisplayMode mode{};
  // A failed display lookup falls back to display 0; any failure or a reported rate of 0 or below
  // yields 60.
  int display = p_window ? SDL_GetWindowDisplayIndex(p_window) : 0;
  if (display < 0) display = 0;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0)
    return 60;
  return mode.refresh_rate;
}

void window::capture_mouse(bool on) {
  if (p_window) SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

bool window::set_icon(const cursor_image& image) {
  if (!p_window || image.argb.empty()) return false;
  // The surface borrows the image's pixels without copying them, 32 bits per pixel with a row
  // pitch of width * 4 bytes, and is freed right after the icon is set.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image.argb.data()), image.width,
                                                      image.height, 32, image.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return false;
  SDL_SetWindowIcon(p_window, s);
  SDL_FreeSurface(s);
  return true;
}

void window::request_cursor(std::shared_ptr<const system_cursor> cursor, bool visible) {
  // Only the first request after an applied one wakes the main thread; later ones overwrite the
  // pending values, so the last request wins.
  bool was_pending = false;
  {
    std::lock_guard<std::mutex> lock(cursor_mutex);
    pending_cursor = std::move(cursor);
    pending_visible = visible;
    was_pending = cursor_pending;
    cursor_pending = true;
  }
  // Wake a main thread that waits for events so the change shows at once.
  if (!was_pending && wake_event != 0 && SDL_WasInit(SDL_INIT_EVENTS)) {
    // An empty event of the registered type; translate drops it, so it only ends a wait.
    SDL_Event e{};
    e.type = wake_event;
    SDL_PushEvent(&e);
  }
}

// Runs on the main thread from poll: the request is copied out under cursor_mutex and the SDL
// calls run after the lock is released, so requesting threads never wait on SDL.
void window::apply_cursor_request() {
  std::shared_ptr<const system_cursor> wanted;
  bool visible = true;
  {
    std::lock_guard<std::mutex> lock(cursor_mutex);
    if (!cursor_pending) return;
    // The request is consumed even without a window, and is then not retried.
    cursor_pending = false;
    wanted = pending_cursor;
    visible = pending_visible;
  }
  if (!p_window) return;
  // A null cursor or the one already shown changes only visibility, so the same SDL cursor is not
  // rebuilt.
  if (wanted && wanted != shown_cursor) {
    SDL_Cursor* c = nullptr;
    if (wanted->arrow) {
      c = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    } else if (!wanted->image.argb.empty()) {
      const cursor_image& img = wanted->image;
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(img.argb.data()), img.width,
                                                          img.height, 32, img.width * 4, SDL_PIXELFORMAT_ARGB8888);
      if (s) {
        c = SDL_CreateColorCursor(s, img.hot_x, img.hot_y);
        SDL_FreeSurface(s);
      }
    }
    // If building failed, the old cursor stays and shown_cursor is unchanged, so a later request
    // for the same cursor tries again. The new cursor is set before the old one is freed, so SDL
    // never holds a freed cursor.
    if (c) {
      SDL_SetCursor(c);
      if (p_sdl_cursor) SDL_FreeCursor(p_sdl_cursor);
      p_sdl_cursor = c;
      shown_cursor = wanted;
    }
  }
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void window::push(const event& e) {
  // A full ring drops the new event, keeping the older ones.
  if (queue_count == int(sizeof queue / sizeof queue[0])) return;
  // The slot after the last queued event, wrapping: head 62 with 3 queued writes slot 1.
  queue[(queue_head + queue_count) % int(sizeof queue / sizeof queue[0])] = e;
  ++queue_count;
}

bool window::translate(const void* raw) {
  const SDL_Event& s = *static_cast<const SDL_Event*>(raw);
  event e;
  switch (s.type) {
    case SDL_MOUSEMOTION:
      // Motion only queues an event; the shared snapshot is updated by note_mouse, not here.
      e.kind = event_kind::mouse_move;
      e.x = float(s.motion.x);
      e.y = float(s.motion.y);
      push(e);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      bool down = s.type == SDL_MOUSEBUTTONDOWN;
      // Every press is delivered, the second one of a double click too.
      if (s.button.button == SDL_BUTTON_LEFT)
        e.kind = down ? event_kind::left_down : event_kind::left_up;
      else if (s.button.button == SDL_BUTTON_RIGHT)
        e.kind = down ? event_kind::right_down : event_kind::right_up;
      else
        return false;
      e.x = float(s.button.x);
      e.y = float(s.button.y);
      push(e);
      return true;
    }
    case SDL_MOUSEWHEEL:
      e.kind = event_kind::wheel;
      // Only vertical scrolling is passed on, as SDL's signed step count.
      e.wheel = s.wheel.y;
      push(e);
      return true;
    case SDL_KEYDOWN: {
      int sc = s.key.keysym.scancode;
      // A key may give both events: Backspace queues key_down 0x08 and then character 8. The
      // result is true if either was queued.
      uint32_t vk = virtual_key_from_scancode(sc);
      bool any = false;
      if (vk) {
        e.kind = event_kind::key_down;
        e.key = vk;
        push(e);
        any = true;
      }
      if (uint8_t c = control_character(sc)) {
        event ch;
        ch.kind = event_kind::character;
        ch.ch = c;
        push(ch);
        any = true;
      }
      return any;
    }
    case SDL_TEXTINPUT: {
      // One SDL text event may hold several characters; each code point becomes one windows-1251
      // character event, in order.
      const unsigned char* p = reinterpret_cast<const unsigned char*>(s.text.text);
      bool any = false;
      while (*p) {
        event ch;
        ch.kind = event_kind::character;
        ch.ch = cp1251_from_unicode(next_code_point(p));
        push(ch);
        any = true;
      }
      return any;
    }
    case SDL_WINDOWEVENT:
      // First pass: every event that may have spoiled the window's contents raises its damage
      // count, whether or not an engine event follows.
      switch (s.window.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
          if (SDL_Window* w = SDL_GetWindowFromID(s.window.windowID))
            SDL_SetWindowData(w, damage_key, reinterpret_cast<void*>(uintptr_t(window_damage(w) + 1u)));
          break;
        default:
          break;
      }
      // Second pass: only these kinds become engine events; RESTORED and EXPOSED were counted
      // above and are queued here too.
      switch (s.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: e.kind = event_kind::focus_gained; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: e.kind = event_kind::focus_lost; break;
        case SDL_WINDOWEVENT_MINIMIZED: e.kind = event_kind::minimized; break;
        case SDL_WINDOWEVENT_RESTORED: e.kind = event_kind::restored; break;
        case SDL_WINDOWEVENT_EXPOSED: e.kind = event_kind::expose; break;
        case SDL_WINDOWEVENT_CLOSE: e.kind = event_kind::close_request; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // A full-screen switch resizes the output: the picture moves.
          update_picture(i_game_w, i_game_h);
          return false;
        case SDL_WINDOWEVENT_LEAVE: {
          // Outside the window the position is no longer known.
          std::lock_guard<std::mutex> lock(snapshot_mutex);
          // cursor_state reports nothing from here until the next note_mouse.
          b_mouse_over = false;
          return false;
        }
        default: return false;
      }
      push(e);
      return true;
    case SDL_QUIT:
      e.kind = event_kind::quit;
      push(e);
      return true;
    default:
      return false;
  }
}

bool window::poll(event& e) {
  // Pending cursor changes are applied on this thread before any event is handed out.
  apply_cursor_request();
  // SDL is read only while the ring is empty, and reading stops at the first queued event: for
  // Return the key_down is returned now and its character waits in the ring for the next call. SDL
  // events that translate drops are consumed here.
  if (queue_count == 0 && b_video) {
    SDL_Event s;
    while (queue_count == 0 && SDL_PollEvent(&s)) translate(&s);
  }
  if (queue_count == 0) return false;
  e = queue[queue_head];
  queue_head = (queue_head + 1) % int(sizeof queue / sizeof queue[0]);
  --queue_count;
  return true;
}

void window::wait() {
  // Queued events count as waiting, so a wait after a poll that left some in the ring returns at
  // once.
  if (queue_count > 0 || !b_video) return;
  // A request to end by a signal is no SDL event: it is looked for now and then.
  while (!outside_quit_signal_waiting() && !SDL_WaitEventTimeout(nullptr, 100)) {
  }
}

void window::wait_for(uint32_t milliseconds) {
  if (queue_count > 0 || !b_video) return;
  // SDL takes a signed int, so longer waits are clamped to INT32_MAX milliseconds.
  SDL_WaitEventTimeout(nullptr, milliseconds > INT32_MAX ? INT32_MAX : int(milliseconds));
}

bool window::quit_waiting() {
  // The ring is checked first, since poll may already have moved a quit out of SDL into it.
  for (int i = 0; i < queue_count; ++i)
    if (queue[(queue_head + i) % int(sizeof queue / sizeof queue[0])].kind == event_kind::quit) return true;
  if (!b_video) return false;
  // Pumping moves pending system events into SDL's queue; the peek with a null array only counts
  // quit events and removes none.
  SDL_PumpEvents();
  return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
}

}  // namespace platform
