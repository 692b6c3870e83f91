// Minimal image, font and text managers with the operations the application
// calls; each is replaced by its full manager.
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

// Fonts: loads nothing.
class s_font_stand_in {
 public:
  bool load(const char* file) { return false; }
  i_font* get(const char* name) { return nullptr; }
  void release_by_name(const char* name) {}
  // Gives back one reference under the font's own name.
  void release_font(i_font* font) {}
  // The name of the first font of the table, null when it is empty.
  const char* first_name() { return nullptr; }
};

// Language texts: none.
class s_text_stand_in {
 public:
  bool load_text_file(const char* file) { return false; }
  const char16_t* find_text(const char* key) { return nullptr; }
};

}  // namespace e_engine
