#include "game/quest/quest_hint.h"

#include <map>
#include <set>
#include <vector>

#include "gui/o_obj.h"
#include "game/minigames/base_level.h"
#include "game/quest/quest_object.h"
#include "game/quest/quest_tools.h"
#include "game/quest/quest_tutorial.h"

namespace quest_game {

namespace {

// The point where the hint shows the tool buttons.
constexpr float tool_hint_x = 975.0f;
constexpr float tool_hint_y = 50.0f;

bool full(const s_hint_record& record) { return record.count >= s_hint_record::max_entries; }

void start_finder(s_hint_record& record, uint8_t kind) {
  record.count = 0;
  record.kind = kind;
}

void add_from(s_hint_record& record, const e_engine::s_point& from) {
  s_hint_record::entry& e = record.entries[record.count++];
  e.x1 = from.x;
  e.y1 = from.y;
}

// The current object of every group with one, then the glow objects.
template <class F>
void for_each_candidate(const s_hint_scene& scene, F f) {
  for (const auto& entry : scene.objects)
    if (entry.second.current) f(*entry.second.current, false);
  for (const auto& entry : scene.glow.states)
    if (entry.second) f(*entry.second, true);
}

// The hint finders, each setting the record's kind and count first.

void find_take_hints(const s_hint_scene& scene, s_hint_record& record) {
  start_finder(record, s_hint_record::kind_point);
  for_each_candidate(scene, [&](s_game_object& obj, bool) {
    std::string a, b;
    if (full(record) || obj.hint_kind(a, b) != 1) return;
    // A wandering thing waits where the hint shows it, not somewhere past it.
    if (auto* fly = dynamic_cast<s_fly_game_object*>(&obj)) fly->hold(hint_hold_seconds);
    add_from(record, hint_point(obj));
  });
}

bool find_panel_item(const s_hint_scene& scene, s_hint_record::entry& entry, const std::string& a,
                     const std::string& b) {
  for (const auto& group : scene.objects) {
    s_game_object* obj = group.second.current;
    std::string x = a, y = b;
    if (!obj || obj->hint_kind(x, y) != 3) continue;
    const e_engine::s_point p = hint_point(*obj);
    entry.x1 = p.x;
    entry.y1 = p.y;
    return true;
  }
  return false;
}

// Where the tool or item an object wants is at hand: the tool on its button
// (for group objects), else the first whole item of the panel; false when
// neither is.
bool find_use_from(const s_hint_scene& scene, bool is_glow, s_hint_record::entry& e, const std::string& wanted,
                   const std::string& wanted_1) {
  if (!is_glow && scene.tools.ready_state(wanted)) {
    // The tool waits on its button.
    e.x1 = tool_hint_x;
    e.y1 = tool_hint_y;
    return true;
  }
  return find_panel_item(scene, e, wanted, wanted_1);
}

void find_use_hints(const s_hint_scene& scene, s_hint_record& record) {
  start_finder(record, s_hint_record::kind_flight);
  for_each_candidate(scene, [&](s_game_object& obj, bool is_glow) {
    std::string wanted, wanted_1;
    if (full(record) || obj.hint_kind(wanted, wanted_1) != 2) return;
    s_hint_record::entry& e = record.entries[record.count];
    if (!find_use_from(scene, is_glow, e, wanted, wanted_1)) return;
    const e_engine::s_point to = hint_point(obj);
    e.x2 = to.x;
    e.y2 = to.y;
    ++record.count;
  });
}

void find_minigame_hints(const s_hint_scene& scene, s_hint_record& record) {
  start_finder(record, s_hint_record::kind_one_point);
  for_each_candidate(scene, [&](s_game_object& obj, bool) {
    std::string a, b;
    if (!full(record) && obj.hint_kind(a, b) == 6) add_from(record, hint_point(obj));
  });
}

// The object name of the nearest level above the object, "" for none.
std::string level_of(const e_gui::s_obj& obj) {
  for (const e_gui::s_obj* o = obj.p_parent; o; o = o->p_parent)
    if (dynamic_cast<const s_base_level*>(o)) return o->m_object_name;
  return std::string();
}

// The way to where the next thing is: the levels that hold something to do
// (a take, a use whose tool or item is at hand, a mini-game) and the doors
// between the levels, each as it would be hinted once the player stands
// beside it. Doors here lead on; of them, the ones on a shortest way to
// something to do are shown, one entry each, however much lies behind.
void find_level_hints(const s_hint_scene& scene, s_hint_record& record) {
  start_finder(record, s_hint_record::kind_every_point);
  std::set<std::string> busy;                           // levels with something to do
  std::multimap<std::string, std::string> ways;         // level -> level a door leads to
  std::vector<std::pair<s_game_object*, std::string>> here;  // the doors here and where they lead
  for_each_candidate(scene, [&](s_game_object& obj, bool is_glow) {
    std::string a, b;
    const int32_t kind = obj.hint_kind_where_it_lies(a, b);
    if (kind == 5) {
      ways.emplace(level_of(obj), a);
      std::string x, y;
      if (obj.hint_kind(x, y) == 5) here.emplace_back(&obj, a);
      return;
    }
    s_hint_record::entry unused;
    if (kind == 1 || kind == 6 || (kind == 2 && find_use_from(scene, is_glow, unused, a, b)))
      busy.insert(level_of(obj));
  });
  if (here.empty() || busy.empty()) return;
  // The steps from a level to the nearest one with something to do, never
  // back through the level the player stands in.
  std::set<std::string> standing;
  for (const auto& door : here) standing.insert(level_of(*door.first));
  const auto steps_to_work = [&](const std::string& start) {
    std::set<std::string> seen = standing;
    std::vector<std::string> front{start};
    seen.insert(start);
    for (int steps = 0; !front.empty(); ++steps) {
      std::vector<std::string> next;
      for (const std::string& level : front) {
        if (busy.count(level)) return steps;
        const auto range = ways.equal_range(level);
        for (auto it = range.first; it != range.second; ++it)
          if (seen.insert(it->second).second) next.push_back(it->second);
      }
      front.swap(next);
    }
    return -1;
  };
  int best = -1;
  std::vector<std::pair<s_game_object*, int>> scored;
  for (const auto& door : here) {
    const int steps = standing.count(door.second) ? -1 : steps_to_work(door.second);
    scored.emplace_back(door.first, steps);
    if (steps >= 0 && (best < 0 || steps < best)) best = steps;
  }
  if (best < 0) return;
  std::set<const s_game_object*> shown;
  for (const auto& door : scored)
    if (door.second == best && !full(record) && shown.insert(door.first).second) add_from(record, hint_point(*door.first));
}

void find_door_hints(const s_hint_scene& scene, s_hint_record& record) {
  start_finder(record, s_hint_record::kind_every_point);
  for_each_candidate(scene, [&](s_game_object& obj, bool) {
    std::string a, b;
    if (!full(record) && obj.hint_kind(a, b) == 5) add_from(record, hint_point(obj));
  });
}

// The first drawn object of that name under `obj`, depth first.
e_gui::s_obj* find_drawn(e_gui::s_obj* obj, const std::string& name) {
  for (e_gui::s_obj* child : obj->m_children) {
    if (!child->is_draw_enabled()) continue;
    if (child->m_object_name == name) return child;
    if (e_gui::s_obj* found = find_drawn(child, name)) return found;
  }
  return nullptr;
}

}  // namespace

bool find_tutorial_hint(const s_tutorial_object* tutorial, e_gui::s_obj* under, s_hint_record& record) {
  const s_tutorial_task* step = tutorial ? tutorial->current_step() : nullptr;
  // A step that any press ends and lets through (a note beside the play)
  // leaves the press to the scene: the scene's own hint shows it.
  if (!step || step->lets_press_through()) return false;
  start_finder(record, s_hint_record::kind_one_point);
  if (step->step_kind == s_tutorial_task::kind_area) {
    add_from(record, e_engine::s_point{(step->rc_area[0] + step->rc_area[2]) * 0.5f,
                                       (step->rc_area[1] + step->rc_area[3]) * 0.5f});
  } else if (step->step_kind == s_tutorial_task::kind_object && under) {
    e_gui::s_obj* obj = find_drawn(under, step->s_focus_obj);
    auto* scene_obj = dynamic_cast<s_game_object*>(obj);
    if (obj) add_from(record, scene_obj ? hint_point(*scene_obj) : screen_centre(*obj));
  }
  if (record.count == 0) record.kind = s_hint_record::kind_none;
  return true;
}

e_engine::s_point screen_centre(const e_gui::s_obj& obj) {
  return e_gui::quad_centre(obj.m_frame.corners);
}

e_engine::s_point hint_point(s_game_object& obj) {
  e_engine::s_point p = screen_centre(obj);
  if (obj.p_img && obj.i_state != e_engine::anim_playing && !obj.hit_test_pixel(p.x, p.y)) {
    float x, y;
    if (obj.get_random_opaque_point(&x, &y)) p = e_engine::s_point{x, y};
  }
  return p;
}

bool find_hints(const s_hint_scene& scene, s_hint_record& record) {
  for (void (*finder)(const s_hint_scene&, s_hint_record&) :
       {&find_take_hints, &find_use_hints, &find_minigame_hints, &find_level_hints, &find_door_hints}) {
    finder(scene, record);
    if (record.count > 0) return true;
  }
  return false;
}

void collect_glint_points(const group_table& objects, const s_group_object& glow, s_hint_record& record) {
  record.count = 0;
  record.kind = s_hint_record::kind_point;
  // A glow object shows only while the cursor is on it.
  auto take = [&record](s_game_object* obj, bool is_glow) {
    if (record.count >= s_hint_record::max_entries || !obj || !obj->is_available() || (!obj->ga && !is_glow) ||
        obj->g_type_action != s_game_object::action_take || obj->is_decoration())
      return;
    const e_engine::s_point p = hint_point(*obj);
    record.entries[record.count].x1 = p.x;
    record.entries[record.count].y1 = p.y;
    ++record.count;
  };
  for (auto& entry : objects) take(entry.second.current, false);
  for (auto& entry : glow.states) take(entry.second, true);
}

}  // namespace quest_game
