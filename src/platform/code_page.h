// The system's 8-bit code page (windows-1251) and the conversions through it:
// one table for single characters and one iconv converter for whole texts,
// opened and closed under one lock wherever the engine converts.
#pragma once

#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// The system code page: its number and its name for iconv.
constexpr uint32_t system_code_page = 1251;
constexpr const char system_code_page_name[] = "WINDOWS-1251";

// The windows-1251 byte of a Unicode code point, '?' when it has none.
uint8_t cp1251_from_unicode(uint32_t code_point);
// The Unicode code point of a windows-1251 byte, '?' for the one byte the
// code page leaves undefined.
uint32_t unicode_from_cp1251(uint8_t byte);
// Text in windows-1251 as UTF-8.
std::string utf8_from_cp1251(const char* text);

// One iconv converter. glibc loads and unloads its converter modules inside
// iconv_open and iconv_close behind locks of its own; opening and closing
// under one lock of ours keeps threads that convert at the same time visibly
// ordered.
class iconv_converter {
 public:
  iconv_converter(const char* from, const char* to);
  ~iconv_converter();
  iconv_converter(const iconv_converter&) = delete;
  iconv_converter& operator=(const iconv_converter&) = delete;
  bool is_open() const { return m_cd != iconv_t(-1); }
  iconv_t get() const { return m_cd; }

 private:
  iconv_t m_cd;
};

// Runs the whole input through one converter. An input sequence that does not
// convert is written as `bad` and `skip` input bytes are passed over, so the
// conversion never fails once the converter opens. False (and `out` left as
// it was) when iconv knows no such conversion.
bool convert_text(const char* from, const char* to, const char* in, size_t in_size, size_t skip,
                  const char* bad, size_t bad_size, std::string& out);

// Conversions into the system code page without iconv, giving exactly what
// glibc's converters give through UTF-32: every sequence that does not
// convert, and every code point the code page lacks, becomes one '?' (but
// the language tags U+E0000 to U+E007F, which glibc drops, are dropped).

// From UTF-8: each byte of an ill-formed sequence is one '?'; a well-formed
// but cut-off sequence at the end is one '?' and ends the text.
void cp1251_from_utf8(const char* in, size_t size, std::string& out);
// From UTF-32LE code units.
void cp1251_from_utf32(const char* in, size_t size, std::string& out);

// A single-byte code page as a table of system code page bytes, made once
// from the code page's iconv converter; bytes it leaves undefined become '?'.
class single_byte_code_page {
 public:
  explicit single_byte_code_page(const char* iconv_name);
  bool is_open() const { return open_; }
  void convert(const char* in, size_t size, std::string& out) const;

 private:
  bool open_ = false;
  uint8_t to_system_[256] = {};
};

}  // namespace platform
