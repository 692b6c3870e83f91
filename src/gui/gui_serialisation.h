// Binary object files: an object and its subtree written as a file and read
// back as a new, unattached tree. The GUI manager owns one serialiser.
//
// The interface with a minimal body: the file format comes with its own
// change; until then writes and reads fail cleanly with a log line.
#pragma once

namespace e_gui {

class i_gui_env;
class s_obj;

class s_serialisation {
 public:
  explicit s_serialisation(i_gui_env* env) : p_env(env) {}
  virtual ~s_serialisation() {}
  s_serialisation(const s_serialisation&) = delete;
  s_serialisation& operator=(const s_serialisation&) = delete;

  // Writes the object and everything under it to the file at the path.
  void save(const char* path, s_obj* obj);
  // The root of the tree read from the file, or null.
  s_obj* load(const char* path);

  i_gui_env* get_env() const { return p_env; }

 private:
  i_gui_env* p_env;
};

}  // namespace e_gui
