#include "fake_app.h"

namespace test_support {

bool fake_app::init(int w, int h, uint8_t d, int, const char*) {
  width = w;
  height = h;
  depth = d;
  return true;
}

bool fake_app::init_with_window(void* wnd, int w, int h, uint8_t d, int renderer) {
  window = wnd;
  return init(w, h, d, renderer, "");
}

bool fake_app::change_draw_mode(bool w) {
  windowed = w;
  return true;
}

void fake_app::set_user_folder(const char* maker, const char* product) {
  user_folder_ = std::string(maker ? maker : "") + "/" + (product ? product : "") + "/";
}

void fake_app::set_cursor_and_icon(const char* cursor, const char* icon) {
  cursor_name = cursor ? cursor : "";
  cursor_calls.push_back("cursor_and_icon:" + cursor_name + "," + (icon ? icon : ""));
}

void fake_app::set_cursor(const char* name) {
  cursor_name = name ? name : "";
  cursor_calls.push_back("cursor:" + cursor_name);
}

const char16_t* fake_app::get_text(const char* key) {
  static const char16_t empty[1] = {0};
  auto it = texts.find(key ? key : "");
  if (it == texts.end()) return missing_text_is_null ? nullptr : empty;
  return it->second.c_str();
}

}  // namespace test_support
