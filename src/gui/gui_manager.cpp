#include "gui/gui_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/e_graph.h"
#include "engine/e_image.h"
#include "engine/e_log.h"
#include "gui/gui_resource.h"
#include "gui/gui_serialisation.h"
#include "gui/o_obj.h"

namespace e_gui {

using e_engine::e_particles::s_emmiter_settings;
using e_engine::e_particles::s_particle_settings;
using e_engine::e_particles::s_particle_storage;

namespace {

constexpr int particle_pool = 1000;
constexpr int emmiter_pool = 100;
constexpr size_t delete_queue_step = 16;

// Visits every particle kind of every effect in the catalogue; the caller
// holds the catalogue's lock.
template <class F>
void for_each_kind(const s_particle_storage& storage, F f) {
  for (auto e = storage.begin_emmiters(); e != storage.end_emmiters(); ++e) {
    const s_emmiter_settings* effect = s_particle_storage::emmiter_at(e);
    for (auto k = effect->begin_particles(); k != effect->end_particles(); ++k)
      f(s_emmiter_settings::particle_at(k));
  }
}

// Frame index of an animation time: ceil(t x rate) in single precision.
float frame_at(float t, float rate) {
  const float scaled = t * rate;
  return std::ceil(scaled);
}

}  // namespace

s_gui_manager::s_gui_manager(e_engine::i_app* app) : p_app(app) {
  // The catalogue and the serialiser exist from the start, so their
  // forwarders and the object creator work before the catalogue is read.
  p_resource.reset(new s_gui_resource(this));
  p_serialisation.reset(new s_serialisation(this));
  if (m_global_part_manager.create_pools(particle_pool, emmiter_pool))
    write_log("> m_global_part_manager ok\n");
  else
    write_log("> m_global_part_manager bad\n");
  m_global_part_manager.attach_storage(&m_part_storage);
  write_log("> m_global_part_manager attach_storage ok\n");
}

s_gui_manager::~s_gui_manager() {
  // Loader threads may still call into the tree's screens: stop and join
  // them before anything they use goes away.
  if (p_resource) p_resource->unload_all_sections();
  release_particle_images();
  if (p_root) {
    delete_object(p_root);
    flush_deleted();
    p_root = nullptr;
  }
  m_delete_list.clear();
  i_delete_count = 0;
  // Objects hold sequences of the controller: it goes after the tree.
  p_anim_controller.reset();
  p_serialisation.reset();
  p_resource.reset();
  if (p_app && p_app->get_listener() == this) p_app->set_listener(nullptr);
}

s_gui_manager* create_gui_manager(e_engine::i_app* app) {
  if (!app) return nullptr;
  s_gui_manager* mgr = new s_gui_manager(app);
  app->set_listener(mgr);
  return mgr;
}

// ---------------------------------------------------------------------------
// Frame

bool s_gui_manager::init() {
  if (!p_app) return false;
  if (!p_root) {
    p_root = new s_obj(this);
    p_root->m_object_name = "_root_";
  }
  mat3_identity(p_root->m_matrix);
  const float w = static_cast<float>(p_app->get_width());
  const float h = static_cast<float>(p_app->get_height());
  const float rect[8] = {0, h, 0, 0, w, h, w, 0};
  std::copy(rect, rect + 8, p_root->m_rect);
  p_renderer = p_app->get_graph();
  if (!p_renderer) return false;
  if (!p_anim_controller) p_anim_controller.reset(new anim_controller());
  if (m_delete_list.size() < delete_queue_step) m_delete_list.resize(delete_queue_step, nullptr);
  return true;
}

e_engine::s_point s_gui_manager::cursor_pos() {
  e_engine::s_point pos;
  if (p_app) p_app->get_cursor_pos(&pos);
  return pos;
}

void s_gui_manager::update(uint32_t step_ms) {
  if (p_root) {
    const e_engine::s_point pos = cursor_pos();
    hover_walk(p_root, pos.x, pos.y);
    p_root->dispatch_event(gui_event_update, static_cast<intptr_t>(step_ms));
  }
  // Spawning reads the kinds' image sizes, which loader threads set.
  auto lock = m_part_storage.lock();
  m_global_part_manager.update();
}

// A clip rectangle object switches clipping on until a clear object is drawn;
// when that object is hidden, clipping would stay on for everything after it.
// Every pass, the particles and the modal object start unclipped.
void s_gui_manager::clear_clip() {
  if (p_renderer) p_renderer->clear_clip_rect();
}

void s_gui_manager::pre_draw() {
  clear_clip();
  if (p_root) p_root->dispatch_event(gui_event_pre_draw, 0);
}

void s_gui_manager::post_draw() {
  clear_clip();
  if (p_root) p_root->dispatch_event(gui_event_post_draw, 0);
}

void s_gui_manager::draw() {
  clear_clip();
  if (p_root) {
    p_root->dispatch_event(gui_event_draw, 0);
    clear_clip();
    draw_particles();
  }
  if (p_modal && p_modal->is_draw_enabled()) {
    clear_clip();
    p_modal->draw();
  }
  b_dirty = 0;
}

// The untagged particles of the global manager whose kind has an image, each
// coloured by the root's colour and placed through the root's matrix.
void s_gui_manager::draw_particles() {
  if (!p_renderer) return;
  e_engine::e_particles::draw_particles(*p_renderer, m_global_part_manager, 0, p_root->m_matrix, p_root->i_color);
}

uint32_t* s_gui_manager::get_root_color() { return p_root ? &p_root->i_color : nullptr; }

// ---------------------------------------------------------------------------
// Input

void s_gui_manager::on_left_down(float, float) {
  if (!p_root) return;
  const e_engine::s_point pos = cursor_pos();
  hover_walk(p_root, pos.x, pos.y);
  p_root->on_mouse_down(&pos, -1);
}

void s_gui_manager::on_left_up(float, float) {
  if (!p_root) return;
  const e_engine::s_point pos = cursor_pos();
  p_root->on_mouse_up(&pos, -1);
}

void s_gui_manager::on_right_down(float, float) {
  if (!p_root) return;
  const e_engine::s_point pos = cursor_pos();
  p_root->on_mouse_down(&pos, 1);
}

void s_gui_manager::on_right_up(float, float) {
  if (!p_root) return;
  const e_engine::s_point pos = cursor_pos();
  p_root->on_mouse_up(&pos, 1);
}

void s_gui_manager::on_mouse_move(float, float) {
  if (!p_root) return;
  const e_engine::s_point pos = cursor_pos();
  p_root->on_mouse_move(&pos);
}

void s_gui_manager::on_char(int c) {
  if (p_root && p_root->p_focus)
    p_root->p_focus->dispatch_event(gui_event_char, static_cast<intptr_t>(static_cast<signed char>(c)));
}

void s_gui_manager::on_key_down(int key) {
  if (p_root && p_root->p_focus) p_root->p_focus->on_key_down(key);
}

bool s_gui_manager::notify_focused() {
  if (!p_root || !p_root->p_focus) return false;
  p_root->p_focus->dispatch_event(gui_event_close, 0);
  return true;
}

// ---------------------------------------------------------------------------
// Focus

void s_gui_manager::hover_walk(s_obj* obj, float x, float y) {
  while (obj) {
    s_obj* next = nullptr;
    // From the topmost child down: the first drawn child under the point
    // that takes the focus, or already holds it.
    for (auto it = obj->m_children.rbegin(); it != obj->m_children.rend(); ++it) {
      s_obj* child = *it;
      if (!child->is_draw_enabled() || !child->hit_test(x, y)) continue;
      if ((!child->b_modal && set_focus_object(child)) || child->is_focused()) {
        next = child;
        break;
      }
    }
    if (!next) {
      // Off every child: a non-modal focus is dropped.
      s_obj* focused = obj->p_focus;
      if (focused && !focused->b_modal) {
        p_last_focus = nullptr;
        notify_focus_lost(focused);
        obj->p_focus = nullptr;
      }
      return;
    }
    obj = next;
  }
}

void s_gui_manager::notify_focus_lost(s_obj* obj) {
  send_message(obj, gui_event_focus_lost, 0);
  obj->on_focus_lost();
}

void s_gui_manager::leave_focus(s_obj* obj) {
  s_obj* parent = obj->p_parent;
  if (!parent || parent->p_focus != obj) return;
  if (obj->has_global_focus()) send_message(obj, gui_event_focus_lost, 0);
  parent->on_focus_lost();
  parent->p_focus = nullptr;
}

bool s_gui_manager::give_focus(s_obj* obj, bool force) {
  if (!obj) return false;
  s_obj* parent = obj->p_parent;
  if (!parent || parent->p_focus == obj) return true;
  if (!obj->is_draw_enabled() || !obj->uses_focus()) return false;
  if (s_obj* focused = parent->p_focus) {
    if (!focused->can_lose_focus()) return false;
    if (focused->b_modal && !force) return false;
    notify_focus_lost(focused);
  }
  parent->p_focus = obj;
  if (obj->b_modal) bring_to_top(obj);
  obj->on_focus_gained();
  p_last_focus = obj;
  return true;
}

void s_gui_manager::clear_focus(s_obj* obj) {
  if (!obj || !obj->p_parent) return;
  notify_focus_lost(obj);
  obj->p_parent->p_focus = nullptr;
  if (p_root) {
    const e_engine::s_point pos = cursor_pos();
    hover_walk(p_root, pos.x, pos.y);
  }
}

s_obj* s_gui_manager::get_focus_object() {
  if (p_root) {
    const e_engine::s_point pos = cursor_pos();
    hover_walk(p_root, pos.x, pos.y);
  }
  return p_last_focus;
}

bool s_gui_manager::send_message(s_obj* obj, int code, intptr_t param) {
  return obj ? obj->dispatch_event(code, param) : false;
}

// ---------------------------------------------------------------------------
// Tree editing

void s_gui_manager::attach_object(s_obj* parent, s_obj* child) {
  if (!parent || !child) return;
  // An object lives in one child list only.
  if (child->p_parent) detach_object(child);
  child->p_parent = parent;
  parent->m_children.push_back(child);
}

void s_gui_manager::insert_object_after(s_obj* sibling, s_obj* obj) {
  if (!sibling || !obj || !sibling->p_parent || sibling == obj) return;
  if (obj->p_parent) detach_object(obj);
  s_obj* parent = sibling->p_parent;
  auto it = std::find(parent->m_children.begin(), parent->m_children.end(), sibling);
  if (it != parent->m_children.end()) ++it;
  parent->m_children.insert(it, obj);
  obj->p_parent = parent;
}

bool s_gui_manager::detach_object(s_obj* obj) {
  if (!obj || !obj->p_parent) return false;
  s_obj* parent = obj->p_parent;
  auto it = std::find(parent->m_children.begin(), parent->m_children.end(), obj);
  if (it != parent->m_children.end()) parent->m_children.erase(it);
  leave_focus(obj);
  obj->p_parent = nullptr;
  parent->on_child_removed(obj);
  return false;
}

s_obj* s_gui_manager::get_child(s_obj* parent, const char* name) {
  if (!parent || !name) return nullptr;
  for (s_obj* child : parent->m_children)
    if (child->m_object_name == name) return child;
  return nullptr;
}

void s_gui_manager::send_to_back(s_obj* obj) {
  if (!obj || !obj->p_parent) return;
  auto& list = obj->p_parent->m_children;
  auto it = std::find(list.begin(), list.end(), obj);
  if (it != list.end()) list.splice(list.begin(), list, it);
}

void s_gui_manager::bring_to_top(s_obj* obj) {
  if (!obj || !obj->p_parent) return;
  auto& list = obj->p_parent->m_children;
  auto it = std::find(list.begin(), list.end(), obj);
  if (it != list.end()) list.splice(list.end(), list, it);
}

// ---------------------------------------------------------------------------
// Deferred deletion

void s_gui_manager::delete_object(s_obj* obj) {
  if (!obj) return;
  const auto used_end = m_delete_list.begin() + i_delete_count;
  // Already queued: it is deleted once.
  if (std::find(m_delete_list.begin(), used_end, obj) != used_end) return;
  if (m_delete_list.size() < static_cast<size_t>(i_delete_count) + 1)
    m_delete_list.resize(m_delete_list.size() + delete_queue_step, nullptr);
  m_delete_list[static_cast<size_t>(i_delete_count)] = obj;
  obj->enable_draw(false);
  obj->enable_update(false);
  leave_focus(obj);
  ++i_delete_count;
}

void s_gui_manager::flush_deleted() {
  // Newest first. An object's release may queue more objects: they land on
  // top of the queue and are taken next.
  while (i_delete_count > 0) {
    s_obj* obj = m_delete_list[static_cast<size_t>(--i_delete_count)];
    m_delete_list[static_cast<size_t>(i_delete_count)] = nullptr;
    if (!obj) continue;
    if (s_obj* parent = obj->p_parent) {
      auto& list = parent->m_children;
      auto it = std::find(list.begin(), list.end(), obj);
      if (it != list.end()) list.erase(it);
      if (parent->p_focus == obj) parent->p_focus = nullptr;
      obj->p_parent = nullptr;
      parent->on_child_removed(obj);
    }
    delete_deep(obj);
  }
}

void s_gui_manager::delete_deep(s_obj* obj) {
  obj->release();
  if (obj == p_modal) p_modal = nullptr;
  if (obj == p_last_focus) p_last_focus = nullptr;
  // The children go with their parent; the list is taken over so that the
  // releases below cannot change it under the walk.
  std::list<s_obj*> children;
  children.swap(obj->m_children);
  obj->p_focus = nullptr;
  for (s_obj* child : children) {
    obj->on_child_removed(child);
    delete_deep(child);
  }
  // Queued on its own as well: that entry must not delete it again.
  for (int32_t i = i_delete_count; i-- > 0;)
    if (m_delete_list[static_cast<size_t>(i)] == obj) m_delete_list[static_cast<size_t>(i)] = nullptr;
  write_log("> delete object '%s'\n", obj->m_object_name.c_str());
  delete obj;
}

// ---------------------------------------------------------------------------
// The modal object

void s_gui_manager::set_modal_object(s_obj* obj) {
  if (obj == p_modal) return;
  if (p_modal) {
    send_message(p_modal, gui_event_modal, 0);
    delete_object(p_modal);
  }
  if (obj) {
    obj->enable_draw(false);
    detach_object(obj);
    attach_object(p_root, obj);
  }
  p_modal = obj;
}

void s_gui_manager::send_modal_message(intptr_t param) {
  if (p_modal) send_message(p_modal, gui_event_modal, param);
}

// ---------------------------------------------------------------------------
// Particle effects

bool s_gui_manager::load_emmiter(const char* file_name) {
  write_log("> try loading emmiter: %s\n", file_name ? file_name : "");
  if (!file_name || !m_part_storage.load(file_name)) return false;
  // Images for every kind that has none yet (not only the new effects'),
  // loaded outside the lock; a kind another loader served meanwhile keeps
  // its image and the extra reference goes back.
  std::vector<s_particle_settings*> missing;
  {
    auto lock = m_part_storage.lock();
    for_each_kind(m_part_storage, [&](s_particle_settings* kind) {
      if (!kind->p_image) missing.push_back(kind);
    });
  }
  if (p_app) {
    for (s_particle_settings* kind : missing) {
      e_engine::i_image* image = p_app->load_image(kind->image_name().c_str(), false);
      if (!image) continue;
      bool taken = false;
      {
        auto lock = m_part_storage.lock();
        if (!kind->p_image) {
          kind->p_image = image;
          kind->f_image_w = static_cast<float>(image->get_width());
          kind->f_image_h = static_cast<float>(image->get_height());
          taken = true;
        }
      }
      if (!taken) p_app->release_image(image);
    }
  }
  write_log("> loading emmiter sucsessful ok\n");
  return true;
}

void s_gui_manager::release_particle_images() {
  std::vector<e_engine::i_image*> images;
  {
    auto lock = m_part_storage.lock();
    for_each_kind(m_part_storage, [&](s_particle_settings* kind) {
      if (kind->p_image) images.push_back(kind->p_image);
      kind->p_image = nullptr;
    });
  }
  if (p_app)
    for (e_engine::i_image* image : images) p_app->release_image(image);
}

void s_gui_manager::start_emmiter(const e_engine::s_point* pos, const char* effect_name) {
  if (!pos || !effect_name) return;
  m_global_part_manager.start_emmiter(pos->x, pos->y, effect_name, 0, "");
}

// ---------------------------------------------------------------------------
// Animations

void s_gui_manager::play_anim(s_obj* obj, float duration_s, const char* sequence_name, int32_t mode, float rate) {
  // Binding gives back the sequence held before.
  if (!obj || !sequence_name || !p_anim_controller || !p_anim_controller->bind(*obj, sequence_name)) return;
  obj->f_rate = rate;
  obj->i_state = e_engine::anim_playing;
  obj->i_mode = mode;
  obj->f_last_frame = 0;
  obj->f_time = 0;
  obj->f_duration = duration_s;
  obj->b_backward = 0;
  obj->on_message(gui_anim_frame);
  obj->on_message(gui_anim_started);
}

void s_gui_manager::set_anim(s_obj* obj, const char* sequence_name) {
  if (!obj || !sequence_name || !p_anim_controller || !p_anim_controller->bind(*obj, sequence_name)) return;
  obj->on_message(gui_anim_frame);
}

void s_gui_manager::stop_anim(s_obj* obj, float position) {
  if (!obj || obj->i_state == e_engine::anim_stopped) return;
  // Nothing bound (a restored object whose sequence is unknown): it was
  // never really playing.
  if (!obj->p_sequence) {
    obj->i_state = e_engine::anim_stopped;
    return;
  }
  if (position >= 0.0f && position <= 1.0f) {
    obj->f_time = position * obj->f_duration;
    obj->on_message(gui_anim_frame);
  }
  // The sequence stays bound (and held), so the stopped object can still be
  // placed on its track.
  obj->i_state = e_engine::anim_stopped;
  obj->on_message(gui_anim_stopped);
}

void s_gui_manager::update_anim(s_obj* obj, uint32_t step_ms) {
  if (!obj) return;
  if (!obj->p_sequence) {
    obj->i_state = e_engine::anim_stopped;
    return;
  }
  const float dt = static_cast<float>(step_ms) * 0.001f;
  const float rate = obj->f_rate;
  switch (obj->i_mode) {
    case e_engine::anim_once:
    case e_engine::anim_loop: {
      const float t = obj->f_time + dt;
      const float frame = frame_at(t, rate);
      if (!(frame > obj->f_last_frame) && step_ms != 0) {
        obj->f_time = t;
        return;
      }
      if (t < obj->f_duration) {
        obj->f_time = t;
        obj->f_last_frame = frame;
        obj->on_message(gui_anim_frame);
      } else if (obj->i_mode == e_engine::anim_loop) {
        // The overshoot is dropped.
        obj->f_time = 0;
        obj->f_last_frame = 0;
        obj->on_message(gui_anim_frame);
      } else if (obj->i_state == e_engine::anim_stopped) {
        obj->f_time = obj->f_duration;
      } else {
        obj->f_time = obj->f_duration;
        obj->on_message(gui_anim_frame);
        obj->i_state = e_engine::anim_stopped;
        obj->on_message(gui_anim_stopped);
      }
      break;
    }
    case e_engine::anim_ping_pong: {
      const bool backward = obj->b_backward != 0;
      obj->f_time += backward ? -dt : dt;
      const float frame = frame_at(obj->f_time, rate);
      const bool due = step_ms == 0 || (backward ? frame < obj->f_last_frame : frame > obj->f_last_frame);
      if (!due) return;
      if (!backward && obj->f_time >= obj->f_duration) {
        obj->f_time = obj->f_duration;
        obj->b_backward = 1;
      } else if (backward && obj->f_time <= 0.0f) {
        obj->f_time = 0;
        obj->b_backward = 0;
      }
      obj->f_last_frame = frame;
      obj->on_message(gui_anim_frame);
      break;
    }
    default:
      break;
  }
}

bool s_gui_manager::apply_anim_frame(s_obj* obj) {
  return obj && p_anim_controller ? p_anim_controller->apply_frame(obj) : false;
}

void s_gui_manager::set_anim_pos(s_obj* obj, float fraction) {
  if (!obj) return;
  obj->f_time = obj->f_duration * fraction;
  obj->on_message(gui_anim_frame);
}

void s_gui_manager::set_anim_rate(s_obj* obj, float rate) {
  if (!obj || obj->f_rate == rate) return;
  // The frame last shown counted at the new rate, so the next one is due
  // when the time passes the new rate's next frame.
  obj->f_rate = rate;
  obj->f_last_frame = frame_at(obj->f_time, rate);
}

float s_gui_manager::get_anim_pos(s_obj* obj) {
  // No length, no position (instead of 0 / 0).
  if (!obj || !(obj->f_duration > 0.0f)) return 0.0f;
  return obj->f_time / obj->f_duration;
}

bool s_gui_manager::load_ani_set(const char* file_path) {
  return file_path && p_anim_controller ? p_anim_controller->load(file_path) : false;
}

void s_gui_manager::unload_ani_set(const char* sequence_name) {
  if (sequence_name && p_anim_controller) p_anim_controller->unload_ani_set(sequence_name);
}

// ---------------------------------------------------------------------------
// The catalogue, object files and creation

bool s_gui_manager::load_resources(const char* path) {
  // One catalogue, read again: reading first stops and forgets the sections
  // of an earlier read.
  return path ? p_resource->load_resource_catalogue(path) : false;
}

s_obj* s_gui_manager::load_object_file(const char* path, s_obj* parent) {
  return p_resource->load_object_file(path, parent);
}

bool s_gui_manager::load_object_file_into(const char* path, s_obj* obj, s_obj* parent) {
  return p_resource->load_object_file_into(path, obj, parent);
}

void s_gui_manager::set_object_creator(object_creator creator) { p_resource->set_object_creator(creator); }

void s_gui_manager::clear_object_creator() { p_resource->set_object_creator(nullptr); }

int32_t s_gui_manager::get_width() { return p_resource->get_width(); }

int32_t s_gui_manager::get_height() { return p_resource->get_height(); }

const char* s_gui_manager::get_game_name() { return p_resource->get_game_name(); }

const char* s_gui_manager::get_language() { return p_resource->get_language(); }

uint8_t s_gui_manager::get_language_index() { return p_resource->get_language_index(); }

const char* s_gui_manager::get_text_file(uint32_t n) { return p_resource->get_text_file(n); }

uint8_t s_gui_manager::preload_section(const char* section_name, s_listener_preload* listener, bool wait) {
  return section_name ? p_resource->preload_section(section_name, listener, wait) : 0;
}

uint8_t s_gui_manager::preload_section_until(const char* section_name, s_listener_preload* listener,
                                             const std::function<bool()>& give_up) {
  return section_name ? p_resource->preload_section(section_name, listener, true, give_up) : 0;
}

bool s_gui_manager::unload_section(const char* section_name) {
  return section_name ? p_resource->unload_section(section_name) : false;
}

s_obj* s_gui_manager::create_object(const char* type_name) { return p_resource->create_object_by_type(type_name); }

bool s_gui_manager::save_object_tree(const char* path, s_obj* obj) {
  return path && obj && p_serialisation->save(path, obj);
}

s_obj* s_gui_manager::load_object_tree(const char* path) { return path ? p_serialisation->load(path) : nullptr; }

}  // namespace e_gui
