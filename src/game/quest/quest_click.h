// The location scene's click judge. A press on the scene sends the guides'
// balloons that do not hold the presses away (not during a change of
// sub-level or tab), restarts the glint and is reported up; a left press
// with a tool is held back for the tool timer (one at a time); else it goes
// to the focused child, and one nobody takes plays "q_loose" (left) or puts
// the tool or the carried item back (right).
//
// A press on a scene object is judged by the tool or item in hand and the
// object's click result: a sound, the object's hover let go, the script's
// callback and the guide's text, whose key is built before the callback,
// which may change the object's group. The scene owns one.
//
// What shows the take hand is taken, or says why not: a take whose callback
// changes nothing in the scene (the object stays where it was, in the same
// state, and nobody speaks) is a take the script refused. It sounds as a
// wrong click does and the guide says the take must wait ("m_take_later"),
// never the take's own text. A press on nothing answers with "q_loose" and
// a puff where it landed, so a press is never lost without a sign.
#pragma once

#include <cstdint>
#include <string>

#include "engine/e_app.h"

namespace quest_game {

class s_game_object;
class s_game_script;
class s_tool_state;

// What the judge asks of its scene.
class i_click_host {
 public:
  // The script's callbacks and the scene's operations.
  virtual s_game_script& script() = 0;
  virtual s_tool_state& tools() = 0;
  // Whether the text key has a text (an empty one counts as none).
  virtual bool has_text(const std::string& key) = 0;
  virtual void play(const std::string& sound) = 0;
  // The guide's text key of a part: "<location>_<part>".
  virtual std::string location_key(const std::string& part) = 0;
  // The main guide says the key, or one of its wrong-click remarks.
  virtual void say(const std::string& key) = 0;
  virtual void say_wrong_click() = 0;
  // The item the player carries, or null.
  virtual s_game_object* held_item() = 0;
  // The glow object under the cursor, or null.
  virtual s_game_object* lit_glow() = 0;
  // The object's hover is let go.
  virtual void clear_focus(s_game_object* obj) = 0;
  // The current sub-level's name.
  virtual std::string current_level() = 0;
  virtual bool dialogue_running() = 0;
  // A sub-level change or a tab's animation runs.
  virtual bool busy() = 0;
  // Hides the balloons that do not hold the presses; whether one was up.
  virtual bool hide_messages() = 0;
  // The press is reported up and the glint starts again.
  virtual void on_pressed() = 0;
  // The press goes to the focused child; whether it took it.
  virtual bool deliver(const e_engine::s_point* pos, int button) = 0;
  // A mark of the scene's state as a take may change it: the groups' current
  // objects and how they are clicked, the glow objects, the inventory, the
  // navigation, the dialogue and the guides' lines said so far.
  virtual std::string state_mark() = 0;
  // A left press that nothing takes: "q_loose" and a puff at the point.
  virtual void answer_miss(const e_engine::s_point* pos) = 0;

 protected:
  ~i_click_host() = default;
};

class s_click_judge {
 public:
  explicit s_click_judge(i_click_host& host) : m_host(host) {}
  s_click_judge(const s_click_judge&) = delete;
  s_click_judge& operator=(const s_click_judge&) = delete;

  // A press on the scene; always taken.
  bool on_scene_press(const e_engine::s_point* pos, int button);
  // A left press on a scene object: nothing while a tool's press is held
  // back or a dialogue runs.
  void on_object_press(s_game_object* obj);
  // What a press is judged by, which the cursor's sign over an object shows
  // as well: the active tool's action and action state, else the carried
  // item's group and the state of its group's current object; both left
  // empty with neither. The carried item, or null.
  s_game_object* hand(std::string& action, std::string& state);
  // Inside a press that sent a guide's balloon away.
  bool press_hushed() const { return b_press_hushed != 0; }
  // Takes the script refused since the scene began (not saved).
  int32_t refused_takes() const { return i_refused; }

 private:
  bool on_press(const e_engine::s_point* pos, int button);

  i_click_host& m_host;
  uint8_t b_press_hushed = 0;  // not saved
  int32_t i_refused = 0;       // not saved
};

}  // namespace quest_game
