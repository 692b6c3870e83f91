// Pictures in main memory: the bitmap records, the loader that reads a picture
// file by its extension, and the mask companion that gives a picture its alpha.
// Pixels are 4 bytes each, red, green, blue, alpha; rows top-down, no gaps.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace e_engine {

// What the pixels were decoded from; 0 means the record has no pixels.
enum bitmap_format : int32_t {
  bitmap_none = 0,
  bitmap_mapped8 = 1,  // colour-mapped TGA, GIF without transparency
  bitmap_grey8 = 2,    // grey TGA, one-component JPEG
  bitmap_rgb16 = 3,    // 16-bit TGA
  bitmap_rgb = 5,      // three-component JPEG
  bitmap_rgba = 6,     // 24/32-bit TGA, four-component JPEG, transparent GIF, blank bitmaps
};

// Flag bit: the alpha bytes carry information.
constexpr uint32_t bitmap_has_alpha = 1;

struct s_bitmap_info {
  int32_t format = bitmap_none;
  int16_t width = 0;
  int16_t height = 0;
  uint32_t reserved[2] = {0, 0};
  uint32_t flags = 0;
  float pixel_aspect = 1.0f;
  float gamma = 1.0f;
  std::string name;
};

struct s_bitmap_data {
  uint8_t* pixels = nullptr;  // width * height * 4 bytes from malloc, owned
  s_bitmap_info info;
};

// Stateless: one lives in each texture-set manager and is recorded in the
// bitmaps it loads. Every load runs on locals, so loads on several threads at
// once are safe.
class s_bitmap_loader {};

struct s_bitmap {
  int32_t use_count = 0;
  s_bitmap_loader* loader = nullptr;  // null for a blank bitmap
  s_bitmap_data* data = nullptr;      // owned
};

// The codec a path is read with: the first three characters after the last
// '.' of the whole path (or of the whole path when it has none), compared
// case-sensitively.
enum class image_kind { none, gif, tga, jpg };
image_kind image_kind_of(const std::string& path);

// The four mask companions of an image, in the order they are tried:
// folder + "_" + base + ".gif"/".tga", then folder + base without its last
// character + "_" + ".gif"/".tga".
std::array<std::string, 4> mask_candidates(const std::string& path);

// A record with no pixels, an empty name, flags 0 and the given format.
s_bitmap_data* new_bitmap_data(int32_t format);
// Gives the record a pixel buffer of width * height * 4 bytes (not cleared);
// false for a size of 0 or less or a failed allocation.
bool alloc_bitmap_pixels(s_bitmap_data& data);
// Frees the pixels and the record; sets the pointer to null.
void free_bitmap_data(s_bitmap_data*& data);

// Decodes a picture held in memory with the codec of the given kind; fills
// the description as the file describes it. Null when the bytes are refused.
s_bitmap_data* decode_image(image_kind kind, const uint8_t* bytes, size_t size, s_bitmap_info& info);

// Reads the file named by info.name (paths may use '\'). The caller passes
// format 0 and flags 0; afterwards info describes the loaded picture.
// Null for an unknown extension, a missing or broken file.
s_bitmap* load_image_file(s_bitmap_loader& loader, s_bitmap_info& info);

// Looks for the image's mask companion; the first candidate that loads
// decides: when its size equals the image's, its red channel becomes the
// image's alpha, otherwise the image is left as it is.
void load_image_with_mask(s_bitmap_loader& loader, s_bitmap& image);

// The mask's red bytes become the image's alpha bytes and the image gets
// bitmap_has_alpha. False when either has no pixels or the sizes differ.
bool copy_mask_alpha(s_bitmap_loader& loader, s_bitmap& image, const s_bitmap& mask);

// A handle (no loader) with a copy of the description; pixels (not cleared)
// when the format is not 0. Null when the pixels cannot be had.
s_bitmap* create_bitmap(s_bitmap_loader& loader, const s_bitmap_info& info);

// Frees the pixels, the record and the handle; sets the pointer to null.
void destroy_bitmap(s_bitmap_loader& loader, s_bitmap*& bitmap);

}  // namespace e_engine
