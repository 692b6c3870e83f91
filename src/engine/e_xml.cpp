#include "engine/e_xml.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <tuple>
#include <vector>

#include "engine/e_file.h"
#include "platform/code_page.h"

const s_xml_encoding xml_encodings[10] = {
    {"utf-8", 65001},        {"utf-7", 65000},        {"windows-1250", 1250}, {"windows-1251", 1251},
    {"windows-1252", 1252},  {"windows-1253", 1253},  {"windows-1254", 1254}, {"shift_jis", 932},
    {"csISO2022JP", 50221},  {"iso-2022-kr", 50225},
};

namespace {

// The glibc converter of each known code page.
const char* iconv_name(uint32_t code_page) {
  switch (code_page) {
    case 65001: return "UTF-8";
    case 65000: return "UTF-7";
    case 1250: return "WINDOWS-1250";
    case platform::system_code_page: return platform::system_code_page_name;
    case 1252: return "WINDOWS-1252";
    case 1253: return "WINDOWS-1253";
    case 1254: return "WINDOWS-1254";
    case 932: return "CP932";
    case 50221: return "ISO-2022-JP-3";  // the one that also takes half-width katakana
    case 50225: return "ISO-2022-KR";
  }
  return nullptr;
}

// Code pages whose bytes below 0x80 are plain ASCII, so a text without any
// other byte reads the same in the system code page.
bool is_ascii_based(uint32_t code_page) {
  return code_page == 65001 || code_page == 932 || (code_page >= 1250 && code_page <= 1254);
}

bool equal_no_case(const char* a, size_t a_size, const char* b) {
  for (size_t i = 0; i < a_size; ++i, ++b) {
    if (!*b) return false;
    char x = a[i], y = *b;
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return *b == 0;
}

// The first `encoding="name"` anywhere in the text decides; a file naming none
// is windows-1251, a name that is not known reads as UTF-8.
uint32_t detect_code_page(const char* text, size_t size) {
  static const char key[] = "encoding=\"";
  const size_t key_size = sizeof(key) - 1;
  const char* name = "windows-1251";
  size_t name_size = std::strlen(name);
  const void* at = memmem(text, size, key, key_size);
  if (at) {
    const char* begin = static_cast<const char*>(at) + key_size;
    const void* end = std::memchr(begin, '"', size_t(text + size - begin));
    if (end) {
      name = begin;
      name_size = size_t(static_cast<const char*>(end) - begin);
    }
  }
  for (const s_xml_encoding& row : xml_encodings)
    if (equal_no_case(name, name_size, row.name)) return row.code_page;
  return 65001;
}

// Converts the file's text (up to its first zero byte) from its code page into
// the system code page; what does not convert becomes '?'.
bool to_system_code_page(uint32_t code_page, const char* text, size_t size, std::string& out) {
  size_t length = strnlen(text, size);
  bool plain = code_page == platform::system_code_page;
  if (!plain && is_ascii_based(code_page)) {
    plain = true;
    for (size_t i = 0; i < length && plain; ++i) plain = static_cast<unsigned char>(text[i]) < 0x80;
  }
  if (plain) {
    out.assign(text, length);
    return true;
  }
  // UTF-8 and the single-byte code pages go by table; the others through
  // iconv into UTF-32 first. Either way a character missing from the system
  // code page gives one '?' whatever the number of bytes it was written with.
  if (code_page == 65001) {
    platform::cp1251_from_utf8(text, length, out);
    return true;
  }
  const char* name = iconv_name(code_page);
  if (!name) return false;
  if (code_page >= 1250 && code_page <= 1254) {
    static const platform::single_byte_code_page pages[] = {
        platform::single_byte_code_page(iconv_name(1250)), platform::single_byte_code_page(iconv_name(1251)),
        platform::single_byte_code_page(iconv_name(1252)), platform::single_byte_code_page(iconv_name(1253)),
        platform::single_byte_code_page(iconv_name(1254))};
    const platform::single_byte_code_page& page = pages[code_page - 1250];
    if (!page.is_open()) return false;
    page.convert(text, length, out);
    return true;
  }
  static const char bad_wide[4] = {'?', 0, 0, 0};
  std::string wide;
  if (!platform::convert_text(name, "UTF-32LE", text, length, 1, bad_wide, 4, wide)) return false;
  platform::cp1251_from_utf32(wide.data(), wide.size(), out);
  return true;
}

inline bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

// Fills an element's attributes: the parser's friend.
class s_xml_attrs_builder {
 public:
  static std::vector<s_xml_attrs::value_type>& items(s_xml_attrs& a) { return a.items_; }
};

namespace {

// The tokenizer: one pass over the zero-terminated converted text. Open
// elements are kept on a stack of their own, so deep nesting costs no call depth.
class s_parser {
 public:
  explicit s_parser(std::deque<s_xml_node>& elements) : m_elements(elements) {}

  void run(const char* p) {
    m_levels.clear();
    m_levels.push_back({nullptr, nullptr});
    while ((p = std::strchr(p, '<')) != nullptr) {
      p = item(p + 1);
      if (!p) return;
    }
  }

 private:
  struct s_level {
    s_xml_node* node;  // null for the top level
    s_xml_node* last;  // the element read last at this level
  };
  // An attribute as read: its name and value in the text.
  struct s_range_pair {
    const char *name, *name_end, *value, *value_end;
  };

  // Reads one item just after a '<'; answers where reading goes on, or null
  // when the text has ended.
  const char* item(const char* p) {
    if (*p == '?' || (p[0] == '!' && p[1] == '-' && p[2] == '-')) {
      // A processing instruction or a comment: up to the first '>'.
      p = std::strchr(p, '>');
      return p ? p + 1 : nullptr;
    }
    bool closing = false;
    while (is_blank(*p) || *p == '/') closing |= *p++ == '/';
    const char* name = p;
    while (*p && !is_blank(*p) && *p != '>' && !(p[0] == '/' && p[1] == '>')) ++p;
    if (!*p) return nullptr;
    if (closing) {
      // Ends the innermost open element, whatever its name.
      if (m_levels.size() > 1) m_levels.pop_back();
      return p;
    }
    const char* name_end = p;
    m_attrs.clear();
    if (is_blank(*p)) {
      p = attributes(p);
      if (!p) return nullptr;
    }
    // End of the start tag; a '/', '?' or '!' on the way makes it empty.
    bool empty = false;
    for (; *p && *p != '>'; ++p) empty |= *p == '/' || *p == '?' || *p == '!';
    s_xml_node& node = add_element(name, name_end);
    if (!*p) return nullptr;
    ++p;
    if (empty) return p;
    // Character data up to the next tag, without blanks, a run at a time.
    while (*p && *p != '<') {
      const char* run = p;
      while (*p && *p != '<' && !is_blank(*p)) ++p;
      if (p > run) node.text.append(run, size_t(p - run));
      while (is_blank(*p)) ++p;
    }
    if (!*p) return nullptr;
    m_levels.push_back({&node, nullptr});
    return p;
  }

  // Reads attributes into m_attrs up to a '/', '>' or '?'; null when the text
  // ends inside them.
  const char* attributes(const char* p) {
    for (;;) {
      while (is_blank(*p)) ++p;
      if (!*p) return nullptr;
      if (*p == '/' || *p == '>' || *p == '?') return p;
      const char* name = p;
      p = std::strchr(p, '=');
      if (!p) return nullptr;
      const char* name_end = p;
      p = std::strpbrk(p + 1, "\"'");
      if (!p) return nullptr;
      const char* value = p + 1;
      p = std::strchr(value, *p);
      if (!p) return nullptr;
      // A repeated attribute keeps its first place and its last value.
      const size_t n = size_t(name_end - name);
      bool repeated = false;
      for (s_range_pair& a : m_attrs)
        if (size_t(a.name_end - a.name) == n && std::memcmp(a.name, name, n) == 0) {
          a.value = value;
          a.value_end = p;
          repeated = true;
          break;
        }
      if (!repeated) m_attrs.push_back({name, name_end, value, p});
      ++p;
    }
  }

  s_xml_node& add_element(const char* name, const char* name_end) {
    m_elements.emplace_back();
    s_xml_node& node = m_elements.back();
    node.name.assign(name, name_end);
    if (!m_attrs.empty()) {
      auto& items = s_xml_attrs_builder::items(node.attrs);
      items.reserve(m_attrs.size());
      node.attr_order.reserve(m_attrs.size());
      for (const s_range_pair& a : m_attrs) {
        items.emplace_back(std::piecewise_construct, std::forward_as_tuple(a.name, a.name_end),
                           std::forward_as_tuple(a.value, a.value_end));
        node.attr_order.emplace_back(a.name, a.name_end);
      }
    }
    s_level& level = m_levels.back();
    node.parent = level.node;
    if (level.node && !level.node->first_child) level.node->first_child = &node;
    // Comments, instructions and closing tags between two elements of one
    // level do not break the chain of siblings.
    if (level.last) level.last->next_sibling = &node;
    level.last = &node;
    return node;
  }

  std::deque<s_xml_node>& m_elements;
  std::vector<s_level> m_levels;
  std::vector<s_range_pair> m_attrs;
};

const std::string* find_attr(const s_xml_node* element, const char* attr) {
  if (!element || !attr) return nullptr;
  auto it = element->attrs.find(attr);
  return it == element->attrs.end() ? nullptr : &it->second;
}

}  // namespace

std::string s_xml_node::get_attr_str(const char* attr) const {
  const std::string* value = find_attr(this, attr);
  return value ? *value : std::string();
}

bool s_xml_node::get_attr_int(const char* attr, int32_t& out) const {
  const std::string* value = find_attr(this, attr);
  if (!value) return false;
  // atoi's reading (blanks, sign, decimal digits) without its undefined
  // overflow; the 32-bit output keeps the low bits, as atoi does here.
  out = int32_t(std::strtol(value->c_str(), nullptr, 10));
  return true;
}

bool s_xml_node::get_attr_int(const char* attr, uint32_t& out) const {
  int32_t n = 0;
  if (!get_attr_int(attr, n)) return false;
  out = uint32_t(n);
  return true;
}

bool s_xml_node::get_attr_float(const char* attr, float& out) const {
  const std::string* value = find_attr(this, attr);
  if (!value) return false;
  out = float(std::atof(value->c_str()));
  return true;
}

void xml_clear(s_xml_document& doc) {
  doc.m_elements.clear();
  doc.i_code_page = 0;
}

bool xml_load_memory(s_xml_document& doc, const char* bytes, size_t size) {
  xml_clear(doc);
  if (!bytes || size == 0) return false;
  try {
    uint32_t code_page = detect_code_page(bytes, strnlen(bytes, size));
    std::string text;
    if (!to_system_code_page(code_page, bytes, size, text)) return false;
    doc.i_code_page = code_page;
    s_parser(doc.m_elements).run(text.c_str());
    return true;
  } catch (const std::bad_alloc&) {
    xml_clear(doc);
    return false;
  }
}

bool xml_load_file(s_xml_document& doc, const char* path) {
  xml_clear(doc);
  FILE* f = e_engine::open_stream(path, "rb");
  if (!f) return false;
  std::vector<char> bytes;
  struct stat st {};
  // Only a regular file has a size to trust; a folder opens but is no document.
  if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    try {
      bytes.resize(size_t(st.st_size));
      bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    } catch (const std::bad_alloc&) {
      bytes.clear();
    }
  }
  std::fclose(f);
  if (bytes.empty()) return false;
  return xml_load_memory(doc, bytes.data(), bytes.size());
}

const s_xml_node* xml_list_front(const s_xml_document& doc) {
  return doc.elements().empty() ? nullptr : &doc.elements().front();
}

const s_xml_node* xml_first_child(const s_xml_node* element) {
  return element ? element->first_child : nullptr;
}

const s_xml_node* xml_next_sibling(const s_xml_node* element) {
  return element ? element->next_sibling : nullptr;
}

std::string xml_get_attr_str(const s_xml_node* element, const char* attr) {
  return element ? element->get_attr_str(attr) : std::string();
}

bool xml_get_attr_int(const s_xml_node* element, const char* attr, int32_t& out) {
  return element && element->get_attr_int(attr, out);
}

bool xml_get_attr_int(const s_xml_node* element, const char* attr, uint32_t& out) {
  return element && element->get_attr_int(attr, out);
}

bool xml_get_attr_float(const s_xml_node* element, const char* attr, float& out) {
  return element && element->get_attr_float(attr, out);
}

const char* xml_encoding_name(const s_xml_document& doc) {
  for (const s_xml_encoding& row : xml_encodings)
    if (row.code_page == doc.code_page()) return row.name;
  return "";
}
