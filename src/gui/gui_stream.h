// The serialise stream handed to every object's serialise operation. One
// object's serialise code runs in all three modes, so counting and writing
// walk the same items in the same order: the sizes agree by construction.
//
// Values go field by field in little-endian order. An 8-bit text is a 32-bit
// length L, the L characters and a zero byte (L + 5 bytes); a 16-bit text is
// a 32-bit byte count 2L, the UTF-16 units and a 16-bit zero (2L + 6 bytes).
//
// A write that does not fit, or a read past the end of the data, marks the
// stream failed; every later item is then left alone, and the caller checks
// `is_ok` to reject the whole record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class gui_stream {
 public:
  enum stream_mode : uint8_t { mode_read = 0, mode_write = 1, mode_count = 2 };

  static gui_stream reader(const uint8_t* data, uint32_t size);
  static gui_stream writer(uint8_t* buffer, uint32_t size);
  static gui_stream counter();

  stream_mode get_mode() const { return mode; }
  bool is_reading() const { return mode == mode_read; }
  // Bytes read or written so far.
  uint32_t get_pos() const { return i_pos; }
  // The buffer or data size; the running total while counting.
  uint32_t get_size() const { return i_size; }
  bool is_ok() const { return !b_failed; }
  // True when the stream is intact and every byte of the buffer or data has
  // been used: what a writer checks after filling a buffer sized by counting.
  bool is_complete() const { return !b_failed && (mode == mode_count || i_pos == i_size); }

  void io_u8(uint8_t& v);
  void io_i32(int32_t& v);
  void io_u32(uint32_t& v);
  void io_f32(float& v);
  void io_f32s(float* v, size_t n);
  // A byte that holds 0 or 1; any other value read fails the stream.
  void io_flag(uint8_t& v);
  // Raw bytes, copied as they are (already in their file layout).
  void io_bytes(void* data, size_t n);
  void io_text(std::string& text);
  // The count of a sequence of items of item_bytes each. Reading fails the
  // stream when that many items do not fit in the rest of the data, so a
  // reader never sizes a sequence beyond what the record holds.
  void io_count(uint32_t& n, size_t item_bytes);
  // Marks the stream failed: a reader refuses what it read.
  void fail() { b_failed = true; }
  void io_wtext(std::u16string& text);

 private:
  gui_stream(uint8_t* buffer, uint32_t size, stream_mode m) : p_buffer(buffer), i_size(size), mode(m) {}
  // Reserves n bytes: the place to read from or write to, or null when the
  // stream is counting or has failed.
  uint8_t* take(size_t n);

  uint8_t* p_buffer = nullptr;
  uint32_t i_pos = 0;
  uint32_t i_size = 0;
  stream_mode mode = mode_count;
  bool b_failed = false;
};
