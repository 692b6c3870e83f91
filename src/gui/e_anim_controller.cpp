#include "gui/e_anim_controller.h"

#include <memory>
#include <string>

#include "engine/e_log.h"
#include "engine/e_xml.h"
#include "gui/e_frame_object_2d.h"

namespace e_engine {

namespace {

// Whether the element has at least n children: a count read from a file is
// trusted only as far as the children that are really there.
bool has_children(const s_xml_node* element, uint32_t n) {
  const s_xml_node* child = xml_first_child(element);
  for (uint32_t i = 0; i < n; ++i, child = xml_next_sibling(child))
    if (!child) return false;
  return true;
}

// Reads the element's "cnt" children, which must come first and carry the
// tag, into the storage with read_one (child, element) -> bool.
template <class S, class F>
bool read_counted(const s_xml_node* element, S& storage, const char* tag, F read_one) {
  uint32_t n = 0;
  element->get_attr_int("cnt", n);
  if (!has_children(element, n)) return false;
  if (n) storage.resize(n);
  const s_xml_node* child = xml_first_child(element);
  for (uint32_t i = 0; i < storage.get_count(); ++i, child = xml_next_sibling(child))
    if (!child || child->name != tag || !read_one(child, storage[i])) return false;
  return true;
}

template <class T>
bool parse_track(const s_xml_node* element, t_s_anim_track<T>& track) {
  element->get_attr_float("d", track.d);
  element->get_attr_int("bfa", track.bfa);
  return read_counted(element, track, "f", [](const s_xml_node* f, T& key) {
    for (const std::string& name : f->attr_order) {
      auto it = f->attrs.find(name);
      if (it != f->attrs.end()) key.set_param(name, it->second);
    }
    return true;
  });
}

template <class T>
bool parse_sequence(const s_xml_node* element, t_s_anim_sequence<T>& seq) {
  seq.m_name = element->get_attr_str("name");
  return read_counted(element, seq, "track", parse_track<T>);
}

}  // namespace

template <class T>
bool t_s_anim_controller<T>::load(const char* path) {
  s_xml_document doc;
  const s_xml_node* root = xml_load_file(doc, path) ? xml_list_front(doc) : nullptr;
  int32_t cnt = 0;
  if (!root || root->name != "animations" || !root->get_attr_int("cnt", cnt) || cnt == 0) {
    write_log("> try loading animation set: %s  .... BAD\n", path);
    return false;
  }
  for (const s_xml_node* el = xml_first_child(root); el; el = xml_next_sibling(el)) {
    if (el->name != "sequence") continue;
    auto seq = std::make_unique<sequence>();
    if (!parse_sequence(el, *seq)) {
      write_log("> animation set %s: sequence '%s' lacks its tracks or key frames  .... BAD\n", path,
                seq->m_name.c_str());
      return false;
    }
    // A name already in the table keeps its first sequence.
    add(std::move(seq));
  }
  return true;
}

template class t_s_anim_controller<e_gui::s_frame_object_2d>;

}  // namespace e_engine
