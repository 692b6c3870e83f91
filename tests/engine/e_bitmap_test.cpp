/*
 * Tests the bitmap loader. It covers picking a codec from a file name and the names tried for a
 * mask companion. It covers loading files into RGBA bitmaps, taking alpha from a mask's red
 * channel, and creating blank bitmaps to copy mask alpha between. It ends with loads run from
 * several threads at once. Pictures are built in memory with the test_support writers and saved to
 * a temporary folder before loading.
 */
#include <gtest/gtest.h>

#include <thread>

#include "common/image_fixtures.h"
#include "common/test_support.h"
#include "engine/e_bitmap.h"

using namespace e_engine;
using test_support::gif_options;
using test_support::picture;
using test_support::rgb;
using test_support::tga_options;

namespace {

// Every pixel gets the one given colour.
picture solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  picture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.set(x, y, r, g, b);
  return p;
}

// A GIF whose red channel is the given value at every pixel.
std::string mask_gif(int w, int h, uint8_t red) {
  gif_options o;
  o.global = {rgb{red, 1, 2}, rgb{0, 0, 0}};
  // All indices are 0, so each pixel takes the first palette entry.
  return test_support::write_gif(w, h, std::vector<uint8_t>(size_t(w * h), 0), o);
}

std::string mask_tga(int w, int h, uint8_t red) { return test_support::write_tga(solid(w, h, red, 9, 9), tga_options{}); }

// Reads the fourth byte of each 4-byte pixel, width times height of them.
std::vector<uint8_t> alphas(const s_bitmap& b) {
  std::vector<uint8_t> out;
  size_t n = size_t(b.data->info.width) * size_t(b.data->info.height);
  for (size_t i = 0; i < n; ++i) out.push_back(b.data->pixels[i * 4 + 3]);
  return out;
}

}  // namespace

TEST(BitmapLoader, ExtensionChoosesTheCodec) {
  // The rows show matching is case-sensitive and not tied to the name's end. "picture.gifx" and
  // "tgapicture" still pick a codec, while "IMAGE.JPG", ".jpeg" and ".png" pick none.
  const std::pair<const char*, image_kind> rows[] = {
      {"a.gif", image_kind::gif},           {"a.tga", image_kind::tga},
      {"data\\img\\a.jpg", image_kind::jpg}, {"IMAGE.JPG", image_kind::none},
      {"photo.jpeg", image_kind::none},      {"picture.gifx", image_kind::gif},
      {"data.old/picture", image_kind::none}, {"tgapicture", image_kind::tga},
      {"a.b.tga", image_kind::tga},          {"a.png", image_kind::none},
      {"", image_kind::none},
  };
  for (auto& r : rows) EXPECT_EQ(image_kind_of(r.first), r.second) << r.first;
}

TEST(BitmapLoader, MaskCandidateNames) {
  using names = std::array<std::string, 4>;
  // Order is own name with a leading '_' as .gif then .tga, then the shared name with the stem's
  // last character replaced by '_'. Example: bg1.jpg gives _bg1.gif, _bg1.tga, bg_.gif, bg_.tga.
  // The folder ends at the last '/' or '\', and an empty stem gives "_" for both.
  const std::pair<const char*, names> rows[] = {
      {"data/menu/bg1.jpg", {"data/menu/_bg1.gif", "data/menu/_bg1.tga", "data/menu/bg_.gif", "data/menu/bg_.tga"}},
      {"data\\menu\\bg1.jpg",
       {"data\\menu\\_bg1.gif", "data\\menu\\_bg1.tga", "data\\menu\\bg_.gif", "data\\menu\\bg_.tga"}},
      {"bg1.jpg", {"_bg1.gif", "_bg1.tga", "bg_.gif", "bg_.tga"}},
      {"data.old/picture", {"data.old/_picture.gif", "data.old/_picture.tga", "data.old/pictur_.gif", "data.old/pictur_.tga"}},
      {"data\\img/x.jpg", {"data\\img/_x.gif", "data\\img/_x.tga", "data\\img/_.gif", "data\\img/_.tga"}},
      {"/tmp/a.b/.jpg", {"/tmp/a.b/_.gif", "/tmp/a.b/_.tga", "/tmp/a.b/_.gif", "/tmp/a.b/_.tga"}},
  };
  for (auto& r : rows) EXPECT_EQ(mask_candidates(r.first), r.second) << r.first;
}

