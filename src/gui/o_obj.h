// The node of the retained object tree and base of every widget, screen and
// scene object: a key frame an animation can drive, a four-corner rectangle,
// a 3x3 transform, a packed colour, flags, events down and codes up.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "engine/e_app.h"
#include "engine/e_math.h"
#include "gui/e_anim_controller.h"
#include "gui/e_frame_object_2d.h"
#include "gui/gui_codes.h"

class gui_stream;

namespace e_gui {

class i_gui_env;

// Settings in document order: the order matters ("color" against "c").
using param_list = std::vector<std::pair<std::string, std::string> >;

// The transform of a key frame about a centre: the pivot centre - pp turned
// by the angle a and scaled by s, then moved by tr. What rebuild_transform
// builds before the parent's matrix.
mat3& frame_matrix(mat3& m, const e_engine::s_point& centre, const float pp[2], float a, const float s[2],
                   const float tr[2]);

class s_obj;

// Whether the point lies inside or on the border of a quad of corners
// left-bottom, left-top, right-bottom, right-top (x, y pairs): on the inner
// side of all four edges. What s_obj::hit_test asks of the screen corners.
bool quad_holds(const float* corners, float x, float y);

// The mean of a quad's four corners (x, y pairs).
inline e_engine::s_point quad_centre(const float* c) {
  return e_engine::s_point{(c[0] + c[2] + c[4] + c[6]) * 0.25f, (c[1] + c[3] + c[5] + c[7]) * 0.25f};
}

// Moves a quad's four corners (x, y pairs) by (dx, dy).
inline void shift_quad(float* corners, float dx, float dy) {
  for (int i = 0; i < 8; i += 2) {
    corners[i] += dx;
    corners[i + 1] += dy;
  }
}

// One process-wide notice of destruction, called by ~s_obj with the object
// that goes away (on whichever thread deletes it) while its address is still
// unique. The game's registry of script handles uses it to drop the handles of
// deleted objects. Null (the default) for none.
using destroy_notice = void (*)(const s_obj* obj);
void set_destroy_notice(destroy_notice notice);

class s_obj : public e_engine::t_s_anim_settings<s_frame_object_2d> {
 public:
  explicit s_obj(i_gui_env* env);
  ~s_obj() override;

  // Object messages of the animation services: gui_anim_frame applies the
  // bound sequence and rebuilds the subtree, gui_anim_started and
  // gui_anim_stopped report gui_msg_anim_started and gui_msg_anim_stopped with
  // the track up.
  void on_message(int code) override;
  // Centre := mean of the four rectangle corners.
  virtual void update_layout();
  virtual bool init_object(bool resolve);
  virtual void serialise(gui_stream& stream);
  virtual bool draw() { return false; }
  virtual bool on_post_draw() { return false; }
  virtual bool on_pre_draw() { return false; }
  virtual bool update(uint32_t step_ms);
  // Frees the object's resources; called just before it is deleted.
  virtual void release() {}
  // Input goes to the focused child.
  virtual bool on_mouse_move(const e_engine::s_point* pos);
  virtual bool on_mouse_down(const e_engine::s_point* pos, int button);  // button -1 left, 1 right
  virtual bool on_mouse_up(const e_engine::s_point* pos, int button);
  virtual bool on_focus_input2(int32_t a, int32_t b);
  virtual bool on_focus_input1(int32_t a);
  virtual bool on_key_down(int key);
  virtual bool on_char(char c) { return false; }
  virtual bool on_focus_lost();
  virtual bool on_focus_gained();
  // The hook of event 17.
  virtual bool on_unfocus_event() { return false; }
  virtual bool rebuild_transform();
  virtual bool can_lose_focus() { return true; }
  // Whether the point lies in the transformed quad (edges included).
  virtual bool hit_test(float x, float y);
  virtual bool uses_focus() { return b_use_focus != 0; }
  virtual void update_vertices();
  // The node's own handling, then each child in list order until one
  // answers true; the answer is whether some object took the event.
  virtual bool dispatch_event(int code, intptr_t param);
  // Passes the report up to the parent; false without a parent.
  virtual bool on_child_event(s_obj* sender, int code, intptr_t param);
  // The child has left this object's child list (moved elsewhere, or taken
  // out to be deleted): an object that keeps a pointer to a child drops it.
  virtual void on_child_removed(s_obj* child) {}
  virtual void set_center(const e_engine::s_point* pos) {}
  virtual bool set_param(const std::string& key, const std::string& value);
  virtual bool reserved_query() { return false; }

  // The per-node half of dispatch_event.
  bool handle_event(int code, intptr_t param);
  // set_param for every pair in order, then update_layout.
  void apply_params(const param_list& params);

  void enable_draw(bool flag) { b_draw = flag ? 1 : 0; }
  void enable_update(bool flag) { b_update = flag ? 1 : 0; }
  // The flag of this object and of every ancestor.
  bool is_draw_enabled() const;
  bool is_update_enabled() const;
  // True without a parent or as the parent's focused child.
  bool is_focused() const;
  // True when every link up to the root is the focused one.
  bool has_global_focus() const;

  i_gui_env* get_env() const { return p_env; }
  s_obj* get_parent() const { return p_parent; }

  int32_t i_track = 0;
  s_frame_object_2d m_frame;
  // Corners left-bottom, left-top, right-bottom, right-top as x, y pairs.
  float m_rect[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  e_engine::s_point m_center;
  mat3 m_matrix;
  uint32_t i_color = 0xFFFFFFFFu;  // a << 24 | r << 16 | g << 8 | b
  std::string m_object_name;
  std::string m_type_name = "object";
  std::string m_focus_name;  // the child to focus at init_object
  std::list<s_obj*> m_children;
  s_obj* p_parent = nullptr;
  s_obj* p_focus = nullptr;  // the focused child
  i_gui_env* p_env = nullptr;
  uint8_t b_inherit = 1;
  uint8_t b_draw = 1;
  uint8_t b_update = 1;
  uint8_t b_modal = 1;
  uint8_t b_initialised = 0;
  uint8_t b_use_focus = 0;
};

}  // namespace e_gui
