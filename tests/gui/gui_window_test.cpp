// The GUI manager as the application's listener in a real window (Xvfb in
// CI): a small tree and global particles drawn by the software device, and
// input from the window reaching the focused child. Skipped without a display.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "common/fake_image.h"
#include "common/gui_window_start.h"
#include "common/real_window.h"
#include "common/test_support.h"
#include "engine/e_app_impl.h"
#include "engine/e_graph.h"
#include "engine/e_graph_dx7.h"
#include "gui/gui_manager.h"
#include "gui/gui_probe.h"

namespace {

// An application whose images are white textures of the real renderer.
class window_app : public e_engine::s_app {
 public:
  window_app() : s_app("Quillmoor", "Tarnwick\\Ambervale") {}

  e_engine::i_image* load_image(const char* name, bool) override {
    e_engine::i_graph* graph = get_graph();
    if (!graph) return nullptr;
    std::unique_ptr<test_support::fake_image> image(new test_support::fake_image(8, 8));
    image->name = name;
    image->set.texture = graph->create_texture(8, 8, e_engine::format_a8r8g8b8);
    void* pixels = nullptr;
    const int pitch = graph->lock_texture(&pixels, image->set.texture, 8, 8);
    if (!pixels) return nullptr;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) static_cast<uint32_t*>(pixels)[y * pitch / 4 + x] = 0xFFFFFFFFu;
    graph->unlock_texture(image->set.texture);
    images.push_back(std::move(image));
    return images.back().get();
  }
  void release_image(e_engine::i_image*) override { ++released; }

  std::vector<std::unique_ptr<test_support::fake_image> > images;
  int released = 0;
};

// A focusable rectangle filled with one colour; the first one quits the
// application after a number of update steps.
class paint : public gui_test::probe {
 public:
  paint(e_gui::i_gui_env* env, const std::string& name, std::vector<std::string>* log, uint32_t argb)
      : probe(env, name, log), i_argb(argb) {}
  bool draw() override {
    e_engine::i_graph* g = p_env->get_graph();
    const float* c = m_frame.corners;
    const float rect[4] = {c[2], c[3], c[4], c[5]};  // top-left, then bottom-right
    g->set_color_argb(i_argb);
    g->fill_rect(rect);
    return false;
  }
  bool update(uint32_t step_ms) override {
    p_env->set_dirty();
    if (quit_after > 0 && --quit_after == 0) p_env->get_app()->quit();
    return probe::update(step_ms);
  }
  uint32_t i_argb;
  int quit_after = 0;
};

const char* const blue_dot =
    "<emmiter name=\"dot\" time_life=\"0.02\">"
    "<particle name=\"d\" file_tex=\"img\\\" path_tex=\"white.tga\">"
    "<grafik name=\"delta_cnt_min\" enabled=\"1\">0:1;</grafik><grafik name=\"delta_cnt_max\">0:1;</grafik>"
    "<grafik name=\"delta_life_min\" enabled=\"1\">0:30;</grafik><grafik name=\"delta_life_max\">0:30;</grafik>"
    "<grafik name=\"color\" enabled=\"1\">0:(0,0,255);</grafik>"
    "</particle></emmiter>";

}  // namespace

TEST(GuiWindow, TreeAndParticlesAreDrawnAndInputReachesTheFocusedChild) {
  std::string why;
  if (!test_support::open_display(&why)) GTEST_SKIP() << why;
  const std::string dir = test_support::temp_dir();
  setenv("XDG_DATA_HOME", dir.c_str(), 1);
  test_support::write_file(dir + "dot.xml", blue_dot);

  window_app app;
  SDL_Window* window = nullptr;
  std::unique_ptr<e_gui::s_gui_manager> mgr = gui_test::start_gui_window(app, 200, 150, "gui window", &window);
  ASSERT_TRUE(mgr);

  std::vector<std::string> log;
  e_gui::s_obj* root = mgr->get_root();
  paint* left = new paint(mgr.get(), "left", &log, 0xFFFF0000u);
  paint* right = new paint(mgr.get(), "right", &log, 0xFF00FF00u);
  mgr->attach_object(root, left);
  mgr->attach_object(root, right);
  left->place(0, 0, 100, 150);
  right->place(100, 0, 200, 150);
  left->quit_after = 60;

  ASSERT_TRUE(mgr->load_emmiter((dir + "dot.xml").c_str()));
  const e_engine::s_point at = {150.0f, 75.0f};
  mgr->start_emmiter(&at, "dot");

  // A move, a press and a release over the left rectangle, and a key; the
  // display's own pointer goes there too, so its events agree.
  SDL_WarpMouseInWindow(window, 50, 75);
  test_support::push_mouse(window, SDL_MOUSEMOTION, 50, 75);
  test_support::push_mouse(window, SDL_MOUSEBUTTONDOWN, 50, 75);
  test_support::push_mouse(window, SDL_MOUSEBUTTONUP, 50, 75);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.windowID = SDL_GetWindowID(window);
  key.key.keysym.scancode = SDL_SCANCODE_A;
  key.key.keysym.sym = SDLK_a;
  SDL_PushEvent(&key);

  test_support::run_with_watchdog(app, 10000, window);

  EXPECT_EQ(left->quit_after, 0) << "the loop ran until the tree asked it to stop";
  EXPECT_EQ(root->p_focus, left);
  auto has = [&](const std::string& s) { return std::find(log.begin(), log.end(), s) != log.end(); };
  EXPECT_TRUE(has("left:down-1"));
  EXPECT_TRUE(has("left:up-1"));
  EXPECT_TRUE(has("left:key65"));
  EXPECT_FALSE(has("right:down-1"));

  // The frame the software device drew and presented last. (Reading the
  // window back from the display is not reliable here: windows of tests
  // running beside this one may cover it.)
  auto* device_graph = dynamic_cast<e_engine::s_graph_dx7*>(app.get_graph());
  ASSERT_NE(device_graph, nullptr);
  auto at_px = [&](int x, int y) { return device_graph->device().pixel(x, y) & 0xFFFFFFu; };
  EXPECT_EQ(at_px(50, 75), 0xFF0000u);
  EXPECT_EQ(at_px(180, 20), 0x00FF00u);
  EXPECT_EQ(at_px(150, 75), 0x0000FFu) << "the particle lies over the tree";
  EXPECT_EQ(at_px(150, 90), 0x00FF00u);

  mgr.reset();
  EXPECT_EQ(app.released, 1) << "the particle kind's image went back";
  app.shutdown();
  unsetenv("SDL_AUDIODRIVER");
}
