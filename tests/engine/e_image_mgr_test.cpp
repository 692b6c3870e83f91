/*
 * Tests the image manager against a recording renderer, a log capture, and pictures and atlas
 * files written to a temporary directory. It checks reference counts over load, get, create and
 * release, and the log lines of a load. It checks how atlas pieces share texture sets and bitmaps,
 * how large pictures split into tiles, and which bad or overlapping pieces are left out. Each
 * release must give back every set, bitmap and device texture it held. The thread tests check that
 * counts shared with loader threads stay consistent, and that a release on a loader thread leaves
 * the device texture for the main thread to delete.
 */
#include "engine/e_image_mgr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <list>
#include <string>
#include <thread>
#include <vector>

#include "image_mgr_test_util.h"

using namespace e_engine;
using test_support::occurrences;
using namespace image_mgr_test;


// Each step runs one call, then checks whether an image came back and the name's count afterwards,
// so the table reads as a trace. Loads and gets add one, and release takes one and unloads at zero
// (-1). Load with keep reaches two from unloaded. An atlas returns no image but registers its
// pieces at zero references. Create on a taken name fails without touching it.
TEST(ImageMgr, ReferenceCounts) {
  recorded_env env;
  const std::string a = put_picture(env.dir, "a.tga", pattern(4, 2));
  const std::string atlas = put_atlas(env.dir, "pair.xml", 16, 8,
                                      {{a, {{"one", "0,0,2,2", "0,0,2,2"}, {"two", "0,0,2,2", "2,0,4,2"}}}});
  enum op { load, load_keep, get, release, create, create_keep };
  struct step {
    op what;
    std::string name;
    bool result;   // a non-null answer
    int32_t refs;  // afterwards, -1 when the name is not loaded
  } steps[] = {
      {load, a, true, 1},
      {load, a, true, 2},
      {release, a, false, 1},
      {release, a, false, -1},
      {release, a, false, -1},  // one release too many does nothing
      {load_keep, a, true, 2},
      {get, a, true, 3},
      {create, a, false, 3},  // the loaded image is untouched
      {load, atlas, false, -1},
      {get, "one", true, 1},
      {get, "two", true, 1},
      {release, "one", false, -1},
      {get, "one", false, -1},
      {get, "missing", false, -1},
      {load, "", false, -1},
      {create, "blank", true, 1},
      {create_keep, "blank2", true, 2},
      {load, "blank2", true, 3},
  };
  std::vector<i_image*> answers;
  for (const step& s : steps) {
    SCOPED_TRACE(testing::Message() << int(s.what) << " " << s.name);
    i_image* img = nullptr;
    switch (s.what) {
      case load: img = env.mgr.load(s.name.c_str(), false); break;
      case load_keep: img = env.mgr.load(s.name.c_str(), true); break;
      case get: img = env.mgr.get(s.name.c_str()); break;
      case release: env.mgr.release(s.name.c_str()); break;
      case create: img = env.mgr.create_image(s.name.c_str(), 4, 4, false); break;
      case create_keep: img = env.mgr.create_image(s.name.c_str(), 4, 4, true); break;
    }
    EXPECT_EQ(img != nullptr, s.result);
    EXPECT_EQ(env.mgr.get_refs(s.name.c_str()), s.refs);
    if (img) {
      // A returned image carries the name it was asked for.
      EXPECT_EQ(img->get_name(), s.name);
    }
  }
  // A second load hands out the same image; the atlas images are found by name.
  EXPECT_EQ(env.mgr.get(a.c_str()), env.mgr.get(a.c_str()));

  // The stale entry shows that list_names clears the list before filling it; "one" is gone after
  // its release, and the atlas path is not a name.
  std::list<std::string> names = {"stale"};
  env.mgr.list_names(names);
  names.sort();
  EXPECT_EQ(names, (std::list<std::string>{a, "blank", "blank2", "two"}));
  recorded_env empty;
  // An empty manager leaves the list empty.
  empty.mgr.list_names(names);
  EXPECT_TRUE(names.empty());
}

