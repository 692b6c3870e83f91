#include <gtest/gtest.h>
#include <stdlib.h>

#include <SDL.h>

#include <thread>

#include "app_test_fakes.h"
#include "common/real_window.h"
#include "engine/e_win_os.h"

using namespace app_test;

// A real window on the display (Xvfb in CI): it opens with the game's size
// and title, the loop ticks, the close box reaches the game, and the game's
// quit ends the loop.
TEST(RealWindow, OpensTicksClosesAndShutsDown) {
  std::string why;
  if (!test_support::open_display(&why)) GTEST_SKIP() << why;
  std::string log_path = use_temp_user_folder();
  test_support::clear_messages();

  test_app app;
  recording_listener listener;
  app.set_listener(&listener);
  ASSERT_TRUE(app.init(640, 480, 32, 0, "Ambervale window"));
  SDL_Window* window = static_cast<SDL_Window*>(app.get_hwnd());
  ASSERT_NE(window, nullptr);
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_STREQ(SDL_GetWindowTitle(window), "Ambervale window");

  int closes = 0;
  listener.on_update = [&] {
    if (listener.updates == 5) {
      SDL_Event e{};
      e.type = SDL_WINDOWEVENT;
      e.window.event = SDL_WINDOWEVENT_CLOSE;
      e.window.windowID = SDL_GetWindowID(window);
      SDL_PushEvent(&e);
    }
  };
  listener.on_close = [&] {
    ++closes;
    app.quit();
  };
  // Should the loop stall, a system quit ends it and the test fails; windows
  // of tests running beside it cannot take its ticks away.
  test_support::run_with_watchdog(app, 10000, window);

  EXPECT_EQ(closes, 1);
  EXPECT_GE(listener.updates, 5);
  EXPECT_GE(listener.count("draw"), 1);
  EXPECT_TRUE(test_support::messages().empty()) << "the loop ended through the game's quit";
  EXPECT_NE(app.get_hwnd(), nullptr) << "closing leaves the window";
  app.set_listener(nullptr);
  app.shutdown();
  std::string log = test_support::read_file(log_path);
  EXPECT_NE(log.find("> initialing s_app ok\n"), std::string::npos);
  EXPECT_NE(log.find("> begin done\n> p_mgr_cursor done...ok\n> p_mgr_sound done...ok\n> p_mgr_txt done...ok\n"
                     "> p_mgr_font done...ok\n> p_mgr_image done...ok\n> p_graph done...ok\n> end done\n"),
            std::string::npos)
      << log;
  unsetenv("SDL_AUDIODRIVER");
}

TEST(RealWindow, SystemCursorsComeFromFilesAndChangeOnTheMainThread) {
  std::string why;
  if (!test_support::open_display(&why)) GTEST_SKIP() << why;
  const std::string log_path = use_temp_user_folder();
  const std::string file = std::string(AMB_SOURCE_DIR) + "/fuzz/corpus/cursor_file/arrow_32bpp.cur";
  platform::cursor_image image;
  ASSERT_TRUE(platform::load_cursor_file(file.c_str(), 32, &image)) << file;
  test_app app;
  ASSERT_TRUE(app.init(320, 240, 32, 0, "Ambervale")) << test_support::read_file(log_path);
  platform::window& window = app.p_window->get_platform_window();
  platform::event e;
  window.poll(e);
  SDL_Cursor* arrow = SDL_GetCursor();

  EXPECT_TRUE(app.add_system_cursor("broken", "no\\such\\file.cur")) << "a missing file is skipped, not refused";
  // Registered and chosen on a loader thread; shown by the main thread.
  std::thread loader([&] {
    EXPECT_TRUE(app.add_system_cursor("hand", file.c_str()));
    app.set_cursor("broken");
    app.set_cursor("hand");
  });
  loader.join();
  EXPECT_EQ(SDL_GetCursor(), arrow);
  window.poll(e);
  SDL_Cursor* hand = SDL_GetCursor();
  EXPECT_NE(hand, arrow) << "the cursor from the file is not shown: " << SDL_GetError();
  app.set_cursor("broken");  // not in the table: nothing changes
  window.poll(e);
  EXPECT_EQ(SDL_GetCursor(), hand);
  app.shutdown();
}
