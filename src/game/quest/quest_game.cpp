/*
 * Implements the location scene: one component_host forwards every request from the tools, the
 * dialogue and the click judge back into the scene, and the scene in turn hands them its script
 * operations, timers and events. Control enters through update, on_mouse_down (given to the
 * judge), on_child_event and dispatch_event; a code the scene does not handle falls through to
 * s_game_script. The components keep their own state, but serialise writes and reads their fields
 * in one fixed order inside the scene's record. Group registration, hint search and glint timing
 * work over the objects map and the glow group.
 */
#include "game/quest/quest_game.h"

#include <sstream>
#include <tuple>
#include <utility>

#include "engine/e_log.h"
#include "engine/e_random.h"
#include "game/base/game_codes.h"
#include "game/base/record_io.h"
#include "game/base/user_mgr.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_button.h"
#include "gui/o_common.h"
#include "game/minigames/base_level.h"
#include "game/minigames/game_parts.h"
#include "game/quest/quest_object_panel.h"
#include "game/quest/quest_task_panel.h"
#include "game/quest/quest_tutorial.h"

namespace quest_game {

namespace {

const char* const glint_effect = "glint";
const char* const glow_name = "glow";
const char* const main_hero = "hero_main";
const char* const wrong_click_stem = "m_error_click_";
// Duration passed to mess_hero and mess_hero_rnd for the main guide's own lines and its answer to
// a rejected press.
constexpr float guide_seconds = 2.0f;

}  // namespace

// ---------------------------------------------------------------------------
// What the components ask of the scene

class s_game::component_host final : public i_tool_host, public i_dialogue_host, public i_click_host {
 public:
  // Built in the constructor's initialiser list before tools, dialogue and judge, which take
  // *m_host; this works only because m_host is declared before them in the class.
  explicit component_host(s_game& scene) : m_scene(scene) {}

  e_engine::i_app* host_app() override { return m_scene.app; }
  void on_tool_put_away() override {
    // tool_panel_seconds (2) travels as the event's parameter; a scene without a parent sends
    // nothing.
    if (m_scene.p_parent) m_scene.p_parent->on_child_event(&m_scene, msg_show_tool_panel, tool_panel_seconds);
  }

  bool has_text(const std::string& key) override { return m_scene.has_text(key); }
  void say_modal(const std::string& hero, const std::string& key) override {
    // Dialogue lines go out as modal messages with a duration of 0.
    m_scene.mess_hero_modal(hero, key, 0.0f);
  }
  void hush(const std::string& hero) override { m_scene.hide_hero(hero); }
  // Routed through the scene's own on_child_event, whose msg_heroes_dialog_end case hands
  // dialogue.key to the script.
  void on_dialogue_end() override { m_scene.on_child_event(&m_scene, msg_heroes_dialog_end, 0); }

  s_game_script& script() override { return m_scene; }
  s_tool_state& tools() override { return m_scene.tools; }
  void play(const std::string& sound) override { m_scene.play_once(sound); }
  // Location 3 and part "door" give "3_door".
  std::string location_key(const std::string& part) override { return std::to_string(m_scene.location) + "_" + part; }
  void say(const std::string& key) override { m_scene.say(key); }
  void say_wrong_click() override { m_scene.mess_hero_rnd(main_hero, wrong_click_stem, guide_seconds); }
  // Null when there is no inventory panel or it holds nothing.
  s_game_object* held_item() override { return m_scene.panel ? m_scene.panel->held.get() : nullptr; }
  s_game_object* lit_glow() override { return m_scene.glow.current; }
  void clear_focus(s_game_object* obj) override { m_scene.p_env->clear_focus(obj); }
  std::string current_level() override { return m_scene.current_name; }
  bool dialogue_running() override { return m_scene.dialogue.is_running(); }
  bool busy() override { return m_scene.is_busy(); }
  bool hide_messages() override { return m_scene.hide_hero_messages(); }
  void on_pressed() override {
    if (m_scene.p_parent) m_scene.p_parent->on_child_event(&m_scene, msg_scene_pressed, 0);
    // Any judged press restarts the glint countdown from its full period.
    m_scene.restart_glint();
  }
  bool deliver(const e_engine::s_point* pos, int button) override {
    // Calls the base class explicitly: s_game::on_mouse_down goes to the judge, so calling it here
    // would loop back into the judge.
    return m_scene.s_game_script::on_mouse_down(pos, button);
  }
  std::string state_mark() override { return m_scene.state_mark(); }
  void answer_miss(const e_engine::s_point* pos) override { m_scene.answer_miss(pos); }

