// Writers of small picture files for the image tests and fuzz seeds: TGA of
// every type and depth, GIF with our own LZW encoder, JPEG through libjpeg.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// Pixels red, green, blue, alpha; rows top-down.
struct picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  picture() = default;
  picture(int w, int h) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4, 0) {}
  uint8_t* at(int x, int y) { return rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
  void set(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    uint8_t* p = at(x, y);
    p[0] = r, p[1] = g, p[2] = b, p[3] = a;
  }
};

struct tga_options {
  uint8_t type = 2;       // 1, 2, 3 plain; 9, 10, 11 run-length encoded
  uint8_t bits = 24;      // 8, 16, 24, 32
  uint8_t map_bits = 24;  // colour-map entry size for types 1 and 9
  bool top_down = false;
  bool right_to_left = false;
  std::string id;
  // With a 2.0 footer and extension area holding these ratios.
  bool extension = false;
  int16_t aspect[2] = {0, 0};
  int16_t gamma[2] = {0, 0};
};

// Colour-mapped files get a map of the picture's colours in order of first
// appearance; grey files store the red byte; 16-bit files drop the low three
// bits of each channel.
std::string write_tga(const picture& pic, const tga_options& options);

using rgb = std::array<uint8_t, 3>;

struct gif_options {
  std::vector<rgb> global;  // power-of-two sizes from 2 to 256
  std::vector<rgb> local;
  // The picture rows in the order they are stored; when given, the picture
  // is marked interlaced.
  std::vector<int> row_order;
  bool transparency = false;
  bool extensions = false;  // an application and a comment extension first
  int min_code_size = 0;    // 0: from the largest table
};

// The LZW code stream of the indices, least significant bit first, starting
// with a clear code and ending with the end code (not cut into sub-blocks).
std::string lzw_encode(const std::vector<uint8_t>& indices, int min_code_size);
std::string write_gif(int width, int height, const std::vector<uint8_t>& indices, const gif_options& options);

// components 1 (the red bytes as grey), 3 (colour) or 4 (the four bytes as
// inverted CMYK samples, with an Adobe marker); no chroma subsampling.
std::string write_jpeg(const picture& pic, int components, int quality = 100, bool progressive = false);

}  // namespace test_support
