// Feeds arbitrary bytes to the atlas reader as a description file, builds
// the images it describes over textures held in memory, and uses every one
// of them: nothing may read or write outside a bitmap or a texture.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <string>

#include "engine/e_atlas.h"
#include "engine/e_graph_dx7.h"
#include "engine/e_image_mgr.h"

namespace {

// The software device's renderer without a window: a 64 x 64 frame, and
// textures of exactly their size with a largest side of 64.
class memory_graph : public e_engine::s_graph_dx7 {
 public:
  memory_graph() : s_graph_dx7(nullptr) {
    device().set_max_texture(64);
    device().create_frame(64, 64);
    device().set_viewport(0, 0, 64, 64);
    width = height = 64;
    tex_max_width = tex_max_height = tex_max_aspect = 64;
    pixel_formats = e_engine::format_a8r8g8b8;
    ready = true;
    setup_frame();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace e_engine;
  // The reader alone: no count exceeds what the bytes can hold.
  s_atlas atlas;
  load_atlas_memory(atlas, reinterpret_cast<const char*>(data), size, "fuzz");
  for (const s_atlas_set& v : atlas) {
    if (atlas.get_count() > size || v.get_count() > size) std::abort();
    for (const s_atlas_texture& t : v)
      if (t.get_count() > size) std::abort();
  }

  // The whole road, with the blank bitmaps "t0" (32 x 32) and "t1" (64 x 16)
  // standing for the texture files a description names.
  static const std::string path = "/tmp/amb_fuzz_atlas_" + std::to_string(getpid()) + ".xml";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  memory_graph graph;
  s_image_mgr mgr;
  mgr.init(&graph);
  i_image* t0 = mgr.create_image("t0", 32, 32, false);
  mgr.create_image("t1", 64, 16, false);
  mgr.load(path.c_str(), false);
  std::list<std::string> names;
  mgr.list_names(names);
  for (const std::string& name : names) {
    i_image* img = mgr.get(name.c_str());
    if (!img) std::abort();
    mgr.upload(img, true);
    const int32_t w = int32_t(img->get_width() < 80 ? img->get_width() : 80);
    const int32_t h = int32_t(img->get_height() < 80 ? img->get_height() : 80);
    for (int32_t y = -1; y <= h; ++y)
      for (int32_t x = -1; x <= w; ++x) img->is_pixel_set(x, y);
    const vertex_xyz_c_uv tri[3] = {{0, 0, 1, 0, 0, 0}, {0, 0, 1, 0, 1, 0.5f}, {0, 0, 1, 0, 0.3f, 1}};
    img->get_image_set()->draw_list(&graph, tri, 3);
    img->get_image_set()->make_grayscale();
    img->get_image_set()->blit_to(3, 5, t0->get_image_set());
    t0->get_image_set()->blit_to(0, 0, img->get_image_set());
    mgr.release(name.c_str());
  }
  mgr.release_all();
  std::remove(path.c_str());
  return 0;
}
