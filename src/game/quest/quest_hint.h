// The location scene's hint search, over its groups, its glow objects and
// its tool buttons: something to take, something to use an item or a tool
// on, a mini-game, the door on the shortest way to a level with any of
// these, any door, in this order. Decorations are never shown. The glint's
// candidates and the points a hint shows at are found here too.
#pragma once

#include <string>

#include <boost/unordered_map.hpp>

#include "engine/e_app.h"
#include "game/base/hint_result.h"
#include "game/quest/quest_group.h"

class s_tutorial_object;

namespace e_gui {
class s_obj;
}

namespace quest_game {

class s_game_object;
class s_tool_state;

using group_table = boost::unordered_map<std::string, s_group_object>;

// How long a wandering thing the hint points at stays where it is: long
// enough for a slow hand to reach it from anywhere on the screen once the
// sparkle has faded.
constexpr float hint_hold_seconds = 20.0f;

// What the hint search looks over, for the time of one search.
struct s_hint_scene {
  const group_table& objects;
  const s_group_object& glow;
  const s_tool_state& tools;
};

// The centre of an object's four screen corners.
e_engine::s_point screen_centre(const e_gui::s_obj& obj);
// Where a hint or glint shows on the object: the middle of its quad, or a
// random opaque pixel when the middle of its image is transparent.
e_engine::s_point hint_point(s_game_object& obj);

// While a tutorial step is on, the press it waits for is the only one the
// game takes, so the hint shows that: one point, free (the step shows it
// too), on the step's object (found by name under `under`) or in the middle
// of its area; nothing for a step that keeps any press from the game. False
// when no step is on, or the step ends on any press and lets it through to
// the scene, whose own hint then shows the way.
bool find_tutorial_hint(const s_tutorial_object* tutorial, e_gui::s_obj* under, s_hint_record& record);
// Fills the record with the first kind of hint the location has, at most
// six entries; false, with the record's count 0, when it has none.
bool find_hints(const s_hint_scene& scene, s_hint_record& record);
// The glint's candidates: the current objects of the groups, then the glow
// objects, that the player can reach and take now (shown, mouse-enabled, of
// the take action type, no decoration); at most six.
void collect_glint_points(const group_table& objects, const s_group_object& glow, s_hint_record& record);

}  // namespace quest_game
