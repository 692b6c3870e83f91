/*
 * Implements the three-mode serialise stream. Every io_ method reserves its bytes through take. In
 * count mode take only adds to the running total; in read or write mode it hands back a place in
 * the buffer; once the stream has failed it gives null. Reading decodes little-endian values from
 * that place and writing encodes them into it. Texts check their stored length against the rest of
 * the data before taking, so a damaged length fails the stream instead of reading past the end.
 */
#include "gui/gui_stream.h"

#include <cstring>
#include <limits>

#include "engine/e_byte_reader.h"

gui_stream gui_stream::reader(const uint8_t* data, uint32_t size) {
  // The read mode never writes through the pointer.
  return gui_stream(const_cast<uint8_t*>(data), data ? size : 0, mode_read);
}

gui_stream gui_stream::writer(uint8_t* buffer, uint32_t size) {
  return gui_stream(buffer, buffer ? size : 0, mode_write);
}

gui_stream gui_stream::counter() { return gui_stream(nullptr, 0, mode_count); }

uint8_t* gui_stream::take(size_t n) {
  if (b_failed) return nullptr;
  if (mode == mode_count) {
    // Counting fails rather than wrapping the 32-bit total: with i_size 0xFFFFFFF0, a take of 0x20
    // bytes is refused.
    if (n > std::numeric_limits<uint32_t>::max() - i_size) {
      b_failed = true;
      return nullptr;
    }
    i_size += static_cast<uint32_t>(n);
    return nullptr;
  }
  // i_pos never passes i_size, so the subtraction cannot wrap. With size 10 and position 8, taking
  // 4 fails and the position stays 8.
  if (n > i_size - i_pos) {
    b_failed = true;
    return nullptr;
  }
  uint8_t* at = p_buffer + i_pos;
  i_pos += static_cast<uint32_t>(n);
  return at;
}

void gui_stream::io_bytes(void* data, size_t n) {
  uint8_t* at = take(n);
  // Nothing is copied while counting, after a failure or for zero bytes.
  if (!at || n == 0) return;
  if (mode == mode_read)
    std::memcpy(data, at, n);
  else
    std::memcpy(at, data, n);
}

void gui_stream::io_u32(uint32_t& v) {
  uint8_t* at = take(4);
  if (!at) return;
  if (mode == mode_read) {
    v = e_engine::get_le32(at);
  } else {
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(v >> (8 * i));
  }
}

void gui_stream::io_u8(uint8_t& v) { io_bytes(&v, 1); }

void gui_stream::io_i32(int32_t& v) {
  uint32_t u = static_cast<uint32_t>(v);
  io_u32(u);
  // v is replaced only after a successful read, so a failed read leaves it as it was.
  if (mode == mode_read && !b_failed) v = static_cast<int32_t>(u);
}

void gui_stream::io_f32(float& v) {
  static_assert(sizeof(float) == 4, "IEEE single");
  uint32_t u;
  std::memcpy(&u, &v, 4);
  io_u32(u);
  if (mode == mode_read && !b_failed) std::memcpy(&v, &u, 4);
}

void gui_stream::io_f32s(float* v, size_t n) {
  for (size_t i = 0; i < n; ++i) io_f32(v[i]);
}

void gui_stream::io_flag(uint8_t& v) {
  uint8_t b = v;
  io_u8(b);
  if (mode != mode_read || b_failed) return;
  // A read byte of 2 or more fails the stream and leaves v unchanged.
  if (b > 1)
    b_failed = true;
  else
    v = b;
}

void gui_stream::io_text(std::string& text) {
  uint32_t n = static_cast<uint32_t>(text.size());
  // This leaves room for the 4-byte length and the zero byte, so n + 5 cannot overflow.
  if (mode != mode_read && text.size() > std::numeric_limits<uint32_t>::max() - 5) {
    b_failed = true;
    return;
  }
  if (mode == mode_read) {
    io_u32(n);
    // The characters and the zero byte must lie within the data.
    if (b_failed || size_t(n) + 1 > size_t(i_size - i_pos)) {
      b_failed = true;
      return;
    }
    // The taken range includes the zero byte, which is stepped over and not copied into the text.
    const uint8_t* at = take(size_t(n) + 1);
    text.assign(reinterpret_cast<const char*>(at), n);
    return;
  }
  // Count and write take the whole text as one item, so a text is either
  // stored whole or the stream fails.
  uint8_t* at = take(size_t(n) + 5);
  if (!at) return;
  for (int i = 0; i < 4; ++i) at[i] = uint8_t(n >> (8 * i));
  if (n) std::memcpy(at + 4, text.data(), n);
  at[4 + n] = 0;
}

void gui_stream::io_wtext(std::u16string& text) {
  if (mode != mode_read && text.size() > (std::numeric_limits<uint32_t>::max() - 6) / 2) {
    b_failed = true;
    return;
  }
  uint32_t bytes = static_cast<uint32_t>(text.size() * 2);
  if (mode == mode_read) {
    io_u32(bytes);
    // An odd byte count cannot hold whole UTF-16 units. bytes + 2 covers the units and the 16-bit
    // zero.
    if (b_failed || (bytes & 1) || size_t(bytes) + 2 > size_t(i_size - i_pos)) {
      b_failed = true;
      return;
    }
    const uint8_t* at = take(size_t(bytes) + 2);
    std::u16string s(bytes / 2, u'\0');
    for (size_t i = 0; i < s.size(); ++i) s[i] = char16_t(e_engine::get_le16(at + 2 * i));
    text.swap(s);
    return;
  }
  uint8_t* at = take(size_t(bytes) + 6);
  if (!at) return;
  for (int i = 0; i < 4; ++i) at[i] = uint8_t(bytes >> (8 * i));
  for (size_t i = 0; i < text.size(); ++i) {
    at[4 + 2 * i] = uint8_t(text[i]);
    at[5 + 2 * i] = uint8_t(text[i] >> 8);
  }
  at[4 + bytes] = 0;
  at[5 + bytes] = 0;
}

void gui_stream::io_count(uint32_t& n, size_t item_bytes) {
  io_u32(n);
  // With 12 bytes left and item_bytes 8, at most 1 item fits, so a count of 2 fails. item_bytes 0
  // skips the check.
  if (mode == mode_read && !b_failed && item_bytes && n > (i_size - i_pos) / item_bytes) b_failed = true;
}
