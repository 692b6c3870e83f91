// The engine's file object: a stdio stream that can also read a whole file
// into a buffer of its own, a file-system interface and path helpers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace e_engine {

class i_file_reader {
 public:
  virtual ~i_file_reader() {}
  virtual void close() = 0;
  virtual uint32_t size() = 0;
  virtual uint32_t read_at(void* dst, uint32_t length, uint32_t offset) = 0;
  virtual uint32_t read(void* dst, uint32_t length) = 0;
  virtual bool seek_set(uint32_t offset) = 0;
  virtual bool seek_end(int32_t offset) = 0;
  virtual bool seek_cur(int32_t offset) = 0;
  virtual bool load(const char* path) = 0;
  virtual void free_buffer() = 0;
  virtual const uint8_t* get_buffer() const = 0;
  virtual const char* get_path() const = 0;
};

// Open-mode bits: the first set one in this order decides.
enum : unsigned { file_read = 1, file_write = 2, file_update = 4 };

class s_file : public i_file_reader {
 public:
  s_file();
  ~s_file() override;
  s_file(const s_file&) = delete;
  s_file& operator=(const s_file&) = delete;

  bool open(const char* path, unsigned mode);

  void close() override;
  uint32_t size() override;
  uint32_t read_at(void* dst, uint32_t length, uint32_t offset) override;
  uint32_t read(void* dst, uint32_t length) override;
  bool seek_set(uint32_t offset) override;
  bool seek_end(int32_t offset) override;
  bool seek_cur(int32_t offset) override;
  bool load(const char* path) override;
  void free_buffer() override;
  const uint8_t* get_buffer() const override { return p_buffer; }
  const char* get_path() const override { return s_path.c_str(); }

  size_t write(const void* data, size_t length);
  int flush();
  bool is_open() const { return p_stream != nullptr; }

 private:
  uint8_t* p_buffer = nullptr;
  std::string s_path;
  uint32_t i_size = 0;
  FILE* p_stream = nullptr;
};

class i_file_system {
 public:
  virtual ~i_file_system() {}
  virtual i_file_reader* open(const char* path) = 0;
};

class s_null_file_system : public i_file_system {
 public:
  i_file_reader* open(const char* path) override;
};

// Creates every folder level of the path that ends at a separator ('\' or '/').
// A leading separator stands for the root of an absolute path.
void make_dirs(const char* path);
// The text after the last '.' of the path, or the whole path without one.
void file_extension(const char* path, std::string& out);
bool file_exists(const char* path);

// Opens a C stream on a system path ('\' separators allowed).
FILE* open_stream(const char* path, const char* mode);

}  // namespace e_engine
