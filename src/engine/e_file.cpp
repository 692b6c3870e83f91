/*
 * Wraps a C stdio stream and can read a whole file into a malloc'd buffer of its own. open picks
 * the stdio mode, size measures the stream by seeking to its end and then back to the start, and
 * load reads everything into the buffer and closes the stream, keeping buffer, size and path until
 * free_buffer, another open or the destructor. Paths pass through platform::native_path before
 * fopen. A file system that opens readers on demand and helpers for folders, extensions and
 * existence complete it.
 */
#include "engine/e_file.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/platform_os.h"

namespace e_engine {

FILE* open_stream(const char* path, const char* mode) {
  if (!path) return nullptr;
  return std::fopen(platform::native_path(path).c_str(), mode);
}

s_file::s_file() {}

s_file::~s_file() {
  free_buffer();
  close();
}

bool s_file::open(const char* path, unsigned mode) {
  // Opening drops the previous stream, buffer, size and path, so the object holds one file at a
  // time.
  close();
  free_buffer();
  const char* how = nullptr;
  if (mode & file_read)
    how = "rb";
  else if (mode & file_write)
    how = "wb";
  else if (mode & file_update)
    how = "r+b";
  if (!how || !path) return false;
  p_stream = open_stream(path, how);
  if (!p_stream) return false;
  s_path = path;
  return true;
}

void s_file::close() {
  if (p_stream) {
    std::fclose(p_stream);
    p_stream = nullptr;
  }
}

uint32_t s_file::size() {
  // With no stream, such as after load, the size kept at the last measure or load is returned.
  if (!p_stream) return i_size;
  uint32_t measured = 0;
  if (std::fseek(p_stream, 0, SEEK_END) == 0) {
    long pos = std::ftell(p_stream);
    // A failed or oversized position is no size at all, never a huge one.
    if (pos > 0 && static_cast<unsigned long>(pos) <= UINT32_MAX) measured = uint32_t(pos);
  }
  // The stream goes back to the start, so a read after size begins at offset 0.
  std::fseek(p_stream, 0, SEEK_SET);
  i_size = measured;
  return i_size;
}

uint32_t s_file::read_at(void* dst, uint32_t length, uint32_t offset) {
  if (!p_stream || length == 0) return 0;
  if (std::fseek(p_stream, long(offset), SEEK_SET) != 0) return 0;
  // May return fewer bytes than asked at the end of the file or on an error.
  return uint32_t(std::fread(dst, 1, length, p_stream));
}

uint32_t s_file::read(void* dst, uint32_t length) {
  if (!p_stream || length == 0) return 0;
  return uint32_t(std::fread(dst, 1, length, p_stream));
}

bool s_file::seek_set(uint32_t offset) { return p_stream && std::fseek(p_stream, long(offset), SEEK_SET) == 0; }
bool s_file::seek_end(int32_t offset) { return p_stream && std::fseek(p_stream, long(offset), SEEK_END) == 0; }
bool s_file::seek_cur(int32_t offset) { return p_stream && std::fseek(p_stream, long(offset), SEEK_CUR) == 0; }

bool s_file::load(const char* path) {
  if (!open(path, file_read)) return false;
  uint32_t n = size();
  // An empty or unmeasurable file counts as a failed load.
  if (n == 0) return false;
  p_buffer = static_cast<uint8_t*>(std::malloc(n));
  // A short read fails the whole load and discards buffer, stream, size and path.
  if (!p_buffer || read_at(p_buffer, n, 0) < n) {
    std::free(p_buffer);
    p_buffer = nullptr;
    close();
    i_size = 0;
    s_path.clear();
    return false;
  }
  // The stream is closed but the buffer stays, readable through get_buffer, with the size kept for
  // size().
  close();
  i_size = n;
  return true;
}

void s_file::free_buffer() {
  std::free(p_buffer);
  p_buffer = nullptr;
  i_size = 0;
  s_path.clear();
}

size_t s_file::write(const void* data, size_t length) {
  if (!p_stream || !data) return 0;
  return std::fwrite(data, 1, length, p_stream);
}

// EOF when no stream is open.
int s_file::flush() { return p_stream ? std::fflush(p_stream) : EOF; }

i_file_reader* s_null_file_system::open(const char* path) {
  s_file* f = new s_file();
  // On success the caller owns the returned reader and must delete it.
  if (f->open(path, file_read)) return f;
  delete f;
  return nullptr;
}

void make_dirs(const char* path) {
  if (!path) return;
  std::string p = path;
  size_t pos = 0;
  while (true) {
    // Example: "a/b\c.txt" makes "a" then "a/b"; the last part never ends at a separator, so it is
    // not made.
    size_t sep = p.find_first_of("\\/", pos);
    if (sep == std::string::npos) return;
    // A separator at position 0 leads an absolute path and makes no folder of its own.
    if (sep > 0) platform::make_dir(p.substr(0, sep));
    pos = sep + 1;
  }
}

void file_extension(const char* path, std::string& out) {
  std::string p = path ? path : "";
  size_t dot = p.rfind('.');
  // The dot is searched over the whole path, so "a.b/c" gives "b/c".
  out = dot == std::string::npos ? p : p.substr(dot + 1);
}

bool file_exists(const char* path) {
  // Existence means the path can be opened for reading.
  FILE* f = open_stream(path, "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

}  // namespace e_engine