// Only the first load of a name logs; a second load of a loaded name and an empty name add no try
// line. A success starts with the try text, gives the optimal and actual sizes, and ends in ok. A
// missing file puts the failure on the try line and ends in BAD.
TEST(ImageMgr, LoadLogsTheTryLineAndItsResult) {
  recorded_env env;
  const std::string a = put_picture(env.dir, "a.tga", pattern(4, 2));
  std::string log = logged([&] {
    env.mgr.load(a.c_str(), false);
    env.mgr.load(a.c_str(), false);
    env.mgr.load("", false);
  });
  EXPECT_EQ(log.substr(0, log.find("-- ")), "> try loading image: " + a + "  .... \n     ");
  EXPECT_NE(log.find("-- optimal_w:4  optimal_h:2   w:4   h:2\n"), std::string::npos);
  EXPECT_EQ(occurrences(log, "> try loading image: "), 1u);
  EXPECT_EQ(log.substr(log.size() - 3), "ok\n");

  const std::string missing = env.dir + "missing.tga";
  log = logged([&] { EXPECT_EQ(env.mgr.load(missing.c_str(), false), nullptr); });
  EXPECT_EQ(log.find("> try loading image: " + missing + "  .... -----Cannot find bitmap "), 0u);
  EXPECT_EQ(log.substr(log.size() - 4), "BAD\n");
}

// An atlas load returns no image of its own. Its two pieces from one texture file share one
// texture set, which both images reference and whose bitmap counts both uses.
TEST(ImageMgr, AtlasImagesShareOneTextureSet) {
  recorded_env env;
  picture pic = pattern(16, 8);
  const std::string tex = put_picture(env.dir, "tex.tga", pic);
  const std::string atlas = put_atlas(env.dir, "pair.xml", 16, 8,
                                      {{tex, {{"left", "0,0,8,8", "0,0,8,8"}, {"right", "0,0,8,8", "8,0,16,8"}}}});
  EXPECT_EQ(env.mgr.load(atlas.c_str(), false), nullptr);
  s_image* left = env.get("left");
  s_image* right = env.get("right");
  ASSERT_TRUE(left && right);
  EXPECT_EQ(env.sets().get_set_count(), 1u);
  ASSERT_EQ(env.sets().get_bitmap_count(), 1u);
  EXPECT_EQ(env.sets().find_bitmap(tex)->use_count, 2);
  s_texture_set* set = left->image_set.pieces[0].set;
  EXPECT_EQ(set, right->image_set.pieces[0].set);
  EXPECT_EQ(set->i_refs, 2);

  // One upload makes the texture and copies both pieces from the texture file.
  env.mgr.upload(right, false);
  // There is one create_texture, for the shared set. Its texels must equal the whole 16 x 8
  // texture file, so the first upload copied both images' pieces.
  EXPECT_EQ(env.graph.count("create_texture"), 1u);
  ASSERT_TRUE(set->uploaded);
  const std::vector<uint32_t>& texels = env.graph.textures.at(set->texture).pixels;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(texels[size_t(y) * 16 + size_t(x)], argb(pic, x, y)) << x << "," << y;
  env.mgr.upload(left, false);
  EXPECT_EQ(env.graph.count("lock_texture_rect"), 2u) << "an uploaded set is not copied again";
  env.mgr.upload(left, true);
  EXPECT_EQ(env.graph.count("lock_texture_rect"), 3u) << "a forced upload copies the image's pieces again";

  // Releasing one image leaves the set and the bitmap's count unchanged while the other still uses
  // them. The second release frees everything and deletes the one device texture.
  env.mgr.release("left");
  EXPECT_EQ(env.sets().get_set_count(), 1u);
  EXPECT_EQ(env.sets().find_bitmap(tex)->use_count, 2);
  env.mgr.release("right");
  env.expect_nothing_left();
  EXPECT_EQ(env.graph.count("delete_texture"), 1u);
}

