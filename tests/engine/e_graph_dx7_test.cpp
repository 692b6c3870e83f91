/*
 * Tests s_graph_dx7 on a fake application with no window. The tests cover error-code names, the
 * start-up log and the capabilities it reports, texture creation and locking, blend selection, and
 * how a failing surface restore is logged. Each test builds its own fake_app and graph, and calls
 * init before anything else. Log output is captured with logged, so both exact text and counts of
 * lines can be checked. device() exposes the software device's frame and blend state for the
 * checks.
 */
#include "engine/e_graph_dx7.h"

#include <gtest/gtest.h>

#include <string>

#include "common/fake_app.h"
#include "common/test_support.h"
#include "engine/e_log.h"

using namespace e_engine;
using test_support::occurrences;
using test_support::fake_app;
using test_support::logged;


// Each listed code must map to its name. Zero and a code missing from the table both fall back to
// UNKNOWN ERROR. The code is streamed in hex so a failure shows which code was misnamed.
TEST(GraphDx7, ErrorNames) {
  struct name_case {
    uint32_t code;
    const char* name;
  } cases[] = {
      {0x887601C2u, "DDERR_SURFACELOST"},      {0x80004005u, "DDERR_GENERIC"},
      {0x80070057u, "DDERR_INVALIDPARAMS"},    {0x8007000Eu, "DDERR_OUTOFMEMORY"},
      {0x80004001u, "DDERR_UNSUPPORTED"},      {0x800401F0u, "DDERR_NOTINITIALIZED"},
      {0x88760005u, "DDERR_ALREADYINITIALIZED"}, {0x887600E1u, "DDERR_NOEXCLUSIVEMODE"},
      {0x88760219u, "DDERR_VERTICALBLANKINPROGRESS"}, {0x887602BBu, "DDERR_DEVICEDOESNTOWNSURFACE"},
      {0u, "UNKNOWN ERROR"},                   {0x88760001u, "UNKNOWN ERROR"},
  };
  for (const name_case& c : cases) EXPECT_STREQ(dd_error_name(c.code), c.name) << std::hex << c.code;
}

TEST(GraphDx7, StartUpReportsTheDevice) {
  fake_app app;
  app.width = 320;
  app.height = 200;
  s_graph_dx7 graph(&app);
  EXPECT_FALSE(graph.is_ready());
  // init writes the whole capability report. The text shows that only the a8r8g8b8 format is
  // flagged, and that textures may run from 1 to 2048 texels on a side.
  std::string log = logged([&] { EXPECT_TRUE(graph.init()); });
  EXPECT_EQ(log,
            ">Init d3d7... OK\n>Set drawing mode ...\n   width:320\n   height:200\n   depth:32\n   fullscreen:0\n"
            "   a8_r8_b8_g8:1\n   a4_r4_g4_b4:0\n   r5_g6_b5:0\n   palette_8:0\n"
            "   max tex width:2048\n   min tex width:1\n   max tex height:2048\n   min tex height:1\n"
            "   aspect tex ratio:2048\n pow: 0\n   OK\n");
  EXPECT_TRUE(graph.is_ready());
  // The format mask holds only the a8r8g8b8 bit, matching the single format logged as 1.
  EXPECT_EQ(graph.get_pixel_formats(), uint32_t(format_a8r8g8b8));
  EXPECT_EQ(graph.get_max_texture_width(), 2048u);
  EXPECT_EQ(graph.device().width(), 320);
  EXPECT_EQ(graph.device().height(), 200);
  EXPECT_FLOAT_EQ(graph.get_pixel_offset(), 0.5f);
  EXPECT_EQ(graph.reserved_27(), 1);
  EXPECT_EQ(graph.reserved_29(), 0);

  // The out flag is set to 1 to say scan lines are not available, and the call returns 0.
  int unsupported = 0;
  EXPECT_EQ(graph.get_scan_line(&unsupported), 0);
  EXPECT_EQ(unsupported, 1);

  // Headless the device is usable while ready; done releases the frame.
  EXPECT_TRUE(graph.is_device_usable());
  graph.done();
  EXPECT_FALSE(graph.device().has_frame());
}

