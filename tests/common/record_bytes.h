// Records of objects as bytes, for the tests of save records: what an object
// writes, whether bytes read back whole, and that every cut of a record
// fails to read.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gui/gui_stream.h"

namespace test_support {

// Bytes an object writes: counted, then written into a buffer of that size;
// empty when the write does not fill it exactly.
template <class T>
std::vector<uint8_t> write_bytes(T& obj) {
  gui_stream counter = gui_stream::counter();
  obj.serialise(counter);
  std::vector<uint8_t> bytes(counter.get_size());
  gui_stream writer = gui_stream::writer(bytes.data(), uint32_t(bytes.size()));
  obj.serialise(writer);
  return writer.is_complete() ? bytes : std::vector<uint8_t>();
}

// Reads the bytes into the object; true when every byte was used.
template <class T>
bool read_bytes(T& obj, const std::vector<uint8_t>& bytes) {
  gui_stream reader = gui_stream::reader(bytes.data(), uint32_t(bytes.size()));
  obj.serialise(reader);
  return reader.is_complete();
}

// Every shorter cut of a record fails to read, cleanly, into a new T.
template <class T, class Env>
void expect_cuts_fail(Env* env, const std::vector<uint8_t>& bytes) {
  for (size_t n = 0; n < bytes.size(); ++n) {
    T cut(env);
    EXPECT_FALSE(read_bytes(cut, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)))) << n;
    cut.release();
  }
}

// Whether the record, with `width` bytes at `at` replaced by the low bytes
// of `value` (little-endian), fails to read into a new T.
template <class T, class Env>
bool patched_read_fails(Env* env, std::vector<uint8_t> bytes, size_t at, uint32_t value, size_t width = 4) {
  for (size_t i = 0; i < width; ++i) bytes[at + i] = uint8_t(value >> (8 * i));
  T into(env);
  const bool read = read_bytes(into, bytes);
  into.release();
  return !read;
}

}  // namespace test_support