// Each case writes an atlas whose last listed image is faulty and loads it in a fresh environment.
// A log line must name the failure, good must load at width 8, and the faulty image must be
// absent. Releasing good must then leave nothing, so uses taken by dropped pieces are returned.
TEST(ImageMgr, BadPiecesFailTheirImageOnly) {
  recorded_env env;
  const std::string tex = put_picture(env.dir, "tex.tga", pattern(16, 8));
  const std::string own = put_picture(env.dir, "own.tga", pattern(16, 8));
  const piece_desc good = {"good", "0,0,8,8", "0,0,8,8"};
  struct bad_case {
    const char* why;
    std::vector<texture_desc> textures;
  } cases[] = {
      {"texture rectangle beyond the texture", {{tex, {good, {"bad", "0,0,8,8", "8,0,24,8"}}}}},
      {"source beyond the bitmap", {{tex, {good, {"bad", "0,0,20,8", "0,0,20,8"}}}}},
      {"negative coordinates", {{tex, {good, {"bad", "-4,0,4,8", "0,0,8,8"}}}}},
      {"inverted rectangle", {{tex, {good, {"bad", "8,0,0,8", "8,0,16,8"}}}}},
      {"a missing bottom, right past the texture", {{tex, {good, {"bad", "0,0,40,", "0,0,40,"}}}}},
      {"no bitmap at all", {{tex, {good}}, {"missing.tga", {{"bad", "0,0,8,8", "0,0,8,8"}}}}},
      {"image file larger than its texture rectangle", {{tex, {good}}, {"nofile", {{own, "0,0,16,8", "0,0,8,8"}}}}},
      {"one bad piece of two", {{tex, {good, {"bad", "0,0,8,8", "0,0,8,8"}}}, {tex, {{"bad", "8,0,16,8", "0,0,99,8"}}}}},
  };
  for (const bad_case& c : cases) {
    SCOPED_TRACE(c.why);
    recorded_env run;
    // The atlas is rewritten under the same name in the shared directory for each case; only the
    // manager is fresh.
    const std::string path = put_atlas(env.dir, "bad.xml", 32, 8, c.textures);
    std::string log = logged([&] { run.mgr.load(path.c_str(), false); });
    EXPECT_TRUE(log.find("-----Piece of ") != std::string::npos ||
                log.find("-----Cannot find bitmap of ") != std::string::npos)
        << log;
    i_image* g = run.mgr.get("good");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->get_width(), 8u);
    // The faulty image is the last piece of the last texture entry. In the last case its first
    // piece is valid, yet the image still goes because its second piece reaches 99.
    const std::string bad_name = c.textures.back().pieces.back().name;
    EXPECT_EQ(run.mgr.get(bad_name.c_str()), nullptr);
    // The uses the left-out pieces took are given back.
    run.mgr.release("good");
    run.expect_nothing_left();
  }
}

// With a 256 texel maximum, a 600 x 300 picture needs three columns and two rows, so six pieces.
// Each piece has its own 256 x 256 set named after the file plus xx, and all come from one bitmap
// used six times.
TEST(ImageMgr, LargePicturesAreTiled) {
  recorded_env env;
  env.graph.max_texture = 256;
  picture pic = pattern(600, 300);
  const std::string path = put_picture(env.dir, "big.tga", pic);
  s_image* img = static_cast<s_image*>(env.mgr.load(path.c_str(), false));
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->get_width(), 600u);
  EXPECT_EQ(img->get_height(), 300u);
  ASSERT_EQ(img->image_set.pieces.size(), 6u);
  EXPECT_EQ(env.sets().get_set_count(), 6u);
  ASSERT_EQ(env.sets().get_bitmap_count(), 1u);
  EXPECT_EQ(env.sets().find_bitmap(path)->use_count, 6);
  for (const s_image_piece& p : img->image_set.pieces) {
    EXPECT_EQ(p.set->name, path + "xx");
    EXPECT_EQ(p.set->width, 256);
    EXPECT_EQ(p.set->height, 256);
  }

  // Nothing reaches the device before the renderer is ready.
  env.graph.ready = false;
  // While the renderer is not ready an upload makes no textures; the same call later creates all
  // six.
  env.mgr.upload(img, false);
  EXPECT_EQ(env.graph.count("create_texture"), 0u);
  env.graph.ready = true;
  env.mgr.upload(img, false);
  EXPECT_EQ(env.graph.count("create_texture"), 6u);
  // Each tile holds its part of the picture at the texture's corner.
  for (const s_image_piece& p : img->image_set.pieces) {
    ASSERT_TRUE(p.set->uploaded);
    const std::vector<uint32_t>& texels = env.graph.textures.at(p.set->texture).pixels;
    const s_rect_u& src = p.piece->src;
    // Sampling every 17th row and 13th column keeps the check short. Texels past the piece's
    // source size, such as beyond 600 - 512 = 88 in the right tiles, must stay zero.
    for (uint32_t y = 0; y < 256; y += 17)
      for (uint32_t x = 0; x < 256; x += 13) {
        const bool inside = x < src.width() && y < src.height();
        ASSERT_EQ(texels[size_t(y) * 256 + x], inside ? argb(pic, int(src.left + x), int(src.top + y)) : 0u)
            << src.left << "," << src.top << " at " << x << "," << y;
      }
  }
  // One release frees all six sets and their device textures.
  env.mgr.release(path.c_str());
  env.expect_nothing_left();
  EXPECT_EQ(env.graph.count("delete_texture"), 6u);
}

