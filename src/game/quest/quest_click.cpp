/*
 * Judges the location scene's presses entirely through i_click_host. The judge keeps only a hush
 * flag and a count of refused takes. on_scene_press wraps on_press, which tries the tool timer,
 * then the focused child, then answers an untaken press. on_object_press reads the hand and the
 * object's click result. It then takes every value the script's callback might change, and per
 * result plays a sound, lets the hover go, calls one callback and has the guide speak. A take
 * counts as refused when the host's state mark is the same before and after its callback.
 */
#include "game/quest/quest_click.h"

#include "engine/e_log.h"
#include "game/quest/quest_group.h"
#include "game/quest/quest_object.h"
#include "game/quest/quest_script.h"
#include "game/quest/quest_tools.h"

namespace quest_game {

namespace {

const char* const snd_take = "data\\sound\\quest\\q_obj.ogg";
const char* const snd_item_applied = "data\\sound\\quest\\q_obj_to_obj.ogg";
const char* const snd_loose = "data\\sound\\quest\\q_loose.ogg";
// The guide's word on a take that must wait.
const char* const take_later = "m_take_later";

}  // namespace

// ---------------------------------------------------------------------------
// Presses on the scene

bool s_click_judge::on_scene_press(const e_engine::s_point* pos, int button) {
  // Because the && short-circuits, balloons are not hidden while the host is busy. The flag holds
  // only during this press, so press_hushed is true only for code reached from it.
  b_press_hushed = !m_host.busy() && m_host.hide_messages() ? 1 : 0;
  const bool taken = on_press(pos, button);
  b_press_hushed = 0;
  return taken;
}

bool s_click_judge::on_press(const e_engine::s_point* pos, int button) {
  m_host.on_pressed();
  s_tool_state& tools = m_host.tools();
  // A negative-button press that the tools hold back ends here, before the focused child sees it.
  if (button < 0 && tools.hold_press()) return true;
  if (m_host.deliver(pos, button)) return true;
  // Button 0 and below get the miss answer. A positive button puts the active tool away, or else
  // hangs the carried item back on the mouse.
  if (button <= 0) {
    m_host.answer_miss(pos);
  } else if (tools.active()) {
    tools.put_away(true);
  } else if (s_game_object* held = m_host.held_item()) {
    m_host.script().attach_to_mouse_gobj(held->go, 0);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Presses on scene objects

s_game_object* s_click_judge::hand(std::string& action, std::string& state) {
  // Cleared first so that both come back empty when nothing is in hand. An active tool wins over a
  // carried item and returns null.
  action.clear();
  state.clear();
  if (m_host.tools().action(action, state)) return nullptr;
  s_game_object* item = m_host.held_item();
  if (!item) return nullptr;
  action = item->go;
  const s_group_object* item_group = item->get_group();
  if (item_group && item_group->current) state = item_group->current->gst;
  return item;
}

void s_click_judge::on_object_press(s_game_object* obj) {
  s_tool_state& tools = m_host.tools();
  if (!obj || tools.is_tool_timer_armed() || m_host.dialogue_running()) return;
  std::string action, action_state, item_sound;
  // Read before hand, which asks the tools again.
  const bool with_tool = tools.any_in_hand();
  if (s_game_object* item = hand(action, action_state))
    item_sound = item->gdsnd.empty() ? snd_item_applied : item->gdsnd;
  std::string part;
  const click_result result = obj->check_click_action(action, part);
  // Everything the steps need is taken now: the callback may change or
  // remove the pressed object's group.
  const std::string key = m_host.location_key(part);
  s_game_object* lit = m_host.lit_glow();
  s_game_object* focus = lit ? lit : obj;
  // Copied now, since the glow object may change in the callback.
  const std::string glow_state = lit ? lit->gst : std::string();
  const std::string target_action = focus->go_action;
  // The pressed object's group and its state as the callback finds them (a
  // last brush stroke has taken the state away).
  std::string group_name, state;
  auto take_group = [&] {
    const s_group_object* group = obj->get_group();
    group_name = group ? group->name : obj->go;
    state = group && group->current ? group->current->gst : std::string();
  };
  s_game_script& script = m_host.script();

  switch (result) {
    case click_take: {
      const std::string sound = obj->gdsnd.empty() ? snd_take : obj->gdsnd;
      m_host.clear_focus(focus);
      take_group();
      // If the callback moves the object to the inventory, the mark differs and the take's sound
      // and text follow. If nothing changes, the take was refused.
      const std::string before = m_host.state_mark();
      if (lit)
        script.invoke_on_m_down_glow(glow_state, std::string(), std::string());
      else
        script.invoke_on_m_down_game_object(group_name, state);
      if (m_host.state_mark() != before) {
        m_host.play(sound);
        m_host.say(key);
        break;
      }
      ++i_refused;
      write_log("> a take of '%s' (%s) changed nothing: the guide says it must wait\n", group_name.c_str(),
                state.c_str());
      m_host.play(snd_loose);
      m_host.say(take_later);
      break;
    }
    case click_applied:
      // With a brush only the stroke is made, and a tool without a brush makes no sound.
      if (tools.brush_on)
        obj->brush_stroke();
      else if (!with_tool)
        m_host.play(item_sound);
      m_host.clear_focus(focus);
      take_group();
      if (lit)
        script.invoke_on_m_down_glow(glow_state, action, action_state);
      else
        script.invoke_on_m_down_obj_obj(group_name, state, action, action_state);
      m_host.say(key);
      break;
    case click_open:
      m_host.clear_focus(focus);
      m_host.say(key);
      // target_action is the lit glow's when one is lit, else the pressed object's.
      script.invoke_on_activate_minigame(target_action);
      break;
    case click_sublevel:
      m_host.clear_focus(focus);
      m_host.say(key);
      script.invoke_on_change_sublevel(target_action, m_host.current_level());
      break;
    case click_blocked:
      m_host.play(snd_loose);
      m_host.say(key);
      break;
    default:
      m_host.play(snd_loose);
      // A key without text falls back to a general wrong-click remark.
      if (m_host.has_text(key))
        m_host.say(key);
      else
        m_host.say_wrong_click();
      break;
  }
}

}  // namespace quest_game
