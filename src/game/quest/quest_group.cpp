/*
 * Builds the groups that gather a location's scene objects by state name and switch which one is
 * current. add_state files the objects and gives the group its position, and set_state and
 * set_state_hidden move the current pointer and carry the position across. forget and the
 * destructor undo the links between the two sides.
 */
#include "game/quest/quest_group.h"

#include "gui/e_anim_controller.h"
#include "engine/e_log.h"
#include "gui/i_gui_env.h"
#include "game/quest/quest_object.h"

namespace quest_game {

namespace {

constexpr float anim_rate = 100.0f;

}  // namespace

// The state table starts with 11 buckets.
s_group_object::s_group_object(const std::string& group_name) : name(group_name), states(11) {}

s_group_object::~s_group_object() {
  for (auto& entry : states) {
    s_game_object* obj = entry.second;
    // Only objects still pointing at this group are detached.
    if (obj && obj->get_group() == this) obj->set_group(nullptr);
  }
}

void s_group_object::add_state(s_game_object* obj) {
  if (!obj) {
    show_msg("State '%s' pointer object is NULL", name.c_str());
    return;
  }
  if (states.count(obj->gst)) {
    show_msg("Duplicate object '%s' states '%s'", obj->m_object_name.c_str(), obj->gst.c_str());
    return;
  }
  states[obj->gst] = obj;
  obj->set_group(this);
  // When several active objects are added, the last one sets the position.
  if (obj->ga) pos = obj->get_pos();
}

void s_group_object::change(const std::string& state, bool show) {
  const bool had_current = current != nullptr;
  if (s_game_object* old = current) {
    // The position is taken from the old current object before it fades out.
    pos = old->get_pos();
    old->set_active(false);
    current = nullptr;
  }
  s_game_object* next = find_state(state);
  // An unknown or empty state leaves no current object, and the position stays where the old one
  // was.
  if (!next) return;
  current = next;
  if (show) next->set_active(true);
  // With no previous current object, the new one gives the position.
  if (!had_current) pos = next->get_pos();
}

void s_group_object::set_state(const std::string& state) { change(state, true); }

void s_group_object::set_state_hidden(const std::string& state) { change(state, false); }

void s_group_object::set_state_mouse(const std::string& state, bool flag) {
  if (s_game_object* obj = find_state(state)) obj->set_mouse_enabled(flag);
}

void s_group_object::play_anim(const std::string& anim, float duration, int32_t track) {
  s_game_object* obj = current;
  if (!obj) return;
  obj->i_track = track;
  // The track is set first so the animation's end event carries it.
  obj->get_env()->play_anim(obj, duration, anim.c_str(), e_engine::anim_once, anim_rate);
}

void s_group_object::forget(s_game_object* obj) {
  if (!obj) return;
  if (current == obj) current = nullptr;
  // Every entry holding the object is removed, under whatever name.
  for (auto it = states.begin(); it != states.end();) {
    if (it->second == obj)
      it = states.erase(it);
    else
      ++it;
  }
}

s_game_object* s_group_object::find_state(const std::string& state) const {
  auto it = states.find(state);
  return it == states.end() ? nullptr : it->second;
}

}  // namespace quest_game
