/*
 * Saves a tree of GUI objects to a binary file and builds such a tree back from one. Saving runs
 * build_node_tree twice: a counting pass sizes the buffer, and a writing pass records each
 * object's type, name and the span of the buffer its serialise wrote. write_node_tree then
 * flattens the nodes depth first into a header of five 32-bit fields followed by the names, the
 * data and the children. Loading reads the file into memory, and read_node_tree checks every
 * length against the bytes left while building nodes that point into that memory.
 * create_objects_from_nodes then makes, attaches and deserialises each object, and destroy_subtree
 * removes a tree left partly built.
 */
#include "gui/gui_serialisation.h"

#include <cstdio>
#include <cstring>
#include <list>

#include "engine/e_byte_reader.h"
#include "engine/e_file.h"
#include "engine/e_log.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_obj.h"
#include "platform/platform_os.h"

namespace e_gui {

namespace {

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
  // Low byte first: 0x01020304 is written as 04 03 02 01, the order get_le32 reads back.
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// The text up to its first zero byte, as a C string would read it.
std::string take_name(const uint8_t* at, uint32_t n) {
  const char* chars = reinterpret_cast<const char*>(at);
  const void* zero = std::memchr(chars, 0, n);
  // Bytes "ab\0c" with n 4 give "ab"; with no zero byte all n bytes are taken.
  return std::string(chars, zero ? static_cast<const char*>(zero) - chars : n);
}

}  // namespace

void s_io_serialisation::write_node_tree(std::vector<uint8_t>& out, const s_serialisation_node& node) {
  // The header order (type length, name length, child count, data length, reserved) matches the
  // offsets 0, 4, 8, 12 and 16 that read_node_tree reads.
  put_u32(out, static_cast<uint32_t>(node.s_type.size()));
  put_u32(out, static_cast<uint32_t>(node.s_name.size()));
  put_u32(out, static_cast<uint32_t>(node.m_children.size()));
  put_u32(out, node.i_data_len);
  put_u32(out, node.i_reserved);
  out.insert(out.end(), node.s_type.begin(), node.s_type.end());
  out.insert(out.end(), node.s_name.begin(), node.s_name.end());
  if (node.i_data_len) out.insert(out.end(), node.p_data, node.p_data + node.i_data_len);
  for (const s_serialisation_node& child : node.m_children) write_node_tree(out, child);
}

bool write_file_replacing(const char* path, const void* data, size_t size) {
  if (!path) return false;
  std::string aside;
  const bool ok = platform::replace_file(path, data, size, &aside);
  if (!aside.empty()) write_log("> a folder at the temporary name of %s moved aside to %s\n", path, aside.c_str());
  return ok;
}

bool s_io_serialisation::write_tree_file(const char* path, const s_serialisation_node& node) {
  std::vector<uint8_t> bytes;
  write_node_tree(bytes, node);
  if (write_file_replacing(path, bytes.data(), bytes.size())) return true;
  write_log("> cannot write object file: %s\n", path);
  return false;
}

bool s_io_serialisation::read_tree_file(const char* path, std::vector<uint8_t>& buffer) {
  e_engine::s_file file;
  if (!file.load(path)) {
    write_log("> cannot read object file: %s\n", path);
    return false;
  }
  // The bytes are copied into the caller's vector because the loaded nodes point into it, and the
  // file's own buffer is freed.
  buffer.assign(file.get_buffer(), file.get_buffer() + file.size());
  file.free_buffer();
  file.close();
  return true;
}

size_t s_io_serialisation::read_node_tree(s_serialisation_node& node, const uint8_t* bytes, size_t size, int depth) {
  // The depth cap bounds the recursion a crafted file could drive.
  if (depth >= max_serial_depth) {
    write_log("> object file: nodes nested deeper than %d\n", max_serial_depth);
    return 0;
  }
  if (size < serial_header_size) {
    write_log("> object file: node header cut short\n");
    return 0;
  }
  const uint32_t type_len = e_engine::get_le32(bytes);
  const uint32_t name_len = e_engine::get_le32(bytes + 4);
  const uint32_t children = e_engine::get_le32(bytes + 8);
  const uint32_t data_len = e_engine::get_le32(bytes + 12);
  // Both names are limited before anything is allocated; the save path enforces the same limit.
  if (type_len >= max_serial_name || name_len >= max_serial_name) {
    write_log("> object file: name of %u characters\n", type_len >= max_serial_name ? type_len : name_len);
    return 0;
  }
  size_t pos = serial_header_size;
  // Every count is checked against the bytes left: names and data first,
  // then at least one header per child.
  if (size_t(type_len) + name_len + data_len > size - pos) {
    write_log("> object file: node of %u data bytes runs past the end\n", data_len);
    return 0;
  }
  const size_t after_own = pos + type_len + name_len + data_len;
  // Each child needs at least one header, so with 40 bytes left and a 20-byte header at most 2
  // children fit; this bounds the assign below against huge counts.
  if (children > (size - after_own) / serial_header_size) {
    write_log("> object file: %u children cannot fit in the bytes left\n", children);
    return 0;
  }
  node.i_reserved = e_engine::get_le32(bytes + 16);
  node.s_type = take_name(bytes + pos, type_len);
  pos += type_len;
  node.s_name = take_name(bytes + pos, name_len);
  pos += name_len;
  node.i_data_len = data_len;
  // Node data is not copied: it stays valid only while the caller's bytes live.
  node.p_data = data_len ? bytes + pos : nullptr;
  pos += data_len;
  node.m_children.assign(children, s_serialisation_node());
  for (s_serialisation_node& child : node.m_children) {
    // A child that fails returns 0, which fails every node above it.
    const size_t used = read_node_tree(child, bytes + pos, size - pos, depth + 1);
    if (!used) return 0;
    pos += used;
  }
  // The bytes used let the parent step past this subtree; bytes after the root are not checked.
  return pos;
}

bool s_serialisation::build_node_tree(s_serialisation_node& node, s_obj* object, gui_stream& stream) {
  // The counting pass fills no node: it only runs serialise over the whole tree so the stream
  // totals the size.
  if (stream.get_mode() == gui_stream::mode_count) {
    object->serialise(stream);
    for (s_obj* child : object->m_children)
      if (!build_node_tree(node, child, stream)) return false;
    return true;
  }
  // Names are checked only in the write pass, against the limit read_node_tree enforces, so a
  // saved file can be read back.
  if (object->m_type_name.size() >= max_serial_name || object->m_object_name.size() >= max_serial_name) {
    write_log("> cannot save object '%.64s': a name of %u characters or more\n", object->m_object_name.c_str(),
              max_serial_name);
    return false;
  }
  node.s_type = object->m_type_name;
  node.s_name = object->m_object_name;
  const uint32_t start = stream.get_pos();
  object->serialise(stream);
  node.i_data_len = stream.get_pos() - start;
  // The node records a span of the write buffer, so the buffer must outlive the node tree.
  node.p_data = node.i_data_len ? p_write_buffer + start : nullptr;
  node.m_children.reserve(object->m_children.size());
  for (s_obj* child : object->m_children) {
    // The earlier reserve keeps this vector from reallocating in the loop, so the reference passed
    // down stays valid.
    node.m_children.emplace_back();
    if (!build_node_tree(node.m_children.back(), child, stream)) return false;
  }
  return true;
}

bool s_serialisation::save(const char* path, s_obj* object) {
  if (!object) return false;
  gui_stream count = gui_stream::counter();
  build_node_tree(m_root, object, count);
  if (!count.is_ok()) {
    write_log("> cannot save object file %s: the data does not fit in 32 bits\n", path);
    return false;
  }
  // The write pass runs even when every object writes nothing, so the file
  // still holds the names and the shape of the tree.
  std::vector<uint8_t> buffer(count.get_size());
  gui_stream out = gui_stream::writer(buffer.data(), count.get_size());
  m_root = s_serialisation_node();
  p_write_buffer = buffer.data();
  bool ok = build_node_tree(m_root, object, out);
  p_write_buffer = nullptr;
  // An object that writes another size than it counted makes the sizes differ and fails the save.
  if (ok && !out.is_complete()) {
    write_log("> cannot save object file %s: objects wrote other sizes than they counted\n", path);
    ok = false;
  }
  if (ok) {
    s_io_serialisation io;
    ok = io.write_tree_file(path, m_root);
  }
  // The root is cleared on every path, so no node keeps pointing into the freed buffer.
  m_root = s_serialisation_node();
  return ok;
}

s_obj* s_serialisation::load(const char* path) {
  std::vector<uint8_t> buffer;
  s_io_serialisation io;
  if (!io.read_tree_file(path, buffer)) return nullptr;
  s_obj* root = load_from_memory(buffer.data(), buffer.size());
  if (!root) write_log("> cannot load object file: %s\n", path);
  return root;
}

s_obj* s_serialisation::load_from_memory(const uint8_t* bytes, size_t size, bool* initialised) {
  if (initialised) *initialised = false;
  s_obj* root = build_from_memory(bytes, size);
  if (root) {
    // The root is returned even when init_object fails; only the flag reports that.
    const bool started = root->init_object(true);
    if (initialised) *initialised = started;
  }
  return root;
}

s_obj* s_serialisation::build_from_memory(const uint8_t* bytes, size_t size) {
  if (!bytes || !size || !p_env) return nullptr;
  s_io_serialisation io;
  m_root = s_serialisation_node();
  if (!io.read_node_tree(m_root, bytes, size)) {
    m_root = s_serialisation_node();
    return nullptr;
  }
  bool ok = true;
  // ok is shared by the whole recursion, so the first failure stops the siblings that follow.
  s_obj* root = create_objects_from_nodes(m_root, nullptr, ok);
  m_root = s_serialisation_node();
  if (!ok) {
    // The tree built so far is removed; root is null when the root's own type failed, which
    // destroy_subtree accepts.
    destroy_subtree(root);
    return nullptr;
  }
  return root;
}

s_obj* s_serialisation::create_objects_from_nodes(const s_serialisation_node& node, s_obj* parent, bool& ok) {
  s_obj* object = p_env->create_object(node.s_type.c_str());
  // The type is compared after creation, so an object of another type than the one asked for is
  // refused too.
  if (!object || object->m_type_name != node.s_type) {
    // Only the game makes these files, and it writes no type it cannot make
    // again: an unknown one is damage (or a file of other data), and the
    // whole file is refused rather than read with a stand-in or a gap.
    write_log("> object file: '%.64s' has the type '%.64s', which no class has\n", node.s_name.c_str(),
              node.s_type.c_str());
    if (object) {
      object->release();
      delete object;
    }
    ok = false;
    return nullptr;
  }
  object->m_object_name = node.s_name;
  // Attaching before reading means serialise and update_layout run with the parent set, and a
  // failed child is removed with the rest of the tree.
  if (parent) p_env->attach_object(parent, object);
  if (node.i_data_len) {
    // The object reads only from its own node's data.
    gui_stream in = gui_stream::reader(node.p_data, node.i_data_len);
    object->serialise(in);
    if (!in.is_ok()) {
      write_log("> object file: the data of '%s' (%s) does not read\n", node.s_name.c_str(), node.s_type.c_str());
      ok = false;
      // The failed object is returned so its caller still holds it: a child is already attached,
      // and a root is destroyed by build_from_memory.
      return object;
    }
    object->update_layout();
  }
  for (const s_serialisation_node& child : node.m_children) {
    // The child is already attached to its parent, so the return value is not needed here.
    create_objects_from_nodes(child, object, ok);
    if (!ok) break;
  }
  return object;
}

void s_serialisation::destroy_subtree(s_obj* object) {
  if (!object) return;
  // As the manager deletes: the object's own release while its children
  // still live, then the children, each dropped by the object first.
  object->release();
  std::list<s_obj*> children;
  // Swapping empties m_children, so the delete below sees no children that were already destroyed.
  children.swap(object->m_children);
  for (s_obj* child : children) {
    object->on_child_removed(child);
    destroy_subtree(child);
  }
  delete object;
}

}  // namespace e_gui
