// The engine's XML reader: a lenient one-pass tokenizer that turns one file
// into a document of elements with attributes. Every text it hands out
// (names, values, character data) is 8-bit text in the system code page
// (windows-1251), whatever the encoding of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// An element's attributes, name -> value. Kept flat in the order the names
// first appear: elements have a few, and looking through them costs less
// than a hash map per element. Two maps are equal when they hold the same
// pairs, whatever their order.
class s_xml_attrs {
 public:
  using value_type = std::pair<std::string, std::string>;
  using const_iterator = std::vector<value_type>::const_iterator;
  using iterator = const_iterator;

  s_xml_attrs() = default;
  // A name given twice keeps its first value, as a map built from the list would.
  s_xml_attrs(std::initializer_list<value_type> items) {
    for (const value_type& v : items)
      if (find(v.first) == end()) items_.push_back(v);
  }

  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const_iterator find(const char* name) const {
    const size_t n = std::strlen(name);
    for (auto it = items_.begin(); it != items_.end(); ++it)
      if (it->first.size() == n && std::memcmp(it->first.data(), name, n) == 0) return it;
    return items_.end();
  }
  const_iterator find(const std::string& name) const { return find(name.c_str()); }
  size_t count(const std::string& name) const { return find(name) == end() ? 0 : 1; }

  friend bool operator==(const s_xml_attrs& a, const s_xml_attrs& b) {
    if (a.size() != b.size()) return false;
    for (const value_type& v : a.items_) {
      auto it = b.find(v.first);
      if (it == b.end() || it->second != v.second) return false;
    }
    return true;
  }
  friend bool operator!=(const s_xml_attrs& a, const s_xml_attrs& b) { return !(a == b); }

 private:
  friend class s_xml_attrs_builder;
  std::vector<value_type> items_;
};

using xml_attr_map = s_xml_attrs;

// One element. Its links point at elements of the same document and are valid
// while that document lives and is not cleared.
struct s_xml_node {
  std::string name;
  // Character data between the start tag and the first child tag, without any
  // space, tab, carriage return or line feed.
  std::string text;
  // Attribute name -> value.
  xml_attr_map attrs;
  // The attribute names in the order they first appear in the file, for
  // loaders whose settings depend on that order.
  std::vector<std::string> attr_order;
  const s_xml_node* parent = nullptr;
  const s_xml_node* first_child = nullptr;
  const s_xml_node* next_sibling = nullptr;

  // The value of the attribute, or an empty text when there is none.
  std::string get_attr_str(const char* attr) const;
  // When the attribute exists, stores its value read as atoi (atof) reads it
  // and answers true; otherwise answers false and leaves `out` as it was, so a
  // preset value acts as the default.
  bool get_attr_int(const char* attr, int32_t& out) const;
  bool get_attr_int(const char* attr, uint32_t& out) const;
  bool get_attr_float(const char* attr, float& out) const;
};

// One loaded file. It owns its elements; it cannot be copied (the links would
// point into the other document) but can be moved, which keeps every element
// where it is.
class s_xml_document {
 public:
  s_xml_document() = default;
  s_xml_document(const s_xml_document&) = delete;
  s_xml_document& operator=(const s_xml_document&) = delete;
  s_xml_document(s_xml_document&&) = default;
  s_xml_document& operator=(s_xml_document&&) = default;

  // Every element in the order of its start tag (an element before its children).
  const std::deque<s_xml_node>& elements() const { return m_elements; }
  // The Windows code-page number the last load read the file as, 0 when empty.
  uint32_t code_page() const { return i_code_page; }

 private:
  friend bool xml_load_memory(s_xml_document&, const char*, size_t);
  friend void xml_clear(s_xml_document&);

  std::deque<s_xml_node> m_elements;
  uint32_t i_code_page = 0;
};

struct s_xml_encoding {
  const char* name;
  uint32_t code_page;
};
// The known encodings, in the order they are looked up.
extern const s_xml_encoding xml_encodings[10];

// Clears the document and reads the file (a path with '\' or '/'), detects its
// encoding, converts it into the system code page and parses it. False when
// the file cannot be opened, is empty or its text cannot be converted; the
// document is then empty. A malformed text still loads: what was read stays.
bool xml_load_file(s_xml_document& doc, const char* path);
// The same for the bytes of a file already in memory.
bool xml_load_memory(s_xml_document& doc, const char* bytes, size_t size);
void xml_clear(s_xml_document& doc);

// The first top-level element, or null.
const s_xml_node* xml_list_front(const s_xml_document& doc);
// Null-safe links: a null element has no child and no sibling.
const s_xml_node* xml_first_child(const s_xml_node* element);
const s_xml_node* xml_next_sibling(const s_xml_node* element);

// Attribute look-ups as on s_xml_node; a null element has no attributes.
std::string xml_get_attr_str(const s_xml_node* element, const char* attr);
bool xml_get_attr_int(const s_xml_node* element, const char* attr, int32_t& out);
bool xml_get_attr_int(const s_xml_node* element, const char* attr, uint32_t& out);
bool xml_get_attr_float(const s_xml_node* element, const char* attr, float& out);

// The name of the known encoding whose code page the document was read as,
// or "" when none has it. The text is constant and never freed.
const char* xml_encoding_name(const s_xml_document& doc);
