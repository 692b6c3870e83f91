// Makes a bitmap font from a TrueType font: an XML description (one element
// per glyph with its rectangle in the image, advance and offsets) and a
// 32-bit run-length encoded TGA image holding every glyph, white with the
// coverage as alpha.
//
//   font_gen <font.ttf> <pixel size> <codes> <out.xml> <image name> [leading] [image width] [outline]
//
// With an outline of n pixels every glyph is drawn white over a black rim n
// pixels wide, so light text reads on any background; the text's colour then
// tints the white and leaves the rim dark. The cell grows by n on every side
// and the glyph's offsets ("_o" -n, "o_" 2n) keep the pen where it was.
//
// codes: comma-separated code points and ranges, e.g. "33-126,1040-1103".
// The image is written next to the description under the image name.
//
// Every glyph cell is as tall as the font's line box, with the baseline at the
// font's ascender. The description's ascent and descent are half the cell
// height each, so a laid-out line of cells starts exactly at the layout's top
// and lines follow each other at cell height + leading. The image's top-left
// texels stay transparent: the loader's own space and line feed draw with them.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int pad = 2;  // transparent texels around every cell (bilinear filtering)

struct glyph_cell {
  int code = 0;
  int x = 0, y = 0, w = 0;
  int advance = 0;
  std::vector<uint8_t> alpha;  // w x cell height
  std::vector<uint8_t> grey;   // the same size; white when empty
};

// The glyph white over a black rim `outline` pixels wide: the rim's coverage
// is the largest glyph coverage within that distance, fading over the last
// pixel, and the glyph is laid over it.
void add_outline(glyph_cell& c, int cell_h, int outline) {
  const int w = c.w + 2 * outline, h = cell_h + 2 * outline;
  std::vector<uint8_t> alpha(size_t(w) * h, 0), grey(size_t(w) * h, 255);
  auto coverage = [&](int x, int y) -> float {
    x -= outline;
    y -= outline;
    if (x < 0 || y < 0 || x >= c.w || y >= cell_h) return 0.0f;
    return c.alpha[size_t(y) * c.w + x] / 255.0f;
  };
  const float reach = outline + 0.5f;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float rim = 0.0f;
      for (int dy = -outline; dy <= outline; ++dy) {
        for (int dx = -outline; dx <= outline; ++dx) {
          const float weight = std::min(1.0f, std::max(0.0f, reach - std::sqrt(float(dx * dx + dy * dy))));
          if (weight > 0.0f) rim = std::max(rim, coverage(x + dx, y + dy) * weight);
        }
      }
      const float glyph = coverage(x, y);
      const float a = glyph + rim * (1.0f - glyph);
      alpha[size_t(y) * w + x] = uint8_t(std::lround(a * 255.0f));
      grey[size_t(y) * w + x] = a > 0.0f ? uint8_t(std::lround(glyph / a * 255.0f)) : 255;
    }
  }
  c.w = w;
  c.alpha = std::move(alpha);
  c.grey = std::move(grey);
}

bool parse_codes(const char* text, std::vector<int>& out) {
  const char* p = text;
  while (*p) {
    char* end = nullptr;
    long first = std::strtol(p, &end, 10);
    if (end == p) return false;
    long last = first;
    p = end;
    if (*p == '-') {
      last = std::strtol(p + 1, &end, 10);
      if (end == p + 1) return false;
      p = end;
    }
    if (first < 1 || last > 0xFFFF || last < first) return false;
    for (long c = first; c <= last; ++c)
      if (c != 10 && c != 32) out.push_back(int(c));  // the loader makes these two itself
    if (*p == ',') ++p;
    else if (*p) return false;
  }
  return true;
}

void put16(std::vector<uint8_t>& out, int v) {
  out.push_back(uint8_t(v & 0xFF));
  out.push_back(uint8_t((v >> 8) & 0xFF));
}

