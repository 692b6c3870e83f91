// A plain rectangle filled with the object's colour, without a texture.
#pragma once

#include <cstdint>
#include <string>

#include "gui/o_obj.h"

namespace e_gui {

class s_quad : public s_obj {
 public:
  using s_obj::s_obj;
  // "mode" answers true; the object's keys are applied first.
  bool set_param(const std::string& key, const std::string& value) override;
  // Fills the axis-aligned box between the screen quad's left-top and
  // right-bottom corners; modes other than 0 to 2 leave the blend state.
  bool draw() override;
  void serialise(gui_stream& stream) override;

  int32_t i_mode = 0;
};

s_obj* create_quad_object(const char* type_name, i_gui_env* env);

}  // namespace e_gui
