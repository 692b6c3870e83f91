#include "platform/code_page.h"

#include <cerrno>
#include <cstring>
#include <memory>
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

// glibc's converters drop the language tag characters where the target lacks them.
inline bool is_tag(uint32_t cp) { return cp >= 0xE0000 && cp <= 0xE007F; }

// The system code page byte of every code point of the basic plane.
struct reverse_table {
  std::unique_ptr<uint8_t[]> bytes{new uint8_t[0x10000]};
  reverse_table() {
    for (uint32_t cp = 0; cp < 0x10000; ++cp) bytes[cp] = cp < 0x80 ? uint8_t(cp) : '?';
    const code_page_table& t = table();
    for (int i = 127; i >= 0; --i)
      if (t.upper[i] && t.upper[i] < 0x10000) bytes[t.upper[i]] = uint8_t(0x80 + i);
  }
};

const reverse_table& reverse() {
  static const reverse_table t;
  return t;
}

}  // namespace

uint8_t cp1251_from_unicode(uint32_t code_point) {
  return code_point < 0x10000 ? reverse().bytes[code_point] : uint8_t('?');
}

void cp1251_from_utf8(const char* in, size_t size, std::string& out) {
  const uint8_t* const map = reverse().bytes.get();
  const uint8_t* p = reinterpret_cast<const uint8_t*>(in);
  const uint8_t* const end = p + size;
  out.clear();
  out.reserve(size);
  while (p < end) {
    // A run of ASCII goes over as it is.
    const uint8_t* run = p;
    while (p < end && *p < 0x80) ++p;
    if (p > run) out.append(reinterpret_cast<const char*>(run), size_t(p - run));
    if (p == end) break;
    // The well-formed sequences: the lead byte sets the length and the range
    // of the second byte (no overlong forms, surrogates or beyond U+10FFFF);
    // each byte of an ill-formed one is a '?'.
    const uint8_t lead = *p;
    int length = 0;
    uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF7) {
      // F5 to F7 would go beyond U+10FFFF: no second byte is in range.
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
      if (lead > 0xF4) high = 0;
    }
    // Cut off by the end of the text, a sequence of continuation bytes so
    // far is one '?' and the end; whole, its second byte must be in range.
    const bool whole = length > 0 && size_t(end - p) >= size_t(length);
    const int have = whole ? length : int(end - p);
    bool ok = length > 0;
    for (int i = 1; ok && i < have; ++i) {
      const uint8_t b = p[i];
      ok = whole && i == 1 ? b >= low && b <= high : b >= 0x80 && b <= 0xBF;
    }
    if (!ok) {
      out += '?';
      ++p;
      continue;
    }
    if (!whole) {
      out += '?';
      break;
    }
    uint32_t cp = lead & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i) cp = cp << 6 | (p[i] & 0x3F);
    if (!is_tag(cp)) out += char(cp < 0x10000 ? map[cp] : '?');
    p += length;
  }
}

void cp1251_from_utf32(const char* in, size_t size, std::string& out) {
  const uint8_t* const map = reverse().bytes.get();
  out.clear();
  out.reserve(size / 4);
  for (size_t i = 0; i + 4 <= size; i += 4) {
    uint32_t cp;
    std::memcpy(&cp, in + i, 4);
    if (!is_tag(cp)) out += char(cp < 0x10000 ? map[cp] : '?');
  }
}

single_byte_code_page::single_byte_code_page(const char* iconv_name) {
  iconv_converter converter(iconv_name, "UTF-32LE");
  if (!converter.is_open()) return;
  const uint8_t* const map = reverse().bytes.get();
  iconv_t cd = converter.get();
  for (int i = 0; i < 256; ++i) {
    char byte = char(i);
    uint32_t cp = 0;
    char* pin = &byte;
    size_t nin = 1;
    char* pout = reinterpret_cast<char*>(&cp);
    size_t nout = sizeof cp;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const bool converted = iconv(cd, &pin, &nin, &pout, &nout) != size_t(-1) && nout == 0;
    to_system_[i] = converted && cp < 0x10000 ? map[cp] : uint8_t('?');
  }
  open_ = true;
}

void single_byte_code_page::convert(const char* in, size_t size, std::string& out) const {
  out.resize(size);
  for (size_t i = 0; i < size; ++i) out[i] = char(to_system_[uint8_t(in[i])]);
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
  // Converted a piece at a time through a small buffer.
  std::string result;
  result.reserve(in_size);
  char piece[4096];
  char* src = const_cast<char*>(in);
  size_t src_left = in_size;
  bool flushing = false;
  for (;;) {
    char* dst = piece;
    size_t dst_left = sizeof piece;
    size_t r = flushing ? iconv(cd, nullptr, nullptr, &dst, &dst_left) : iconv(cd, &src, &src_left, &dst, &dst_left);
    const int error = r == size_t(-1) ? errno : 0;
    result.append(piece, size_t(dst - piece));
    if (!error) {
      if (flushing) break;
      flushing = true;
      continue;
    }
    if (error == E2BIG) continue;
    result.append(bad, bad_size);
    if (flushing) break;
    if (error == EILSEQ && src_left > skip) {
      src += skip;
      src_left -= skip;
    } else {
      // An incomplete sequence at the end (or a stray error): nothing follows.
      src_left = 0;
    }
  }
  out.swap(result);
  return true;
}

}  // namespace platform