TEST(GraphDx7, TexturesAndBlendStates) {
  fake_app app;
  s_graph_dx7 graph(&app);
  ASSERT_TRUE(graph.init());
  // The 16-bit format is refused with exactly one CreateSurface error line and a zero handle; a
  // zero width below also gives a zero handle.
  std::string log = logged([&] { EXPECT_EQ(graph.create_texture(16, 16, format_r5g6b5), 0u); });
  EXPECT_EQ(occurrences(log, "  ---- 'CreateSurface' error "), 1u);
  EXPECT_EQ(graph.create_texture(0, 16, format_a8r8g8b8), 0u);

  texture_handle t = graph.create_texture(8, 4, format_a8r8g8b8);
  ASSERT_NE(t, 0u);
  void* p = nullptr;
  const int32_t rect[4] = {1, 1, 3, 2};
  // The rectangle lock returns the pitch of a whole row of the texture: 8 texels x 4 bytes = 32,
  // not the 2-texel width of the rectangle.
  EXPECT_EQ(graph.lock_texture_rect(&p, t, 8, 4, rect), 32);
  ASSERT_NE(p, nullptr);
  graph.unlock_texture_rect(t, rect);
  // delete_texture zeroes the caller's handle.
  graph.delete_texture(&t);
  EXPECT_EQ(t, 0u);
  // Handle 5 was never created, so the lock returns 0 and sets the pointer to null.
  EXPECT_EQ(graph.lock_texture(&p, 5, 8, 4), 0);
  EXPECT_EQ(p, nullptr);

  // Each blend selector is paired with the soft_blend value the device must report after the call.
  struct blend_case {
    void (s_graph_dx7::*select)();
    platform::soft_blend want;
  } blends[] = {{&s_graph_dx7::set_blend_add, platform::soft_blend::add},
                {&s_graph_dx7::set_blend_multiply, platform::soft_blend::multiply},
                {&s_graph_dx7::set_blend_modulate2x, platform::soft_blend::modulate2x},
                {&s_graph_dx7::set_blend_alpha, platform::soft_blend::alpha}};
  for (const blend_case& b : blends) {
    (graph.*b.select)();
    EXPECT_EQ(graph.device().blend(), b.want);
  }
  // The frame set-up puts the device back to alpha blending.
  graph.set_blend_add();
  graph.setup_frame();
  EXPECT_EQ(graph.device().blend(), platform::soft_blend::alpha);
  graph.set_blend_alpha();
  EXPECT_EQ(graph.device().blend(), platform::soft_blend::alpha);
}

TEST(GraphDx7, FailingRestoreLogsOncePerRun) {
  // The device's frame can only go missing when the game size is unusable.
  struct sized_graph : s_graph_dx7 {
    using s_graph_dx7::s_graph_dx7;
    void set_size(uint32_t w, uint32_t h) {
      width = w;
      height = h;
    }
  };
  fake_app app;
  sized_graph graph(&app);
  ASSERT_TRUE(graph.init());
  std::string log = logged([&] {
    graph.set_size(0, 0);
    // After the release, begin_scene fails and five further ticks retry the restore. The counts
    // below show that a run of failures is logged once, not once per tick.
    graph.release_device();
    EXPECT_FALSE(graph.begin_scene());
    for (int tick = 0; tick < 5; ++tick) EXPECT_FALSE(graph.is_device_usable());
  });
  EXPECT_EQ(occurrences(log, "'SetRenderTarget' error "), 1u);
  EXPECT_EQ(occurrences(log, "  ---- __try_restore_surfaces\n"), 1u);
  EXPECT_EQ(occurrences(log, ">Set drawing mode ...\n"), 1u);
  EXPECT_EQ(occurrences(log, "  ---- 'CreateSurface' error "), 1u);

  // The tick that succeeds again writes its attempt in full.
  log = logged([&] {
    // With a valid size, the first check restores the device and logs a full drawing-mode report.
    // The second check finds the device already usable and logs nothing, which is why OK appears
    // once.
    graph.set_size(64, 48);
    EXPECT_TRUE(graph.is_device_usable());
    EXPECT_TRUE(graph.is_device_usable());
  });
  EXPECT_EQ(occurrences(log, "  ---- __try_restore_surfaces\n"), 1u);
  EXPECT_EQ(occurrences(log, "   width:64\n"), 1u);
  EXPECT_EQ(occurrences(log, "   OK\n"), 1u);

  // A new failure run is reported again, once.
  log = logged([&] {
    graph.set_size(0, 0);
    graph.release_device();
    graph.begin_scene();
    for (int tick = 0; tick < 3; ++tick) graph.is_device_usable();
  });
  EXPECT_EQ(occurrences(log, "  ---- __try_restore_surfaces\n"), 1u);
}
