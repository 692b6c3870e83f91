// A screen read from an XML object file (a sprite, a text and a button, with
// images, a font and language texts from files) in a real window (Xvfb in
// CI), drawn by the software device; a scripted click on the button reaches
// the screen as code 40, and the drawn screen equals its golden picture.
// Skipped without a display.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/golden_image.h"
#include "common/gui_window_start.h"
#include "common/image_fixtures.h"
#include "common/real_window.h"
#include "common/test_support.h"
#include "engine/e_app_impl.h"
#include "engine/e_graph_dx7.h"
#include "gui/gui_codes.h"
#include "gui/gui_manager.h"
#include "gui/o_button.h"

namespace {

const std::string fixtures = std::string(AMB_SOURCE_DIR) + "/tests/fixtures/";

// The screen: it counts the clicks of its button and, once one came, takes
// the button out of play and quits after the fade has run out.
class screen : public e_gui::s_obj {
 public:
  using s_obj::s_obj;
  bool on_child_event(s_obj* sender, int code, intptr_t param) override {
    if (code == gui_msg_button_released) {
      ++clicks;
      static_cast<e_gui::s_button*>(sender)->enable(false);
      quit_after = 40;
    }
    return s_obj::on_child_event(sender, code, param);
  }
  bool update(uint32_t step_ms) override {
    p_env->set_dirty();
    if (quit_after > 0 && --quit_after == 0) p_env->get_app()->quit();
    return s_obj::update(step_ms);
  }
  int clicks = 0;
  int quit_after = 0;
};

e_gui::s_obj* make_screen(const char* type_name, e_gui::i_gui_env* env) {
  if (std::strcmp(type_name, "screen") != 0) return nullptr;
  screen* obj = new screen(env);
  obj->m_type_name = type_name;
  return obj;
}

// Columns of solid colours side by side, w x h each, as a 32-bit TGA.
void write_columns(const std::string& path, int w, int h, const std::vector<test_support::rgb>& colours) {
  test_support::picture pic(w * int(colours.size()), h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < pic.width; ++x) {
      const test_support::rgb& c = colours[size_t(x / w)];
      pic.set(x, y, c[0], c[1], c[2]);
    }
  test_support::tga_options options;
  options.bits = 32;
  test_support::write_file(path, test_support::write_tga(pic, options));
}

// A language text file: UTF-16LE with its byte-order mark, key TAB text CR LF.
void write_texts(const std::string& path, const std::vector<std::pair<std::string, std::string> >& entries) {
  std::string bytes = "\xFF\xFE";
  for (const auto& e : entries)
    for (char c : e.first + "\t" + e.second + "\r\n") bytes += {c, '\0'};
  test_support::write_file(path, bytes);
}

}  // namespace

TEST(WidgetWindow, ScreenFromAnObjectFileDrawsAndItsButtonClicks) {
  std::string why;
  if (!test_support::open_display(&why)) GTEST_SKIP() << why;
  const std::string dir = test_support::temp_dir();
  setenv("XDG_DATA_HOME", dir.c_str(), 1);
  // Panel: red and blue halves; button: normal grey, hover green, pressed dark green.
  write_columns(dir + "panel.tga", 40, 40, {{200, 0, 0}, {0, 0, 200}});
  write_columns(dir + "button.tga", 60, 30, {{96, 96, 96}, {0, 160, 0}, {0, 80, 0}});
  write_texts(dir + "texts.txt", {{"title", "Ambervale"}, {"ok", "Go on"}});
  const std::string font = fixtures + "fonts/sans12.xml";
  const std::string screen_file = dir + "screen.xml";
  test_support::write_file(
      screen_file,
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<screen is_modal=\"0\" is_use_focus=\"1\">main\n"
      "  <sprite img=\"" + dir + "panel.tga\" cols=\"2\" col=\"2\" rect=\"10,60,10,20,50,60,50,20\">panel</sprite>\n"
      "  <text font=\"" + font + "\" key_text=\"title\" align=\"0\" valign=\"0\" rect=\"0,140,0,100,200,140,200,100\">"
      "title</text>\n"
      "  <button img=\"" + dir + "button.tga\" cols=\"3\" font=\"" + font + "\" key_text=\"ok\" "
      "rect=\"110,65,110,35,170,65,170,35\">ok</button>\n"
      "</screen>\n");

  e_engine::s_app app("Quillmoor", "Tarnwick\\Ambervale");
  SDL_Window* window = nullptr;
  std::unique_ptr<e_gui::s_gui_manager> mgr = gui_test::start_gui_window(app, 200, 150, "widgets", &window);
  ASSERT_TRUE(mgr);
  ASSERT_TRUE(app.load_font(font.c_str()));
  ASSERT_TRUE(app.set_language((dir + "texts.txt").c_str()));

  mgr->set_object_creator(make_screen);
  e_gui::s_obj* root = mgr->get_root();
  auto* top = dynamic_cast<screen*>(mgr->load_object_file(screen_file.c_str(), root));
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(top->m_children.size(), 3u);
  auto* button = dynamic_cast<e_gui::s_button*>(top->m_children.back());
  ASSERT_NE(button, nullptr);
  ASSERT_NE(button->p_img, nullptr);
  ASSERT_NE(button->p_caption, nullptr);
  mgr->send_message(root, gui_event_rebuild, 0);

  // Over the button, a press and a release.
  test_support::push_mouse(window, SDL_MOUSEMOTION, 140, 50);
  test_support::push_mouse(window, SDL_MOUSEBUTTONDOWN, 140, 50);
  test_support::push_mouse(window, SDL_MOUSEBUTTONUP, 140, 50);
  test_support::run_with_watchdog(app, 10000, window);

  EXPECT_EQ(top->clicks, 1);
  EXPECT_EQ(button->get_state(), e_gui::s_button::state_disabled);

  auto* device_graph = dynamic_cast<e_engine::s_graph_dx7*>(app.get_graph());
  ASSERT_NE(device_graph, nullptr);
  const uint32_t* frame = device_graph->device().frame();
  auto at = [&](int x, int y) { return frame[y * 200 + x] & 0xFFFFFFu; };
  EXPECT_EQ(at(30, 40), 0x0000C8u) << "the panel shows its second column";
  EXPECT_EQ(at(112, 37), 0x606060u) << "the disabled button shows its first frame";
  EXPECT_EQ(at(5, 5), 0u);
  int ink = 0;
  for (int y = 100; y < 140; ++y)
    for (int x = 0; x < 200; ++x) ink += at(x, y) != 0;
  EXPECT_GT(ink, 40) << "the title is drawn";
  EXPECT_TRUE(test_support::matches_golden(fixtures + "widget_screen.tga", frame, 200, 150));

  mgr.reset();
  app.shutdown();
  unsetenv("SDL_AUDIODRIVER");
}
