/*
 * Implements the fake application's calls that keep state: the size given at init, window-mode
 * changes that record each request, the user folder and cursor names, fonts with counted
 * references, text modules that exist only once a font was added, and lookups of texts and images
 * from the test's tables.
 */
#include "fake_app.h"

#include "engine/e_text.h"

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
  draw_modes.push_back(w);
  // The request is recorded even when refused; a refused windowed mode leaves windowed as it was.
  if (w && !window_fits) return false;
  windowed = w;
  return true;
}

void fake_app::set_user_folder(const char* maker, const char* product) {
  // Null names become empty: (null, "game") gives "/game/".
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

fake_font* fake_app::add_font(const std::string& name) {
  auto& font = fonts[name];
  // Calling add_font again with the same name replaces the earlier font object.
  font.reset(new fake_font(8, 2, 0));
  font->set_name(name.c_str());
  for (char16_t c = u'a'; c <= u'z'; ++c) font->add(c, 10, 10, 10);
  font->add(u' ', 10, 10, 10);
  real_texts = true;
  return font.get();
}

int fake_app::font_refs() const {
  int n = 0;
  for (const auto& f : fonts) n += f.second->i_refs;
  return n;
}

e_engine::i_font* fake_app::get_font(const char* name) {
  auto it = fonts.find(name ? name : "");
  if (it == fonts.end()) return nullptr;
  // Each successful lookup takes a reference, which release_font gives back through the font's
  // release; font_refs sums what remains.
  it->second->add_ref();
  return it->second.get();
}

void fake_app::release_font(e_engine::i_font* font) {
  if (font) font->release();
}

e_engine::i_text* fake_app::create_text_module() {
  if (!real_texts) return nullptr;
  ++live_modules;
  return new e_engine::s_text_module(this);
}

void fake_app::release_text_module(e_engine::i_text* text) {
  if (!text) return;
  --live_modules;
  // The module's font reference is given back before the module is deleted.
  release_font(text->get_font());
  delete text;
}

const char16_t* fake_app::get_text(const char* key) {
  static const char16_t empty[1] = {0};
  auto it = texts.find(key ? key : "");
  if (it == texts.end()) return missing_text_is_null ? nullptr : empty;
  return it->second.c_str();
}

e_engine::i_image* fake_app::load_image(const char* name, bool) {
  e_engine::i_image* image = get_image(name);
  // Only found images are counted; release_image decrements the same map.
  if (image) ++image_refs[image];
  return image;
}

e_engine::i_image* fake_app::get_image(const char* name) {
  auto it = images.find(name ? name : "");
  return it == images.end() ? nullptr : it->second;
}

}  // namespace test_support
