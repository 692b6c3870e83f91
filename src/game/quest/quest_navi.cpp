/*
 * Keeps a scene's levels by name and runs two kinds of animated step on them. In a sub-level
 * change, the old level's leaving animation ends in leaving_done, and the new level's entering
 * animation ends in entering_done. In a tab step, the tab's opening or closing animation ends in
 * tab_done. Each step ends when the owner passes the matching stop to on_transition_anim_end or
 * on_tab_anim_end, or at once when play cannot start the animation. The handles level_out,
 * level_in and tab mark a running step, and is_busy over them makes new requests drop.
 */
#include "game/quest/quest_navi.h"

#include <iterator>

#include "engine/e_log.h"
#include "game/base/game_codes.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "game/minigames/base_level.h"
#include "game/quest/quest_codes.h"

namespace quest_game {

namespace {

const char* const snd_change_sublevel = "data\\sound\\quest\\q_chg_sublevel.ogg";
// Sound used when the tab's own m_sound is empty.
const char* const snd_open_tab = "data\\sound\\quest\\q_open_vkl.ogg";
const char* const tab_anim = "menu_anim";
// Length of each half of a sub-level change; the tab animation takes tab_duration instead.
constexpr float change_duration = 1.0f;
constexpr float tab_duration = 0.5f;
constexpr float anim_rate = 100.0f;

// Drawing and updating always go on and off together for a level.
void set_live(s_base_level* level, bool on) {
  level->enable_draw(on);
  level->enable_update(on);
}

void play_sound(s_base_level* level, const char* name) {
  if (e_engine::i_app* app = level->get_env()->get_app()) app->play_sound(name, false);
}

// The name of the sequence the object plays; a stopped object still holds
// it while it reports the stop.
std::string anim_name(const e_gui::s_obj* obj) { return obj->p_sequence ? obj->p_sequence->m_name : std::string(); }

// A stop counts only when it comes from the step's own level and still carries the track and
// sequence name the step started, so other animations on that level are not taken for it.
bool stop_matches(const e_gui::s_obj* sender, const s_base_level* level, const std::string& name, int32_t track) {
  return sender && sender == level && sender->i_track == track && anim_name(sender) == name;
}

}  // namespace

// The track is set before play_anim so that stop_matches can later check the stop against it.
bool s_game_navi::play(s_base_level* level, float duration, const std::string& name, int32_t track) {
  level->i_track = track;
  level->get_env()->play_anim(level, duration, name.c_str(), e_engine::anim_once, anim_rate);
  // The state is read back at once: if the level has no sequence of that name, no stop will ever
  // come, so the caller finishes the step itself.
  if (level->i_state == e_engine::anim_playing && anim_name(level) == name) return true;
  write_log("> navigation: level '%s' cannot play the animation '%s'; its step ends at once\n",
            level->m_object_name.c_str(), name.c_str());
  return false;
}

// A change runs from change_sublevel until entering_done clears level_in; level_out is set only
// during the leaving half.
bool s_game_navi::is_changing() const { return level_out || level_in; }

bool s_game_navi::is_tab_running() const { return tab != nullptr; }

bool s_game_navi::add_level(s_base_level* level) {
  // The name of a level that has gone is free again.
  if (!level || find_level(level->m_object_name)) return false;
  // A level is filed hidden; show_level or a change makes it live.
  set_live(level, false);
  levels[level->m_object_name] = level;
  return true;
}

s_base_level* s_game_navi::find_level(const std::string& name) const {
  auto it = levels.find(name);
  // A handle whose level was deleted yields null, so a gone level looks the same as an unfiled
  // name.
  return it == levels.end() ? nullptr : it->second.get();
}

void s_game_navi::give_focus(s_base_level* level) {
  focus_wanted.clear();
  // When the level cannot take the focus yet, its name is kept for update_focus to retry; any
  // earlier waiting name is dropped by the clear above.
  if (level && !level->get_env()->force_focus_object(level)) focus_wanted = level->m_object_name;
}

void s_game_navi::update_focus() {
  end_gone_steps();
  if (focus_wanted.empty()) return;
  s_base_level* level = find_level(focus_wanted);
  // Hidden again in the meantime: it no longer wants the focus.
  if (!level || !level->b_draw) {
    focus_wanted.clear();
    return;
  }
  if (level->get_env()->force_focus_object(level)) focus_wanted.clear();
}

void s_game_navi::show_level(s_base_level* level, bool show, bool make_current) {
  if (!level) return;
  if (show) {
    if (make_current) current_name = level->m_object_name;
    set_live(level, true);
    give_focus(level);
    level->on_shown();
  } else {
    set_live(level, false);
    level->on_hidden();
  }
}

void s_game_navi::end_gone_steps() {
  if (level_out.is_gone()) {
    // The leaving level went: the new one comes in now.
    level_out.reset();
    // level_out is already reset, so leaving_done hides nothing and goes straight on to start the
    // entering half.
    leaving_done();
  }
  if (level_in.is_gone()) {
    // Nothing to come in: the change ends and the menu button is free.
    level_in.reset();
    report(nullptr, msg_level_unlock, 0);
  }
  if (tab.is_gone()) {
    tab.reset();
    report(nullptr, msg_level_unlock, 0);
  }
}

void s_game_navi::change_sublevel(const std::string& anim_out_name, int32_t track_out_id, const std::string& new_name,
                                  const std::string& anim_in_name, int32_t track_in_id) {
  end_gone_steps();
  // Requests made during a change or a tab animation are dropped, not queued.
  if (is_busy()) return;
  s_base_level* old_level = find_level(current_name);
  s_base_level* new_level = find_level(new_name);
  if (!new_level) return;
  // level_out is null when current_name names no live level; the change then has no leaving half.
  level_out = old_level;
  level_in = new_level;
  anim_out = anim_out_name;
  anim_in = anim_in_name;
  track_out = track_out_id;
  track_in = track_in_id;
  new_level->on_child_event(new_level, msg_level_passed, 0);
  if (old_level) {
    old_level->get_env()->clear_focus(old_level);
    const bool started = play(old_level, change_duration, anim_out, track_out);
    play_sound(old_level, snd_change_sublevel);
    // If the leaving animation does not start, the entering half starts at once, after the sound.
    if (!started) leaving_done();
  } else {
    // No old level: the new one becomes current and enters at once, with no sound.
    current_name = new_level->m_object_name;
    set_live(new_level, true);
    if (!play(new_level, change_duration, anim_in, track_in)) entering_done();
  }
}

bool s_game_navi::on_transition_anim_end(e_gui::s_obj* sender) {
  end_gone_steps();
  if (level_out) {
    if (!stop_matches(sender, level_out, anim_out, track_out)) return false;
    leaving_done();
    return true;
  }
  // stop_matches refuses a null level_in, so when no change is running every stop is passed back
  // to the owner.
  if (!stop_matches(sender, level_in, anim_in, track_in)) return false;
  entering_done();
  return true;
}

void s_game_navi::leaving_done() {
  // The old level is hidden only after its leaving animation has played.
  if (s_base_level* old_level = level_out) {
    set_live(old_level, false);
    old_level->on_hidden();
  }
  level_out.reset();
  s_base_level* new_level = level_in;
  if (!new_level) return;
  // current_name switches when the entering half starts, not when it ends.
  current_name = new_level->m_object_name;
  set_live(new_level, true);
  if (!play(new_level, change_duration, anim_in, track_in)) entering_done();
}

void s_game_navi::entering_done() {
  s_base_level* level = level_in;
  if (!level) return;
  level->on_child_event(level, msg_level_unlock, 0);
  give_focus(level);
  level->on_shown();
  if (e_gui::s_obj* scene = level->get_parent()) scene->on_child_event(scene, msg_save_game, 0);
  // Clearing level_in last ends is_changing, so new requests are taken again only after the save
  // has been asked for.
  level_in = nullptr;
}

void s_game_navi::open_tab(bool open, const std::string& name) {
  s_base_level* level = find_level(name);
  if (is_busy()) return;
  if (!level) return;
  // Only the tab in front closes: it is shown and holds its scene's focus.
  // Whether the scene itself holds the focus does not count: the cursor may
  // rest on the interface round it when a finished game is closed.
  if (!open && (!level->is_draw_enabled() || !level->p_parent || level->p_parent->p_focus != level)) return;
  tab = level;
  tab_opening = open ? 1 : 0;
  // A tab's own sound, when it is set, replaces the default sound.
  play_sound(level, level->m_sound.empty() ? snd_open_tab : level->m_sound.c_str());
  level->on_child_event(level, msg_level_passed, 0);
  int32_t track = tab_track_close;
  // An opening tab is made live and focused before its animation, so it is seen while it opens; a
  // closing tab stays shown until tab_done.
  if (open) {
    set_live(level, true);
    give_focus(level);
    track = tab_track_open;
  }
  tab_track = track;
  if (!play(level, tab_duration, tab_anim, track)) tab_done();
}

bool s_game_navi::on_tab_anim_end(e_gui::s_obj* sender) {
  if (!stop_matches(sender, tab, tab_anim, tab_track)) return false;
  tab_done();
  return true;
}

void s_game_navi::tab_done() {
  s_base_level* level = tab;
  if (!level) return;
  level->on_child_event(level, msg_level_unlock, 0);
  if (tab_opening) {
    level->on_shown();
    tab = nullptr;
    return;
  }
  e_gui::i_gui_env* env = level->get_env();
  // The focus goes back to the current sub-level; with none, find_level gives null and give_focus
  // only clears the waiting name.
  give_focus(find_level(current_name));
  // Without a current sub-level to take it, the closed tab lets go of the focus.
  if (level->p_parent && level->p_parent->p_focus == level) env->clear_focus(level);
  set_live(level, false);
  level->on_hidden();
  tab = nullptr;
  // The owner hears of the close only after the tab is hidden and the handle is cleared.
  report(level, msg_tab_closed, 0);
}

bool s_game_navi::init(bool restored, e_gui::s_obj* scene) {
  if (!restored || !scene) return true;
  for (const std::string& name : saved_names) {
    auto* level = dynamic_cast<s_base_level*>(scene->get_env()->get_child(scene, name.c_str()));
    // A name that is not a level child of the scene is skipped, and a name that is already filed
    // keeps its entry.
    if (level && !levels.count(name)) levels[name] = level;
  }
  saved_names.clear();
  return true;
}

void s_game_navi::serialise(gui_stream& stream) {
  stream.io_text(current_name);
  if (!stream.is_reading()) {
    // Levels that have gone are forgotten.
    for (auto it = levels.begin(); it != levels.end();) it = it->second ? std::next(it) : levels.erase(it);
  }
  uint32_t count = static_cast<uint32_t>(levels.size());
  // When writing, too many names fail the stream instead of writing a record that reading would
  // reject.
  if (!stream.is_reading() && count > max_saved_levels) {
    write_log("> navigation: %u levels are more than a save holds\n", count);
    stream.fail();
    return;
  }
  // A name takes at least 5 bytes.
  stream.io_count(count, 5);
  if (!stream.is_reading()) {
    for (auto& entry : levels) {
      std::string name = entry.first;
      stream.io_text(name);
    }
    return;
  }
  if (!stream.is_ok()) return;
  // The count read is checked before any name is read, so a bad record fails with no names taken.
  if (count > max_saved_levels) {
    write_log("> navigation: a save names %u levels, more than %u\n", count, max_saved_levels);
    stream.fail();
    return;
  }
  // Reading stops at the first failure; the names read before it stay in saved_names for init.
  for (uint32_t i = 0; i < count && stream.is_ok(); ++i) {
    std::string name;
    stream.io_text(name);
    if (stream.is_ok()) saved_names.push_back(name);
  }
}

}  // namespace quest_game
