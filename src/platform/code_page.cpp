#include "platform/code_page.h"

#include <cerrno>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

std::mutex g_converter_lock;

// Code points of the bytes 0x80..0xFF of the system code page (0: unused).
struct code_page_table {
  uint32_t upper[128] = {};
  code_page_table() {
    iconv_converter converter(system_code_page_name, "UTF-32LE");
    if (!converter.is_open()) return;
    iconv_t cd = converter.get();
    for (int i = 0; i < 128; ++i) {
      char in = char(0x80 + i);
      uint8_t outb[8] = {};
      char* pin = &in;
      size_t nin = 1;
      char* pout = reinterpret_cast<char*>(outb);
      size_t nout = sizeof outb;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      if (iconv(cd, &pin, &nin, &pout, &nout) != (size_t)-1 && nout == 4)
        upper[i] = uint32_t(outb[0]) | uint32_t(outb[1]) << 8 | uint32_t(outb[2]) << 16 | uint32_t(outb[3]) << 24;
    }
  }
};

const code_page_table& table() {
  static const code_page_table t;
  return t;
}

}  // namespace

uint8_t cp1251_from_unicode(uint32_t code_point) {
  if (code_point < 0x80) return uint8_t(code_point);
  const code_page_table& t = table();
  for (int i = 0; i < 128; ++i)
    if (t.upper[i] == code_point) return uint8_t(0x80 + i);
  return '?';
}

uint32_t unicode_from_cp1251(uint8_t byte) {
  if (byte < 0x80) return byte;
  const uint32_t cp = table().upper[byte - 0x80];
  return cp ? cp : '?';
}

std::string utf8_from_cp1251(const char* text) {
  std::string out;
  if (!text) return out;
  const code_page_table& t = table();
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    uint32_t cp = *p < 0x80 ? *p : t.upper[*p - 0x80];
    if (cp == 0) cp = '?';
    if (cp < 0x80) {
      out += char(cp);
    } else if (cp < 0x800) {
      out += char(0xC0 | cp >> 6);
      out += char(0x80 | (cp & 0x3F));
    } else {
      out += char(0xE0 | cp >> 12);
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

iconv_converter::iconv_converter(const char* from, const char* to) {
  std::lock_guard<std::mutex> lock(g_converter_lock);
  m_cd = iconv_open(to, from);
}

iconv_converter::~iconv_converter() {
  if (!is_open()) return;
  std::lock_guard<std::mutex> lock(g_converter_lock);
  iconv_close(m_cd);
}

bool convert_text(const char* from, const char* to, const char* in, size_t in_size, size_t skip,
                  const char* bad, size_t bad_size, std::string& out) {
  iconv_converter converter(from, to);
  if (!converter.is_open()) return false;
  iconv_t cd = converter.get();
  out.assign(in_size * 4 + 16, '\0');
  size_t used = 0;
  char* src = const_cast<char*>(in);
  size_t src_left = in_size;
  bool flushing = false;
  for (;;) {
    char* dst = &out[used];
    size_t dst_left = out.size() - used;
    size_t r = flushing ? iconv(cd, nullptr, nullptr, &dst, &dst_left)
                        : iconv(cd, &src, &src_left, &dst, &dst_left);
    const int error = r == size_t(-1) ? errno : 0;
    used = out.size() - dst_left;
    if (!error) {
      if (flushing) break;
      flushing = true;
      continue;
    }
    if (error == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    if (used + bad_size > out.size()) out.resize(out.size() * 2);
    std::memcpy(&out[used], bad, bad_size);
    used += bad_size;
    if (flushing) break;
    if (error == EILSEQ && src_left > skip) {
      src += skip;
      src_left -= skip;
    } else {
      // An incomplete sequence at the end (or a stray error): nothing follows.
      src_left = 0;
    }
  }
  out.resize(used);
  return true;
}

}  // namespace platform
