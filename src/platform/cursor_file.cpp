/*
 * Reads a cursor or icon file held in memory: read_cursor_file checks the directory header, picks
 * the entry whose side is nearest preferred_size, checks its offset and length against the buffer
 * and hands those bytes to read_dib, which decodes one uncompressed DIB into top-down ARGB pixels.
 * load_cursor_file only reads the file into memory, up to a size cap, and then does the same. The
 * hot spot is taken only for type 2, cursor, files.
 */
#include "platform/cursor_file.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/platform_os.h"

namespace platform {

namespace {

// Little-endian readers; callers must first check that the bytes are in the buffer.
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

constexpr int largest_side = 256;

// One DIB picture (header, palette, colour rows, AND mask), rows bottom-up.
bool read_dib(const uint8_t* p, size_t n, cursor_image* out) {
  if (n < 40) return false;
  uint32_t header = le32(p);
  // The header size is where the palette starts, so it must lie within the picture.
  if (header < 40 || header > n) return false;
  int32_t w = int32_t(le32(p + 4));
  int32_t h2 = int32_t(le32(p + 8));
  uint16_t bpp = le16(p + 14);
  uint32_t compression = le32(p + 16);
  uint32_t used = le32(p + 32);
  if (compression != 0) return false;
  // The stored height counts the colour rows and the mask rows together, so it must be even; 64
  // means a picture 32 rows high.
  if (w <= 0 || w > largest_side || h2 <= 0 || h2 > 2 * largest_side || h2 % 2 != 0) return false;
  int h = h2 / 2;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
  size_t palette_count = 0;
  if (bpp <= 8) {
    // Zero used colours means a full palette, so a 4-bit picture has 16 entries.
    palette_count = used ? used : (size_t(1) << bpp);
    if (palette_count > (size_t(1) << bpp)) return false;
  }
  size_t pos = header;
  // Compared as a subtraction from n so that a large count cannot overflow; pos is at most n here.
  if (palette_count * 4 > n - pos) return false;
  const uint8_t* palette = p + pos;
  pos += palette_count * 4;
  // Rows are padded to 4 bytes: 24 pixels at 1 bit take (24 + 31) / 32 * 4 = 4 bytes, and 3 pixels
  // at 24 bits take 12.
  size_t stride = ((size_t(w) * bpp + 31) / 32) * 4;
  size_t mask_stride = ((size_t(w) + 31) / 32) * 4;
  if (stride * size_t(h) > n - pos) return false;
  const uint8_t* colour = p + pos;
  pos += stride * size_t(h);
  // Some files end without their AND mask; their pixels are then opaque.
  const uint8_t* mask = (mask_stride * size_t(h) <= n - pos) ? p + pos : nullptr;

  out->width = w;
  out->height = h;
  out->argb.assign(size_t(w) * size_t(h), 0);
  bool any_alpha = false;
  for (int y = 0; y < h; ++y) {
    // Stored rows run bottom-up, so output row y comes from stored row h - 1 - y.
    const uint8_t* row = colour + size_t(h - 1 - y) * stride;
    for (int x = 0; x < w; ++x) {
      uint32_t b = 0, g = 0, r = 0, a = 255;
      if (bpp == 32) {
        b = row[x * 4];
        g = row[x * 4 + 1];
        r = row[x * 4 + 2];
        a = row[x * 4 + 3];
        // A 32-bit picture whose alpha bytes are all zero counts as having no alpha and uses the
        // mask below.
        if (a) any_alpha = true;
      } else if (bpp == 24) {
        b = row[x * 3];
        g = row[x * 3 + 1];
        r = row[x * 3 + 2];
      } else {
        size_t bit = size_t(x) * bpp;
        // The leftmost pixel sits in the high bits: at 4 bits, x = 0 shifts by 4 and x = 1 by 0.
        unsigned index = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        if (index >= palette_count) return false;
        b = palette[index * 4];
        g = palette[index * 4 + 1];
        r = palette[index * 4 + 2];
      }
      out->argb[size_t(y) * size_t(w) + size_t(x)] = a << 24 | r << 16 | g << 8 | b;
    }
  }
  // Pictures without an alpha channel take their transparency from the mask.
  if (!any_alpha) {
    for (int y = 0; y < h; ++y) {
      const uint8_t* row = mask ? mask + size_t(h - 1 - y) * mask_stride : nullptr;
      for (int x = 0; x < w; ++x) {
        bool transparent = row && ((row[x / 8] >> (7 - x % 8)) & 1);
        uint32_t& px = out->argb[size_t(y) * size_t(w) + size_t(x)];
        px = (px & 0x00FFFFFFu) | (transparent ? 0u : 0xFF000000u);
        // A transparent pixel becomes 0 in full, colour included.
        if (transparent) px = 0;
      }
    }
  }
  return true;
}

}  // namespace

bool read_cursor_file(const uint8_t* data, size_t size, int preferred_size, cursor_image* out) {
  if (!data || !out || size < 6) return false;
  uint16_t type = le16(data + 2);
  uint16_t count = le16(data + 4);
  if (le16(data) != 0 || (type != 1 && type != 2) || count == 0) return false;
  if (size_t(count) * 16 > size - 6) return false;
  int best = -1;
  int best_distance = 0;
  for (int i = 0; i < count; ++i) {
    const uint8_t* e = data + 6 + size_t(i) * 16;
    // A width byte of 0 stands for 256.
    int side = e[0] ? e[0] : 256;
    int distance = std::abs(side - preferred_size);
    // Strictly nearer only, so among equally near entries the first one wins.
    if (best < 0 || distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  const uint8_t* e = data + 6 + size_t(best) * 16;
  uint32_t length = le32(e + 8);
  uint32_t offset = le32(e + 12);
  if (offset > size || length > size - offset) return false;
  cursor_image image;
  if (!read_dib(data + offset, length, &image)) return false;
  if (type == 2) {
    image.hot_x = le16(e + 4);
    image.hot_y = le16(e + 6);
    // A hot spot outside the picture is pulled to its last column or row.
    if (image.hot_x >= image.width) image.hot_x = image.width - 1;
    if (image.hot_y >= image.height) image.hot_y = image.height - 1;
  }
  *out = std::move(image);
  return true;
}

bool load_cursor_file(const char* path, int preferred_size, cursor_image* out) {
  if (!path || !*path) return false;
  FILE* f = std::fopen(native_path(path).c_str(), "rb");
  if (!f) return false;
  std::vector<uint8_t> bytes;
  uint8_t chunk[4096];
  size_t n = 0;
  // Cursor files are small; anything past 1 MiB is not one.
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0 && bytes.size() < (1u << 20))
    bytes.insert(bytes.end(), chunk, chunk + n);
  std::fclose(f);
  return read_cursor_file(bytes.data(), bytes.size(), preferred_size, out);
}

}  // namespace platform
