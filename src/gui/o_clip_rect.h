// Clip rectangles placed in an object description: a "clip_rect" switches the
// renderer's clip rectangle on when the tree draws it, a "clear_clip_rect"
// switches it off, so the objects drawn between the two are cut to the first
// one's rectangle. The clip state lives in the renderer; there is no nesting.
#pragma once

#include "gui/o_obj.h"

namespace e_gui {

class s_clip_rect : public s_obj {
 public:
  using s_obj::s_obj;
  // Clips to the box of the screen quad's left-bottom, left-top and
  // right-bottom corners (exact for a quad that is not rotated).
  bool draw() override;
};

class s_clear_clip_rect : public s_obj {
 public:
  using s_obj::s_obj;
  bool draw() override;
};

s_obj* create_clip_rect_object(const char* type_name, i_gui_env* env);
s_obj* create_clear_clip_rect_object(const char* type_name, i_gui_env* env);

}  // namespace e_gui