TEST(ImageMgr, OverlappingPiecesAreSkipped) {
  recorded_env env;
  const std::string a = put_picture(env.dir, "a.tga", pattern(16, 8));
  const std::string b = put_picture(env.dir, "b.tga", pattern(16, 8));
  const std::string c = put_picture(env.dir, "c.tga", pattern(16, 8));
  // The last texture's piece comes first; the second touches it, the first
  // overlaps the second and is left out with its set.
  const std::string atlas = put_atlas(env.dir, "x.xml", 16, 8,
                                      {{a, {{"x", "0,0,8,8", "0,0,8,8"}}},
                                       {b, {{"x", "4,0,12,8", "0,0,8,8"}}},
                                       {c, {{"x", "12,0,20,8", "0,0,8,8"}}}});
  // The load is made with keep set and x ends at two references, so the two releases below are
  // needed to unload it.
  env.mgr.load(atlas.c_str(), true);
  s_image* x = env.get("x");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(env.mgr.get_refs("x"), 2);
  // Width 20 reaches the right edge of c's piece at 20. Only the pieces at 12 and 4 are kept, in
  // that order.
  EXPECT_EQ(x->get_width(), 20u);
  EXPECT_EQ(x->get_height(), 8u);
  ASSERT_EQ(x->image_set.pieces.size(), 2u);
  EXPECT_EQ(x->image_set.pieces[0].piece->src.left, 12u);
  EXPECT_EQ(x->image_set.pieces[1].piece->src.left, 4u);
  // The set for a's dropped piece is still made, giving three sets.
  EXPECT_EQ(env.sets().get_set_count(), 3u);
  env.mgr.release("x");
  env.mgr.release("x");
  // The set nobody took stays until the manager goes.
  EXPECT_EQ(env.sets().get_set_count(), 1u);
  EXPECT_EQ(env.sets().get_bitmap_count(), 1u);
}

// create_image with a file's name reads that file, so the bitmap bytes equal the picture's RGBA
// data. Any other name gets a zeroed bitmap of the given size, 5 * 3 * 4 bytes here.
TEST(ImageMgr, CreatedImagesComeFromTheirFileOrStartBlank) {
  recorded_env env;
  picture pic = pattern(16, 8);
  const std::string file = put_picture(env.dir, "c.tga", pic);
  s_image* from_file = static_cast<s_image*>(env.mgr.create_image(file.c_str(), 16, 8, false));
  ASSERT_NE(from_file, nullptr);
  const s_bitmap* bitmap = env.sets().find_bitmap(file);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(std::memcmp(bitmap->data->pixels, pic.rgba.data(), pic.rgba.size()), 0);

  s_image* blank = static_cast<s_image*>(env.mgr.create_image("blank", 5, 3, false));
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(blank->get_width(), 5u);
  bitmap = env.sets().find_bitmap("blank");
  ASSERT_NE(bitmap, nullptr);
  for (size_t i = 0; i < 5 * 3 * 4; ++i) ASSERT_EQ(bitmap->data->pixels[i], 0) << i;

  // Sizes a bitmap cannot have make no image.
  for (int32_t size : {0, -1, 40000}) EXPECT_EQ(env.mgr.create_image("odd", size, 4, false), nullptr) << size;
}

// There are three references on a, two atlas images at zero and one uploaded set. release_all must
// free them all whatever their counts, drop the texture set manager, and delete only the one
// device texture made.
TEST(ImageMgr, ReleaseAllFreesImagesWhateverTheirCount) {
  recorded_env env;
  // The maximum is eight texels: tex.tga fits one texture, while the 20 x 4 picture would need
  // tiles, but only p is uploaded.
  env.graph.max_texture = 8;
  const std::string a = put_picture(env.dir, "a.tga", pattern(20, 4));
  const std::string tex = put_picture(env.dir, "tex.tga", pattern(8, 8));
  const std::string atlas = put_atlas(env.dir, "p.xml", 8, 8, {{tex, {{"p", "0,0,4,4", "0,0,4,4"}, {"q", "0,0,4,4", "4,4,8,8"}}}});
  for (int i = 0; i < 3; ++i) env.mgr.load(a.c_str(), false);
  env.mgr.load(atlas.c_str(), false);  // images nobody fetched: no reference
  env.mgr.upload(env.get("p"), false);
  EXPECT_EQ(env.mgr.get_refs("q"), 0);
  env.mgr.release_all();
  EXPECT_EQ(env.mgr.get_texture_set_mgr(), nullptr);
  EXPECT_EQ(env.mgr.get(a.c_str()), nullptr);
  EXPECT_EQ(env.graph.count("delete_texture"), 1u);
  // A second release_all runs on the manager already emptied.
  env.mgr.release_all();
}

