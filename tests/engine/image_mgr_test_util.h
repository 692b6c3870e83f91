// Helpers of the image manager tests: picture files and atlas descriptions
// written into a test folder, and managers over a recording renderer or the
// software device.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/fake_app.h"
#include "common/image_fixtures.h"
#include "common/recording_graph.h"
#include "common/test_support.h"
#include "engine/e_graph_dx7.h"
#include "engine/e_image_mgr.h"
#include "engine/e_log.h"

namespace image_mgr_test {

using test_support::picture;

// Opaque pixels that differ from their neighbours.
inline picture pattern(int w, int h) {
  picture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.set(x, y, uint8_t(x * 7 + y), uint8_t(y * 3 + x / 5), uint8_t(x ^ y));
  return p;
}

// The pixel as the device holds it: a << 24 | r << 16 | g << 8 | b.
inline uint32_t argb(picture& p, int x, int y) {
  const uint8_t* c = p.at(x, y);
  return uint32_t(c[3]) << 24 | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
}

// Writes a 32-bit TGA and returns its path.
inline std::string put_picture(const std::string& dir, const std::string& name, const picture& pic) {
  test_support::tga_options options;
  options.type = 2;
  options.bits = 32;
  std::string path = dir + name;
  test_support::write_file(path, test_support::write_tga(pic, options));
  return path;
}

struct piece_desc {
  std::string name, img, atl;
};
struct texture_desc {
  std::string bmp;
  std::vector<piece_desc> pieces;
};

// A description of one size variant; returns its path.
inline std::string put_atlas(const std::string& dir, const std::string& name, uint32_t w, uint32_t h,
                             const std::vector<texture_desc>& textures) {
  std::string xml = "<a cnt=\"1\"><atlas_set w=\"" + std::to_string(w) + "\" h=\"" + std::to_string(h) +
                    "\" cnt=\"" + std::to_string(textures.size()) + "\">";
  for (const texture_desc& t : textures) {
    xml += "<atlas bmp=\"" + t.bmp + "\" cnt=\"" + std::to_string(t.pieces.size()) + "\">";
    for (const piece_desc& p : t.pieces)
      xml += "<tex img=\"" + p.img + "\" atl=\"" + p.atl + "\" name=\"" + p.name + "\"/>";
    xml += "</atlas>";
  }
  xml += "</atlas_set></a>";
  std::string path = dir + name;
  test_support::write_file(path, xml);
  return path;
}

using test_support::logged;

// A manager over the recording renderer (declared first, destroyed last).
struct recorded_env {
  std::string dir = test_support::temp_dir();
  test_support::recording_graph graph;
  e_engine::s_image_mgr mgr;
  recorded_env() { mgr.init(&graph); }
  e_engine::s_texture_set_mgr& sets() { return *mgr.get_texture_set_mgr(); }
  e_engine::s_image* get(const char* name) { return static_cast<e_engine::s_image*>(mgr.get(name)); }
  // No set and no bitmap is left.
  void expect_nothing_left() {
    EXPECT_EQ(sets().get_set_count(), 0u);
    EXPECT_EQ(sets().get_bitmap_count(), 0u);
  }
};

// An application whose renderer's image preparation reaches the manager.
class uploading_app : public test_support::fake_app {
 public:
  e_engine::s_image_mgr* mgr = nullptr;
  void upload_images(e_engine::i_image* image, bool force) override {
    if (mgr) mgr->upload(image, force);
  }
};

// A w x h game drawn by the software device whose largest texture is given.
struct device_env {
  std::string dir = test_support::temp_dir();
  uploading_app app;
  e_engine::s_graph_dx7 graph{&app};
  e_engine::s_image_mgr mgr;

  device_env(int w, int h, int max_texture) {
    app.width = w;
    app.height = h;
    app.mgr = &mgr;
    graph.device().set_max_texture(max_texture);
    graph.init();
    // The orthographic projection of the game size.
    const float m[16] = {2.0f / float(w), 0, 0, 0, 0, 2.0f / float(h), 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    graph.set_matrix_2(m);
    mgr.init(&graph);
  }
  ~device_env() { mgr.release_all(); }
  void begin_frame() {
    graph.begin_scene();
    graph.setup_frame();
  }
};

}  // namespace image_mgr_test
