// The road a game takes through the engine and the GUI library, on the real
// application (SDL's dummy video and audio drivers, the software device): the
// catalogue is read, a section of every resource kind preloads on a loader
// thread while the main thread ticks, a screen comes from an XML object file,
// frames are drawn, the tree is saved and read back, and everything shuts
// down in order with every reference given back.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <SDL.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/gui_window_start.h"
#include "common/image_fixtures.h"
#include "common/ogg_tone.h"
#include "common/test_support.h"
#include "engine/e_app.h"
#include "engine/e_image.h"
#include "engine/e_log.h"
#include "gui/gui_manager.h"
#include "gui/gui_resource.h"
#include "gui/o_sprite.h"
#include "platform/platform_os.h"

namespace {

const std::string fixtures = std::string(AMB_SOURCE_DIR) + "/tests/fixtures/";

class progress_log : public e_gui::s_listener_preload {
 public:
  void on_preload_progress(const char* section, const char* resource, float fraction) override {
    std::lock_guard<std::mutex> lock(mutex);
    calls.push_back(std::string(section) + "|" + resource);
    if (*resource == 0 && fraction == 1.0f) done = true;
  }
  std::mutex mutex;
  std::vector<std::string> calls;
  std::atomic<bool> done{false};
};

// The game runs in its own folder and names its data relative to it, as
// saves require; the test's folder stands in for it.
struct GameFlow : ::testing::Test {
  std::string dir;
  std::string log_path;
  std::string old_cwd;
  void SetUp() override {
    dir = test_support::temp_dir();
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer)) old_cwd = buffer;
    ASSERT_EQ(chdir(dir.c_str()), 0);
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    log_path = dir + "Quillmoor/Tarnwick/Ambervale/logs/log.txt";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no dummy video driver";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  void TearDown() override {
    if (!old_cwd.empty() && chdir(old_cwd.c_str()) != 0) ADD_FAILURE() << "cannot return to " << old_cwd;
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
  }
};

}  // namespace

