#include "engine/e_gif.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace e_engine {

namespace {

constexpr int max_codes = 4096;

enum : int {
  gif_ok = 1,
  gif_read_failed = -1,
  gif_bad_code_size = -20,
  gif_past_last_row = -30,
};

// A code that stands for the end of the data: a zero-length sub-block.
constexpr int code_data_end = -2;

// The most pixels `bits` bits of LZW data can decode to, at the best ratio
// the decoder below allows: the n-th code stands for at most n + 1 pixels
// (each table entry is one pixel longer than the code before it) and never
// more than the 4096 its stack holds, and it takes the current code width,
// at least 3 bits (the smallest code size, 2, plus one) and growing by one
// each time the table doubles, up to 12.
uint64_t lzw_pixel_bound(uint64_t bits) {
  uint64_t pixels = 0, codes = 0;
  int width = 3, next_free = 6, limit = 8;
  while (bits >= uint64_t(width)) {
    if (width == 12 && codes + 1 >= uint64_t(max_codes)) return pixels + bits / 12 * uint64_t(max_codes);
    bits -= uint64_t(width);
    ++codes;
    pixels += std::min<uint64_t>(codes + 1, uint64_t(max_codes));
    if (codes > 1 && next_free < limit) ++next_free;
    if (next_free >= limit && width < 12) {
      limit *= 2;
      ++width;
    }
  }
  return pixels;
}

}  // namespace

bool s_gif_codec::read_colour_table(s_byte_reader& in, uint8_t packed) {
  size_t entries = size_t(2) << (packed & 7);
  return in.read(palette, entries * 3);
}

bool s_gif_codec::skip_sub_blocks(s_byte_reader& in) {
  for (;;) {
    int length = in.read_byte();
    if (length < 0) return false;
    if (length == 0) return true;
    if (!in.skip(size_t(length))) return false;
  }
}

bool s_gif_codec::read_header(s_byte_reader& in) {
  if (!in.read(screen, sizeof screen)) return false;
  if (std::memcmp(screen, "GIF87a", 6) != 0 && std::memcmp(screen, "GIF89a", 6) != 0) return false;
  if ((screen[10] & 0x80) && !read_colour_table(in, screen[10])) return false;
  graphic_control[0] = 0;
  for (;;) {
    int introducer = in.read_byte();
    if (introducer < 0) return false;
    if (introducer == 0x2C) return in.read(descriptor, sizeof descriptor);
    if (introducer == 0x3B) return false;  // the trailer: no picture
    if (introducer != 0x21) continue;
    int label = in.read_byte();
    if (label < 0) return false;
    if (label == 0xF9) {
      if (in.read_byte() != 4 || !in.read(graphic_control, sizeof graphic_control)) return false;
    }
    if (!skip_sub_blocks(in)) return false;
  }
}

bool s_gif_codec::read_info(s_byte_reader& in, s_bitmap_info& info) {
  // Every file starts from a black palette, so indices beyond its tables
  // never show colours of an earlier file.
  *this = s_gif_codec();
  if (!read_header(in)) return false;
  int width = get_le16(descriptor + 4);
  int height = get_le16(descriptor + 6);
  // The bitmap's size is 16-bit signed, and a line needs at least one pixel.
  if (width == 0 || height == 0 || width > 32767 || height > 32767) return false;
  // A few bytes declaring a huge picture would have it allocated and filled
  // before any data is read: the bytes left must be able to hold it.
  if (uint64_t(width) * uint64_t(height) > lzw_pixel_bound(uint64_t(in.remaining()) * 8)) return false;
  info.width = int16_t(width);
  info.height = int16_t(height);
  info.pixel_aspect = 1.0f;
  info.reserved[0] = info.reserved[1] = 0;
  info.format = (graphic_control[0] & 1) ? bitmap_rgba : bitmap_mapped8;
  if (info.format != bitmap_mapped8) info.flags |= bitmap_has_alpha;
  return true;
}

bool s_gif_codec::read_info(const uint8_t* bytes, size_t size, s_bitmap_info& info) {
  s_byte_reader in(bytes, size);
  return read_info(in, info);
}

s_bitmap_data* s_gif_codec::decode(const uint8_t* bytes, size_t size, s_bitmap_info& info) {
  s_byte_reader in(bytes, size);
  if (!read_info(in, info)) return nullptr;
  if ((descriptor[8] & 0x80) && !read_colour_table(in, descriptor[8])) return nullptr;

  record = new_bitmap_data(info.format);
  record->info = info;
  if (!alloc_bitmap_pixels(*record)) {
    free_bitmap_data(record);
    return nullptr;
  }
  // Rows the data never reaches are opaque black, not what the allocator held.
  const size_t pixel_count = size_t(info.width) * size_t(info.height);
  for (size_t i = 0; i < pixel_count; ++i) std::memcpy(record->pixels + i * 4, "\0\0\0\xFF", 4);
  std::vector<uint8_t> line(size_t(info.width) + 1);
  int result = decode_lzw(in, line.data(), info.width);
  // Data running past the last row is no fault: the picture is complete.
  if (result == gif_read_failed || result == gif_bad_code_size) free_bitmap_data(record);
  s_bitmap_data* out = record;
  record = nullptr;
  return out;
}

