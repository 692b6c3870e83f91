/*
 * Plays a dialogue between two heroes from text keys of the form
 * "<first>_<second>_<dialogue>_<number>_<hero>". start hushes both heroes and arms an opening
 * delay. step counts the delay down and opens the first line. Each balloon that closes moves
 * on_hero_message to the next line. state 1 means the first hero's line of number line comes next,
 * 2 means the second hero's, and 0 means no dialogue.
 */
#include "game/quest/quest_dialogue.h"

#include "gui/o_common.h"

namespace quest_game {

// ---------------------------------------------------------------------------
// Heroes

void s_heroes_dialogue::add_hero(s_hero_object* hero, s_hero_listener* listener) {
  if (!hero) return;
  auto it = heroes.find(hero->m_object_name);
  // A hero already listed under the name is kept, and its listener is left as it was. A null entry
  // is replaced.
  if (it != heroes.end() && it->second) return;
  hero->p_listener = listener;
  heroes[hero->m_object_name] = hero;
}

s_hero_object* s_heroes_dialogue::find(const std::string& name) const {
  auto it = heroes.find(name);
  return it != heroes.end() ? it->second.get() : nullptr;
}

bool s_heroes_dialogue::hide_messages() {
  bool hid = false;
  for (auto& entry : heroes) {
    s_hero_object* hero = entry.second;
    // Heroes that use focus keep their balloons.
    if (!hero || hero->uses_focus() || !hero->p_cur_baloon) continue;
    hero->hide_message();
    hid = true;
  }
  return hid;
}

// ---------------------------------------------------------------------------
// The dialogue

void s_heroes_dialogue::start(const std::string& first_hero, const std::string& second_hero,
                              const std::string& dialogue, float opening_delay) {
  // With heroes "a" and "b" and dialogue "talk", the key is "a_b_talk_" and the first line is
  // "a_b_talk_1_1".
  key = first_hero + "_" + second_hero + "_" + dialogue + "_";
  first = first_hero;
  second = second_hero;
  m_host.hush(first_hero);
  m_host.hush(second_hero);
  state = 1;
  line = 1;
  delay = left = opening_delay;
}

bool s_heroes_dialogue::on_hero_message(bool shown) {
  if (state == 0) return false;
  // Closings reported while say_line shows a balloon are ignored, so they do not skip a line.
  if (!shown && !b_showing) next_line();
  return true;
}

void s_heroes_dialogue::step() {
  // Disarmed once used up: step does nothing until the next start.
  if (delay == 0.0f || left == 0.0f) return;
  e_gui::count_down(left);
  if (left == 0.0f) next_line();
}

std::string s_heroes_dialogue::line_key(int32_t number, int32_t hero) const {
  return key + std::to_string(number) + "_" + std::to_string(hero);
}

void s_heroes_dialogue::say_line(const std::string& hero, const std::string& text_key) {
  b_showing = 1;
  m_host.say_modal(hero, text_key);
  b_showing = 0;
}

void s_heroes_dialogue::next_line() {
  for (;;) {
    if (state == 1) {
      state = 2;
      const std::string first_key = line_key(line, 1);
      if (m_host.has_text(first_key)) return say_line(first, first_key);
      state = 1;
      const std::string second_key = line_key(line, 2);
      if (m_host.has_text(second_key)) {
        ++line;
        return say_line(second, second_key);
      }
      // Neither hero has a line of this number: the dialogue ends.
      state = 0;
      break;
    }
    // With no dialogue running, on_dialogue_end is not called.
    if (state != 2) return;
    state = 1;
    const std::string second_key = line_key(line, 2);
    ++line;
    if (m_host.has_text(second_key)) return say_line(second, second_key);
    // A missing line is skipped: the first hero's of the next number.
  }
  // However it ended, at its delay or at a hidden balloon, the script hears.
  m_host.on_dialogue_end();
}

}  // namespace quest_game
