// The navigation of a location scene: its table of levels (sub-levels and
// tabs, all s_base_level children of the scene) by object name, the current
// sub-level, and the two animated changes:
//
//   change_sublevel  the current sub-level plays its leaving animation (1.0),
//                    is hidden, then the new one plays its entering animation
//                    (1.0) and is shown; the game is saved (msg_save_game)
//                    at the end.
//   open_tab         a tab plays "menu_anim" (0.5) to open (track 2) or to
//                    close (track 3); a closed tab is reported with
//                    msg_tab_closed.
//
// While either runs, new requests are dropped. The owner (the scene) derives
// from it and provides:
//   - report (sender, code, data): its on_child_event, which receives
//     msg_tab_closed;
//   - gui_msg_anim_stopped from its children goes to on_transition_anim_end
//     while is_changing(), else to on_tab_anim_end while is_tab_running();
//     what neither takes goes on as usual;
//   - init (restored, scene) from its init_object and serialise (stream)
//     inside its own record.
// The levels are direct children of the scene; the navigation reaches the
// GUI services through each level's environment. The levels are held
// weakly: a script may delete any of them, which leaves its name unknown to
// the navigation and ends a change or a tab animation it was part of. The
// owner calls
// update_focus from its update, so that a level shown before the scene was
// drawn gets the focus once it is. A level whose animation
// cannot start (an unknown name) ends that phase at once, with a log line.
#pragma once

#include <boost/unordered_map.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "game/base/script_handles.h"

class gui_stream;
class s_base_level;

namespace e_gui {
class s_obj;
}  // namespace e_gui

namespace quest_game {

class s_game_navi {
 public:
  // Track ids of the tab animation.
  static constexpr int32_t tab_track_open = 2;
  static constexpr int32_t tab_track_close = 3;
  // Most level names a saved record may hold.
  static constexpr uint32_t max_saved_levels = 1024;

  s_game_navi() : levels(11) {}
  virtual ~s_game_navi() {}
  s_game_navi(const s_game_navi&) = delete;
  s_game_navi& operator=(const s_game_navi&) = delete;

  // What the navigation tells its owner: msg_tab_closed with the closed tab.
  virtual bool report(e_gui::s_obj* sender, int code, intptr_t data) = 0;

  // Files the level under its object name, drawing and updating off; false
  // when the name is taken (the level is then left as it is).
  bool add_level(s_base_level* level);
  s_base_level* find_level(const std::string& name) const;
  // Shows (optionally making it the current sub-level, with the focus) or
  // hides a level at once.
  void show_level(s_base_level* level, bool show, bool make_current);
  void change_sublevel(const std::string& anim_out_name, int32_t track_out_id, const std::string& new_name,
                       const std::string& anim_in_name, int32_t track_in_id);
  // Opens (true) or closes (false) the tab of that name.
  void open_tab(bool open, const std::string& name);
  // Gives a level shown before its screen was drawn the focus it could not
  // take then (a script shows its first sub-level while the interface round
  // the scene is still hidden). The owner calls it from its update.
  void update_focus();
  // For gui_msg_anim_stopped: whether the stop belongs to the running change or
  // tab.
  bool on_transition_anim_end(e_gui::s_obj* sender);
  bool on_tab_anim_end(e_gui::s_obj* sender);
  // Restored: files the scene's level children named in the saved record.
  bool init(bool restored, e_gui::s_obj* scene);
  // The current name and the filed names; read names wait for init.
  void serialise(gui_stream& stream);

  bool is_changing() const;
  bool is_tab_running() const;
  // A change or a tab animation whose level has gone ends at once.
  void end_gone_steps();
  bool is_busy() const { return is_changing() || is_tab_running(); }

  boost::unordered_map<std::string, script_handles::weak_obj<s_base_level> > levels;
  std::string current_name;
  std::vector<std::string> saved_names;
  script_handles::weak_obj<s_base_level> level_out;
  script_handles::weak_obj<s_base_level> level_in;
  std::string anim_out;
  std::string anim_in;
  int32_t track_out = 0;
  int32_t track_in = 0;
  script_handles::weak_obj<s_base_level> tab;
  int32_t tab_track = 0;
  uint8_t tab_opening = 0;
  // The level that waits for the focus; not saved.
  std::string focus_wanted;

 private:
  // Forces the focus onto the level; when it cannot take it yet, it waits.
  void give_focus(s_base_level* level);
  // The leaving animation has ended: hide the old level, start entering.
  void leaving_done();
  // The entering animation has ended: show the new level, save.
  void entering_done();
  void tab_done();
  // Plays the animation once over the duration with the track; false (and
  // a log line) when it did not start.
  static bool play(s_base_level* level, float duration, const std::string& name, int32_t track);
};

}  // namespace quest_game