 private:
  s_game& m_scene;
};

void s_game::say(const std::string& key) { mess_hero(main_hero, key, guide_seconds); }

// A text snapshot of every group's current object, every glow state, the panel's item count and
// held item, the focus, the busy flag, the dialogue state, the lines said and the tool flags; two
// marks differ when any of these changed.
std::string s_game::state_mark() const {
  std::ostringstream mark;
  const auto object = [&mark](const s_game_object* obj) {
    // The address is written first, so replacing a current object changes the mark even when its
    // fields match; a null object adds only its address and ';'.
    mark << static_cast<const void*>(obj);
    if (obj)
      mark << ' ' << obj->gst << ' ' << int(obj->ga) << int(obj->gm) << int(obj->ghint) << int(obj->in_panel)
           << int(obj->is_held) << ' ' << obj->g_type_action << ' ' << obj->go_action << ' ' << obj->go_action_1;
    mark << ';';
  };
  for (const auto& group : objects) {
    mark << group.first << '=';
    object(group.second.current);
  }
  for (const auto& state : glow.states) {
    mark << state.first << '=';
    object(state.second);
  }
  if (panel) mark << "panel " << panel->items.size() << ' ' << static_cast<const void*>(panel->held.get()) << ';';
  mark << current_name << ' ' << static_cast<const void*>(p_focus) << ' ' << is_busy() << ' ' << dialogue.state
       << ' ' << messages_said << ' ' << tools.brush_on << tools.hummer_on << tools.spade_on;
  return mark.str();
}

void s_game::answer_miss(const e_engine::s_point* pos) {
  // With a point the shared miss answer plays at it; without one only the loss sound plays.
  if (pos)
    game_parts::answer_miss(p_env, *pos);
  else
    play_once("data\\sound\\quest\\q_loose.ogg");
}

bool s_game::has_text(const std::string& key) const {
  // An empty text counts as none, as the guide shows none.
  const char16_t* text = app ? app->get_text(key.c_str()) : nullptr;
  return text && *text;
}

void s_game::play_once(const std::string& sound) {
  if (app) app->play_sound(sound.c_str(), false);
}

std::string s_game::level_key(const char* stem, const std::string& name) const {
  // Location 4, stem "m_first_open_" and name "cave" give "4_m_first_open_cave".
  return std::to_string(location) + "_" + stem + name;
}

// ---------------------------------------------------------------------------
// Life

s_game::s_game(e_gui::i_gui_env* env)
    : s_game_script(env),
      objects(11),
      glow(glow_name),
      app(env->get_app()),
      m_host(std::make_unique<component_host>(*this)),
      tools(*m_host),
      dialogue(*m_host),
      judge(*m_host) {
  b_modal = 0;
  b_use_focus = 1;
  glint_period = new_glint_period();
  // The first glint waits a whole period.
  glint_left = glint_period;
}

s_game::~s_game() {
  if (app) app->stop_all_sounds();
}

float s_game::new_glint_period() {
  const s_user_struct* user = g_user_mgr ? g_user_mgr->get_active_user() : nullptr;
  // No user manager, no active user or difficulty 0 all take the 2 to 6 range.
  return static_cast<float>(user && user->difficulty ? rnd_range(5, 10) : rnd_range(2, 6));
}

bool s_game::init_object(bool restored) {
  // Reset on every init, so the glow group always answers to glow_name.
  glow.name = glow_name;
  panel = p_parent ? dynamic_cast<s_game_object_panel*>(p_env->get_child(p_parent, "panel_objects")) : nullptr;
  if (panel) panel->scene = this;
  e_gui::s_obj* tasks = p_parent ? p_env->get_child(p_parent, "panel_tasks") : nullptr;
  task_panel = dynamic_cast<s_game_task_panel*>(tasks);
  // A missing task list only logs; add_task, del_task and enable_task then do nothing.
  if (!task_panel)
    write_log("> scene '%s': no task list 'panel_tasks' beside it, tasks are not shown\n", m_object_name.c_str());
  // Once only: a second fresh start would build its lines again.
  if (tasks && !tasks->b_initialised) tasks->init_object(restored);
  // The navigation starts before the script is bound; if it fails, the script is never bound.
  if (!s_game_navi::init(restored, this)) {
    show_msg("Cannot initiate game navi '%s'", m_object_name.c_str());
    return false;
  }
  if (!init_script(restored)) return false;
  // Targets are not saved as pointers, so after a restore each target_name is matched again to
  // that group's current object; a name with no group leaves target as it is.
  if (restored) {
    for (auto& entry : objects) {
      s_game_object* obj = entry.second.current;
      if (!obj || obj->target_name.empty()) continue;
      auto it = objects.find(obj->target_name);
      if (it != objects.end()) obj->target = it->second.current;
    }
  }
  return true;
}

bool s_game::init_script(bool restored) { return s_game_script::init_object(restored); }

void s_game::release() {
  // Groups go before the base release, which may destroy the scene objects the groups point at.
  objects.clear();
  s_game_script::release();
}

// ---------------------------------------------------------------------------
// Save record

void s_game::serialise(gui_stream& stream) {
  // Reading and writing share this order, so any change to it makes older records unreadable.
  s_game_script::serialise(stream);
  s_game_navi::serialise(stream);
  // The components' fields, in the record's order.
  stream.io_text(dialogue.key);
  stream.io_text(dialogue.second);
  stream.io_text(dialogue.first);
  for (float* value : {&tools.tool_delay, &tools.tool_left, &tools.drop_delay, &tools.drop_left, &glint_period,
                       &glint_left, &dialogue.delay, &dialogue.left})
    io_finite(stream, *value);
  stream.io_i32(location);
  stream.io_i32(dialogue.line);
  stream.io_flag(tools.brush_on);
  stream.io_flag(tools.hummer_on);
  stream.io_flag(tools.spade_on);
  // The dialogue state, whose values run from 0 to 2.
  io_state(stream, dialogue.state, 2);
  // Checked only after a good read: brush and spade both set give a sum of 2 and the stream fails.
  if (stream.is_reading() && stream.is_ok() && tools.brush_on + tools.hummer_on + tools.spade_on > 1) {
    write_log("> scene '%s': a save with two tools in hand refused\n", m_object_name.c_str());
    stream.fail();
  }
}

// ---------------------------------------------------------------------------
// Update

bool s_game::update(uint32_t step_ms) {
  // Focus and the cursor icon update every step, even during a dialogue or without focus.
  update_focus();
  update_cursor_icon();
  e_engine::s_point cursor;
  if (app) app->get_cursor_pos(&cursor);
  if (dialogue.is_running()) {
    // Only the dialogue's opening delay runs while it lasts.
    dialogue.step();
  } else if (is_focused()) {
    const char* effect = nullptr;
    if (tools.step_tool_timer(effect)) {
      if (effect) p_env->start_emmiter(&cursor, effect);
      // The press held back reaches the object under the cursor now.
      s_game_script::on_mouse_down(&cursor, -1);
    }
    tools.step_drop_timer();
    update_glow(cursor);
    update_glint();
  }
  // The script's own update runs whatever branch was taken.
  return s_game_script::update(step_ms);
}

std::string s_game::action_in_hand() {
  std::string action, state;
  // The judge also reports a state, which is dropped here.
  judge.hand(action, state);
  return action;
}

void s_game::update_cursor_icon() {
  std::string action = action_in_hand();
  // Nothing happens until the action in hand differs from the last step's.
  if (action == m_icon_action) return;
  m_icon_action = std::move(action);
  e_gui::s_obj* under = this;
  while (under->p_focus) under = under->p_focus;
  auto* obj = dynamic_cast<s_game_object*>(under);
  if (obj && obj->has_global_focus()) obj->show_cursor_icon();
}

void s_game::update_glow(const e_engine::s_point& cursor) {
  std::string under;
  for (const auto& entry : glow.states) {
    s_game_object* obj = entry.second;
    // Skips null entries, objects whose parent lacks global focus and objects with gm clear.
    if (!obj || !obj->p_parent || !obj->p_parent->has_global_focus() || !obj->gm) continue;
    if (obj->hit_test(cursor.x, cursor.y)) {
      // The first hit wins; where glow objects overlap, the map's iteration order decides.
      under = entry.first;
      break;
    }
  }
  // No hit passes an empty name, which clears the highlight.
  glow.set_state(under);
}

void s_game::update_glint() {
  // A tutorial step on screen holds the glint.
  if (tutorial && tutorial->step_index != -1) return;
  // The countdown stops at 0; a period of 0 also counts as due, so the timer always gets a real
  // period.
  e_gui::count_down(glint_left);
  if (glint_left != 0.0f && glint_period != 0.0f) return;
  // The new period is drawn even when there are no candidates, so an empty scene simply waits
  // again.
  glint_period = new_glint_period();
  glint_left = glint_period;
  collect_glint_points(glint_points);
  if (glint_points.count <= 0) return;
  // One candidate picked uniformly: with 4 points, rnd_below(4) picks entry 0 to 3.
  const s_hint_record::entry& e = glint_points.entries[rnd_below(static_cast<uint32_t>(glint_points.count))];
  const e_engine::s_point at{e.x1, e.y1};
  p_env->start_emmiter(&at, glint_effect);
}

// ---------------------------------------------------------------------------
// Hints

void s_game::collect_glint_points(s_hint_record& record) { quest_game::collect_glint_points(objects, glow, record); }

e_engine::s_point s_game::hint_point(s_game_object& obj) { return quest_game::hint_point(obj); }

void s_game::search_hint(s_hint_record* record) {
  // Order of search: the tutorial's awaited press, the location's own hints, the focused child,
  // then the close button.
  if (!record || find_tutorial_hint(tutorial.get(), p_parent ? p_parent : this, *record)) return;
  if (find_hints(s_hint_scene{objects, glow, tools}, *record)) return;
  record->kind = s_hint_record::kind_none;
  // The child gets the record through the event's parameter and fills it in place.
  if (p_focus) p_focus->dispatch_event(msg_find_hint, reinterpret_cast<intptr_t>(record));
  if (record->kind != s_hint_record::kind_none && record->count > 0) return;
  // A close-up with nothing left to do here: the way on is its close button.
  auto* close_up = dynamic_cast<s_base_level*>(p_focus);
  // A level with a pass button gets no close-button hint.
  e_gui::s_button* close = close_up && !close_up->p_btn_pass ? close_up->p_btn_close : nullptr;
  // A hidden or disabled close button leaves the record empty.
  if (!close || !close->is_draw_enabled() || close->get_state() == e_gui::s_button::state_disabled) return;
  record->kind = s_hint_record::kind_one_point;
  record->count = 1;
  const e_engine::s_point at = screen_centre(*close);
  record->entries[0].x1 = at.x;
  record->entries[0].y1 = at.y;
}

// ---------------------------------------------------------------------------
// Input and focus

bool s_game::on_mouse_down(const e_engine::s_point* pos, int button) { return judge.on_scene_press(pos, button); }

bool s_game::on_focus_lost() {
  // Clears the glow group's current highlight.
  glow.set_state("");
  return s_game_script::on_focus_lost();
}

// ---------------------------------------------------------------------------
// Codes and commands

bool s_game::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  switch (code) {
    case gui_msg_anim_stopped:
      // A stopped animation ends either a sub-level change or a tab animation; if neither takes
      // it, the script gets it.
      if (is_changing()) {
        if (on_transition_anim_end(sender)) return true;
      } else if (is_tab_running()) {
        if (on_tab_anim_end(sender)) return true;
      }
      break;
    case msg_object_register:
      if (auto* obj = dynamic_cast<s_game_object*>(sender)) register_game_object(obj, param != 0);
      return true;
    case msg_hero_registers:
      if (auto* hero = dynamic_cast<s_hero_object*>(sender)) add_hero(hero);
      return true;
    case msg_level_close:
      // A close-up that closes on a press beside its things stays open when
      // that press only sent the guide's balloon away.
      if (sender && !judge.press_hushed()) activate_minigame(false, sender->m_object_name);
      return true;
    case msg_level_first_shown:
      if (sender) {
        // The guide speaks first, then the level's tutorial, if it has one, starts.
        say(level_key("m_first_open_", sender->m_object_name));
        // The level's own tutorial starts with its first showing.
        const std::string name = "tutorial_" + sender->m_object_name;
        if (auto* t = dynamic_cast<s_tutorial_object*>(p_env->get_child(sender, name.c_str()))) start_tutorial(t);
      }
      break;
    case msg_level_first_hidden:
      if (sender) say(level_key("m_first_hide_", sender->m_object_name));
      break;
    case msg_level_first_hidden_passed:
      if (sender) say(level_key("m_first_hide_win_", sender->m_object_name));
      break;
    case msg_heroes_dialog_end:
      // The script learns which dialogue ended by its key prefix.
      invoke_on_end_heros_dialog(dialogue.key);
      return true;
    case msg_object_brushed:
      if (auto* obj = dynamic_cast<s_game_object*>(sender)) {
        // Brushed away: it disappears and counts as the tool applied.
        change_state_gobj(std::string(), obj->go);
        right_applyed();
      }
      break;
    default:
      break;
  }
  // Cases that break rather than return also reach the script.
  return s_game_script::on_child_event(sender, code, param);
}

