/*
 * Starts the test application on SDL's dummy video driver and compares the whole log with the
 * expected start-up and shutdown lines. This is done for a sound device that opens and for one
 * that does not. Further tests cover a renderer number with no renderer and the desktop-size check
 * for windowed mode. They also cover full-screen placement and scale, the OpenGL renderer when a
 * driver is present, and language texts and text modules.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <SDL.h>

#include "app_test_fakes.h"
#include "common/gl_driver.h"
#include "engine/e_text.h"
#include "engine/e_text_manager.h"
#include "engine/e_win_os.h"

using namespace app_test;

namespace {

// Start-up and shutdown on SDL's dummy video driver.
using StartUp = dummy_video_test;

// The format has two %s slots: the first takes an extra sound failure line or nothing, the second
// the status word after p_mgr_sound.
const char* const startup_lines =
    "> begin initialing s_app\n"
    ">    p_window ok\n"
    ">    p_graph ok\n"
    ">    p_mgr_image ok\n"
    ">    p_mgr_font ok\n"
    ">    p_mgr_txt ok\n"
    "%s"
    ">    p_mgr_sound %s\n"
    ">    p_mgr_cursor ok\n"
    // The renderer's own start-up lines (renderer 0, 320 x 240, windowed).
    ">Init d3d7... OK\n"
    ">Set drawing mode ...\n"
    "   width:320\n   height:240\n   depth:32\n   fullscreen:0\n"
    "   a8_r8_b8_g8:1\n   a4_r4_g4_b4:0\n   r5_g6_b5:0\n   palette_8:0\n"
    "   max tex width:2048\n   min tex width:1\n   max tex height:2048\n   min tex height:1\n"
    "   aspect tex ratio:2048\n pow: 0\n"
    "   OK\n"
    "> initialing s_app ok\n";

// Managers are released in the reverse of their start-up order, cursor first and renderer last.
const char* const shutdown_lines =
    "> begin done\n"
    "> p_mgr_cursor done...ok\n"
    "> p_mgr_sound done...ok\n"
    "> p_mgr_txt done...ok\n"
    "> p_mgr_font done...ok\n"
    "> p_mgr_image done...ok\n"
    "> p_graph done...ok\n"
    "> end done\n";

// For "ok" the first slot is empty; for "bad" it becomes "Can't initialize sound device\n" and the
// status line ends in "bad". snprintf truncates anything past the 1024-byte buffer.
std::string expected_startup(const char* sound) {
  char buffer[1024];
  // The sound manager reports a device that does not open in a line of its own.
  bool ok = std::string(sound) == "ok";
  snprintf(buffer, sizeof buffer, startup_lines, ok ? "" : "Can't initialize sound device\n", sound);
  return buffer;
}

}  // namespace

TEST_F(StartUp, LogsEveryStepAndEveryRelease) {
  struct {
    const char* audio_driver;
    const char* sound;
  } cases[] = {{"dummy", "ok"}, {"no_such_driver", "bad"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.audio_driver);
    // Each case gets a fresh user folder, so the log holds only that case's lines.
    log_path = use_temp_user_folder();
    // An audio driver name SDL does not know keeps the sound device from opening, which gives the
    // "bad" case.
    setenv("SDL_AUDIODRIVER", c.audio_driver, 1);
    {
      test_app app;
      // A sound device that does not open leaves the game silent, not stopped.
      ASSERT_TRUE(app.init(320, 240, 32, 0, "Ambervale"));
      EXPECT_TRUE(app.is_ready());
      EXPECT_EQ(log(), expected_startup(c.sound));
      EXPECT_GT(app.i_frame_rate_cap, 1) << "a display without a refresh rate counts as 60";
      app.shutdown();
    }
    // Checked after the scope ends, so destroying the already shut down application must add
    // nothing after the shutdown lines.
    EXPECT_EQ(log(), expected_startup(c.sound) + shutdown_lines);
  }
}

TEST_F(StartUp, UnknownRendererFailsRightAfterTheWindow) {
  test_app app;
  // Renderer 2 fails straight after the window step; shutdown then still writes its begin and end
  // lines but releases no manager.
  EXPECT_FALSE(app.init(320, 240, 32, 2, "Ambervale"));
  EXPECT_FALSE(app.is_ready());
  app.shutdown();
  EXPECT_EQ(log(), "> begin initialing s_app\n>    p_window ok\n> begin done\n> end done\n");
}

TEST_F(StartUp, WindowedModeNeedsADesktopAsLargeAsTheGame) {
  test_app app;
  ASSERT_TRUE(app.init(320, 240, 32, 0, "Ambervale"));
  // A game larger than the desktop cannot be windowed.
  app.set_width(app.p_window->get_desktop_width() + 1);
  EXPECT_FALSE(app.change_draw_mode(true));
  EXPECT_TRUE(app.is_windowed());
  auto msgs = test_support::messages();
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].text, "Windowed mode isn't supported in low resolutions");
  app.set_width(320);
  // Back at 320 wide, the same switch succeeds.
  EXPECT_TRUE(app.change_draw_mode(true));
  app.shutdown();
}

TEST_F(StartUp, FullScreenLetterboxesAndComesBack) {
  test_app app;
  ASSERT_TRUE(app.init(320, 240, 32, 0, "Ambervale"));
  ASSERT_TRUE(app.change_draw_mode(false));
  EXPECT_FALSE(app.is_windowed());
  e_engine::s_window_os& window = *app.p_window;
  int dw = window.get_desktop_width(), dh = window.get_desktop_height();
  platform::placement p = window.get_platform_window().game_placement(320, 240);
  // The expected placement comes from compute_placement with the same sizes, because the desktop
  // size depends on the machine.
  platform::placement expected = platform::compute_placement(320, 240, dw, dh);
  EXPECT_FLOAT_EQ(p.scale, expected.scale);
  EXPECT_FLOAT_EQ(p.x, expected.x);
  EXPECT_FLOAT_EQ(p.y, expected.y);
  // The scales follow the desktop's and the game's shapes.
  float sx = float(dh) / float(dw), sy = 240.0f / 320.0f;
  // Example: a 1920x1080 desktop gives sx 0.5625, below sy 0.75, so both scales stay as computed;
  // a desktop whose height-to-width ratio exceeds 0.75 makes both 1.
  if (sx > sy) sx = sy = 1.0f;
  EXPECT_FLOAT_EQ(app.get_scale_x(), sx);
  EXPECT_FLOAT_EQ(app.get_scale_y(), sy);
  ASSERT_TRUE(app.change_draw_mode(true));
  int w = 0, h = 0;
  // After returning to windowed mode the window is back at the game's 320x240.
  SDL_GetWindowSize(static_cast<SDL_Window*>(app.get_hwnd()), &w, &h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
  app.shutdown();
}

// Renderer 1 needs an OpenGL-capable window from the application itself.
TEST(AppOpenGl, RendererOneStartsOnTheApplicationsWindow) {
  // Loaded once for the program and let go of after its last test.
  if (!test_support::load_gl_driver()) GTEST_SKIP() << "no OpenGL driver on this machine";
  // Without the fixture this test sets its own user folder and audio driver, and clears the driver
  // variable on each way out.
  std::string log_path = use_temp_user_folder();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    test_app app;
    // A GL driver can load yet no GL window open; then the test shuts down and skips instead of
    // failing.
    if (!app.init(320, 240, 32, 1, "Ambervale")) {
      app.shutdown();
      unsetenv("SDL_AUDIODRIVER");
      GTEST_SKIP() << "no OpenGL window on this machine";
    }
    EXPECT_TRUE(app.is_ready());
    ASSERT_NE(app.get_graph(), nullptr);
    EXPECT_TRUE(app.get_graph()->is_ready());
    EXPECT_TRUE(app.get_graph()->begin_scene());
    EXPECT_TRUE(app.get_graph()->end_scene());
    app.shutdown();
  }
  unsetenv("SDL_AUDIODRIVER");
  EXPECT_NE(test_support::read_file(log_path).find("> initialing s_app ok\n"), std::string::npos);
}

TEST_F(StartUp, LanguageTextsAndTextModulesComeFromTheApplication) {
  test_app app;
  ASSERT_TRUE(app.init(320, 240, 32, 0, "Ambervale"));
  // UTF-16LE with its byte-order mark: "hello<TAB>Hi\r\n".
  std::string bytes = "\xFF\xFE";
  // Each ASCII character followed by a zero byte is its UTF-16LE code unit, after the
  // little-endian byte-order mark.
  for (char c : std::string("hello\tHi\r\n")) bytes += std::string(1, c) + '\0';
  std::string file = test_support::temp_dir() + "lang.txt";
  test_support::write_file(file, bytes);
  // Before set_language no text exists for the key.
  EXPECT_EQ(app.get_text("hello"), nullptr);
  ASSERT_TRUE(app.set_language(file.c_str()));
  ASSERT_NE(app.get_text("hello"), nullptr);
  // The tab separates key from text, and the trailing CR LF is not part of the text.
  EXPECT_EQ(std::u16string(app.get_text("hello")), u"Hi");
  // The text manager returns the very same pointer the application does.
  EXPECT_EQ(app.get_text_manager()->find_text("hello"), app.get_text("hello"));

  e_engine::i_text* text = app.create_text_module();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->get_font(), nullptr);
  app.release_text_module(text);
  // Releasing null is accepted without effect.
  app.release_text_module(nullptr);
  // The storage is owned by the caller, which deletes it here.
  delete app.create_text_storage();
  app.shutdown();
}
