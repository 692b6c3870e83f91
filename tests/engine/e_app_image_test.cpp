/*
 * Loads a generated picture and an atlas into a test application, then checks the image manager's
 * behaviour. Repeated loads and lookups of one file must give one handle. Loading the atlas file
 * as an image, or creating an image under a taken name, must give null. The test also lists the
 * names the manager holds, draws once through the renderer, and shuts down with images still held.
 * The log must show the load line and the image manager released just before the renderer.
 */
#include <gtest/gtest.h>

#include <list>
#include <string>

#include "app_test_fakes.h"
#include "image_mgr_test_util.h"

using namespace app_test;
using namespace image_mgr_test;

namespace {

struct AppImages : dummy_video_test {
  std::string dir = test_support::temp_dir();
};

}  // namespace

TEST_F(AppImages, ImagesReachTheManagerAndShutdownFreesTheRest) {
  const std::string a = put_picture(dir, "a.tga", pattern(40, 30));
  const std::string tex = put_picture(dir, "tex.tga", pattern(16, 16));
  const std::string atlas =
      put_atlas(dir, "set.xml", 16, 16, {{tex, {{"p", "0,0,8,8", "0,0,8,8"}, {"q", "0,0,8,8", "8,8,16,16"}}}});
  test_app app;
  ASSERT_TRUE(app.init(320, 240, 32, 0, "Ambervale"));
  e_engine::i_image* img = app.load_image(a.c_str(), false);
  ASSERT_NE(img, nullptr);
  // A second load of the same file, with the other flag, returns the handle already held rather
  // than a new image.
  EXPECT_EQ(app.load_image(a.c_str(), true), img);
  EXPECT_EQ(app.get_image(a.c_str()), img);
  EXPECT_EQ(app.load_image(atlas.c_str(), false), nullptr);
  EXPECT_EQ(app.create_image(a.c_str(), 4, 4, false), nullptr);
  e_engine::i_image* blank = app.create_image("blank", 4, 4, true);
  ASSERT_NE(blank, nullptr);
  app.release_image(blank);
  app.release_image(nullptr);
  app.release_image_by_name("no such image");
  std::list<std::string> names = {"stale"};
  // The list is expected without "stale", so get_image_names replaces the list's contents rather
  // than appending.
  app.get_image_names(names);
  names.sort();
  // The atlas's pieces p and q are listed as images beside the file path, and "blank" is still
  // listed after its release_image.
  EXPECT_EQ(names, (std::list<std::string>{a, "blank", "p", "q"}));

  // The renderer's preparation uploads through the application.
  e_engine::s_graph_dx7* graph = static_cast<e_engine::s_graph_dx7*>(app.get_graph());
  ASSERT_TRUE(graph->begin_scene());
  graph->setup_frame();
  const float pos[3] = {0, 0, 1};
  graph->draw_image(img, pos);
  app.upload_images(img, true);

  // Images still loaded, some with several references and some with none.
  app.shutdown();
  const std::string text = log();
  EXPECT_NE(text.find("> try loading image: " + a + "  .... "), std::string::npos);
  EXPECT_NE(text.find("> p_mgr_image done...ok\n> p_graph done...ok\n"), std::string::npos);
}
