// Binary object files: a subtree of objects written as a tree of nodes, each
// a 20-byte header (type-name length, object-name length, child count, data
// length, a reserved word; 32-bit little-endian), the type name, the object
// name and the object's serialised data, children after their parent, depth
// first. Saved games are such files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class gui_stream;

namespace e_engine {
class s_file;
}

namespace e_gui {

class s_obj;
class i_gui_env;

// One object in a node tree. The data bytes live in a buffer of the save or
// load operation; copying a node copies the pointer, not the bytes.
struct s_serialisation_node {
  std::string s_type;
  std::string s_name;
  const uint8_t* p_data = nullptr;
  uint32_t i_data_len = 0;
  uint32_t i_reserved = 0;
  std::vector<s_serialisation_node> m_children;
};

// Names of this many characters or more are refused on both sides.
constexpr uint32_t max_serial_name = 1024;
// Deeper trees are refused, so a damaged file cannot exhaust the stack.
constexpr int max_serial_depth = 256;
constexpr uint32_t serial_header_size = 20;

// Writes the bytes to a temporary file beside the path and renames it over
// the path; false when that fails, and the old file then stays. Whatever
// stood at the temporary name is replaced (a folder is moved aside, with a
// log line). Saves, profiles and object files are written this way.
bool write_file_replacing(const char* path, const void* data, size_t size);

// The file side: node trees to and from files.
class s_io_serialisation {
 public:
  virtual ~s_io_serialisation() {}

  // Writes the tree to a temporary file beside the path and renames it over
  // the path; on failure the old file stays and a log line says why.
  bool write_tree_file(const char* path, const s_serialisation_node& node);
  // The file's bytes in `buffer`, or false (with a log line) when it is
  // missing, empty or unreadable.
  bool read_tree_file(const char* path, std::vector<uint8_t>& buffer);
  // Parses the node that begins at `bytes`, none of whose parts may pass
  // `size`; the node's data points into the bytes. The bytes the node and
  // its subtree take, or 0 (with a log line) for a damaged node.
  size_t read_node_tree(s_serialisation_node& node, const uint8_t* bytes, size_t size, int depth = 0);

  // The file layout of a tree, appended to `out`.
  static void write_node_tree(std::vector<uint8_t>& out, const s_serialisation_node& node);
};

// Turns object subtrees into node trees and back through the environment,
// which creates objects by type name and attaches them.
class s_serialisation {
 public:
  explicit s_serialisation(i_gui_env* env) : p_env(env) {}
  virtual ~s_serialisation() { clear_node_tree(m_root); }
  s_serialisation(const s_serialisation&) = delete;
  s_serialisation& operator=(const s_serialisation&) = delete;

  i_gui_env* get_env() const { return p_env; }

  // Writes the object and everything under it; false (with a log line) when
  // a name is too long, an object's count and write disagree or the file
  // cannot be written.
  bool save(const char* path, s_obj* object);
  // The root of a new subtree read from the file, attached to nothing and
  // initialised, or null (with a log line) when the file is missing or damaged.
  s_obj* load(const char* path);
  // The same for the bytes of a file already in memory.
  // `initialised`, when given, tells whether the root's initialisation as
  // restored succeeded.
  s_obj* load_from_memory(const uint8_t* bytes, size_t size, bool* initialised = nullptr);
  // The subtree the bytes hold, attached to nothing and not yet initialised
  // (the caller may look at it first, then call the root's init_object(true)),
  // or null with a log line when the bytes are damaged: a node that does not
  // parse, an object's data that does not read, or a type name the creator
  // does not know. A type is known when the creator makes an object that
  // carries that type name; what it makes for an unknown name (null, or a
  // plain object of another type name) is damage, never a stand-in.
  s_obj* build_from_memory(const uint8_t* bytes, size_t size);

  // Deletes an object subtree that is attached to no tree: each object is
  // released and deleted, children first.
  static void destroy_subtree(s_obj* object);

 private:
  // One pass over the subtree by the stream's mode: count adds each object's
  // size, write fills the nodes. False when a name is too long.
  bool build_node_tree(s_serialisation_node& node, s_obj* object, gui_stream& stream);
  // The object made for the node with its subtree; null when the type is
  // unknown. `ok` turns false when a type is unknown or an object's data
  // does not read.
  s_obj* create_objects_from_nodes(const s_serialisation_node& node, s_obj* parent, bool& ok);
  static void clear_node_tree(s_serialisation_node& node) { node.m_children.clear(); }

  s_serialisation_node m_root;
  i_gui_env* p_env;
  // The write pass's buffer, which the nodes' data point into.
  const uint8_t* p_write_buffer = nullptr;
};

}  // namespace e_gui