bool s_game::dispatch_event(int code, intptr_t param) {
  switch (code) {
    case msg_drop_tool:
      // Put away without the sprite flying back; the script still sees the code.
      tools.put_away(false);
      return s_game_script::dispatch_event(code, param);
    case msg_interface_shown:
    case msg_interface_hide:
      // Sent as the scene's own child event so that it falls through to the script.
      on_child_event(this, code, param);
      return true;
    case msg_take_brush:
    case msg_take_hummer:
    case msg_take_spade:
      // The second argument tells the tools whether the panel is carrying an item.
      tools.take(code == msg_take_brush    ? s_tool_state::brush
                 : code == msg_take_hummer ? s_tool_state::hummer
                                           : s_tool_state::spade,
                 panel && panel->held);
      return true;
    case msg_find_hint:
      search_hint(reinterpret_cast<s_hint_record*>(param));
      return true;
    default:
      return s_game_script::dispatch_event(code, param);
  }
}

// ---------------------------------------------------------------------------
// Groups

void s_game::register_game_object(s_game_object* obj, bool restored) {
  if (!obj) return;
  // Every registered object reports its presses to the scene.
  obj->listener = this;
  // Glow objects never enter the objects map.
  if (obj->go == glow_name) {
    glow.add_state(obj);
    return;
  }
  auto it = objects.find(obj->go);
  if (it == objects.end()) {
    // A first object with an unknown group name creates the group.
    create_gobj(obj->go);
    it = objects.find(obj->go);
  }
  s_group_object& group = it->second;
  group.add_state(obj);
  // The panel draws and updates what it holds, and a find that has flown
  // to a point stays there undrawn: showing a restored object would put it
  // on the screen again, so it keeps the look its record gives it.
  if (obj->ga && !restored)
    group.set_state(obj->gst);
  else if (obj->ga || obj->in_panel)
    group.set_state_hidden(obj->gst);
}