TEST(BitmapLoader, LoadsFilesAndDescribesThem) {
  std::string dir = test_support::temp_dir();
  test_support::write_file(dir + "pic.tga", test_support::write_tga(solid(3, 2, 10, 20, 30), tga_options{}));
  test_support::write_file(dir + "bad.tga", "not a picture at all, but long enough");
  s_bitmap_loader loader;

  s_bitmap_info info;
  info.name = dir + "pic.tga";
  // Folders written with '\' open too.
  for (char& c : info.name)
    if (c == '/') c = '\\';
  // The first character is set back to '/', so only the rest of the path uses '\'.
  info.name = "/" + info.name.substr(1);
  s_bitmap* b = load_image_file(loader, info);
  ASSERT_NE(b, nullptr);
  // A fresh load has no users and records the loader that made it.
  EXPECT_EQ(b->use_count, 0);
  EXPECT_EQ(b->loader, &loader);
  // Loading fills the caller's info with the format and size found.
  EXPECT_EQ(info.format, bitmap_rgba);
  EXPECT_EQ(info.width, 3);
  EXPECT_EQ(info.height, 2);
  EXPECT_EQ(b->data->info.name, info.name);
  // The first byte is the first pixel's red, 10.
  EXPECT_EQ(b->data->pixels[0], 10);
  destroy_bitmap(loader, b);
  // destroy_bitmap nulls the caller's pointer, so the second call gets null.
  EXPECT_EQ(b, nullptr);
  destroy_bitmap(loader, b);  // a null handle is left alone

  // A missing file, bytes that are no picture, and an unknown extension each give null.
  for (const char* name : {"missing.tga", "bad.tga", "pic.png"}) {
    s_bitmap_info none;
    none.name = dir + name;
    EXPECT_EQ(load_image_file(loader, none), nullptr) << name;
  }
}

TEST(BitmapLoader, MaskCompanionGivesAlpha) {
  // Candidates present for the image bg1 (4 x 3): what each holds, and the
  // alpha the image must end with (0 when it keeps its own, 255).
  struct row {
    const char* what;
    std::vector<std::pair<const char*, std::string>> files;
    uint8_t alpha;
  };
  // The own .gif is tried before the own .tga, and both before the shared names. A mask that fails
  // to decode is passed over for the next candidate. A found mask of the wrong size ends the
  // search, leaving alpha 255.
  const row rows[] = {
      {"own gif before shared gif", {{"_bg1.gif", mask_gif(4, 3, 11)}, {"bg_.gif", mask_gif(4, 3, 22)}}, 11},
      {"own tga", {{"_bg1.tga", mask_tga(4, 3, 33)}, {"bg_.gif", mask_gif(4, 3, 22)}}, 33},
      {"shared tga only", {{"bg_.tga", mask_tga(4, 3, 44)}}, 44},
      {"broken own mask is passed over", {{"_bg1.gif", "GIF89a broken"}, {"bg_.gif", mask_gif(4, 3, 22)}}, 22},
      {"wrong-size mask decides and is ignored", {{"_bg1.gif", mask_gif(5, 3, 11)}, {"bg_.gif", mask_gif(4, 3, 22)}}, 255},
      {"one row short", {{"_bg1.tga", mask_tga(4, 2, 11)}}, 255},
      {"no mask", {}, 255},
  };
  s_bitmap_loader loader;
  for (const row& r : rows)
    for (const char* image : {"bg1.jpg", "bg1.tga"}) {
      SCOPED_TRACE(testing::Message() << r.what << " for " << image);
      std::string dir = test_support::temp_dir();
      std::string file = std::string(image) == "bg1.jpg" ? test_support::write_jpeg(solid(4, 3, 90, 90, 90), 3)
                                                         : test_support::write_tga(solid(4, 3, 90, 90, 90), tga_options{});
      test_support::write_file(dir + image, file);
      for (auto& f : r.files) test_support::write_file(dir + f.first, f.second);
      s_bitmap_info info;
      info.name = dir + image;
      s_bitmap* b = load_image_file(loader, info);
      ASSERT_NE(b, nullptr);
      load_image_with_mask(loader, *b);
      EXPECT_EQ(alphas(*b), std::vector<uint8_t>(12, r.alpha));
      // The alpha flag is set only when a mask was applied.
      EXPECT_EQ(b->data->info.flags, r.alpha == 255 ? 0u : bitmap_has_alpha);
      destroy_bitmap(loader, b);
    }
}

