// Feeds arbitrary bytes to the XML reader and checks that the tree it builds
// holds together: every link points into the same document, children name
// their parent, and no walk loops.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unordered_set>

#include "engine/e_xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  s_xml_document doc;
  xml_load_memory(doc, reinterpret_cast<const char*>(data), size);
  std::unordered_set<const s_xml_node*> owned;
  for (const s_xml_node& n : doc.elements()) owned.insert(&n);
  const size_t count = doc.elements().size();
  for (const s_xml_node& n : doc.elements()) {
    if (n.parent && !owned.count(n.parent)) std::abort();
    size_t steps = 0;
    for (const s_xml_node* c = xml_first_child(&n); c; c = xml_next_sibling(c)) {
      if (!owned.count(c) || c->parent != &n || ++steps > count) std::abort();
    }
    int32_t i = 0;
    float f = 0;
    for (const auto& attr : n.attrs) {
      xml_get_attr_int(&n, attr.first.c_str(), i);
      xml_get_attr_float(&n, attr.first.c_str(), f);
      if (xml_get_attr_str(&n, attr.first.c_str()) != attr.second) std::abort();
    }
  }
  size_t steps = 0;
  for (const s_xml_node* n = xml_list_front(doc); n; n = xml_next_sibling(n))
    if (n->parent || ++steps > count) std::abort();
  xml_encoding_name(doc);
  return 0;
}