void s_game::create_gobj(const std::string& name) {
  // A duplicate name is logged and the existing group is kept.
  if (objects.count(name)) {
    show_msg("Object '%s' duplicated call create", name.c_str());
    return;
  }
  // In place: the scene objects will point at it.
  objects.emplace(std::piecewise_construct, std::forward_as_tuple(name), std::forward_as_tuple(name));
}

s_group_object* s_game::find_gobj(const std::string& name) {
  auto it = objects.find(name);
  // The pointer stays valid until the group is erased.
  return it == objects.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------
// Sub-levels and tabs

void s_game::change_sublev(const std::string& out_anim, int32_t out_track, const std::string& target,
                           const std::string& in_anim, int32_t in_track) {
  // Every navigation restarts the glint countdown so a glint does not fire straight after a
  // change.
  restart_glint();
  change_sublevel(out_anim, out_track, target, in_anim, in_track);
}

void s_game::activate_minigame(bool open, const std::string& name) {
  restart_glint();
  open_tab(open, name);
}

void s_game::start_ambient_snd(s_base_level* level, const std::string& name) {
  if (level) level->start_ambient_snd(name);
}

void s_game::stop_ambient_snd(s_base_level* level, const std::string& name) {
  if (level) level->stop_ambient_snd(name);
}

// ---------------------------------------------------------------------------
// Tasks: the task list "panel_tasks" of the interface

void s_game::add_task(const std::string& name, const std::string& key) {
  // Task operations need the task list found at init.
  if (task_panel) task_panel->add_task(name, key);
}

void s_game::del_task(const std::string& name) {
  if (task_panel) task_panel->del_task(name);
}

void s_game::enable_task(const std::string& name, bool flag) {
  // The panel takes the flag as 1 or 0.
  if (task_panel) task_panel->enable_task(name, flag ? 1 : 0);
}

// ---------------------------------------------------------------------------
// The interface

void s_game::show_kashka(int32_t flag) { on_child_event(this, flag ? msg_frames_out : msg_frames_in, 0); }

// A tool sprite that lands gives its button back to the tools.
void s_game::on_unical_flight_end(s_unical_gobj* obj) { tools.on_sprite_landed(obj); }

void s_game::on_diary_page_showed(const std::string& bookmark, int32_t page) {
  invoke_on_diary_page_showed(bookmark, page);
}

// The scene hears the hero's messages as its listener.
void s_game::add_hero(s_hero_object* hero) { dialogue.add_hero(hero, this); }

bool s_game::hide_hero_messages() { return dialogue.hide_messages(); }

// ---------------------------------------------------------------------------
// Tools

void s_game::set_brush(bool on, bool fly_back) { tools.set(s_tool_state::brush, on, fly_back); }
// Each tool wrapper passes its own kind to the shared tools component.
void s_game::set_hummer(bool on, bool fly_back) { tools.set(s_tool_state::hummer, on, fly_back); }
void s_game::set_spade(bool on, bool fly_back) { tools.set(s_tool_state::spade, on, fly_back); }
void s_game::enable_btn_brush(bool flag) { tools.enable(s_tool_state::brush, flag); }
void s_game::enable_btn_hummer(bool flag) { tools.enable(s_tool_state::hummer, flag); }
void s_game::enable_btn_spade(bool flag) { tools.enable(s_tool_state::spade, flag); }
void s_game::show_btn_brush_blocked(bool flag) { tools.show_blocked(s_tool_state::brush, flag); }
void s_game::show_btn_hummer_blocked(bool flag) { tools.show_blocked(s_tool_state::hummer, flag); }
void s_game::show_btn_spade_blocked(bool flag) { tools.show_blocked(s_tool_state::spade, flag); }

// ---------------------------------------------------------------------------
// The creator

e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env) {
  // Each creator tries its name in turn and the first match wins; after the task and level
  // creators come the object kinds, and "quest_game_object" and "quest_game_object_glow" both
  // build s_game_object.
  if (e_gui::s_obj* obj = e_gui::create_named<s_game>("quest_game", type_name, env)) return obj;
  if (e_gui::s_obj* obj = e_gui::create_named<s_game_object_panel>("quest_object_panel_game", type_name, env))
    return obj;
  if (e_gui::s_obj* obj = create_task_object(type_name, env)) return obj;
  if (e_gui::s_obj* obj = create_level_object(type_name, env)) return obj;
  if (e_gui::s_obj* obj = e_gui::create_named<s_game_object>("quest_game_object", type_name, env)) return obj;
  if (e_gui::s_obj* obj = e_gui::create_named<s_game_object>("quest_game_object_glow", type_name, env)) return obj;
  if (e_gui::s_obj* obj = e_gui::create_named<s_fly_game_object>("quest_game_object_fly", type_name, env))
    return obj;
  // The last creator returns null for any name none of the others took.
  return e_gui::create_named<s_unical_gobj>("quest_game_uniobject", type_name, env);
}

}  // namespace quest_game
