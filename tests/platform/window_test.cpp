#include <gtest/gtest.h>
#include <stdlib.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/real_window.h"
#include "platform/code_page.h"
#include "platform/cursor_file.h"
#include "platform/soft_device.h"
#include "platform/window.h"
#include "soft_test_vertex.h"

using platform::event_kind;

TEST(VirtualKeys, ScancodesMapToWindowsCodes) {
  struct {
    int scancode;
    uint32_t vk;
  } cases[] = {{SDL_SCANCODE_A, 0x41},      {SDL_SCANCODE_Z, 0x5A},        {SDL_SCANCODE_0, 0x30},
               {SDL_SCANCODE_9, 0x39},      {SDL_SCANCODE_F1, 0x70},       {SDL_SCANCODE_F12, 0x7B},
               {SDL_SCANCODE_ESCAPE, 0x1B}, {SDL_SCANCODE_RETURN, 0x0D},   {SDL_SCANCODE_KP_ENTER, 0x0D},
               {SDL_SCANCODE_LEFT, 0x25},   {SDL_SCANCODE_DOWN, 0x28},     {SDL_SCANCODE_KP_0, 0x60},
               {SDL_SCANCODE_KP_9, 0x69},   {SDL_SCANCODE_SPACE, 0x20},    {SDL_SCANCODE_RSHIFT, 0x10},
               {SDL_SCANCODE_MINUS, 0xBD},  {SDL_SCANCODE_UNKNOWN, 0}};
  for (auto& c : cases) EXPECT_EQ(platform::virtual_key_from_scancode(c.scancode), c.vk) << c.scancode;
}

TEST(CodePage, UnicodeToWindows1251) {
  struct {
    uint32_t code_point;
    uint8_t byte;
  } cases[] = {{'a', 'a'}, {8, 8}, {0x416, 0xC6}, {0x44F, 0xFF}, {0x401, 0xA8}, {0x20AC, 0x88}, {0x4E00, '?'}};
  for (auto& c : cases) {
    EXPECT_EQ(platform::cp1251_from_unicode(c.code_point), c.byte) << c.code_point;
    if (c.byte != '?') {
      EXPECT_EQ(platform::unicode_from_cp1251(c.byte), c.code_point) << c.code_point;
    }
  }
  EXPECT_EQ(platform::unicode_from_cp1251(0x98), uint32_t('?'));
  EXPECT_EQ(platform::utf8_from_cp1251("\xC6x"), "\xD0\x96x");
}

namespace {

// A cursor file of one 32 x 32 picture at bpp bits, with a hot spot.
std::vector<uint8_t> make_cursor(int bpp, int hot_x, int hot_y) {
  const int w = 32, h = 32;
  size_t palette = bpp <= 8 ? (size_t(1) << bpp) * 4 : 0;
  size_t stride = ((size_t(w) * bpp + 31) / 32) * 4;
  size_t mask_stride = 4;
  size_t dib = 40 + palette + stride * h + mask_stride * h;
  std::vector<uint8_t> f(6 + 16 + dib, 0);
  auto put16 = [&](size_t at, unsigned v) {
    f[at] = uint8_t(v);
    f[at + 1] = uint8_t(v >> 8);
  };
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = uint8_t(v >> (8 * i));
  };
  put16(2, 2);
  put16(4, 1);
  f[6] = w;
  f[7] = h;
  put16(10, unsigned(hot_x));
  put16(12, unsigned(hot_y));
  put32(14, uint32_t(dib));
  put32(18, 22);
  size_t d = 22;
  put32(d, 40);
  put32(d + 4, w);
  put32(d + 8, h * 2);
  put16(d + 12, 1);
  put16(d + 14, unsigned(bpp));
  if (bpp == 1) {
    put32(d + 40, 0x00000000);  // black
    put32(d + 44, 0x00FF0000);  // red
  }
  size_t rows = d + 40 + palette;
  // Top row (stored last): first pixel coloured.
  uint8_t* top = &f[rows + stride * (h - 1)];
  if (bpp == 32) {
    top[0] = 0x30, top[1] = 0x20, top[2] = 0x10, top[3] = 0x80;
  } else {
    top[0] = 0x80;  // palette index 1
  }
  // Mask: the second pixel of the top row is transparent.
  f[rows + stride * h + mask_stride * (h - 1)] = 0x40;
  return f;
}

}  // namespace

