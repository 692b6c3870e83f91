// GIF reader (87a and 89a): the first picture of a file, with its own LZW
// decoder, interlaced rows, global and local colour tables.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/e_bitmap.h"
#include "engine/e_byte_reader.h"

namespace e_engine {

class s_gif_codec {
 public:
  // Reads the signature, the colour table and the blocks up to the first
  // image descriptor and fills the description (size, format, flags, pixel
  // aspect 1.0, reserved words 0). False for a file refused there.
  bool read_info(const uint8_t* bytes, size_t size, s_bitmap_info& info);
  // Decodes the first picture; null when the file is refused.
  s_bitmap_data* decode(const uint8_t* bytes, size_t size, s_bitmap_info& info);

  // Codes above the next free code met in the last decode.
  uint32_t bad_codes() const { return bad_code_count; }

 private:
  bool read_info(s_byte_reader& in, s_bitmap_info& info);
  bool read_header(s_byte_reader& in);
  bool skip_sub_blocks(s_byte_reader& in);
  bool read_colour_table(s_byte_reader& in, uint8_t packed);
  int decode_lzw(s_byte_reader& in, uint8_t* line, int line_width);
  int next_code(s_byte_reader& in);
  int put_line(const uint8_t* indices, int count);

  uint8_t screen[13] = {};
  uint8_t graphic_control[4] = {};
  uint8_t descriptor[9] = {};
  uint8_t palette[256][3] = {};  // black where no table gives a colour
  s_bitmap_data* record = nullptr;

  // Row position of the next line.
  int lines_written = 0;
  int pass = 0;
  int current_row = 0;

  // LZW state.
  uint32_t bad_code_count = 0;
  int code_size = 0;
  int clear_code = 0;
  int end_code = 0;
  int first_free = 0;
  int next_free = 0;
  int code_limit = 0;
  int bytes_left = 0;
  int bits_left = 0;
  uint32_t reservoir = 0;
  int block_pos = 0;
  bool data_ended = false;
  uint8_t block[256] = {};
};

}  // namespace e_engine
