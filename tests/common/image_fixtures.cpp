/*
 * Builds small picture files in memory for image tests: TGA through write_tga, GIF through
 * write_gif with its own LZW coder, and JPEG through libjpeg. Each writer returns the whole file
 * as a string. write_tga first turns every pixel into its stored value in file order. It then lays
 * out the header, id, colour map, pixel data, an optional extension area and a TGA 2.0 footer.
 * write_gif lays out the header, tables and extensions, then one image whose indices pass through
 * lzw_encode and are cut into sub-blocks.
 */
#include "image_fixtures.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

#include <jpeglib.h>

namespace test_support {

namespace {

// Fields are written little-endian, the byte order of every TGA and GIF field written here.
void put16(std::string& s, unsigned v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}
void put32(std::string& s, unsigned v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

// At 16 bits, red 255, green 128, blue 0 becomes 31<<10 | 16<<5 | 0 = 0x7E00, stored as 00 7E. 24
// and 32 bits store blue, green, red, then alpha. Any other depth gives an empty string, so those
// pixels add no bytes.
std::string tga_colour(const uint8_t* p, unsigned bits) {
  std::string out;
  switch (bits) {
    case 15:
    case 16:
      put16(out, unsigned(p[0] >> 3) << 10 | unsigned(p[1] >> 3) << 5 | unsigned(p[2] >> 3));
      break;
    case 24: out = {char(p[2]), char(p[1]), char(p[0])}; break;
    case 32: out = {char(p[2]), char(p[1]), char(p[0]), char(p[3])}; break;
  }
  return out;
}

}  // namespace

std::string write_tga(const picture& pic, const tga_options& o) {
  const bool mapped = o.type == 1 || o.type == 9;
  const bool grey = o.type == 3 || o.type == 11;
  std::vector<std::string> map;
  std::map<std::string, int> map_index;
  std::vector<std::string> values;  // one per pixel, in file order
  for (int r = 0; r < pic.height; ++r) {
    // Values are gathered in file order: the bottom row first unless top_down, with each row
    // mirrored when right_to_left. The colour map therefore lists colours by first appearance in
    // this order, not the picture's order.
    int y = o.top_down ? r : pic.height - 1 - r;
    for (int c = 0; c < pic.width; ++c) {
      int x = o.right_to_left ? pic.width - 1 - c : c;
      const uint8_t* p = pic.rgba.data() + (size_t(y) * size_t(pic.width) + size_t(x)) * 4;
      if (mapped) {
        std::string colour = tga_colour(p, o.map_bits);
        auto it = map_index.find(colour);
        if (it == map_index.end()) {
          it = map_index.emplace(colour, int(map.size())).first;
          map.push_back(colour);
        }
        // The map index is stored as one byte.
        values.push_back(std::string(1, char(it->second)));
      } else if (grey) {
        // Grey stores only the red byte.
        values.push_back(std::string(1, char(p[0])));
      } else {
        values.push_back(tga_colour(p, o.bits));
      }
    }
  }

  std::string s;
  // The 18-byte header holds: id length, map present, type, first map entry 0, map length, entry
  // size, origin 0,0, width, height, depth and the descriptor.
  s += char(o.id.size());
  s += char(mapped ? 1 : 0);
  s += char(o.type);
  put16(s, 0);
  put16(s, mapped ? unsigned(map.size()) : 0);
  s += char(mapped ? o.map_bits : 0);
  put16(s, 0);
  put16(s, 0);
  put16(s, unsigned(pic.width));
  put16(s, unsigned(pic.height));
  s += char(o.bits);
  // The descriptor holds 8 alpha bits for 32-bit pixels, 0x10 for right-to-left and 0x20 for
  // top-down.
  s += char((o.bits == 32 ? 8 : 0) | (o.right_to_left ? 0x10 : 0) | (o.top_down ? 0x20 : 0));
  s += o.id;
  for (auto& m : map) s += m;

  // Types 9 to 11 are run-length encoded.
  if (o.type < 9) {
    for (auto& v : values) s += v;
  } else {
    // Runs of two or more equal values become run packets, the rest raw
    // packets; packets run across row ends.
    size_t i = 0;
    while (i < values.size()) {
      size_t run = 1;
      while (i + run < values.size() && run < 128 && values[i + run] == values[i]) ++run;
      if (run >= 2) {
        // A run header has the top bit set and the count less one in the low seven bits, so a run
        // holds at most 128 values. For values A A A B C C the packets are 0x82 A, 0x00 B, 0x81 C.
        s += char(0x80 | (run - 1));
        s += values[i];
        i += run;
        continue;
      }
      // A raw packet grows until a pair of equal values comes next or it holds 128 values. In the
      // example, B goes out alone because C C follows.
      size_t n = 1;
      // A raw packet ends where a run of equal values begins.
      while (i + n < values.size() && n < 128 && !(i + n + 1 < values.size() && values[i + n] == values[i + n + 1]))
        ++n;
      s += char(n - 1);
      for (size_t k = 0; k < n; ++k) s += values[i + k];
      i += n;
    }
  }

  unsigned extension_offset = 0;
  if (o.extension) {
    extension_offset = unsigned(s.size());
    // This is the 495-byte extension area. It is all zero except its size and the aspect and gamma
    // pairs at 474 to 481, each stored little-endian.
    std::string area(495, '\0');
    auto set16 = [&](size_t at, int16_t v) {
      area[at] = char(uint16_t(v) & 0xFF);
      area[at + 1] = char(uint16_t(v) >> 8);
    };
    set16(0, 495);  // the area's own size
    set16(474, o.aspect[0]);
    set16(476, o.aspect[1]);
    set16(478, o.gamma[0]);
    set16(480, o.gamma[1]);
    s += area;
  }
  // The footer holds the extension offset (0 when there is no extension), a developer directory
  // offset of 0, then the signature.
  put32(s, extension_offset);
  put32(s, 0);
  s += "TRUEVISION-XFILE";
  s += '.';
  s += '\0';
  return s;
}

std::string lzw_encode(const std::vector<uint8_t>& indices, int min_code_size) {
  const int clear = 1 << min_code_size;
  const int end = clear + 1;
  std::string out;
  // Codes are packed least significant bit first into acc and flushed one byte at a time.
  uint32_t acc = 0;
  int acc_bits = 0;
  // The reader's view of the table decides the width of each code.
  int width = min_code_size + 1;
  int limit = 1 << width;
  // reader_next tracks the next table slot a decoder will fill. A decoder adds no entry for the
  // first code after a clear, adds one for each code after that, and widens once that slot reaches
  // limit.
  int reader_next = end + 1;
  bool first_after_clear = true;
  auto emit = [&](int code) {
    acc |= uint32_t(code) << acc_bits;
    acc_bits += width;
    while (acc_bits >= 8) {
      out += char(acc & 0xFF);
      acc >>= 8;
      acc_bits -= 8;
    }
    if (code == clear) {
      width = min_code_size + 1;
      limit = 1 << width;
      reader_next = end + 1;
      first_after_clear = true;
      return;
    }
    if (first_after_clear) {
      first_after_clear = false;
      return;
    }
    if (reader_next < limit) ++reader_next;
    // With min_code_size 2 (clear 4, end 5), codes start 3 bits wide. After a clear, the second
    // code moves reader_next to 7 and the third to 8, so the fourth code is 4 bits wide. Width
    // stops at 12, and reader_next then stays at 4096.
    if (reader_next >= limit && width < 12) {
      limit *= 2;
      ++width;
    }
  };

  // Maps a prefix code plus the next index to that string's code; single indices are their own
  // codes.
  std::map<std::pair<int, int>, int> table;
  int next = end + 1;
  emit(clear);
  if (!indices.empty()) {
    int w = indices[0];
    for (size_t i = 1; i < indices.size(); ++i) {
      int k = indices[i];
      auto it = table.find({w, k});
      if (it != table.end()) {
        w = it->second;
        continue;
      }
      emit(w);
      // Once code 4095 has been handed out, a clear is sent and both tables start over instead of
      // adding the entry.
      if (next < 4096) {
        table[{w, k}] = next++;
      } else {
        emit(clear);
        table.clear();
        next = end + 1;
      }
      w = k;
    }
    // This flushes the last pending string. With no indices, only the clear and end codes are
    // written.
    emit(w);
  }
  emit(end);
  // The last partial byte is padded with zero bits.
  if (acc_bits > 0) out += char(acc & 0xFF);
  return out;
}

namespace {
// Bits n of the packed byte for a table of 2^(n+1) entries.
int table_bits(size_t entries) {
  // table_bits(16) is 3, since 2<<3 = 16. table_bits(5) is 2, which declares a table of 8.
  // Anything from 0 to 2 entries gives 0.
  int n = 0;
  while ((size_t(2) << n) < entries) ++n;
  return n;
}
void put_table(std::string& s, const std::vector<rgb>& table) {
  for (auto& c : table) s.append(reinterpret_cast<const char*>(c.data()), 3);
}
void put_sub_blocks(std::string& s, const std::string& data) {
  for (size_t i = 0; i < data.size(); i += 255) {
    // 600 bytes go out as blocks of 255, 255 and 90, followed by the zero-length terminator.
    size_t n = std::min<size_t>(255, data.size() - i);
    s += char(n);
    s += data.substr(i, n);
  }
  s += '\0';
}
}  // namespace

std::string write_gif(int width, int height, const std::vector<uint8_t>& indices, const gif_options& o) {
  // The 89a header is used only when one of the extensions below is written.
  std::string s = o.transparency || o.extensions ? "GIF89a" : "GIF87a";
  put16(s, unsigned(width));
  put16(s, unsigned(height));
  // The packed byte holds the global table flag and its size bits. The two zero bytes after it are
  // the background index and the aspect ratio.
  s += char(o.global.empty() ? 0 : 0x80 | table_bits(o.global.size()));
  s += '\0';
  s += '\0';
  put_table(s, o.global);
  if (o.extensions) {
    s += "\x21\xFF";
    put_sub_blocks(s, "NETSCAPE2.0");
    s += "\x21\xFE";
    put_sub_blocks(s, std::string("a comment \xFF with \x3B and \x2C", 25));
  }
  // A fixed graphic control extension, placed just before the image.
  if (o.transparency) s += std::string("\x21\xF9\x04\x01\x00\x00\x07\x00", 8);
  s += '\x2C';
  put16(s, 0);
  put16(s, 0);
  put16(s, unsigned(width));
  put16(s, unsigned(height));
  // 0x40 marks the image interlaced whenever row_order is given, whatever order it holds.
  s += char((o.local.empty() ? 0 : 0x80 | table_bits(o.local.size())) | (o.row_order.empty() ? 0 : 0x40));
  put_table(s, o.local);

  std::vector<uint8_t> stored;
  if (o.row_order.empty()) {
    stored = indices;
  } else {
    for (int row : o.row_order)
      stored.insert(stored.end(), indices.begin() + std::ptrdiff_t(row) * width, indices.begin() + std::ptrdiff_t(row + 1) * width);
  }
  int size = o.min_code_size;
  // A 16-entry table gives table_bits 3, so code size 4. A 2-entry table, or no table, gives
  // max(2, 1) = 2.
  if (size == 0) size = std::max(2, table_bits(std::max(o.global.size(), o.local.size())) + 1);
  s += char(size);
  put_sub_blocks(s, lzw_encode(stored, size));
  s += '\x3B';
  return s;
}

std::string write_jpeg(const picture& pic, int components, int quality, bool progressive) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // jpeg_mem_dest allocates buffer and sets size as compression writes.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = JDIMENSION(pic.width);
  cinfo.image_height = JDIMENSION(pic.height);
  cinfo.input_components = components;
  // The colour space is set before jpeg_set_defaults, which bases its choices on it.
  cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  // jpeg_set_defaults subsamples chroma for colour output; setting every factor to 1 keeps full
  // resolution.
  for (int c = 0; c < cinfo.num_components; ++c)
    cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> row(size_t(pic.width) * size_t(components));
  while (cinfo.next_scanline < cinfo.image_height) {
    const uint8_t* p = pic.rgba.data() + size_t(cinfo.next_scanline) * size_t(pic.width) * 4;
    for (int x = 0; x < pic.width; ++x)
      for (int c = 0; c < components; ++c) row[size_t(x * components + c)] = p[x * 4 + c];
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string out(reinterpret_cast<const char*>(buffer), size);
  // The library's buffer is copied out and then released with free.
  std::free(buffer);
  return out;
}

}  // namespace test_support