int s_gif_codec::next_code(s_byte_reader& in) {
  // Codes are read least significant bit first across bytes and sub-blocks.
  auto next_byte = [&]() -> int {
    if (bytes_left == 0) {
      int length = in.read_byte();
      if (length < 0) return gif_read_failed;
      if (length == 0) return code_data_end;
      if (!in.read(block, size_t(length))) return gif_read_failed;
      bytes_left = length;
      block_pos = 0;
    }
    --bytes_left;
    return block[block_pos++];
  };
  if (data_ended) return code_data_end;
  if (bits_left == 0) {
    int b = next_byte();
    if (b < 0) {
      data_ended = b == code_data_end;
      return b;
    }
    reservoir = uint32_t(b);
    bits_left = 8;
  }
  uint32_t code = reservoir >> (8 - bits_left);
  while (code_size > bits_left) {
    int b = next_byte();
    if (b < 0) {
      data_ended = b == code_data_end;
      return b;
    }
    reservoir = uint32_t(b);
    code |= uint32_t(b) << bits_left;
    bits_left += 8;
  }
  bits_left -= code_size;
  return int(code & ((1u << code_size) - 1));
}

int s_gif_codec::decode_lzw(s_byte_reader& in, uint8_t* line, int line_width) {
  int size = in.read_byte();
  if (size < 0) return gif_read_failed;
  if (size < 2 || size > 9) return gif_bad_code_size;
  code_size = size + 1;
  clear_code = 1 << size;
  end_code = clear_code + 1;
  first_free = next_free = clear_code + 2;
  code_limit = 1 << (size + 1);
  bits_left = bytes_left = 0;

  std::vector<uint8_t> stack(max_codes), suffix(max_codes);
  std::vector<uint16_t> prefix(max_codes);
  int sp = 0;
  int old_code = 0;
  int first_char = 0;
  int in_line = 0;
  int result = 0;

  // Stores one index; a full line goes into the picture.
  auto store = [&](int index) -> int {
    line[in_line++] = uint8_t(index);
    if (in_line < line_width) return 0;
    in_line = 0;
    result = put_line(line, line_width);
    return result < 0 ? result : 0;
  };
  auto push = [&](int value) {
    if (sp >= max_codes) return false;
    stack[size_t(sp++)] = uint8_t(value);
    return true;
  };

  for (;;) {
    int c = next_code(in);
    if (c == end_code || c == code_data_end) break;
    if (c < 0) return gif_read_failed;
    if (c == clear_code) {
      code_size = size + 1;
      next_free = first_free;
      code_limit = 1 << (size + 1);
      do c = next_code(in);
      while (c == clear_code);
      if (c == end_code || c == code_data_end) break;
      if (c < 0) return gif_read_failed;
      if (c >= next_free) c = 0;
      old_code = first_char = c;
      if (int r = store(c)) return r;
      continue;
    }
    int code = c;
    if (code >= next_free) {
      if (code > next_free) ++bad_code_count;
      code = old_code;
      push(first_char);
    }
    while (code >= first_free && push(suffix[size_t(code)])) code = prefix[size_t(code)];
    push(code);
    if (next_free < code_limit) {
      suffix[size_t(next_free)] = uint8_t(first_char = code);
      prefix[size_t(next_free)] = uint16_t(old_code);
      ++next_free;
      old_code = c;
    }
    if (next_free >= code_limit && code_size < 12) {
      code_limit *= 2;
      ++code_size;
    }
    while (sp > 0)
      if (int r = store(stack[size_t(--sp)])) return r;
  }
  if (in_line > 0) result = put_line(line, in_line);
  return result;
}

int s_gif_codec::put_line(const uint8_t* indices, int count) {
  const int width = record->info.width;
  const int height = record->info.height;
  int row;
  if (!(descriptor[8] & 0x40)) {
    row = lines_written;
  } else {
    // Interlaced passes: rows 0, 8, 16...; 4, 12...; 2, 6...; 1, 3...
    static const int start[4] = {0, 4, 2, 1};
    static const int step[4] = {8, 8, 4, 2};
    row = current_row;
    if (pass < 4) {
      current_row += step[pass];
      while (pass < 4 && current_row >= height)
        if (++pass < 4) current_row = start[pass];
    }
    if (pass >= 4) current_row = height;
  }
  ++lines_written;
  if (row >= height || count > width) return gif_past_last_row;
  uint8_t* out = record->pixels + size_t(row) * size_t(width) * 4;
  for (int i = 0; i < count; ++i, out += 4) {
    const uint8_t* colour = palette[indices[i]];
    out[0] = colour[0];
    out[1] = colour[1];
    out[2] = colour[2];
    out[3] = 255;
  }
  return gif_ok;
}

}  // namespace e_engine
