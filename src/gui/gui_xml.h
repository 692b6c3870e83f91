// XML object files and object creation: every screen, dialog and scene is an
// XML file with one element per object (the tag its type name, the text its
// name, the attributes its settings, the child elements its children). The
// factory knows the GUI library's built-in type names and hands every other
// name to the creator the game registers.
#pragma once

#include <cstddef>

#include "gui/i_gui_env.h"

struct s_xml_node;
class s_xml_document;

namespace e_gui {

class s_obj;

// One built-in type: its exact name and its creator, which answers that name
// with a new object of its class carrying the name.
struct s_builtin_type {
  const char* name;
  object_creator create;
};
// The built-in types in the order they are asked.
extern const s_builtin_type builtin_types[21];

class s_object_factory {
 public:
  explicit s_object_factory(i_gui_env* env) : p_env(env) {}

  void set_object_creator(object_creator creator) { p_creator = creator; }
  object_creator get_object_creator() const { return p_creator; }

  // A built-in type of that exact name; else the registered creator's answer,
  // null included; else a plain object of type name "object".
  s_obj* create_object_by_type(const char* type_name);
  // Creates the objects of the element's child elements under the parent, in
  // document order and recursively; a child the factory answers null for is
  // skipped with everything under it. A child without "rect" covers its parent.
  void build_objects_from_xml(const s_xml_node* element, s_obj* parent);
  // The file's top object, attached to the parent and initialised, or null.
  s_obj* load_object_file(const char* path, s_obj* parent);
  // The same with the given object standing for the top element (whose tag is
  // not looked at); true when the file was read and had an element.
  bool load_object_file_into(const char* path, s_obj* obj, s_obj* parent);

 private:
  // Name, rectangle, settings, attachment and children of one new object.
  void set_up(s_obj* obj, const s_xml_node* element, s_obj* parent);
  // The file's first element, or null after the message box.
  const s_xml_node* read_top(const char* path, s_xml_document& doc);

  i_gui_env* p_env;
  object_creator p_creator = nullptr;
};

}  // namespace e_gui