// Type 10 (run-length true colour), 32 bits, rows top to bottom; packets never
// cross a row.
std::vector<uint8_t> encode_tga(const std::vector<uint8_t>& alpha, const std::vector<uint8_t>& grey, int w, int h) {
  std::vector<uint8_t> out;
  out.insert(out.end(), {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  put16(out, w);
  put16(out, h);
  out.push_back(32);
  out.push_back(0x28);  // 8 alpha bits, top-left origin
  for (int y = 0; y < h; ++y) {
    // A pixel is its grey and alpha bytes as one number.
    std::vector<uint32_t> row(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) {
      const size_t i = size_t(y) * w + x;
      row[size_t(x)] = uint32_t(grey[i]) << 8 | alpha[i];
    }
    auto pixel = [&](uint32_t p) {
      const uint8_t g = uint8_t(p >> 8);
      out.insert(out.end(), {g, g, g, uint8_t(p & 0xFF)});
    };
    int x = 0;
    while (x < w) {
      int run = 1;
      while (x + run < w && run < 128 && row[x + run] == row[x]) ++run;
      if (run > 1) {
        out.push_back(uint8_t(0x80 | (run - 1)));
        pixel(row[x]);
        x += run;
        continue;
      }
      int raw = 1;
      while (x + raw < w && raw < 128 && !(x + raw + 1 < w && row[x + raw] == row[x + raw + 1])) ++raw;
      out.push_back(uint8_t(raw - 1));
      for (int i = 0; i < raw; ++i) pixel(row[x + i]);
      x += raw;
    }
  }
  return out;
}

bool write_bytes(const std::string& path, const void* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

std::string folder_of(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr,
                 "usage: %s <font.ttf> <pixel size> <codes> <out.xml> <image name> [leading] [image width] "
                 "[outline]\n",
                 argv[0]);
    return 2;
  }
  const char* ttf = argv[1];
  const int size = std::atoi(argv[2]);
  std::vector<int> codes;
  const std::string xml_path = argv[4], image_name = argv[5];
  const int leading = argc > 6 ? std::atoi(argv[6]) : 0;
  const int image_w = argc > 7 ? std::atoi(argv[7]) : 256;
  const int outline = argc > 8 ? std::atoi(argv[8]) : 0;
  if (size < 4 || size > 256 || !parse_codes(argv[3], codes) || image_w < 16 || image_w > 2048 || outline < 0 ||
      outline > 8) {
    std::fprintf(stderr, "font_gen: bad size, codes, image width or outline\n");
    return 2;
  }

  FT_Library lib;
  FT_Face face;
  if (FT_Init_FreeType(&lib) != 0 || FT_New_Face(lib, ttf, 0, &face) != 0) {
    std::fprintf(stderr, "font_gen: cannot open %s\n", ttf);
    return 1;
  }
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
  const int ascender = int(face->size->metrics.ascender >> 6);
  const int glyph_h = ascender - int(face->size->metrics.descender >> 6);
  const int cell_h = glyph_h + 2 * outline;

  std::vector<glyph_cell> cells;
  int pen_x = pad, pen_y = pad;
  for (int code : codes) {
    if (FT_Get_Char_Index(face, FT_ULong(code)) == 0) continue;  // the font lacks it
    if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot g = face->glyph;
    const FT_Bitmap& bm = g->bitmap;
    glyph_cell c;
    c.code = code;
    c.advance = int(g->advance.x >> 6);
    const int left = std::max(0, int(g->bitmap_left));
    c.w = std::max(c.advance, left + int(bm.width));
    if (c.w == 0) continue;
    c.alpha.assign(size_t(c.w) * glyph_h, 0);
    for (unsigned r = 0; r < bm.rows; ++r) {
      const int y = ascender - g->bitmap_top + int(r);
      if (y < 0 || y >= glyph_h) continue;
      for (unsigned col = 0; col < bm.width; ++col)
        c.alpha[size_t(y) * c.w + left + col] = bm.buffer[r * bm.pitch + col];
    }
    if (outline > 0) add_outline(c, glyph_h, outline);
    if (pen_x + c.w + pad > image_w) {
      pen_x = pad;
      pen_y += cell_h + pad;
    }
    c.x = pen_x;
    c.y = pen_y;
    pen_x += c.w + pad;
    cells.push_back(std::move(c));
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  if (cells.empty()) {
    std::fprintf(stderr, "font_gen: no glyph of the codes is in the font\n");
    return 1;
  }

  int image_h = 16;
  while (image_h < pen_y + cell_h + pad) image_h *= 2;
  std::vector<uint8_t> alpha(size_t(image_w) * image_h, 0), grey(size_t(image_w) * image_h, 255);
  for (const glyph_cell& c : cells) {
    for (int y = 0; y < cell_h; ++y) {
      std::memcpy(&alpha[size_t(c.y + y) * image_w + c.x], &c.alpha[size_t(y) * c.w], size_t(c.w));
      if (!c.grey.empty())
        std::memcpy(&grey[size_t(c.y + y) * image_w + c.x], &c.grey[size_t(y) * c.w], size_t(c.w));
    }
  }
  const std::vector<uint8_t> tga = encode_tga(alpha, grey, image_w, image_h);

  std::string xml = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n";
  char line[256];
  std::snprintf(line, sizeof line, "<font img=\"%s\" cnt=\"%zu\" ascent=\"%g\" descent=\"%g\" leading=\"%d\">\n",
                image_name.c_str(), cells.size(), cell_h / 2.0, cell_h / 2.0, leading);
  xml += line;
  for (const glyph_cell& c : cells) {
    std::snprintf(line, sizeof line, "<g r=\"%d,%d,%d,%d\" w=\"%d\" _o=\"%d\" o_=\"%d\" code=\"%d\" />\n", c.x,
                  c.y, c.x + c.w, c.y + cell_h, c.advance, -outline, 2 * outline, c.code);
    xml += line;
  }
  xml += "</font>\n";

  const std::string image_path = folder_of(xml_path) + image_name;
  if (!write_bytes(xml_path, xml.data(), xml.size()) || !write_bytes(image_path, tga.data(), tga.size())) {
    std::fprintf(stderr, "font_gen: cannot write %s or %s\n", xml_path.c_str(), image_path.c_str());
    return 1;
  }
  std::printf("font_gen: %zu glyphs, cell height %d, image %dx%d\n", cells.size(), cell_h, image_w, image_h);
  return 0;
}
