// A text laid out in the generated test font and drawn on the software device,
// compared pixel for pixel with a golden picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/fake_app.h"
#include "common/fake_image.h"
#include "common/golden_image.h"
#include "common/test_support.h"
#include "engine/e_font.h"
#include "engine/e_graph_dx7.h"
#include "engine/e_text.h"

using namespace e_engine;

namespace {

// Fixture paths are built from the AMB_SOURCE_DIR macro, so they do not depend on the working
// directory.
const std::string fixtures = std::string(AMB_SOURCE_DIR) + "/tests/fixtures/";

}  // namespace

TEST(TextRender, CentredTwoLinesOnTheSoftwareDevice) {
  constexpr int W = 160, H = 64;
  test_support::fake_app app;
  app.width = W;
  app.height = H;
  s_graph_dx7 graph(&app);
  // The device must be set up before the application holds it, because the text module reaches the
  // renderer through app.graph when it draws.
  ASSERT_TRUE(graph.init());
  app.graph = &graph;

  // The glyph image as a texture of the fake image the font draws with.
  int tw = 0, th = 0;
  const std::vector<uint32_t> texels = test_support::read_argb(fixtures + "fonts/sans12.tga", tw, th);
  // read_argb fills tw and th; one texel per pixel shows that the whole file was read.
  ASSERT_EQ(texels.size(), size_t(tw) * size_t(th));
  test_support::fake_image image{uint32_t(tw), uint32_t(th)};
  image.set.texture = graph.create_texture(int16_t(tw), int16_t(th), format_a8r8g8b8);
  void* p = nullptr;
  const int pitch = graph.lock_texture(&p, image.set.texture, tw, th);
  ASSERT_NE(p, nullptr);
  // Rows are copied one at a time using the returned pitch, which can be wider than tw * 4 bytes.
  for (int y = 0; y < th; ++y) std::memcpy(static_cast<uint8_t*>(p) + y * pitch, &texels[size_t(y) * tw], size_t(tw) * 4);
  graph.unlock_texture(image.set.texture);

  // Whatever name the font asks for, the loader hands back the same image, and the release
  // callback does nothing.
  s_font_mgr fonts({[&](const char*) -> i_image* { return &image; }, [](i_image*) {}});
  const std::string name = fixtures + "fonts/sans12.xml";
  ASSERT_TRUE(fonts.load(name.c_str()));

  // Scales x by 2 / W and y by 2 / H: with W = 160, a span of 160 pixels maps onto a span of 2.
  const float ortho[16] = {2.0f / W, 0, 0, 0, 0, 2.0f / H, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  graph.set_matrix_2(ortho);
  ASSERT_TRUE(graph.begin_scene());
  graph.setup_frame();
  graph.set_blend_alpha();
  graph.set_color(255, 255, 255, 255);

  s_text_module text(&app);
  text.set_font(fonts.get(name.c_str()));
  text.set_text(u"Ambervale\nHidden path", 0, 0, W);
  // Mode 0 centres each line within 0..W, and then the block vertically within 0..H.
  text.align_horizontal(0, 0, W);
  text.align_vertical(0, 0, H);
  mat3 m;
  text.transform(mat3_identity(m));
  text.draw(nullptr, false);
  fonts.release_font(text.get_font());

  const uint32_t* frame = graph.device().frame();
  // Two lines of ink, each centred within a pixel or two.
  int rows_with_ink = 0, left = W, right = -1;
  // Any pixel other than opaque black counts as ink; left and right keep the outermost inked
  // columns.
  for (int y = 0; y < H; ++y) {
    bool ink = false;
    for (int x = 0; x < W; ++x)
      if (frame[y * W + x] != 0xFF000000u) ink = true, left = std::min(left, x), right = std::max(right, x);
    rows_with_ink += ink;
  }
  EXPECT_GT(rows_with_ink, 16);
  // With W = 160, the midpoint of the ink must lie between 78 and 82.
  EXPECT_NEAR((left + right) / 2.0, W / 2.0, 2.0);

  EXPECT_TRUE(test_support::matches_golden(fixtures + "text_centred.tga", frame, W, H));
}