TEST(CursorFile, ReadsPicturesAndHotSpot) {
  platform::cursor_image img;
  auto cur32 = make_cursor(32, 3, 40);
  ASSERT_TRUE(platform::read_cursor_file(cur32.data(), cur32.size(), 32, &img));
  EXPECT_EQ(img.width, 32);
  EXPECT_EQ(img.height, 32);
  EXPECT_EQ(img.hot_x, 3);
  EXPECT_EQ(img.hot_y, 31) << "a hot spot outside the picture is kept on its edge";
  EXPECT_EQ(img.argb[0], 0x80102030u);

  auto cur1 = make_cursor(1, 0, 0);
  ASSERT_TRUE(platform::read_cursor_file(cur1.data(), cur1.size(), 32, &img));
  EXPECT_EQ(img.argb[0], 0xFFFF0000u);  // opaque red
  EXPECT_EQ(img.argb[1], 0u);           // masked out
  EXPECT_EQ(img.argb[2], 0xFF000000u);  // opaque black
}

TEST(CursorFile, MalformedFilesAreRefused) {
  auto good = make_cursor(8, 0, 0);
  std::vector<std::vector<uint8_t>> cases;
  cases.push_back({});
  cases.push_back(std::vector<uint8_t>(good.begin(), good.begin() + 30));  // cut short
  auto wrong_type = good;
  wrong_type[2] = 7;
  cases.push_back(wrong_type);
  auto far_offset = good;
  far_offset[21] = 0x7F;
  cases.push_back(far_offset);
  auto huge = good;
  huge[22 + 5] = 0x40;  // width 16416
  cases.push_back(huge);
  auto compressed = good;
  compressed[22 + 16] = 1;
  cases.push_back(compressed);
  for (size_t i = 0; i < cases.size(); ++i) {
    platform::cursor_image img;
    EXPECT_FALSE(platform::read_cursor_file(cases[i].data(), cases[i].size(), 32, &img)) << i;
  }
  platform::cursor_image img;
  EXPECT_FALSE(platform::load_cursor_file("/no/such/file.cur", 32, &img));
}

namespace {

// SDL events pushed into a window on the dummy video driver.
struct SdlEvents : ::testing::Test {
  platform::window window;
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (!window.create("Events", 64, 48, false)) GTEST_SKIP() << "no dummy video driver";
    platform::event e;
    while (window.poll(e)) {
    }
  }
  void TearDown() override {
    window.destroy();
    unsetenv("SDL_VIDEODRIVER");
  }
  std::vector<platform::event> take() {
    std::vector<platform::event> out;
    platform::event e;
    while (window.poll(e)) out.push_back(e);
    return out;
  }
  // Pushes a window event of this kind for the window.
  void push_window_event(uint8_t kind) {
    SDL_Event s{};
    s.type = SDL_WINDOWEVENT;
    s.window.event = kind;
    s.window.windowID = SDL_GetWindowID(window.handle());
    SDL_PushEvent(&s);
  }
};

}  // namespace

