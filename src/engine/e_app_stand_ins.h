// A minimal image manager with the operations the application calls, until
// the full one is plugged in.
#pragma once

#include <list>
#include <string>

#include "engine/e_app.h"

namespace e_engine {

// Images: loads nothing.
class s_image_stand_in {
 public:
  i_image* load(const char* name, bool flag) { return nullptr; }
  i_image* create_image(const char* name, int width, int height, bool flag) { return nullptr; }
  i_image* get(const char* name) { return nullptr; }
  void release(const char* name) {}
  // Gives back one reference under the image's own name.
  void release_image(i_image* image) {}
  void list_names(std::list<std::string>& names) { names.clear(); }
  void upload(i_image* image, bool force) {}
  void release_all() {}
};

}  // namespace e_engine