TEST_F(GameFlow, CatalogueSectionScreenFramesSaveAndShutdown) {
  // Resources of every kind, made here.
  test_support::picture pic(8, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) pic.set(x, y, uint8_t(x * 30), uint8_t(y * 60), 200);
  test_support::write_file(dir + "panel.tga", test_support::write_tga(pic, {}));
  test_support::write_file(dir + "click.ogg", test_support::ogg_tone(44100, 1, 0.1));
  test_support::write_file(dir + "theme.ogg", test_support::ogg_tone(22050, 2, 0.2));
  test_support::write_file(dir + "sparks.xml",
                           "<emmiter name=\"sparks\" time_life=\"0.2\">"
                           "<particle name=\"dot\" file_tex=\"\" path_tex=\"panel.tga\">"
                           "<grafik name=\"delta_cnt_min\" enabled=\"1\">0:3;</grafik>"
                           "<grafik name=\"delta_cnt_max\" enabled=\"1\">0:3;</grafik>"
                           "<grafik name=\"delta_life_min\" enabled=\"1\">0:1;</grafik>"
                           "<grafik name=\"delta_life_max\" enabled=\"1\">0:1;</grafik>"
                           "</particle></emmiter>");
  const std::string font = fixtures + "fonts/sans12.xml";
  const std::string catalogue = "resource";
  test_support::write_file(catalogue + ".xml",
                           "<game w=\"320\" h=\"240\" name=\"Ambervale\" lang_def=\"0\" txts_0=\"en\">"
                           "<resource_sections><section>main"
                           "<image cols=\"2\">panel.tga</image>"
                           "<sound volume=\"0.5\">click.ogg</sound>"
                           "<music>theme.ogg</music>"
                           "<font>" + font + "</font>"
                           "<effect>sparks.xml</effect>"
                           "</section></resource_sections></game>");
  test_support::write_file(dir + "screen.xml",
                           "<object rect=\"0,240,0,0,320,240,320,0\">screen\n"
                           "  <sprite img=\"panel.tga\" cols=\"2\" rect=\"10,60,10,20,50,60,50,20\">panel</sprite>\n"
                           "</object>\n");

  std::unique_ptr<e_engine::i_app> app(e_engine::create_app("Quillmoor", "Tarnwick\\Ambervale"));
  SDL_Window* window = nullptr;
  std::unique_ptr<e_gui::s_gui_manager> mgr;
  {
    // The catalogue gives the window's size and title before start-up.
    std::unique_ptr<e_gui::s_gui_manager> probe(e_gui::create_gui_manager(app.get()));
    ASSERT_TRUE(probe->load_resources(catalogue.c_str()));
    EXPECT_EQ(probe->get_resource()->get_width(), 320);
    EXPECT_STREQ(probe->get_resource()->get_game_name(), "Ambervale");
  }
  mgr = gui_test::start_gui_window(*app, 320, 240, "Ambervale", &window);
  ASSERT_NE(mgr, nullptr);
  ASSERT_TRUE(mgr->load_resources(catalogue.c_str()));

  // The section loads on its own thread while the main thread keeps ticking.
  progress_log progress;
  EXPECT_EQ(mgr->preload_section("main", &progress, false), 1);
  for (int i = 0; i < 500 && !progress.done; ++i) {
    app->tick();
    platform::sleep_ms(5);
  }
  ASSERT_TRUE(progress.done);
  EXPECT_EQ(progress.calls.size(), 6u);  // five resources, then ("", 1.0)
  EXPECT_EQ(progress.calls.back(), "main|");

  e_engine::i_image* image = app->get_image("panel.tga");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->get_width(), 8u);
  app->release_image(image);
  e_engine::i_font* loaded_font = app->get_font(font.c_str());
  EXPECT_NE(loaded_font, nullptr);
  app->release_font(loaded_font);

  // A screen from its object file, an effect started on it, a few frames.
  e_gui::s_obj* screen = mgr->load_object_file("screen.xml", mgr->get_root());
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->m_children.size(), 1u);
  auto* panel = dynamic_cast<e_gui::s_sprite*>(screen->m_children.front());
  ASSERT_NE(panel, nullptr);
  EXPECT_NE(panel->p_img, nullptr);
  app->play_sound("click.ogg", false);
  app->fade_in_music("theme.ogg", 0.1f);
  e_engine::s_point at{100.0f, 100.0f};
  mgr->start_emmiter(&at, "sparks");
  // Frames on the real clock until the effect has spawned.
  for (int i = 0; i < 2000 && !mgr->get_particle_manager()->get_first_particle(); ++i) {
    mgr->set_dirty();
    app->tick();
    platform::sleep_ms(5);
  }
  EXPECT_NE(mgr->get_particle_manager()->get_first_particle(), nullptr);

  // The screen is saved as a binary object file and read back as it was.
  const std::string save = "save_1.sav";
  mgr->save_object_tree(save.c_str(), screen);
  std::string bytes = test_support::read_file(save);
  ASSERT_FALSE(bytes.empty());
  e_gui::s_obj* restored = mgr->load_object_tree(save.c_str());
  ASSERT_NE(restored, nullptr);
  ASSERT_EQ(restored->m_children.size(), 1u);
  EXPECT_EQ(restored->m_children.front()->m_object_name, "panel");
  mgr->attach_object(mgr->get_root(), restored);
  mgr->save_object_tree(save.c_str(), restored);
  EXPECT_EQ(test_support::read_file(save), bytes);

  // Shutdown in the game's order: the manager, then the application.
  mgr.reset();
  app->shutdown();
  app.reset();
  const std::string log = test_support::read_file(log_path);
  EXPECT_EQ(log.find("BAD"), std::string::npos) << log;
  EXPECT_NE(log.find("> end done\n"), std::string::npos) << log;
}