TEST_F(SdlEvents, KeysCharactersButtonsAndWindowEvents) {
  SDL_Event s{};
  s.type = SDL_KEYDOWN;
  s.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
  s.key.repeat = 1;  // auto-repeat is delivered too
  SDL_PushEvent(&s);
  s = SDL_Event{};
  s.type = SDL_TEXTINPUT;
  std::strcpy(s.text.text, "\xD0\x96z");
  SDL_PushEvent(&s);
  for (int i = 0; i < 2; ++i) {  // a double click: both presses arrive
    s = SDL_Event{};
    s.type = SDL_MOUSEBUTTONDOWN;
    s.button.button = SDL_BUTTON_LEFT;
    s.button.clicks = uint8_t(i + 1);
    s.button.x = 7;
    s.button.y = 9;
    SDL_PushEvent(&s);
  }
  push_window_event(SDL_WINDOWEVENT_CLOSE);

  auto events = take();
  std::vector<event_kind> kinds;
  for (auto& e : events) kinds.push_back(e.kind);
  EXPECT_EQ(kinds, (std::vector<event_kind>{event_kind::key_down, event_kind::character, event_kind::character,
                                            event_kind::character, event_kind::left_down, event_kind::left_down,
                                            event_kind::close_request}));
  ASSERT_EQ(events.size(), 7u);
  EXPECT_EQ(events[0].key, 0x08u);
  EXPECT_EQ(events[1].ch, 8);
  EXPECT_EQ(events[2].ch, 0xC6);
  EXPECT_EQ(events[3].ch, 'z');
  EXPECT_FLOAT_EQ(events[5].x, 7.0f);
  EXPECT_FLOAT_EQ(events[5].y, 9.0f);
}

TEST_F(SdlEvents, RefreshRateIsNeverZero) { EXPECT_GT(window.refresh_rate(), 0); }

// A wait for input ends once an event is there, and leaves it to be taken.
TEST_F(SdlEvents, AWaitEndsWithAnEventAndLeavesIt) {
  push_window_event(SDL_WINDOWEVENT_CLOSE);
  window.wait_for(60000);
  auto events = take();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, event_kind::close_request);
  window.wait_for(1);  // nothing comes: the time runs out
  EXPECT_TRUE(take().empty());
}

// The frame reaches the window surface as SDL's conversion of it always
// put it there: one to one, or scaled into the middle with black bars,
// whatever the surface held before.
TEST_F(SdlEvents, PresentedPixelsAreTheConvertedFrame) {
  const int game_w = 64, game_h = 48;
  platform::soft_device device;
  ASSERT_TRUE(device.create_frame(game_w, game_h));
  uint32_t seed = 12345;
  for (int i = 0; i < game_w * game_h; ++i) device.frame()[i] = seed = seed * 1664525u + 1013904223u;
  std::vector<uint32_t> frame(device.frame(), device.frame() + game_w * game_h);
  struct {
    int w, h;
    bool windowed;
  } cases[] = {{64, 48, true},   {64, 48, false},  {150, 80, false}, {97, 131, false},
               {200, 150, false}, {40, 30, false}, {1440, 1080, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    SDL_SetWindowSize(window.handle(), c.w, c.h);
    SDL_Surface* target = SDL_GetWindowSurface(window.handle());
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(target->w, c.w);
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 200, 100, 50));
    ASSERT_TRUE(device.present(window.handle(), c.windowed));

    // What a conversion blit of the ARGB frame over a black surface gives.
    SDL_Surface* want = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, target->format->format);
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(frame.data(), game_w, game_h, 32, game_w * 4,
                                                          SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(want && src);
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_FillRect(want, nullptr, SDL_MapRGB(want->format, 0, 0, 0));
    const platform::placement p = platform::compute_placement(game_w, game_h, c.w, c.h);
    SDL_Rect dst{int(std::lround(p.x)), int(std::lround(p.y)), int(std::lround(p.w)), int(std::lround(p.h))};
    SDL_BlitScaled(src, nullptr, want, &dst);
    int differing = 0;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const uint32_t a = static_cast<const uint32_t*>(target->pixels)[y * target->pitch / 4 + x] & 0xFFFFFFu;
        const uint32_t b = static_cast<const uint32_t*>(want->pixels)[y * want->pitch / 4 + x] & 0xFFFFFFu;
        differing += a != b;
      }
    EXPECT_EQ(differing, 0);
    SDL_FreeSurface(src);
    SDL_FreeSurface(want);
  }
}

