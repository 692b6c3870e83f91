/*
 * Writes and reads PNG files by hand over zlib. The writer packs ARGB pixels into 8-bit RGB or
 * RGBA rows, filters each row with "sub", compresses all rows into one IDAT chunk and frames the
 * IHDR, IDAT and IEND chunks with lengths and CRCs. The reader walks the chunks, joins the IDAT
 * data and inflates it. It then undoes each row's filter against the previous decoded row and
 * packs the bytes back into ARGB.
 */
#include "common/png_image.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "common/test_support.h"

namespace test_support {

namespace {

// These are the bytes every PNG file starts with. Both writer and reader use exactly 8 of them,
// leaving out the string's terminating zero.
const char signature[] = "\x89PNG\r\n\x1a\n";

// Integers are written big-endian, as PNG stores them: 13 becomes 00 00 00 0D.
void put_u32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xFF);
}

uint32_t get_u32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// A chunk is its length, the four-letter type, the data, then a CRC-32. The CRC covers the type
// and data, not the length.
void put_chunk(std::string& out, const char* type, const std::string& data) {
  put_u32(out, uint32_t(data.size()));
  const std::string body = std::string(type, 4) + data;
  out += body;
  put_u32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

// Guesses p = a + b - c from left a, above b and upper-left c, then returns whichever of them is
// nearest p, with ties going to a, then b. Example: a=10, b=20, c=15 gives p=15, pa=5, pb=5, pc=0,
// so c wins.
uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return uint8_t(a);
  return uint8_t(pb <= pc ? b : c);
}

}  // namespace

bool write_png(const std::string& path, const uint32_t* argb, int w, int h, bool alpha) {
  const int channels = alpha ? 4 : 3;
  // The stride is the bytes of pixel data per row; the filter byte in front of each row is not
  // included.
  const size_t stride = size_t(w) * size_t(channels);
  // Each row with the "sub" filter: gradients and flat areas pack well.
  std::string raw;
  raw.reserve((stride + 1) * size_t(h));
  std::vector<uint8_t> row(stride);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // 0xAARRGGBB is written out as R, G, B, then A, the order PNG stores.
      const uint32_t c = argb[size_t(y) * size_t(w) + size_t(x)];
      uint8_t* p = &row[size_t(x) * size_t(channels)];
      p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c);
      if (alpha) p[3] = uint8_t(c >> 24);
    }
    raw += char(1);
    // Each byte is stored minus the same channel one pixel to the left, wrapping mod 256. The
    // first pixel of a row has nothing to its left and is stored as is.
    for (size_t i = 0; i < stride; ++i) raw += char(row[i] - (i >= size_t(channels) ? row[i - size_t(channels)] : 0));
  }
  // compressBound gives room for the worst case. compress2 then sets packed_size to the real
  // length, at level 9.
  uLongf packed_size = compressBound(uLong(raw.size()));
  std::string packed(packed_size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(&packed[0]), &packed_size, reinterpret_cast<const Bytef*>(raw.data()),
                uLong(raw.size()), 9) != Z_OK)
    return false;
  packed.resize(packed_size);

  std::string header;
  put_u32(header, uint32_t(w));
  put_u32(header, uint32_t(h));
  // The header holds bit depth 8 and colour type 6 (RGBA) or 2 (RGB), followed by the compression,
  // filter and interlace methods, all 0.
  header += {char(8), char(alpha ? 6 : 2), char(0), char(0), char(0)};
  std::string out(signature, 8);
  put_chunk(out, "IHDR", header);
  put_chunk(out, "IDAT", packed);
  put_chunk(out, "IEND", "");
  write_file(path, out);
  // Only the size of what was read back is compared. A write that failed or fell short shows up as
  // false.
  return read_file(path).size() == out.size();
}

std::vector<uint32_t> read_png(const std::string& path, int& w, int& h) {
  w = h = 0;
  const std::string file = read_file(path);
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
  if (file.size() < 8 || std::memcmp(bytes, signature, 8) != 0) return {};
  int width = 0, height = 0, channels = 0;
  std::string packed;
  // Each chunk takes 12 bytes besides its data. Walking stops when fewer than 12 bytes remain, at
  // IEND, or on a length running past the file.
  for (size_t at = 8; at + 12 <= file.size();) {
    const uint32_t length = get_u32(bytes + at);
    // The remaining room is computed as a subtraction, so a huge length is compared without adding
    // it to the offset.
    if (length > file.size() - at - 12) return {};
    const std::string type(file, at + 4, 4);
    const uint8_t* data = bytes + at + 8;
    // A later IHDR overwrites an earlier one, and chunks of other types are skipped.
    if (type == "IHDR" && length >= 13) {
      width = int(get_u32(data));
      height = int(get_u32(data + 4));
      // 8 bits, RGB or RGBA, no interlace.
      if (data[8] != 8 || (data[9] != 2 && data[9] != 6) || data[12] != 0) return {};
      channels = data[9] == 6 ? 4 : 3;
    } else if (type == "IDAT") {
      packed.append(reinterpret_cast<const char*>(data), length);
    } else if (type == "IEND") {
      break;
    }
    at += 12 + length;
  }
  // Without a usable IHDR, channels stays 0 and the read fails. The 16384 cap bounds the buffer
  // allocated next.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || channels == 0) return {};
  const size_t stride = size_t(width) * size_t(channels);
  std::vector<uint8_t> raw((stride + 1) * size_t(height));
  uLongf raw_size = uLongf(raw.size());
  // The data must inflate to exactly one filter byte plus one stride per row. Too little fails on
  // the size check, and too much fails in uncompress.
  if (uncompress(raw.data(), &raw_size, reinterpret_cast<const Bytef*>(packed.data()), uLong(packed.size())) != Z_OK ||
      raw_size != raw.size())
    return {};

  // prev starts as all zeros, which is what the filters assume for the row above the first.
  std::vector<uint8_t> prev(stride, 0), cur(stride);
  std::vector<uint32_t> out;
  out.reserve(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y) {
    const uint8_t* line = &raw[size_t(y) * (stride + 1)];
    const uint8_t filter = line[0];
    for (size_t i = 0; i < stride; ++i) {
      const int a = i >= size_t(channels) ? cur[i - size_t(channels)] : 0;
      const int b = prev[i];
      const int c = i >= size_t(channels) ? prev[i - size_t(channels)] : 0;
      int predicted = 0;
      switch (filter) {
        case 0: predicted = 0; break;
        case 1: predicted = a; break;
        case 2: predicted = b; break;
        // The average of left and above is rounded down: 5 and 8 give 6.
        case 3: predicted = (a + b) / 2; break;
        case 4: predicted = paeth(a, b, c); break;
        default: return {};
      }
      // Adding the prediction mod 256 undoes the filter. cur must already hold decoded bytes here,
      // because later bytes in the row predict from them.
      cur[i] = uint8_t(line[1 + i] + predicted);
    }
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = &cur[size_t(x) * size_t(channels)];
      // Pixels from an RGB file get alpha 0xFF.
      const uint32_t a = channels == 4 ? p[3] : 0xFFu;
      out.push_back(a << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
    }
    // The decoded row becomes prev. Every byte of cur is overwritten in the next row, so its old
    // contents do not matter.
    prev.swap(cur);
  }
  w = width;
  h = height;
  return out;
}

}  // namespace test_support
