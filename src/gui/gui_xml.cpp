/*
 * Builds object subtrees from XML object files. read_top loads the document and takes its first
 * element, and create_object_by_type answers a tag with an object. set_up then names that object,
 * copies the covering rectangle, applies the attributes, attaches it, and recurses through
 * build_objects_from_xml into the child elements. Each object is attached before its children are
 * built, so every child finds its parent already in the tree. init_object is called only on the
 * top object, once the whole subtree exists.
 */
#include "gui/gui_xml.h"

#include <algorithm>
#include <cstring>

#include "engine/e_log.h"
#include "engine/e_xml.h"
#include "gui/o_baloon.h"
#include "gui/o_button.h"
#include "gui/o_clip_rect.h"
#include "gui/o_edit.h"
#include "gui/o_effect.h"
#include "gui/o_list.h"
#include "gui/o_obj.h"
#include "gui/o_player_animation.h"
#include "gui/o_progress.h"
#include "gui/o_quad.h"
#include "gui/o_scenery.h"
#include "gui/o_scroll_button.h"
#include "gui/o_sprite.h"
#include "gui/o_sprite_deform.h"
#include "gui/o_sprite_poly.h"
#include "gui/o_text.h"

namespace e_gui {

namespace {

// The element's attributes in the order attr_order lists them, so the object receives its settings
// in document order. A key listed there but missing from attrs is dropped.
param_list element_params(const s_xml_node& element) {
  param_list params;
  params.reserve(element.attr_order.size());
  for (const std::string& key : element.attr_order) {
    auto it = element.attrs.find(key);
    if (it != element.attrs.end()) params.emplace_back(key, it->second);
  }
  return params;
}

}  // namespace

// These are searched by exact name before the game's creator is asked, so registering a built-in
// name with the creator never reaches it.
const s_builtin_type builtin_types[21] = {
    {"sprite", create_sprite},
    {"button", create_button},
    {"text", create_text},
    {"chkbox", create_checkbox_object},
    {"progress", create_progress_object},
    {"list", create_list},
    {"edit", create_edit_object},
    {"quad", create_quad_object},
    {"water", create_water_object},
    {"cloud", create_cloud_object},
    {"leaf", create_leaf_object},
    {"baloon", create_baloon_object},
    {"effect", create_effect},
    {"tooltip", create_tooltip_object},
    {"scroll_button", create_scroll_button},
    {"sprite_deform", create_sprite_deform_object},
    {"sprite_poly", create_sprite_poly_object},
    {"sprite_poly_wave", create_sprite_poly_wave_object},
    {"player_animation", create_player_animation},
    {"clip_rect", create_clip_rect_object},
    {"clear_clip_rect", create_clear_clip_rect_object},
};

s_obj* s_object_factory::create_object_by_type(const char* type_name) {
  if (!type_name) return nullptr;
  for (const s_builtin_type& type : builtin_types)
    if (std::strcmp(type.name, type_name) == 0) return type.create(type_name, p_env);
  // When a creator is registered, its null answer is returned as is. Only without a creator does
  // an unknown name become a plain object.
  if (p_creator) return p_creator(type_name, p_env);
  return new s_obj(p_env);
}

void s_object_factory::set_up(s_obj* obj, const s_xml_node* element, s_obj* parent) {
  obj->m_object_name = element->text;
  // Without a "rect" of its own the object covers its parent; a top object
  // without a parent takes the root's rectangle, when there is a root.
  const s_obj* cover = parent ? parent : p_env->get_root();
  if (cover) {
    // Eight floats, four x,y corners, copied both as the rectangle and as the frame's corners.
    std::copy(cover->m_rect, cover->m_rect + 8, obj->m_rect);
    std::copy(cover->m_rect, cover->m_rect + 8, obj->m_frame.corners);
  }
  // The attributes come after the copy, so a "rect" attribute overrides the covered rectangle.
  obj->apply_params(element_params(*element));
  p_env->attach_object(parent, obj);
  build_objects_from_xml(element, obj);
}

void s_object_factory::build_objects_from_xml(const s_xml_node* element, s_obj* parent) {
  for (const s_xml_node* child = xml_first_child(element); child; child = xml_next_sibling(child)) {
    s_obj* obj = create_object_by_type(child->name.c_str());
    // A null answer skips this element together with every element under it.
    if (obj) set_up(obj, child, parent);
  }
}

const s_xml_node* s_object_factory::read_top(const char* path, s_xml_document& doc) {
  if (!path || !xml_load_file(doc, path)) {
    write_log("> object file '%s' not loaded\n", path ? path : "");
    show_msg("Cannot load object file: %s", path ? path : "");
    return nullptr;
  }
  const s_xml_node* top = xml_list_front(doc);
  // With no element, the message is shown and the null top is still returned.
  if (!top) {
    write_log("> object file '%s' has no element\n", path);
    show_msg("Corrupted xml file: %s", path);
  }
  return top;
}

s_obj* s_object_factory::load_object_file(const char* path, s_obj* parent) {
  s_xml_document doc;
  const s_xml_node* top = read_top(path, doc);
  if (!top) return nullptr;
  s_obj* obj = create_object_by_type(top->name.c_str());
  if (!obj) return nullptr;
  set_up(obj, top, parent);
  obj->init_object(false);
  return obj;
}

bool s_object_factory::load_object_file_into(const char* path, s_obj* obj, s_obj* parent) {
  s_xml_document doc;
  const s_xml_node* top = read_top(path, doc);
  if (!top) return false;
  // A null obj still reads the file and answers true; only the setting up is skipped.
  if (obj) {
    set_up(obj, top, parent);
    obj->init_object(false);
  }
  return true;
}

}  // namespace e_gui