// Loader threads load pictures and atlases while the main thread draws,
// loads, fetches and releases images sharing their bitmaps.
TEST(ImageMgrThreads, LoadersAndTheMainThreadShareTheTables) {
  // Three loaders each load four pictures and four atlases with one image in shared.tga. Meanwhile
  // the main thread loads, draws, fetches and releases.
  device_env env(64, 64, 16);
  const std::string shared = put_picture(env.dir, "shared.tga", pattern(16, 16));
  constexpr int loaders = 3, per_loader = 4;
  std::vector<std::vector<std::string>> names(loaders);
  for (int t = 0; t < loaders; ++t)
    for (int i = 0; i < per_loader; ++i) {
      const std::string id = std::to_string(t) + "_" + std::to_string(i);
      // Pictures of two tiles, and atlas images in the shared texture.
      names[t].push_back(put_picture(env.dir, "p" + id + ".tga", pattern(24, 8)));
      names[t].push_back(put_atlas(env.dir, "a" + id + ".xml", 16, 16, {{shared, {{"in" + id, "0,0,4,4", "4,4,8,8"}}}}));
    }
  const std::string mine = put_atlas(env.dir, "mine.xml", 16, 16, {{shared, {{"mine", "0,0,8,8", "0,0,8,8"}}}});

  std::atomic<int> done{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < loaders; ++t)
    threads.emplace_back([&, t] {
      for (const std::string& name : names[t]) env.mgr.load(name.c_str(), false);
      ++done;
    });
  int rounds = 0;
  // The loop runs at least five rounds even if the loaders finish first, and continues while any
  // loader is still working.
  while (done.load() < loaders || rounds < 5) {
    ++rounds;
    // mine is loaded at zero references each round; the get makes one, and the release at the end
    // unloads it, as the -1 check confirms.
    env.mgr.load(mine.c_str(), false);
    i_image* img = env.mgr.get("mine");
    ASSERT_NE(img, nullptr);
    env.begin_frame();
    const float pos[3] = {0, 0, 1};
    env.graph.draw_image(img, pos);
    // Each round takes one loader's names. A name not yet loaded, or an atlas path, gives null and
    // is not drawn, but it is released all the same.
    for (const std::string& name : names[rounds % loaders]) {
      i_image* other = env.mgr.get(name.c_str());
      if (other) env.graph.draw_image(other, pos);
      env.mgr.release(name.c_str());
    }
    std::list<std::string> listed;
    env.mgr.list_names(listed);
    env.mgr.release("mine");
    EXPECT_EQ(env.mgr.get_refs("mine"), -1);
  }
  for (std::thread& t : threads) t.join();

  // The in images were never fetched, so each stays at zero references.
  for (int t = 0; t < loaders; ++t)
    for (int i = 0; i < per_loader; ++i) {
      const std::string id = std::to_string(t) + "_" + std::to_string(i);
      EXPECT_EQ(env.mgr.get_refs(("in" + id).c_str()), 0) << id;
    }
  // Every bitmap use is accounted for: the shared texture by each atlas image.
  s_bitmap* bitmap = env.mgr.get_texture_set_mgr()->find_bitmap(shared);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->use_count, loaders * per_loader);
}

// A release on another thread leaves the device texture to the main thread,
// which deletes it at its next upload.
TEST(ImageMgrThreads, TexturesAreDeletedOnTheMainThread) {
  recorded_env env;
  const std::string a = put_picture(env.dir, "a.tga", pattern(4, 4));
  const std::string b = put_picture(env.dir, "b.tga", pattern(4, 4));
  i_image* first = env.mgr.load(a.c_str(), false);
  i_image* second = env.mgr.load(b.c_str(), false);
  env.mgr.upload(first, false);
  std::thread loader([&] {
    env.mgr.upload(second, false);  // no device work here
    env.mgr.release(a.c_str());
  });
  loader.join();
  // Only the main thread's first upload created a texture. The loader's release deleted none,
  // though a is already unloaded.
  EXPECT_EQ(env.graph.count("create_texture"), 1u);
  EXPECT_EQ(env.graph.count("delete_texture"), 0u);
  EXPECT_EQ(env.mgr.get_refs(a.c_str()), -1);
  // The next main-thread upload creates b's texture and deletes a's.
  env.mgr.upload(second, false);
  EXPECT_EQ(env.graph.count("create_texture"), 2u);
  EXPECT_EQ(env.graph.count("delete_texture"), 1u);
}
