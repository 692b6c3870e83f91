// The road into the game in a real window (Xvfb in CI), drawn by the
// software device from the game folder this build made: the splash
// pictures, the loading screen once its section is in, then the main menu,
// whose picture equals its golden picture, and out through its Quit button
// and the exit menu's. Skipped without a display; fails without the
// game folder. AMB_WRITE_GOLDEN=1 writes the new picture beside the golden
// one (after a change of the menu's art; the test then fails until it is
// moved over the old); AMB_FRONT_END_FRAMES=<folder> keeps the frames.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/golden_image.h"
#include "common/gui_window_start.h"
#include "common/real_window.h"
#include "common/test_support.h"
#include "common/work_folder.h"
#include "engine/e_app_impl.h"
#include "engine/e_file.h"
#include "engine/e_graph_dx7.h"
#include "game/base/user_mgr.h"
#include "game/screen_types.h"
#include "gui/gui_resource.h"
#include "gui/o_progress.h"

namespace {

constexpr int width = 1024, height = 768;

using frame = std::vector<uint32_t>;

// Walks the screens the way a player would, from inside the tree: it waits
// for each screen to stand still, keeps its picture, then clicks on.
class player : public e_gui::s_obj {
 public:
  player(e_gui::i_gui_env* env, SDL_Window* window) : s_obj(env), p_window(window) {
    m_object_name = "player";
    b_draw = 0;  // never under the cursor, never focused
  }

  bool update(uint32_t step_ms) override {
    ++i_steps;
    if (i_steps > 6000) return quit("the road took too long");
    if (i_press_at == i_steps) {
      test_support::push_mouse(p_window, SDL_MOUSEBUTTONDOWN, i_press_x, i_press_y);
      test_support::push_mouse(p_window, SDL_MOUSEBUTTONUP, i_press_x, i_press_y);
    }
    e_gui::s_obj* root = p_env->get_root();
    switch (i_phase) {
      case 0:
      case 1: {  // a splash picture fully shown, the screen holding the focus
        auto* splash = dynamic_cast<s_menu_splash*>(p_env->get_child(root, "splash_menu"));
        const bool shown = splash && splash->i_show_state == show_state_shown && splash->i_cur_sprite == i_phase &&
                           splash->p_sprites[i_phase]->i_show_state == show_state_shown;
        if (hold(shown, splash_frames)) click();
        break;
      }
      case 2: {  // the loading screen ready, its bar full
        auto* loading = dynamic_cast<s_menu_loading*>(p_env->get_child(root, "loading_menu"));
        const bool ready = loading && loading->i_show_state == show_state_shown && loading->b_ready &&
                           loading->p_progress_bar && loading->p_progress_bar->f_value == 1.0f;
        if (hold(ready, loading_frame)) click();
        break;
      }
      case 3: {  // the main menu shown, its shelves in place: posed, then kept
        auto* menu = dynamic_cast<s_menu_main*>(p_env->get_child(root, "main_menu"));
        if (!menu || menu->i_show_state != show_state_shown) break;
        if (++i_waited < 400) break;  // the shelves slide in
        test_support::push_mouse(p_window, SDL_MOUSEMOTION, 200, 300);
        for (e_gui::s_obj* child : menu->m_children)
          if (child->p_sequence) p_env->stop_anim(child, 0.1f);
        p_env->set_dirty();
        i_waited = 0;
        i_phase = 4;
        break;
      }
      case 4:
        if (++i_waited < 30) break;
        main_frame = current();
        i_waited = 0;
        i_phase = 5;
        click(792, 648);  // Quit
        break;
      case 5: {  // the exit menu over the main menu, which stands still
        auto* exit = p_env->get_child(root, "exit_menu");
        auto* menu = p_env->get_child(root, "main_menu");
        const bool up = exit && menu && static_cast<s_menu_exit*>(exit)->i_show_state == show_state_shown &&
                        !menu->is_update_enabled();
        if (hold(up, exit_frame)) click(407, 468);  // its own Quit
        break;
      }
      case 6:  // the application ends once the exit menu has faded out
        if (++i_waited > 300) return quit("the exit menu did not end the game");
        break;
    }
    return s_obj::update(step_ms);
  }

  frame current() const {
    auto* graph = dynamic_cast<e_engine::s_graph_dx7*>(p_env->get_app()->get_graph());
    const uint32_t* pixels = graph ? graph->device().frame() : nullptr;
    return pixels ? frame(pixels, pixels + width * height) : frame();
  }

  std::vector<frame> splash_frames;
  frame loading_frame, main_frame, exit_frame;
  int phase() const { return i_phase; }
  std::string failure;

 private:
  // Keeps the picture once the state has held for a while; true then.
  template <class T>
  bool hold(bool state, T& into) {
    i_waited = state ? i_waited + 1 : 0;
    if (i_waited < 30) return false;
    keep(into);
    i_waited = 0;
    ++i_phase;
    return true;
  }
  void keep(std::vector<frame>& into) { into.push_back(current()); }
  void keep(frame& into) { into = current(); }
  // The pointer moves there, and presses once the cursor's poll (every 50
  // ms) has surely seen it there.
  void click(int x = 500, int y = 400) {
    test_support::push_mouse(p_window, SDL_MOUSEMOTION, x, y);
    i_press_at = i_steps + 10;
    i_press_x = x;
    i_press_y = y;
  }
  bool quit(const char* why) {
    if (why && failure.empty()) failure = why;
    p_env->get_app()->quit();
    return false;
  }

