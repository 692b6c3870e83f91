/*
 * Implements the tree node behind every GUI object. Events go down through dispatch_event, which
 * runs the node's handle_event and then walks the children depth first; reports go up through
 * on_child_event until an ancestor takes them, and input and focus calls follow the p_focus chain.
 * rebuild_transform builds the local matrix from the key frame and multiplies in the parent's when
 * inheriting. update_vertices then derives the transformed corners and a colour scaled by the
 * parent's, so a parent must be rebuilt before its children. init_object resolves the focus and
 * animation names that serialise and set_param store.
 */
#include "gui/o_obj.h"

#include <atomic>
#include <cmath>
#include <cstdlib>

#include "engine/e_random.h"
#include "gui/gui_parse.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"

namespace e_gui {

namespace {

// Read and written with acquire and release, so a notice stored on one thread is seen whole by a
// destructor running on another.
std::atomic<destroy_notice> g_destroy_notice{nullptr};

void unpack(uint32_t color, uint32_t ch[4]) {
  // Channel order is a, r, g, b, matching the packed layout of i_color.
  ch[0] = color >> 24;
  ch[1] = (color >> 16) & 0xFF;
  ch[2] = (color >> 8) & 0xFF;
  ch[3] = color & 0xFF;
}

uint32_t pack(const uint32_t ch[4]) {
  // Each channel is masked to 8 bits before packing.
  return (ch[0] & 0xFF) << 24 | (ch[1] & 0xFF) << 16 | (ch[2] & 0xFF) << 8 | (ch[3] & 0xFF);
}

}  // namespace

s_obj::s_obj(i_gui_env* env) : p_env(env) { mat3_identity(m_matrix); }

void set_destroy_notice(destroy_notice notice) { g_destroy_notice.store(notice, std::memory_order_release); }

s_obj::~s_obj() {
  // Runs before the members are destroyed, while the object is still at its address.
  if (destroy_notice notice = g_destroy_notice.load(std::memory_order_acquire)) notice(this);
}

void s_obj::on_message(int code) {
  switch (code) {
    case gui_anim_frame:
      // rebuild_transform returns false, so the rebuild never ends the dispatch walk: it reaches
      // this node and then every descendant in order, with each parent rebuilt before its children
      // read its matrix.
      if (p_env->apply_anim_frame(this)) dispatch_event(gui_event_rebuild, 0);
      break;
    case gui_anim_started:
      on_child_event(this, gui_msg_anim_started, i_track);
      break;
    case gui_anim_stopped:
      on_child_event(this, gui_msg_anim_stopped, i_track);
      break;
    default:
      break;
  }
}

void s_obj::update_layout() {
  // The midpoint of the midpoints of corners 1 and 3 and of corners 0 and 2, which equals the mean
  // of the untransformed rectangle's four corners.
  m_center.x = ((m_rect[2] + m_rect[6]) * 0.5f + (m_rect[0] + m_rect[4]) * 0.5f) * 0.5f;
  m_center.y = ((m_rect[3] + m_rect[7]) * 0.5f + (m_rect[1] + m_rect[5]) * 0.5f) * 0.5f;
}

bool s_obj::init_object(bool resolve) {
  if (resolve) {
    // Resolve runs turn the focus name stored by serialise back into a child pointer, and bind the
    // animation named after the object.
    if (!m_focus_name.empty()) p_focus = p_env->get_child(this, m_focus_name.c_str());
    if (!m_name.empty()) p_env->set_anim(this, m_name.c_str());
  }
  // Set before the children are visited. Children already initialised are skipped, so a repeated
  // call leaves them alone. The first child that fails ends the call with false and no dirty mark.
  b_initialised = 1;
  for (s_obj* child : m_children) {
    if (!child->b_initialised && !child->init_object(resolve)) return false;
  }
  p_env->set_dirty();
  return true;
}

void s_obj::serialise(gui_stream& stream) {
  stream.io_f32s(m_rect, 8);
  stream.io_u32(i_color);
  stream.io_u8(b_inherit);
  stream.io_u8(b_draw);
  stream.io_u8(b_update);
  stream.io_u8(b_modal);
  stream.io_u8(b_use_focus);
  uint8_t has_focus = 0;
  // Writing takes the name from the focused child itself, so a stored name matches p_focus.
  // Reading only fills m_focus_name, for init_object to resolve.
  if (!stream.is_reading() && p_focus) {
    m_focus_name = p_focus->m_object_name;
    has_focus = 1;
  }
  stream.io_flag(has_focus);
  if (has_focus) {
    std::string name = m_focus_name;
    stream.io_text(name);
    // The name is kept only when the read succeeded.
    if (stream.is_reading() && stream.is_ok()) m_focus_name = name;
  }
  t_s_anim_settings::serialise(stream, i_track, m_frame);
}

bool s_obj::update(uint32_t step_ms) {
  if (i_state == e_engine::anim_playing) {
    // The animation advances only while it plays. Returning false lets the update reach the
    // children.
    p_env->update_anim(this, step_ms);
    p_env->set_dirty();
  }
  return false;
}

bool s_obj::on_mouse_move(const e_engine::s_point* pos) {
  // The focused child's answer is dropped, so a move is never reported as taken here.
  if (p_focus) p_focus->on_mouse_move(pos);
  return false;
}

bool s_obj::on_mouse_down(const e_engine::s_point* pos, int button) {
  return p_focus ? p_focus->on_mouse_down(pos, button) : false;
}

bool s_obj::on_mouse_up(const e_engine::s_point* pos, int button) {
  return p_focus ? p_focus->on_mouse_up(pos, button) : false;
}

bool s_obj::on_focus_input2(int32_t a, int32_t b) { return p_focus ? p_focus->on_focus_input2(a, b) : false; }

bool s_obj::on_focus_input1(int32_t a) { return p_focus ? p_focus->on_focus_input1(a) : false; }

bool s_obj::on_key_down(int key) { return p_focus ? p_focus->on_key_down(key) : false; }

bool s_obj::on_focus_lost() {
  if (p_focus) p_focus->on_focus_lost();
  return false;
}

bool s_obj::on_focus_gained() {
  if (p_focus) p_focus->on_focus_gained();
  return false;
}

mat3& frame_matrix(mat3& m, const e_engine::s_point& centre, const float pp[2], float a, const float s[2],
                   const float tr[2]) {
  // Move the pivot (centre - pp) to the origin, rotate, scale, move back and
  // translate; (x, y) turns to (x cos a - y sin a, x sin a + y cos a).
  const float cx = centre.x, cy = centre.y;
  mat3_identity(m);
  mat3_translate(m, pp[0] - cx, pp[1] - cy);
  mat3 r;
  mat3_identity(r);
  mat3_rotation(r, a);
  mat3_mul(m, r, m);
  mat3_scale(m, s[0], s[1]);
  return mat3_translate(m, cx - pp[0] + tr[0], cy - pp[1] + tr[1]);
}

bool s_obj::rebuild_transform() {
  const s_frame_object_2d& k = m_frame;
  mat3 m;
  frame_matrix(m, m_center, k.pp, k.a, k.s, k.tr);
  // The parent's matrix goes on the outside, so the parent must already be rebuilt. Without
  // b_inherit the node ignores its parent's transform.
  if (p_parent && b_inherit) mat3_mul(m, p_parent->m_matrix, m);
  m_matrix = m;
  update_vertices();
  return false;
}

bool quad_holds(const float* c, float x, float y) {
  // Corners 0, 1, 3, 2 go around the quad; tested from the edge 1 -> 3.
  static const int edges[4][2] = {{1, 3}, {3, 2}, {2, 0}, {0, 1}};
  for (const auto& e : edges) {
    const float sx = c[2 * e[0]], sy = c[2 * e[0] + 1];
    const float ex = c[2 * e[1]], ey = c[2 * e[1] + 1];
    // A negative cross product puts the point on the outer side of this edge. With corners (0,10),
    // (0,0), (10,10), (10,0), the point (5,5) gives 10*5 = 50 on the first edge, while (5,-1)
    // gives -10 and is outside. A point on an edge gives 0 and counts as inside.
    if ((ex - sx) * (y - sy) - (ey - sy) * (x - sx) < 0.0f) return false;
  }
  return true;
}

bool s_obj::hit_test(float x, float y) { return quad_holds(m_frame.corners, x, y); }

void s_obj::update_vertices() {
  uint32_t ch[4];
  for (int i = 0; i < 4; ++i) ch[i] = channel_byte(m_frame.c[i]);
  // The key frame's visibility can clear b_draw here but never set it.
  b_draw = (b_draw && m_frame.v) ? 1 : 0;
  if (p_parent && b_inherit) {
    uint32_t parent[4];
    unpack(p_parent->i_color, parent);
    // Each channel is multiplied by the parent's: own alpha 200 under a parent alpha of 128 gives
    // 25600/255 = 100.
    for (int i = 0; i < 4; ++i) ch[i] = ch[i] * parent[i] / 255;
  }
  i_color = pack(ch);
  const float* m = m_matrix.m;
  for (int i = 0; i < 4; ++i) {
    const float x = m_rect[2 * i], y = m_rect[2 * i + 1];
    // Each rectangle corner goes through the matrix, and then the key frame's per-corner offset
    // rc_dt is added in screen space.
    m_frame.corners[2 * i] = m[0] * x + m[1] * y + m[2] + m_frame.rc_dt[2 * i];
    m_frame.corners[2 * i + 1] = m[3] * x + m[4] * y + m[5] + m_frame.rc_dt[2 * i + 1];
  }
  p_env->set_dirty();
}

bool s_obj::handle_event(int code, intptr_t param) {
  switch (code) {
    case gui_event_update:
      // Update and draw events are skipped when the flag is off on this node or on any ancestor;
      // the update param is the step in milliseconds.
      return is_update_enabled() ? update(static_cast<uint32_t>(param)) : false;
    case gui_event_draw:
      return is_draw_enabled() ? draw() : false;
    case gui_event_pre_draw:
      return is_draw_enabled() ? on_pre_draw() : false;
    case gui_event_post_draw:
      return is_draw_enabled() ? on_post_draw() : false;
    case gui_event_rebuild:
      return rebuild_transform();
    case gui_event_char:
      // Characters travel only down the focus chain.
      if (!on_char(static_cast<char>(static_cast<signed char>(param))) && p_focus) p_focus->dispatch_event(code, param);
      // Returns true even when nothing took the character, so dispatch_event never walks this
      // node's children for it.
      return true;
    case gui_event_focus_lost:
      // The hook may take the event. Otherwise it goes down the focus chain, and returning false
      // lets dispatch_event also walk the children.
      if (on_unfocus_event()) return true;
      if (p_focus) p_focus->dispatch_event(code, param);
      return false;
    default:
      return false;
  }
}

bool s_obj::dispatch_event(int code, intptr_t param) {
  // Depth first, with the node before its children.
  if (handle_event(code, param)) return true;
  // Step past each child before its walk, so a child that leaves the list
  // during its own handling does not break the loop.
  for (auto it = m_children.begin(); it != m_children.end();) {
    s_obj* child = *it++;
    if (child->dispatch_event(code, param)) return true;
  }
  return false;
}

bool s_obj::on_child_event(s_obj* sender, int code, intptr_t param) {
  // The root answers false when no ancestor takes the report.
  return p_parent ? p_parent->on_child_event(sender, code, param) : false;
}

bool s_obj::set_param(const std::string& key, const std::string& value) {
  if (key == "color") {
    // Channels missing from the value keep their current values.
    int ch[4];
    // Starts from the key frame's channels and writes the result to both the key frame and
    // i_color, so the next update_vertices keeps it.
    for (int i = 0; i < 4; ++i) ch[i] = channel_byte(m_frame.c[i]);
    parse_fields(value.c_str(), "i,i,i,i", &ch[0], &ch[1], &ch[2], &ch[3]);
    uint32_t packed[4];
    for (int i = 0; i < 4; ++i) {
      packed[i] = static_cast<uint32_t>(ch[i]);
      m_frame.c[i] = static_cast<float>(ch[i]);
    }
    i_color = pack(packed);
    return true;
  }
  if (key == "rect") {
    parse_corners(value, m_rect);
    // The screen corners take the untransformed rectangle until update_vertices applies the
    // matrix.
    for (int i = 0; i < 8; ++i) m_frame.corners[i] = m_rect[i];
    return true;
  }
  // Every key other than color and rect also goes to the key frame, including is_modal and
  // is_use_focus.
  m_frame.set_param(key, value);
  if (key == "is_modal") {
    b_modal = static_cast<uint8_t>(std::atoi(value.c_str()));
    return true;
  }
  if (key == "is_use_focus") {
    b_use_focus = static_cast<uint8_t>(std::atoi(value.c_str()));
    return true;
  }
  return false;
}

void s_obj::apply_params(const param_list& params) {
  for (const auto& kv : params) set_param(kv.first, kv.second);
  // The centre is worked out once, after the rectangle has its final value.
  update_layout();
}

bool s_obj::is_draw_enabled() const {
  for (const s_obj* o = this; o; o = o->p_parent)
    if (!o->b_draw) return false;
  return true;
}

bool s_obj::is_update_enabled() const {
  for (const s_obj* o = this; o; o = o->p_parent)
    if (!o->b_update) return false;
  return true;
}

bool s_obj::is_focused() const { return !p_parent || p_parent->p_focus == this; }

bool s_obj::has_global_focus() const {
  // The root has no parent, so the loop ends at once and the answer is true.
  for (const s_obj* o = this; o->p_parent; o = o->p_parent)
    if (o->p_parent->p_focus != o) return false;
  return true;
}

}  // namespace e_gui
