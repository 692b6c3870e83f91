// Presents a frame into a real window and reads its pixels back from the
// display (Xvfb in CI); skipped when no video driver starts.
#include <gtest/gtest.h>

#include <vector>

#include "common/fake_app.h"
#include "common/real_window.h"
#include "engine/e_graph_dx7.h"

#include <SDL.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace e_engine;

namespace {

// The display libraries keep allocations of their own past shutdown; what
// they allocate on this thread while the guard lives is not reported as leaked.
struct display_library_allocations {
#if defined(__SANITIZE_ADDRESS__)
  display_library_allocations() { __lsan_disable(); }
  ~display_library_allocations() { __lsan_enable(); }
#else
  display_library_allocations() {}
  ~display_library_allocations() {}
#endif
};

}  // namespace

TEST(GraphWindow, PresentsAFrameAndReadsItBack) {
  display_library_allocations guard;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video driver: " << SDL_GetError();
  // Its windows' pixels are read back from the display.
  test_support::display_turn turn;

  struct present_case {
    const char* name;
    bool windowed;
    int win_w, win_h;
    int left;   // where the picture starts in the window
    int scale;  // window pixels per game pixel
  } cases[] = {
      {"windowed, 1:1", true, 64, 48, 0, 1},
      {"full screen, letterboxed", false, 256, 96, 64, 2},
  };
  for (const present_case& c : cases) {
    SCOPED_TRACE(c.name);
    SDL_Window* window = SDL_CreateWindow("present", 0, 0, c.win_w, c.win_h, SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    ASSERT_TRUE(test_support::wait_until_shown(window));

    test_support::fake_app app;
    app.width = 64;
    app.height = 48;
    app.windowed = c.windowed;
    app.window = window;
    s_graph_dx7 graph(&app);
    ASSERT_TRUE(graph.init());
    const float proj[16] = {2.0f / 64, 0, 0, 0, 0, 2.0f / 48, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    graph.set_matrix_2(proj);
    ASSERT_TRUE(graph.is_device_usable());
    ASSERT_TRUE(graph.begin_scene());
    graph.setup_frame();
    const float left[4] = {0, 0, 32, 48}, right[4] = {32, 0, 64, 48};
    graph.set_color_argb(0xFFFF0000u);
    graph.fill_rect(left);
    graph.set_color_argb(0xFF00FF00u);
    graph.fill_rect(right);
    ASSERT_TRUE(graph.end_scene());
    graph.present();

    std::vector<uint32_t> px = test_support::read_window_pixels(window, c.win_w, c.win_h);
    ASSERT_EQ(px.size(), size_t(c.win_w * c.win_h));
    auto at = [&](int x, int y) { return px[size_t(y * c.win_w + x)]; };
    const int s = c.scale, l = c.left;
    EXPECT_EQ(at(l, 0), 0xFF0000u);
    EXPECT_EQ(at(l + 31 * s, 47 * s), 0xFF0000u);
    EXPECT_EQ(at(l + 32 * s, 0), 0x00FF00u);
    EXPECT_EQ(at(l + 64 * s - 1, 48 * s - 1), 0x00FF00u);
    if (l > 0) {
      EXPECT_EQ(at(l - 1, 10), 0u);
      EXPECT_EQ(at(l + 64 * s, 10), 0u);
      EXPECT_EQ(at(0, 0), 0u);
    }
    SDL_DestroyWindow(window);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