// A device that skips repeated presents hands a frame to the window once;
// the window gets it again when it may have lost it (an expose, a new size,
// a change of mode) or when the frame changes.
TEST_F(SdlEvents, ARepeatedFrameIsPresentedAgainOnlyWhenTheWindowMayHaveLostIt) {
  platform::soft_device device;
  device.set_skip_repeated_presents(true);
  ASSERT_TRUE(device.create_frame(64, 48));
  uint32_t colour = 0xFF2040C0u;
  auto draw = [&] {
    device.clear(colour);
    device.flush();
  };
  // What a pixel of the picture in the window shows, without alpha.
  auto shown = [&] {
    SDL_Surface* target = SDL_GetWindowSurface(window.handle());
    return target ? static_cast<const uint32_t*>(target->pixels)[24 * target->pitch / 4 + 40] & 0xFFFFFFu : 0u;
  };
  auto spoil = [&] {
    SDL_Surface* target = SDL_GetWindowSurface(window.handle());
    ASSERT_NE(target, nullptr);
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 200, 100, 50));
  };
  const uint32_t spoilt = 0xC86432u;
  struct step {
    const char* name;
    std::function<void()> before;
    bool windowed;
    bool presents;
  } steps[] = {
      {"the first frame", [] {}, true, true},
      {"the same frame", [] {}, true, false},
      {"an expose", [&] { push_window_event(SDL_WINDOWEVENT_EXPOSED); take(); }, true, true},
      {"the same frame after it", [] {}, true, false},
      {"the window shown again", [&] { push_window_event(SDL_WINDOWEVENT_RESTORED); take(); }, true, true},
      {"full screen", [] {}, false, true},
      {"a new size", [&] { SDL_SetWindowSize(window.handle(), 80, 48); }, false, true},
      {"a new frame", [&] { colour = 0xFF10F010u; }, false, true},
      {"the frame written", [&] { device.frame()[1] = 0xFF000000u; }, false, true},
      {"unchanged at last", [] {}, false, false},
  };
  uint64_t skipped = 0;
  for (const step& st : steps) {
    SCOPED_TRACE(st.name);
    st.before();
    draw();
    spoil();
    ASSERT_TRUE(device.present(window.handle(), st.windowed));
    EXPECT_EQ(shown(), st.presents ? colour & 0xFFFFFFu : spoilt);
    if (!st.presents) ++skipped;
    EXPECT_EQ(device.presents_skipped(), skipped);
  }
  EXPECT_EQ(device.frames_repeated(), 7u);
}

