// A logical object of a location (a door, a box, an item to collect): its
// name and the scene objects that show it in its named states, at most one
// of them current. Switching the state fades the old object out and the new
// one in; a name the group lacks, "" included, leaves it without a current
// state, which is how a logical object disappears.
//
// The scene keeps its groups by name in a node-based table and files each
// scene object into the group its "go" names; the objects keep a pointer
// to their group. So a group is built in place and never copied or moved,
// and the two sides let go of each other when either goes away. Groups have
// no save record: the restored objects register again.
#pragma once

#include <cstdint>
#include <string>

#include <boost/unordered_map.hpp>

#include "engine/e_app.h"
#include "game/base/script_handles.h"

namespace quest_game {

class s_game_object;

class s_group_object {
 public:
  explicit s_group_object(const std::string& group_name = std::string());
  // Its objects stay in the tree and forget the group.
  virtual ~s_group_object();
  s_group_object(const s_group_object&) = delete;
  s_group_object& operator=(const s_group_object&) = delete;

  // Files the object under its state name "gst": "State '%s' pointer object
  // is NULL" for null, "Duplicate object '%s' states '%s'" for a state name
  // taken (the first object keeps it). An active object gives the group's
  // position; the current state does not change.
  void add_state(s_game_object* obj);
  // The current object fades out (the position is taken from it) and the
  // named one becomes current and fades in.
  void set_state(const std::string& state);
  // The same without showing the new current object.
  void set_state_hidden(const std::string& state);
  // The named state object takes presses or not; nothing for an unknown name.
  void set_state_mouse(const std::string& state, bool flag);
  // Plays the animation once on the current object, with that track.
  void play_anim(const std::string& anim, float duration, int32_t track);
  // The object leaves the table (it is going away).
  void forget(s_game_object* obj);

  // The state object of that name, or null.
  s_game_object* find_state(const std::string& state) const;

  std::string name;
  // Objects of the tree, held weakly (a script may delete one), though an
  // object also leaves its group as it goes.
  script_handles::weak_obj<s_game_object> current;
  boost::unordered_map<std::string, script_handles::weak_obj<s_game_object> > states;
  e_engine::s_point pos;             // where the logical object is

 private:
  void change(const std::string& state, bool show);
};

}  // namespace quest_game