  SDL_Window* p_window;
  int i_phase = 0;
  int i_steps = 0;
  int i_waited = 0;
  int i_press_at = 0, i_press_x = 0, i_press_y = 0;
};

// The frame shrunk four times each way, every pixel the mean of its block.
frame shrink(const frame& f) {
  frame out;
  for (int y = 0; y < height; y += 4)
    for (int x = 0; x < width; x += 4) {
      uint32_t sum[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 4; ++dx) {
          const uint32_t c = f[size_t(y + dy) * width + size_t(x + dx)];
          for (int i = 0; i < 4; ++i) sum[i] += (c >> (8 * i)) & 0xFF;
        }
      out.push_back(0xFF000000u | (sum[2] / 16) << 16 | (sum[1] / 16) << 8 | sum[0] / 16);
    }
  return out;
}

// The share of pixels that are not (nearly) black.
double lit(const frame& f) {
  size_t n = 0;
  for (uint32_t c : f) n += ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) > 48;
  return f.empty() ? 0.0 : double(n) / double(f.size());
}

struct preload_waiter : e_gui::s_listener_preload {
  void on_preload_progress(const char*, const char*, float) override {}
};

}  // namespace

TEST(FrontEndWindow, SplashLoadingAndMainMenuFromTheGameFolder) {
  std::string why;
  ASSERT_TRUE(e_engine::file_exists(AMB_GAME_DIR "/data/resource.xml")) << "no game folder at " AMB_GAME_DIR;
  if (!test_support::open_display(&why)) GTEST_SKIP() << why;
  const std::string home = test_support::temp_dir();
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  test_support::clear_messages();
  test_support::work_folder folder(AMB_GAME_DIR);

  e_engine::s_app app("Quillmoor", "Tarnwick\\Ambervale");
  SDL_Window* window = nullptr;
  std::unique_ptr<e_gui::s_gui_manager> mgr = gui_test::start_gui_window(app, width, height, "Ambervale", &window);
  ASSERT_TRUE(mgr);
  ASSERT_TRUE(mgr->load_resources("data\\resource"));
  ASSERT_TRUE(app.set_language(mgr->get_language()));
  mgr->set_object_creator(screen_test::front_end);
  s_user_mgr users(&app);
  ASSERT_TRUE(users.add_user(u"Ann"));
  g_user_mgr = &users;

  // As the game starts: the first section, then the splash made in code.
  preload_waiter waiter;
  ASSERT_EQ(mgr->preload_section("main_section", &waiter, true), 1);
  auto* driver = new player(mgr.get(), window);
  mgr->attach_object(mgr->get_root(), driver);
  auto* splash = new s_menu_splash(mgr.get());
  splash->i_color = 0;
  ASSERT_TRUE(mgr->load_object_file_into("data/menu/splash_menu.xml", splash, mgr->get_root()));
  ASSERT_EQ(splash->i_sprite_count, 2);

  test_support::run_with_watchdog(app, 90000, window);
  EXPECT_EQ(driver->failure, "");
  EXPECT_TRUE(test_support::messages().empty()) << test_support::messages()[0].text;

  // Keep the frames for a look when asked.
  if (const char* keep = std::getenv("AMB_FRONT_END_FRAMES")) {
    const std::string out = std::string(keep) + "/";
    for (size_t i = 0; i < driver->splash_frames.size(); ++i)
      test_support::write_argb(out + "splash_" + std::to_string(i) + ".tga", driver->splash_frames[i].data(), width, height);
    if (!driver->loading_frame.empty()) test_support::write_argb(out + "loading.tga", driver->loading_frame.data(), width, height);
    if (!driver->main_frame.empty()) test_support::write_argb(out + "main_menu.tga", driver->main_frame.data(), width, height);
    if (!driver->exit_frame.empty()) test_support::write_argb(out + "exit_menu.tga", driver->exit_frame.data(), width, height);
  }

  // Two different pictures filled the screen.
  ASSERT_EQ(driver->splash_frames.size(), 2u);
  EXPECT_GT(lit(driver->splash_frames[0]), 0.5);
  EXPECT_GT(lit(driver->splash_frames[1]), 0.5);
  EXPECT_NE(driver->splash_frames[0], driver->splash_frames[1]);
  // The loading screen's bar is filled to its right end with the warm fill.
  ASSERT_EQ(driver->loading_frame.size(), size_t(width * height));
  const uint32_t fill = driver->loading_frame[672 * width + 740];
  EXPECT_GT((fill >> 16) & 0xFF, 150u) << std::hex << fill;
  EXPECT_GT((fill >> 16) & 0xFF, fill & 0xFF) << std::hex << fill;
  EXPECT_GT(lit(driver->loading_frame), 0.5);
  // The main menu as the golden picture has it.
  ASSERT_EQ(driver->main_frame.size(), size_t(width * height));
  const frame small = shrink(driver->main_frame);
  EXPECT_TRUE(test_support::matches_golden(std::string(AMB_SOURCE_DIR) + "/tests/fixtures/main_menu.tga", small.data(),
                                           width / 4, height / 4));

  // Out through the exit menu, which ended the game itself once faded out.
  EXPECT_EQ(driver->phase(), 6);
  EXPECT_EQ(mgr->get_child(mgr->get_root(), "exit_menu"), nullptr);
  EXPECT_GT(lit(driver->exit_frame), 0.5);

  g_user_mgr = nullptr;
  mgr.reset();
  app.shutdown();
  unsetenv("SDL_AUDIODRIVER");
}
