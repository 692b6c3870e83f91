// The location scene's heroes and their dialogue. The heroes (guides) are
// the scene's to speak through, by name; a dialogue lets two of them say
// numbered lines in turn, one per hidden balloon: after its opening delay
// the first hero says "<first>_<second>_<dialogue>_<n>_1", the second
// "..._<n>_2", and n goes up; a missing line is skipped, and a number
// neither hero has a line for ends it, when the scene hears. The scene owns
// one and saves its fields in its own record.
#pragma once

#include <cstdint>
#include <string>

#include <boost/unordered_map.hpp>

#include "game/base/hero_object.h"
#include "game/base/script_handles.h"

namespace quest_game {

// What the dialogue asks of its scene.
class i_dialogue_host {
 public:
  // Whether the key has a text (an empty one counts as none).
  virtual bool has_text(const std::string& key) = 0;
  // The hero says the line in its modal balloon.
  virtual void say_modal(const std::string& hero, const std::string& key) = 0;
  // The hero's balloon goes.
  virtual void hush(const std::string& hero) = 0;
  // The dialogue has ended.
  virtual void on_dialogue_end() = 0;

 protected:
  ~i_dialogue_host() = default;
};

class s_heroes_dialogue {
 public:
  // The opening delay of a dialogue started without one.
  static constexpr float default_delay = 0.1f;

  explicit s_heroes_dialogue(i_dialogue_host& host) : heroes(11), m_host(host) {}
  s_heroes_dialogue(const s_heroes_dialogue&) = delete;
  s_heroes_dialogue& operator=(const s_heroes_dialogue&) = delete;

  // The hero becomes the scene's, with the listener, unless one of its name
  // is registered.
  void add_hero(s_hero_object* hero, s_hero_listener* listener);
  // The hero of that name, or null.
  s_hero_object* find(const std::string& name) const;
  // Hides every balloon that does not hold the presses; whether one was up.
  bool hide_messages();

  bool is_running() const { return state != 0; }
  // Both heroes are hushed and the first line comes after the delay.
  void start(const std::string& first, const std::string& second, const std::string& dialogue, float delay);
  // A hero's balloon was shown or hidden. During a dialogue each hidden
  // balloon brings the next line (the dialogue's own hiding before it shows
  // a line does not) and true; false when no dialogue runs.
  bool on_hero_message(bool shown);
  // One update step of the opening delay.
  void step();
  // The next line: the first hero's line of the number, else the second's;
  // a dialogue with neither ends and the host hears.
  void next_line();

  boost::unordered_map<std::string, script_handles::weak_obj<s_hero_object> > heroes;
  std::string key;  // "<first>_<second>_<dialogue>_"
  std::string second;
  std::string first;
  int32_t line = 0;
  uint8_t state = 0;  // 0 none, 1 the first hero's line is next, 2 the second's
  float delay = 0.0f;
  float left = 0.0f;

 private:
  // The text key of a dialogue line: key, the line number, "_" and the
  // hero's number (1 first, 2 second).
  std::string line_key(int32_t number, int32_t hero) const;
  void say_line(const std::string& hero, const std::string& line_key);

  i_dialogue_host& m_host;
  uint8_t b_showing = 0;  // inside say_line; not saved
};

}  // namespace quest_game
