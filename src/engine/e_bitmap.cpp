/*
 * Reads pictures into records of 4 bytes per pixel: the path's extension picks a codec, the whole
 * file is loaded into memory and decoded, and the record is wrapped in a handle that points back
 * at the loader. A mask companion found beside the image gives it alpha by copying the mask's red
 * bytes. Each record owns a malloc'd pixel buffer; free_bitmap_data and destroy_bitmap release it
 * and set the caller's pointer to null, so calling either again on the same pointer does nothing.
 */
#include "engine/e_bitmap.h"

#include <cstdlib>

#include "engine/e_file.h"
#include "engine/e_gif.h"
#include "engine/e_jpeg.h"
#include "engine/e_tga.h"

namespace e_engine {

image_kind image_kind_of(const std::string& path) {
  std::string ext;
  file_extension(path.c_str(), ext);
  // Only the first three characters count, so "x.jpeg" gives "jpe" and is unknown, while "x.tga2"
  // reads as TGA.
  ext = ext.substr(0, 3);
  if (ext == "gif") return image_kind::gif;
  if (ext == "tga") return image_kind::tga;
  if (ext == "jpg") return image_kind::jpg;
  return image_kind::none;
}

std::array<std::string, 4> mask_candidates(const std::string& path) {
  // Both separators count: game names use '\', folders on this system '/'.
  size_t slash = path.find_last_of("\\/");
  size_t dot = path.rfind('.');
  std::string folder, base;
  // Example: "art\ship1.tga" gives folder "art\" and base "ship1", so the candidates are
  // "art\_ship1.gif", "art\_ship1.tga", "art\ship_.gif" and "art\ship_.tga".
  if (slash != std::string::npos) {
    folder = path.substr(0, slash + 1);
    size_t start = slash + 1;
    // A dot before the last separator belongs to a folder, so "a.b/c" gives base "c", not a cut at
    // the folder's dot.
    base = dot != std::string::npos && dot > slash ? path.substr(start, dot - start) : path.substr(start);
  } else {
    // With no dot, substr with npos keeps the whole path as the base.
    base = path.substr(0, dot);
  }
  std::string own = folder + "_" + base;
  // An empty base gives folder + "_" as the shared name instead of an out-of-range cut.
  std::string shared = folder + base.substr(0, base.empty() ? 0 : base.size() - 1) + "_";
  return {own + ".gif", own + ".tga", shared + ".gif", shared + ".tga"};
}

s_bitmap_data* new_bitmap_data(int32_t format) {
  s_bitmap_data* data = new s_bitmap_data;
  data->info.format = format;
  return data;
}

bool alloc_bitmap_pixels(s_bitmap_data& data) {
  if (data.info.width <= 0 || data.info.height <= 0) return false;
  // Width and height are int16_t, so this product in size_t cannot overflow.
  size_t bytes = size_t(data.info.width) * size_t(data.info.height) * 4;
  // Any earlier buffer is freed first, so a second call replaces the pixels instead of leaking
  // them.
  std::free(data.pixels);
  data.pixels = static_cast<uint8_t*>(std::malloc(bytes));
  return data.pixels != nullptr;
}

void free_bitmap_data(s_bitmap_data*& data) {
  if (!data) return;
  std::free(data->pixels);
  delete data;
  data = nullptr;
}

s_bitmap_data* decode_image(image_kind kind, const uint8_t* bytes, size_t size, s_bitmap_info& info) {
  switch (kind) {
    case image_kind::gif: return s_gif_codec().decode(bytes, size, info);
    case image_kind::tga: return s_tga_codec().decode(bytes, size, info);
    case image_kind::jpg: return s_jpeg_codec().decode(bytes, size, info);
    default: return nullptr;
  }
}

s_bitmap* load_image_file(s_bitmap_loader& loader, s_bitmap_info& info) {
  image_kind kind = image_kind_of(info.name);
  if (kind == image_kind::none) return nullptr;
  s_file file;
  if (!file.load(info.name.c_str())) return nullptr;
  s_bitmap_data* data = decode_image(kind, file.get_buffer(), file.size(), info);
  if (!data) return nullptr;
  // The handle starts with use_count 0; the decoded record becomes its owned data.
  s_bitmap* bitmap = new s_bitmap;
  bitmap->loader = &loader;
  bitmap->data = data;
  return bitmap;
}

void load_image_with_mask(s_bitmap_loader& loader, s_bitmap& image) {
  if (!image.data) return;
  // The search ends at the first candidate that loads, even when its size differs and no alpha is
  // copied.
  for (const std::string& name : mask_candidates(image.data->info.name)) {
    s_bitmap_info info;
    info.name = name;
    s_bitmap* mask = load_image_file(loader, info);
    if (!mask) continue;
    if (info.width == image.data->info.width && info.height == image.data->info.height)
      copy_mask_alpha(loader, image, *mask);
    destroy_bitmap(loader, mask);
    return;
  }
}

bool copy_mask_alpha(s_bitmap_loader&, s_bitmap& image, const s_bitmap& mask) {
  if (!image.data || !image.data->pixels || !mask.data || !mask.data->pixels) return false;
  const s_bitmap_info& a = image.data->info;
  const s_bitmap_info& b = mask.data->info;
  if (a.width != b.width || a.height != b.height) return false;
  size_t count = size_t(a.width) * size_t(a.height);
  uint8_t* out = image.data->pixels;
  const uint8_t* in = mask.data->pixels;
  // Byte 0 of each mask pixel (red) goes to byte 3 (alpha) of the image pixel; the image's colour
  // bytes are untouched.
  for (size_t i = 0; i < count; ++i) out[i * 4 + 3] = in[i * 4];
  image.data->info.flags |= bitmap_has_alpha;
  return true;
}

s_bitmap* create_bitmap(s_bitmap_loader&, const s_bitmap_info& info) {
  s_bitmap_data* data = new_bitmap_data(info.format);
  data->info = info;
  // Format bitmap_none gives a handle with no pixels; a failed allocation frees the record so
  // nothing leaks.
  if (info.format != bitmap_none && !alloc_bitmap_pixels(*data)) {
    free_bitmap_data(data);
    return nullptr;
  }
  s_bitmap* bitmap = new s_bitmap;
  bitmap->data = data;
  return bitmap;
}

void destroy_bitmap(s_bitmap_loader&, s_bitmap*& bitmap) {
  if (!bitmap) return;
  free_bitmap_data(bitmap->data);
  delete bitmap;
  bitmap = nullptr;
}

}  // namespace e_engine
