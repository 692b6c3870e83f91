// The object that shows one block of wide text laid out in a bitmap font
// inside its rectangle, aligned both ways, transformed with the object and
// drawn in its colour and blend mode. Its text comes from a language-text key
// ("key_text") or from code.
#pragma once

#include <cstdint>
#include <string>

#include "gui/o_obj.h"

namespace e_engine {
class i_app;
class i_font;
class i_text;
}  // namespace e_engine

namespace e_gui {

// Gives a counted font reference to a text module, which then owns it; when
// the module already holds that font, the extra reference goes back (the
// module keeps one reference however often it is handed the same font).
void give_font_to_module(e_engine::i_app* app, e_engine::i_text* module, e_engine::i_font* font);

// A font reference an object takes by name and hands on to its text module,
// which then owns it. Until the module takes it the object owns it, so a
// replaced or never used font goes back to the application.
struct s_font_ref {
  e_engine::i_font* p_font = nullptr;
  bool b_pending = false;  // the reference is still the object's own

  // Takes the named font (null when it is not loaded); gives back a pending one.
  void replace(e_engine::i_app* app, const std::string& name);
  // The module gets the font; a reference it already holds is given back.
  void hand_to(e_engine::i_app* app, e_engine::i_text* module);
  // Gives a pending reference back and forgets the font.
  void release(e_engine::i_app* app);
};

class s_text : public s_obj {
 public:
  explicit s_text(i_gui_env* env);

  // "font", "mode", "key_text", "align", "valign", "moved" answer true; the
  // object's own keys are applied first in every case.
  bool set_param(const std::string& key, const std::string& value) override;
  // The object's layout, then the text member laid out again when it is set.
  void update_layout() override;
  void serialise(gui_stream& stream) override;
  bool draw() override;
  // Gives the font and the text module back.
  void release() override;
  // The object's vertices, then the text transformed by the object's matrix.
  void update_vertices() override;
  bool reserved_query() override { return false; }

  // Lays the text out in the object's local rectangle (not kept: the next
  // layout update puts the text member back when it is set). Nothing without
  // a font or with a null text.
  virtual void set_text(const char16_t* text);
  // Moves the laid-out text.
  virtual void set_text_pos(float dx, float dy);
  // The laid-out text; empty without a module or font.
  virtual std::u16string get_text();

  // The local rectangle: left, top, width, height before the matrix.
  void get_local_rect(float out[4]) const;

  int32_t i_mode = 0;
  int32_t i_align = -1;
  int32_t i_valign = 0;
  e_engine::i_text* p_module = nullptr;
  std::u16string m_text;
  s_font_ref m_font;
  std::string m_font_name;
  uint8_t b_moved = 0;
};

// A new text object for the type name "text", null for any other name.
s_obj* create_text(const char* type_name, i_gui_env* env);

}  // namespace e_gui
