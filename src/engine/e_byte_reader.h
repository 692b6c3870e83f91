// A bounds-checked reader over bytes held in memory, used by the picture codecs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace e_engine {

class s_byte_reader {
 public:
  s_byte_reader(const uint8_t* bytes, size_t size) : p_bytes(bytes), i_size(bytes ? size : 0) {}

  size_t size() const { return i_size; }
  size_t position() const { return i_pos; }
  size_t remaining() const { return i_size - i_pos; }

  // All or nothing: false (and nothing read) when fewer bytes remain.
  bool read(void* dst, size_t length) {
    if (length > remaining()) return false;
    if (length) std::memcpy(dst, p_bytes + i_pos, length);
    i_pos += length;
    return true;
  }
  // The next byte (0 to 255), or -1 at the end.
  int read_byte() { return i_pos < i_size ? p_bytes[i_pos++] : -1; }
  bool seek(size_t offset) {
    if (offset > i_size) return false;
    i_pos = offset;
    return true;
  }
  bool skip(size_t length) { return length <= remaining() && seek(i_pos + length); }
  const uint8_t* at(size_t offset) const { return p_bytes + offset; }

 private:
  const uint8_t* p_bytes;
  size_t i_size;
  size_t i_pos = 0;
};

inline uint16_t get_le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t get_le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace e_engine