TEST(BitmapLoader, CreateAndCopyMaskAlpha) {
  s_bitmap_loader loader;
  s_bitmap_info info;
  info.format = bitmap_rgba;
  info.width = 2;
  info.height = 2;
  info.name = "blank";
  s_bitmap* image = create_bitmap(loader, info);
  ASSERT_NE(image, nullptr);
  // Unlike a loaded bitmap, a created one records no loader.
  EXPECT_EQ(image->loader, nullptr);
  EXPECT_EQ(image->data->info.name, "blank");
  ASSERT_NE(image->data->pixels, nullptr);

  info.format = bitmap_none;
  s_bitmap* empty = create_bitmap(loader, info);
  ASSERT_NE(empty, nullptr);
  // Format bitmap_none gets no pixel buffer, and copying mask alpha from it fails.
  EXPECT_EQ(empty->data->pixels, nullptr);
  EXPECT_FALSE(copy_mask_alpha(loader, *image, *empty));

  info.format = bitmap_rgba;
  info.width = 0;
  // Zero width is refused with null.
  EXPECT_EQ(create_bitmap(loader, info), nullptr);
  info.width = 2;
  s_bitmap* mask = create_bitmap(loader, info);
  // Mask pixel i gets red i*50, so the copy must give alphas 0, 50, 100, 150.
  for (int i = 0; i < 4; ++i) mask->data->pixels[i * 4] = uint8_t(i * 50);
  EXPECT_TRUE(copy_mask_alpha(loader, *image, *mask));
  EXPECT_EQ(alphas(*image), (std::vector<uint8_t>{0, 50, 100, 150}));
  EXPECT_EQ(image->data->info.flags, bitmap_has_alpha);

  info.height = 3;
  s_bitmap* taller = create_bitmap(loader, info);
  // A mask one row taller than the image is refused.
  EXPECT_FALSE(copy_mask_alpha(loader, *image, *taller));
  for (s_bitmap* b : {image, empty, mask, taller}) destroy_bitmap(loader, b);
}

// Loader threads load pictures and masks at once; each must get exactly
// what a load alone gives.
TEST(BitmapThreads, ConcurrentLoadsWithMasks) {
  std::string dir = test_support::temp_dir();
  gif_options o;
  o.global = {rgb{1, 2, 3}, rgb{4, 5, 6}, rgb{7, 8, 9}, rgb{10, 11, 12}};
  std::vector<uint8_t> indices(64 * 48);
  // Indices cycle through all four palette entries.
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint8_t(i * 7 % 4);
  test_support::write_file(dir + "a.gif", test_support::write_gif(64, 48, indices, o));
  test_support::write_file(dir + "b.jpg", test_support::write_jpeg(solid(64, 48, 200, 100, 50), 3));
  test_support::write_file(dir + "cc.tga", test_support::write_tga(solid(64, 48, 9, 8, 7), tga_options{}));
  // Own masks for a.gif and b.jpg; cc.tga gets the shared name c_.gif, its stem "cc" with the last
  // character replaced.
  for (const char* m : {"_a.tga", "_b.gif", "c_.gif"}) {
    std::string name = m;
    test_support::write_file(dir + m, name.substr(name.size() - 3) == "gif" ? mask_gif(64, 48, 77) : mask_tga(64, 48, 77));
  }
  const char* names[] = {"a.gif", "b.jpg", "cc.tga"};
  // Each call makes its own loader, so the threads share only the files on disk.
  auto load = [&](const char* name) {
    s_bitmap_loader loader;
    s_bitmap_info info;
    info.name = dir + name;
    s_bitmap* b = load_image_file(loader, info);
    std::vector<uint8_t> pixels;
    if (b) {
      load_image_with_mask(loader, *b);
      pixels.assign(b->data->pixels, b->data->pixels + 64 * 48 * 4);
    }
    destroy_bitmap(loader, b);
    return pixels;
  };
  std::vector<std::vector<uint8_t>> alone;
  for (const char* n : names) {
    alone.push_back(load(n));
    ASSERT_EQ(alone.back().size(), 64u * 48 * 4);
    // Alpha 77 is the mask's red, proving each mask was applied in the single-threaded loads.
    ASSERT_EQ(alone.back()[3], 77);
  }
  std::vector<std::thread> threads;
  std::vector<int> mismatches(6, 0);
  for (int t = 0; t < 6; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 10; ++i) {
        // k = (t + i) % 3 spreads the threads over the three files, so the same file is loaded by
        // several threads at once.
        int k = (t + i) % 3;
        // Each thread counts in its own slot, so the counters are never written by two threads.
        if (load(names[k]) != alone[size_t(k)]) ++mismatches[size_t(t)];
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(mismatches, std::vector<int>(6, 0));
}