// Scaled to full screen, a frame that changed in some tiles only is handed
// over again where those tiles scale to: the window then holds what a whole
// present of the frame gives, and the pixels of tiles kept are not written
// (a mark put there stays), in the rows of a band drawn again too.
TEST_F(SdlEvents, AFrameChangedInPartIsPresentedInTheTilesThatChanged) {
  const int game_w = 64, game_h = 96, win_w = 150, win_h = 200;
  SDL_SetWindowSize(window.handle(), win_w, win_h);
  platform::soft_device device, whole;
  device.set_skip_repeated_presents(true);
  for (platform::soft_device* d : {&device, &whole}) {
    d->set_threads(1);  // bands of 32 rows
    ASSERT_TRUE(d->create_frame(game_w, game_h));
  }
  soft_test::tv quad[4];
  auto draw = [&](platform::soft_device& d, float top, uint32_t colour) {
    d.clear(0xFF203040u);
    const float l = 4.5f, r = 20.5f, b = top + 20;
    const soft_test::tv q[4] = {{l, b, 1, 1, colour, 0, 0, 0, 0}, {l, top, 1, 1, colour, 0, 0, 0, 0},
                                {r, b, 1, 1, colour, 0, 0, 0, 0}, {r, top, 1, 1, colour, 0, 0, 0, 0}};
    std::copy(q, q + 4, quad);
    d.draw(platform::soft_primitive::triangle_strip, soft_test::layout(), quad, 4);
    d.flush();
  };
  auto pixels = [&] {
    SDL_Surface* target = SDL_GetWindowSurface(window.handle());
    std::vector<uint32_t> out;
    for (int y = 0; y < target->h; ++y)
      for (int x = 0; x < target->w; ++x)
        out.push_back(static_cast<const uint32_t*>(target->pixels)[y * target->pitch / 4 + x] & 0xFFFFFFu);
    return out;
  };
  auto mark = [&](int x, int y) {
    SDL_Surface* target = SDL_GetWindowSurface(window.handle());
    static_cast<uint32_t*>(target->pixels)[y * target->pitch / 4 + x] = 0x123456u;
  };
  draw(device, 2.5f, 0xFFFF0000u);
  ASSERT_TRUE(device.present(window.handle(), false));
  // The quad moves within the first tile of band 0 (columns 0 to 31 and rows
  // 0 to 31 of the frame; window columns 8 to about 75 and rows 0 to about
  // 66 at this scale); the second tile of band 0 and bands 1 and 2 stay.
  draw(device, 6.5f, 0xFF00FF00u);
  mark(30, 20);   // in band 0's first tile: written again
  mark(120, 20);  // in band 0's second tile: kept
  mark(30, 150);  // in band 2's rows: kept
  ASSERT_TRUE(device.present(window.handle(), false));
  EXPECT_EQ(device.bands_kept(), 2u);
  EXPECT_EQ(device.tiles_kept(), 5u);
  std::vector<uint32_t> got = pixels();
  for (const size_t at : {size_t(20 * win_w + 120), size_t(150 * win_w + 30)}) {
    EXPECT_EQ(got[at], 0x123456u) << "a pixel of a kept tile was written at " << at % win_w << "," << at / win_w;
    got[at] = 0x203040u;
  }
  // What a whole present of the same frame shows.
  draw(whole, 6.5f, 0xFF00FF00u);
  SDL_FillRect(SDL_GetWindowSurface(window.handle()), nullptr, 0);
  ASSERT_TRUE(whole.present(window.handle(), false));
  EXPECT_EQ(got, pixels());
}

TEST_F(SdlEvents, CursorSnapshotFollowsTheMouseAndThePicture) {
  platform::cursor_snapshot s;
  EXPECT_FALSE(window.cursor_state(&s)) << "no position yet";
  window.note_mouse(3, 4);
  ASSERT_TRUE(window.cursor_state(&s));
  EXPECT_EQ(s.x, 3.0f);
  EXPECT_EQ(s.y, 4.0f);
  EXPECT_EQ(s.picture.scale, 1.0f);
  EXPECT_EQ(s.picture.w, 64.0f);

  // Full screen the picture is letterboxed on the desktop, as presented.
  ASSERT_TRUE(window.set_fullscreen(true, 64, 32));
  take();
  int w = 0, h = 0;
  window.output_size(&w, &h);
  ASSERT_GT(w, 64);
  platform::placement expected = platform::compute_placement(64, 32, w, h);
  ASSERT_TRUE(window.cursor_state(&s));
  EXPECT_EQ(s.picture.scale, expected.scale);
  EXPECT_EQ(s.picture.x, expected.x);
  EXPECT_EQ(s.picture.y, expected.y);
  EXPECT_EQ(s.picture.h, expected.h);

  // Outside the window the position is not known until the mouse comes back.
  push_window_event(SDL_WINDOWEVENT_LEAVE);
  take();
  EXPECT_FALSE(window.cursor_state(&s));
  window.note_mouse(5, 6);
  EXPECT_TRUE(window.cursor_state(&s));
}

// Full screen on the display (Xvfb in CI, where no window manager runs):
// the whole letterboxed picture is shown, and the window comes back to its
// size and place after.
TEST(RealWindowFullScreen, ShowsTheWholeLetterboxedPictureAndComesBack) {
  std::string why;
  if (!test_support::open_display(&why)) GTEST_SKIP() << why;
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0) GTEST_SKIP() << "not an X display";
  test_support::display_turn turn;
  const int game_w = 64, game_h = 48;
  platform::window window;
  ASSERT_TRUE(window.create("Full screen", game_w, game_h, false));
  ASSERT_TRUE(test_support::wait_until_shown(window.handle()));
  SDL_Rect windowed{};
  ASSERT_TRUE(test_support::x_window_geometry(window.handle(), &windowed));

  // Left half red, right half green.
  platform::soft_device device;
  ASSERT_TRUE(device.create_frame(game_w, game_h));
  for (int y = 0; y < game_h; ++y)
    for (int x = 0; x < game_w; ++x) device.frame()[y * game_w + x] = x < game_w / 2 ? 0xFFFF0000u : 0xFF00FF00u;

  ASSERT_TRUE(window.set_fullscreen(true, game_w, game_h));
  SDL_Rect bounds{}, shown{};
  ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window.handle()), &bounds), 0);
  ASSERT_TRUE(test_support::x_window_geometry(window.handle(), &shown));
  EXPECT_EQ(shown.x, bounds.x);
  EXPECT_EQ(shown.y, bounds.y);
  EXPECT_EQ(shown.w, bounds.w);
  EXPECT_EQ(shown.h, bounds.h);
  ASSERT_TRUE(device.present(window.handle(), false));
  const std::vector<uint32_t> px = test_support::read_window_pixels(window.handle(), bounds.w, bounds.h);
  ASSERT_EQ(px.size(), size_t(bounds.w) * size_t(bounds.h)) << "the window does not cover the display";
  // The picture as large as the display holds it, in the middle; a pixel
  // in from each edge.
  const platform::placement p = platform::compute_placement(game_w, game_h, bounds.w, bounds.h);
  auto at = [&](float x, float y) { return px[size_t(y) * size_t(bounds.w) + size_t(x)]; };
  const float left = std::ceil(p.x) + 1, top = std::ceil(p.y) + 1, right = std::floor(p.x + p.w) - 2,
              bottom = std::floor(p.y + p.h) - 2, middle = p.x + p.w / 2;
  EXPECT_EQ(at(left, top), 0xFF0000u);
  EXPECT_EQ(at(left, bottom), 0xFF0000u);
  EXPECT_EQ(at(middle - 2, (top + bottom) / 2), 0xFF0000u);
  EXPECT_EQ(at(middle + 2, (top + bottom) / 2), 0x00FF00u);
  EXPECT_EQ(at(right, top), 0x00FF00u);
  EXPECT_EQ(at(right, bottom), 0x00FF00u);
  // The bars around it are black.
  if (p.y >= 1) {
    EXPECT_EQ(at(middle, 0), 0u);
    EXPECT_EQ(at(middle, float(bounds.h - 1)), 0u);
  }
  if (p.x >= 1) {
    EXPECT_EQ(at(0, (top + bottom) / 2), 0u);
    EXPECT_EQ(at(float(bounds.w - 1), (top + bottom) / 2), 0u);
  }

  ASSERT_TRUE(window.set_fullscreen(false, game_w, game_h));
  ASSERT_TRUE(test_support::x_window_geometry(window.handle(), &shown));
  EXPECT_EQ(shown.w, game_w);
  EXPECT_EQ(shown.h, game_h);
  EXPECT_EQ(shown.x, windowed.x);
  EXPECT_EQ(shown.y, windowed.y);
  window.destroy();
}
