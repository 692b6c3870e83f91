#include "e2e/walkthrough.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/game_harness.h"
#include "game/base/game_codes.h"
#include "game/base/hero_object.h"
#include "game/base/hint_result.h"
#include "game/base/user_mgr.h"
#include "game/screens/menu_game_interface.h"
#include "game/screens/menu_slide.h"
#include "gui/gui_manager.h"
#include "gui/o_button.h"
#include "game/minigames/base_level.h"
#include "game/quest/quest_game.h"
#include "game/quest/quest_object.h"
#include "game/quest/quest_object_panel.h"
#include "game/quest/quest_task_panel.h"
#include "game/quest/quest_tutorial.h"

namespace e2e {

namespace {

using testing::AssertionFailure;
using testing::AssertionResult;
using testing::AssertionSuccess;

// Steps enough for the slowest thing a step waits for: a mini-game's tab
// closing 3 s after its pass, a location's closing slide and fade.
constexpr int wait_limit = 3000;

// The walkthroughs led by the hint: locations 1 to this one. Locations 4 and
// 5 join when it becomes 5.
constexpr int hint_led_through = 5;

// Steps a press may take to show what it did: a tool's press is judged 0.3 s
// after it is made.
constexpr int press_answer_limit = 400;

// Half a side of an inventory cell: a flight hint starts inside the cell of
// the item it flies.
constexpr float half_cell = 42.0f;

// Steps between the presses of a quick player who presses on from a
// location's last words through its story slides.
constexpr int quick_press_steps = 5;

// The middle and the box of an object's transformed quad.
struct box {
  float x0, y0, x1, y1;
  float cx() const { return (x0 + x1) / 2; }
  float cy() const { return (y0 + y1) / 2; }
};

box box_of(const e_gui::s_obj* obj) {
  const float* c = obj->m_frame.corners;
  box b{c[0], c[1], c[0], c[1]};
  for (int i = 1; i < 4; ++i) {
    b.x0 = std::min(b.x0, c[2 * i]);
    b.x1 = std::max(b.x1, c[2 * i]);
    b.y0 = std::min(b.y0, c[2 * i + 1]);
    b.y1 = std::max(b.y1, c[2 * i + 1]);
  }
  return b;
}

bool is_open(const s_base_level* level) { return level->is_draw_enabled() && level->has_global_focus(); }

// The level of that name in the walker's scene, asked anew: a step of the
// game may replace the scene (a win, a reload) and with it its levels.
s_base_level* find_level(const walker& w, const std::string& name) {
  quest_game::s_game* s = w.scene();
  return s ? s->find_level(name) : nullptr;
}

// What a press on the group (or the glow state) may change: the group's
// current object and how it stands, the scene's level, its focused tab and
// its dialogue. A press that changes none of it took or used nothing.
std::string press_mark(quest_game::s_game* s, const std::string& group, bool glow) {
  if (!s) return "no scene";
  std::ostringstream mark;
  const quest_game::s_game_object* obj = nullptr;
  if (glow) {
    auto it = s->glow.states.find(group);
    obj = it == s->glow.states.end() ? nullptr : it->second;
  } else {
    auto it = s->objects.find(group);
    if (it == s->objects.end())
      mark << "no group";
    else
      obj = it->second.current;
  }
  mark << static_cast<const void*>(obj);
  if (obj)
    mark << ' ' << obj->gst << ' ' << int(obj->ga) << int(obj->gm) << int(obj->in_panel) << int(obj->is_held) << ' '
         << obj->g_type_action << ' ' << obj->brush_strokes;
  const e_gui::s_obj* tab = s->p_focus;
  mark << ' ' << s->current_name << ' ' << (tab ? tab->m_object_name : std::string("-")) << ' '
       << s->dialogue.state << ' ' << static_cast<const void*>(s->panel ? s->panel->held.get() : nullptr);
  return mark.str();
}

// A scene object of the focused level that takes the cursor at the point, or
// null.
quest_game::s_game_object* object_at(quest_game::s_game* s, float x, float y) {
  // A glow object lights up (and takes the cursor) once the cursor is on it.
  const auto takes = [&](quest_game::s_game_object* obj) {
    return obj && obj->is_available() && obj->hit_test(x, y) &&
           (obj->go == "glow" || (obj->is_draw_enabled() && obj->uses_focus()));
  };
  for (const auto& group : s->objects)
    if (takes(group.second.current)) return group.second.current;
  for (const auto& state : s->glow.states)
    if (takes(state.second)) return state.second;
  return nullptr;
}

std::string point_text(float x, float y) {
  std::ostringstream text;
  text << "(" << x << ", " << y << ")";
  return text.str();
}

// The hint's points, for a failure's message.
std::string hint_text(const s_hint_record& hint) {
  std::ostringstream text;
  text << "kind " << int(hint.kind) << ":";
  for (int32_t i = 0; i < hint.count && i < s_hint_record::max_entries; ++i) {
    const s_hint_record::entry& e = hint.entries[i];
    text << " " << point_text(e.x1, e.y1);
    if (hint.kind == s_hint_record::kind_flight) text << " -> " << point_text(e.x2, e.y2);
  }
  return text.str();
}

// The current state of the group, "" when it has none (or is gone).
std::string state_of(const quest_game::s_game& s, const std::string& group) {
  auto it = s.objects.find(group);
  return it == s.objects.end() || !it->second.current ? std::string() : it->second.current->gst;
}

bool in_panel(const quest_game::s_game& s, const std::string& group) {
  return s.panel && s.panel->find_item(group) != nullptr;
}

// Whether the player has stood in the sub-level.
bool seen(quest_game::s_game& s, const std::string& level) {
  const s_base_level* l = s.find_level(level);
  return l && l->b_shown_once;
}

// The tutorial step shown in the scene, null for none.
const s_tutorial_task* tutorial_step(quest_game::s_game* sc) {
  const s_tutorial_object* t = sc ? sc->tutorial.get() : nullptr;
  return t ? t->current_step() : nullptr;
}

// The in-game interface round the scene, null for none.
s_menu_game_interface* interface_of(quest_game::s_game* sc) {
  return sc ? dynamic_cast<s_menu_game_interface*>(sc->get_parent()) : nullptr;
}

// When each task of the story is done, told by the scene: once it holds, the
// task's line must have left the note. A task the location's win ends has no
// rule here (the win must leave the note empty).
using task_rule = std::function<bool(quest_game::s_game&)>;
const std::map<std::string, task_rule>& task_rules() {
  static const std::map<std::string, task_rule> rules = {
      {"l1_t_house", [](auto& s) { return seen(s, "l1_house"); }},
      {"l1_t_letter", [](auto& s) { return state_of(s, "l1_letter") == "whole"; }},
      {"l1_t_chest", [](auto& s) { return state_of(s, "l1_chest") == "open"; }},
      {"l1_t_baker", nullptr},
      {"l2_t_door", [](auto& s) { return seen(s, "l2_inside"); }},
      {"l2_t_wheel", [](auto& s) { return !s.objects.count("l2_gearbox") || state_of(s, "l2_gearbox") == "turning"; }},
      {"l2_t_stone", [](auto& s) { return state_of(s, "l2_millstone") == "open"; }},
      {"l2_t_lantern", nullptr},
      {"l3_t_keeper", [](auto& s) { return !state_of(s, "l3_key").empty(); }},
      {"l3_t_climb", [](auto& s) { return seen(s, "l3_lamp"); }},
      {"l3_t_spyglass", [](auto& s) { return in_panel(s, "l3_spyglass"); }},
      {"l3_t_look", nullptr},
      {"enter", [](auto& s) { return seen(s, "l4_nave"); }},
      {"posts", [](auto& s) { return state_of(s, "posts") == "sorted"; }},
      {"bell", [](auto& s) { return seen(s, "l4_garden"); }},
      {"fireflies", [](auto& s) { return state_of(s, "jar") == "lit" || in_panel(s, "candlestick"); }},
      {"road", nullptr},
      {"gate", [](auto& s) { return state_of(s, "gates") == "open"; }},
      {"amber", [](auto& s) { return state_of(s, "amber") == "whole"; }},
      {"window", [](auto& s) { return seen(s, "l5_tower"); }},
      {"lamp", [](auto& s) { return state_of(s, "lamp") == "lit"; }},
  };
  return rules;
}

}  // namespace

bool hint_led(int location) { return location >= 1 && location <= hint_led_through; }

namespace {

// One step a line, "#" starting a note; a line that is not a step fails the
// test and gives no steps.
std::vector<walk_step> parse_steps(std::istream& in, const std::string& where) {
  static const std::map<std::string, std::pair<size_t, size_t>> arity = {
      {"level", {1, 1}},    {"click", {1, 2}},   {"hold", {1, 1}},  {"tool", {1, 1}},    {"tutorial", {0, 0}},
      {"minigame", {1, 1}}, {"tab", {1, 1}},     {"close", {1, 1}}, {"dialog", {0, 0}},  {"expect", {2, 2}},
      {"win", {0, 0}},      {"neutral", {2, 2}}, {"wait", {1, 1}},  {"glow", {1, 1}},    {"capture", {1, 1}},
      {"optional", {0, 0}}};
  std::vector<walk_step> steps;
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    text = text.substr(0, text.find('#'));
    std::istringstream words(text);
    walk_step s;
    s.line = line;
    if (!(words >> s.verb)) continue;
    for (std::string w; words >> w;) s.args.push_back(w);
    auto it = arity.find(s.verb);
    if (it == arity.end() || s.args.size() < it->second.first || s.args.size() > it->second.second) {
      ADD_FAILURE() << where << ":" << line << ": cannot read \"" << text << "\"";
      return {};
    }
    steps.push_back(s);
  }
  return steps;
}

}  // namespace

std::vector<walk_step> read_walkthrough(const std::string& file) {
  const std::string path = std::string(AMB_SOURCE_DIR) + "/tests/fixtures/walkthrough/" + file;
  std::ifstream in(path);
  if (!in) {
    ADD_FAILURE() << "no walkthrough " << path;
    return {};
  }
  return parse_steps(in, path);
}

std::vector<walk_step> walk_steps(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text.append(line).append("\n");
  std::istringstream in(text);
  return parse_steps(in, "steps");
}

run_options player_at(int location, int tutorial) {
  return stored_player(u"Wren", 0, [location, tutorial](s_user_struct& wren) {
    wren.profile_initialised = 1;
    wren.location = location - 1;
    wren.tutorial = tutorial;
  });
}

int enter_location(game_run& run) {
  const int start = run.steps();
  if (run.go_to_main_menu() < 0 || enter_from_main_menu(run) < 0) return -1;
  return run.steps() - start;
}

int enter_from_main_menu(game_run& run) {
  const int start = run.steps();
  run.step(300);  // the menu's buttons have come in
  e_gui::s_obj* play = run.find("main_menu/btn_play");
  if (!play) {
    ADD_FAILURE() << "no Play button";
    return -1;
  }
  const box b = box_of(play);
  if (run.press_until_screen(b.cx(), b.cy(), "slide_menu") < 0) return -1;
  if (through_slides(run) < 0) return -1;
  return run.steps() - start;
}

int through_slides(game_run& run) {
  const int start = run.steps();
  // A quick player presses on and on. Each picture of the slide file still
  // stands whole for its first moment at least before a press takes it.
  std::map<std::string, int> whole;  // steps each picture stood fully shown
  int made = 0;
  const int found = run.step_until(
      [&] {
        if (auto* slides = dynamic_cast<s_menu_slide*>(run.find("slide_menu")))
          for (const s_slide_scene* scene : slides->p_scenes)
            if (scene) whole[scene->m_object_name] += scene->i_show_state == show_state_shown ? 1 : 0;
        if (run.active_screen_name() == "game_menu") return true;
        if (made++ % quick_press_steps == 0) run.press(512, 300);
        return false;
      },
      6000);
  if (found < 0) {
    ADD_FAILURE() << "no in-game interface after the story slides; active: '" << run.active_screen_name() << "'";
    return -1;
  }
  const int moment = game_test::game_harness::timer_steps(s_slide_scene::first_moment);
  if (whole.empty()) ADD_FAILURE() << "no story picture was on the screen";
  for (const auto& picture : whole)
    if (picture.second < moment)
      ADD_FAILURE() << "the story picture '" << picture.first << "' stood whole " << picture.second
                    << " steps before a press took it, less than its first moment (" << moment << " steps)";
  // the frames slide in; the interface takes presses once they are in
  auto* menu = dynamic_cast<s_menu_game_interface*>(run.active_screen());
  if (run.step_until([&] { return menu && menu->m_frame_slider.is_idle(); }, 1000) < 0) {
    ADD_FAILURE() << "the in-game interface's frames did not come to rest";
    return -1;
  }
  return run.steps() - start;
}

void expect_clean(const game_run& run) {
  EXPECT_EQ(run.log_errors(), std::vector<std::string>{});
  for (const test_support::recorded_message& m : run.messages()) ADD_FAILURE() << "message box: " << m.text;
  const std::string script_errors = test_support::read_file(std::string(AMB_GAME_DIR) + "/err.txt");
  EXPECT_EQ(script_errors.find("Traceback"), std::string::npos) << script_errors;
}

void quit(game_run& run) {
  run.close_window();
  run.step(10);
  if (!run.finished()) run.close_window();
  EXPECT_TRUE(run.wait_for_exit(600));
}

void play_with_a_reload(std::unique_ptr<game_run>& run, int location, const std::function<void(walker&)>& setup,
                        bool entered) {
  ASSERT_TRUE(run->started());
  if (!entered) {
    ASSERT_GE(enter_location(*run), 0);
  }
  const std::vector<walk_step> steps = read_walkthrough("loc_" + std::to_string(location) + ".txt");
  ASSERT_FALSE(steps.empty());
  std::vector<walk_step> before, after;
  bool saved = false;
  for (const walk_step& s : steps) {
    (saved ? after : before).push_back(s);
    if (s.verb == "capture" && s.args[0] == "saved") saved = true;
  }
  ASSERT_TRUE(saved) << "no step \"capture saved\"";
  // The neutral point holds on after the reload too.
  for (const walk_step& s : before)
    if (s.verb == "neutral") after.insert(after.begin(), s);
  const auto walk = [&](const std::vector<walk_step>& part, bool then_rest) {
    walker w(*run, location);
    if (setup) setup(w);
    EXPECT_TRUE(w.walk(part));
    if (then_rest) {
      EXPECT_TRUE(w.settle()) << w.unrest();
    }
  };

  walk(before, true);
  if (testing::Test::HasFailure()) return;
  expect_clean(*run);
  const std::string user_folder = run->user_folder();
  quit(*run);
  if (testing::Test::HasFailure()) return;
  run.reset();
  run_options again;
  again.prepare = [user_folder](const std::string& fresh) {
    std::filesystem::copy(user_folder, fresh,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  };
  run = std::make_unique<game_run>(again);
  ASSERT_TRUE(run->started());
  ASSERT_GE(enter_location(*run), 0);
  walk(after, false);
}

walker::walker(game_run& run, int location) : m_run(run), i_location(location), b_hint_led(hint_led(location)) {}

quest_game::s_game* walker::scene() const {
  return dynamic_cast<quest_game::s_game*>(m_run.find("game_menu/loc_" + std::to_string(i_location)));
}

bool walker::modal_message() const {
  quest_game::s_game* s = scene();
  if (!s) return false;
  for (const auto& hero : s->dialogue.heroes)
    if (hero.second && hero.second->uses_focus()) return true;
  return false;
}

bool walker::at_rest() const { return unrest().empty(); }

std::string walker::unrest() const {
  quest_game::s_game* s = scene();
  if (!s) return "no scene";
  if (s->is_busy()) return "a sub-level change or a tab runs";
  if (s->is_tool_timer_armed() || s->is_drop_timer_armed()) {
    const e_gui::s_obj* focus = s->get_parent() ? s->get_parent()->p_focus : nullptr;
    return std::string(s->is_tool_timer_armed() ? "a tool's press is held back" : "a tool is being put away") +
           " (the interface's focus: " + (focus ? focus->m_object_name : std::string("none")) + ")";
  }
  if (s->dialogue.state != 0) return "a dialogue runs";
  if (modal_message()) return "a modal message waits";
  if (s->panel)
    for (const quest_game::s_game_object* item : s->panel->items)
      if (item->fly_t != 1.0f && !item->is_held) return "'" + item->m_object_name + "' flies";
  for (const quest_game::s_unical_gobj* sprite : {s->tools.obj_brush, s->tools.obj_hummer, s->tools.obj_spade})
    if (sprite && sprite->b_flying) return "a tool flies back";
  if (const s_tutorial_object* t = s->tutorial.get())
    if (t->step_index >= 0 && t->i_show_state != show_state_shown && t->i_show_state != show_state_hidden)
      return "the tutorial fades";
  if (auto* menu = interface_of(s))
    if (!menu->m_frame_slider.is_idle()) return "the frames slide";
  for (const auto& level : s->levels)
    if (level.second->is_passed() && level.second->f_delay_cur > 0.0f) return "a won level waits";
  return std::string();
}

bool walker::settle(int limit) {
  for (int i = 0; i < limit; ++i) {
    if (at_rest()) return true;
    // A modal message waits for a press, wherever it falls.
    if (modal_message()) m_run.press(m_neutral[0], m_neutral[1]);
    m_run.step(1);
  }
  return false;
}

AssertionResult walker::press_object(e_gui::s_obj* obj) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const box b = box_of(obj);
    std::vector<std::pair<float, float>> points;
    for (float y = b.y0 + 2; y < b.y1 - 1; y += 5)
      for (float x = b.x0 + 2; x < b.x1 - 1; x += 5)
        if (obj->hit_test(x, y)) points.emplace_back(x, y);
    std::sort(points.begin(), points.end(), [&](const auto& p, const auto& q) {
      return std::hypot(p.first - b.cx(), p.second - b.cy()) < std::hypot(q.first - b.cx(), q.second - b.cy());
    });
    if (points.size() > 24) points.resize(24);
    for (const auto& p : points) {
      m_run.move(p.first, p.second);
      m_run.step(1);
      // The manager answers the object the last hover gave the focus to; an
      // object that held the focus already is on the focus chain.
      if ((focus_object() != obj && !obj->has_global_focus()) || !obj->hit_test(p.first, p.second)) continue;
      m_run.press(p.first, p.second);
      m_run.step(1);
      return AssertionSuccess();
    }
  }
  const e_gui::s_obj* under = focus_object();
  const e_gui::s_obj* front = scene() ? scene()->p_focus : nullptr;
  return AssertionFailure() << "no point of '" << obj->m_object_name << "' takes the cursor (it stays on '"
                            << (under ? under->m_object_name : std::string("nothing")) << "')"
                            << " scene focus " << (front ? front->m_object_name : "-") << " level focus "
                            << (front && front->p_focus ? front->p_focus->m_object_name : "-");
}

e_gui::s_obj* walker::focus_object() {
  e_gui::s_obj* under = nullptr;
  m_run.run_on_game([&] { under = m_run.gui()->get_focus_object(); });
  return under;
}

AssertionResult walker::wait_for_focus(const std::function<e_gui::s_obj*()>& obj, const std::string& what,
                                      int limit) {
  for (int i = 0; i < limit && !m_run.finished(); ++i) {
    m_run.step(1);
    e_gui::s_obj* wanted = obj();
    if (!wanted) return AssertionFailure() << what << " has gone";
    // The manager answers the object the last hover gave the focus to; an
    // object that held the focus already is on the focus chain.
    if (focus_object() == wanted || wanted->has_global_focus()) return AssertionSuccess();
  }
  const e_gui::s_obj* under = focus_object();
  return AssertionFailure() << what << " does not take the cursor in " << limit << " steps (it stays on '"
                            << (under ? under->m_object_name : std::string("nothing")) << "')";
}

void walker::press_middle(const e_gui::s_obj* obj) {
  const box b = box_of(obj);
  m_run.move(b.cx(), b.cy());
  m_run.step(1);
  m_run.press(b.cx(), b.cy());
  m_run.step(1);
}

AssertionResult walker::walk(const std::vector<walk_step>& steps) {
  if (steps.empty()) return AssertionFailure() << "an empty walkthrough";
  for (size_t i = 0; i < steps.size(); ++i) {
    const walk_step& s = steps[i];
    AssertionResult r = step(s, i + 1 < steps.size() ? &steps[i + 1] : nullptr);
    if (!r) {
      std::string line = s.verb;
      for (const std::string& a : s.args) line += " " + a;
      return AssertionFailure() << "line " << s.line << " \"" << line << "\": " << r.message();
    }
  }
  return AssertionSuccess();
}

AssertionResult walker::step(const walk_step& s, const walk_step* next) {
  const auto& a = s.args;
  if (s.verb == "neutral") {
    m_neutral[0] = std::strtof(a[0].c_str(), nullptr);
    m_neutral[1] = std::strtof(a[1].c_str(), nullptr);
    return AssertionSuccess();
  }
  if (s.verb == "capture") {
    m_run.save_capture(m_run.capture(), "loc_" + std::to_string(i_location) + "_" + a[0]);
    return AssertionSuccess();
  }
  if (s.verb == "wait") {
    m_run.step(std::atoi(a[0].c_str()));
    return AssertionSuccess();
  }
  if (s.verb == "optional") {
    b_optional = true;
    return AssertionSuccess();
  }
  if (s.verb == "win") return win();
  if (s.verb == "dialog") return dialog();
  if (!settle()) return AssertionFailure() << "the scene does not come to rest: " << unrest();
  // The note and the hint as the player finds them after the step before.
  AssertionResult tasks = check_tasks();
  if (!tasks) return tasks;
  if (b_hint_led) {
    const bool presses = s.verb == "click" || s.verb == "glow" || s.verb == "hold" || s.verb == "tool";
    AssertionResult hinted = presses && !b_optional ? follow_hint(s, next) : hint_shows_something();
    if (!hinted) return hinted;
  }
  if (s.verb == "level") {
    if (scene()->current_name != a[0]) return AssertionFailure() << "the sub-level is " << scene()->current_name;
    return AssertionSuccess();
  }
  if (s.verb == "click") return click(a[0], a.size() > 1 ? std::atoi(a[1].c_str()) : 1);
  if (s.verb == "hold") return hold(a[0]);
  if (s.verb == "glow") {
    quest_game::s_game_object* glow = target_of(s);
    if (!glow) return AssertionFailure() << "no glow state";
    return b_press_at ? press_hinted(glow) : press_object(glow);
  }
  if (s.verb == "tool") return take_tool(a[0]);
  if (s.verb == "tutorial") return tutorial();
  if (s.verb == "minigame") return minigame(a[0]);
  if (s.verb == "tab") return wait_tab(a[0], true);
  if (s.verb == "close") return close_tab(a[0]);
  if (s.verb == "expect") {
    auto it = scene()->objects.find(a[0]);
    if (it == scene()->objects.end()) return AssertionFailure() << "no group " << a[0];
    const std::string state = it->second.current ? it->second.current->gst : "-";
    if (state != a[1]) return AssertionFailure() << "the state is " << state;
    return AssertionSuccess();
  }
  return AssertionFailure() << "an unknown verb";
}

AssertionResult walker::click(const std::string& group, int times) {
  for (int k = 0; k < times; ++k) {
    if (k > 0 && !settle()) return AssertionFailure() << "the scene does not come to rest after press " << k << ": " << unrest();
    auto it = scene()->objects.find(group);
    if (it == scene()->objects.end()) return AssertionFailure() << "no group";
    quest_game::s_game_object* obj = it->second.current;
    if (!obj || !obj->is_draw_enabled()) return AssertionFailure() << "the group shows no object";
    AssertionResult r = b_press_at ? press_hinted(obj) : press_object(obj);
    if (!r) return r;
  }
  return AssertionSuccess();
}

quest_game::s_game_object* walker::target_of(const walk_step& s) const {
  quest_game::s_game* sc = scene();
  if (!sc || s.args.empty()) return nullptr;
  if (s.verb == "glow") {
    auto it = sc->glow.states.find(s.args[0]);
    return it == sc->glow.states.end() ? nullptr : it->second;
  }
  auto it = sc->objects.find(s.args[0]);
  return it == sc->objects.end() ? nullptr : it->second.current;
}

AssertionResult walker::follow_hint(const walk_step& s, const walk_step* next) {
  b_press_at = false;
  quest_game::s_game* sc = scene();
  const bool hands_full = sc->tools.active() || (sc->panel && sc->panel->held);
  // A press with something in hand was shown by the hint of its hold or tool.
  if ((s.verb == "click" || s.verb == "glow") && hands_full) return AssertionSuccess();
  s_hint_record hint;
  if (!ask_hint(hint)) return AssertionFailure() << "no in-game interface round the scene";
  const int32_t count = std::min(hint.count, s_hint_record::max_entries);
  const s_tutorial_task* step = tutorial_step(sc);
  // A note that any press ends and lets through leaves the hint to the scene.
  if (step && !step->lets_press_through()) {
    // A tutorial step on: the hint shows the press the step waits for, which
    // is the step's own press.
    const quest_game::s_game_object* item =
        s.verb == "hold" && sc->panel ? sc->panel->find_item(s.args[0]) : nullptr;
    const e_gui::s_obj* button = s.verb != "tool"        ? nullptr
                                 : s.args[0] == "brush"  ? sc->tools.btn_brush.get()
                                 : s.args[0] == "hummer" ? sc->tools.btn_hummer.get()
                                                         : sc->tools.btn_spade.get();
    quest_game::s_game_object* own = s.verb == "click" || s.verb == "glow" ? target_of(s) : nullptr;
    for (int32_t i = 0; i < count; ++i) {
      const float x = hint.entries[i].x1, y = hint.entries[i].y1;
      const bool on = own   ? own->hit_test(x, y)
                      : item ? std::fabs(x - item->panel_pos.x) <= half_cell && std::fabs(y - item->panel_pos.y) <= half_cell
                      : button ? box_of(button).x0 <= x && x <= box_of(button).x1 && box_of(button).y0 <= y &&
                                     y <= box_of(button).y1
                               : false;
      if (!on) continue;
      if (own) {
        m_press_at[0] = x;
        m_press_at[1] = y;
        b_press_at = true;
      }
      return AssertionSuccess();
    }
    return AssertionFailure() << "in the tutorial, the hint does not show the step's press (" << hint_text(hint)
                              << ")";
  }
  const bool flight = s.verb == "hold" || s.verb == "tool";
  if (flight && (!next || next->verb != "click"))
    return AssertionFailure() << "no press follows to use what is taken in hand";
  quest_game::s_game_object* target = target_of(flight ? *next : s);
  if (!target) return AssertionFailure() << "the hint has nothing to show: the step's object is not there";
  const std::string wanted = "'" + target->m_object_name + "'";
  for (int32_t i = 0; i < count; ++i) {
    const s_hint_record::entry& e = hint.entries[i];
    if (flight) {
      if (hint.kind != s_hint_record::kind_flight || !target->hit_test(e.x2, e.y2)) continue;
      if (s.verb == "hold") {
        const quest_game::s_game_object* item = sc->panel ? sc->panel->find_item(s.args[0]) : nullptr;
        if (!item || std::fabs(e.x1 - item->panel_pos.x) > half_cell || std::fabs(e.y1 - item->panel_pos.y) > half_cell)
          continue;
      } else if (target->go_action != s.args[0] && target->go_action_1 != s.args[0]) {
        continue;
      }
      m_press_at[0] = e.x2;
      m_press_at[1] = e.y2;
      b_press_at = true;
      return AssertionSuccess();
    }
    if (hint.kind == s_hint_record::kind_flight || !target->hit_test(e.x1, e.y1)) continue;
    // Any other point the hint may show instead lies on something to press.
    for (int32_t j = 0; j < count; ++j)
      if (!object_at(sc, hint.entries[j].x1, hint.entries[j].y1))
        return AssertionFailure() << "the hint may show " << point_text(hint.entries[j].x1, hint.entries[j].y1)
                                  << ", where nothing takes a press (" << hint_text(hint) << ")";
    m_press_at[0] = e.x1;
    m_press_at[1] = e.y1;
    b_press_at = true;
    return AssertionSuccess();
  }
  std::string shown;
  for (int32_t i = 0; i < count; ++i) {
    const s_hint_record::entry& e = hint.entries[i];
    const float x = hint.kind == s_hint_record::kind_flight ? e.x2 : e.x1;
    const float y = hint.kind == s_hint_record::kind_flight ? e.y2 : e.y1;
    const quest_game::s_game_object* there = object_at(sc, x, y);
    shown += std::string(shown.empty() ? "" : ", ") + (there ? "'" + there->m_object_name + "'" : point_text(x, y));
  }
  return AssertionFailure() << "the hint does not show " << (flight ? "the way to use it on " : "") << wanted
                            << ": it shows " << (shown.empty() ? std::string("nothing") : shown) << " ("
                            << hint_text(hint) << ")";
}

AssertionResult walker::press_hinted(quest_game::s_game_object* obj) {
  b_press_at = false;
  const float x = m_press_at[0], y = m_press_at[1];
  const std::string name = obj->m_object_name;
  const bool glow = obj->go == "glow";
  const std::string group = glow ? obj->gst : obj->go;
  // A slow player reaches a wandering thing well after the sparkle has gone.
  if (dynamic_cast<quest_game::s_fly_game_object*>(obj)) m_run.step(hint_reach_steps);
  const std::string before = press_mark(scene(), group, glow);
  const int32_t refused = scene()->judge.refused_takes();
  m_run.move(x, y);
  m_run.step(2);  // a glow object lights up under the cursor, then takes it
  e_gui::s_obj* under = focus_object();
  // Asked anew after the step: the object may have gone.
  quest_game::s_game_object* again = target_of(walk_step{0, glow ? "glow" : "click", {group}});
  if (!again || (under != again && !again->has_global_focus()) || !again->hit_test(x, y))
    return AssertionFailure() << "the hint shows '" << name << "' at " << point_text(x, y)
                              << ", where the cursor finds '" << (under ? under->m_object_name : std::string("nothing"))
                              << "'";
  m_run.press(x, y);
  m_run.step(1);
  for (int i = 0; i < press_answer_limit; ++i) {
    quest_game::s_game* s = scene();
    if (!s || press_mark(s, group, glow) != before) {
      if (s && s->judge.refused_takes() != refused) return AssertionFailure() << "the take of '" << name << "' was refused";
      return AssertionSuccess();
    }
    m_run.step(1);
  }
  return AssertionFailure() << "the press the hint shows on '" << name << "' at " << point_text(x, y)
                            << " neither takes nor uses it";
}

bool walker::ask_hint(s_hint_record& hint) {
  quest_game::s_game* sc = scene();
  s_menu_game_interface* menu = interface_of(sc);
  if (!menu) return false;
  menu->dispatch_event(msg_find_hint, reinterpret_cast<intptr_t>(&hint));
  return true;
}

bool walker::hint_pressable() const {
  quest_game::s_game* sc = scene();
  s_menu_game_interface* menu = interface_of(sc);
  if (!menu || !sc->b_use_focus) return false;
  const e_gui::s_button* button = menu->m_hint_button.p_help_btn.get();
  if (!button || !button->is_draw_enabled() || button->get_state() == e_gui::s_button::state_disabled) return false;
  // A tutorial step that waits for its own press shows that press itself.
  const s_tutorial_task* on = tutorial_step(sc);
  return !on || on->lets_press_through();
}

AssertionResult walker::hint_shows_something() {
  if (!hint_pressable()) return AssertionSuccess();
  quest_game::s_game* sc = scene();
  s_hint_record hint;
  if (!ask_hint(hint)) return AssertionFailure() << "no in-game interface round the scene";
  const int32_t count = std::min(hint.count, s_hint_record::max_entries);
  const e_gui::s_obj* tab = sc->p_focus;
  const std::string where = "in '" + sc->current_name + "'" +
                            (tab && tab->m_object_name != sc->current_name ? " (tab '" + tab->m_object_name + "')" : "");
  if (hint.kind == s_hint_record::kind_none || count <= 0)
    return AssertionFailure() << "a press of the hint shows nothing " << where;
  for (int32_t i = 0; i < count; ++i) {
    const s_hint_record::entry& e = hint.entries[i];
    const bool flight = hint.kind == s_hint_record::kind_flight;
    const float x = flight ? e.x2 : e.x1, y = flight ? e.y2 : e.y1;
    const quest_game::s_game_object* there = object_at(sc, x, y);
    if (there && there->is_decoration())
      return AssertionFailure() << "the hint shows the decoration '" << there->m_object_name << "' " << where;
    if (there) continue;
    // The way out of a close-up is its close button.
    const auto* level = dynamic_cast<const s_base_level*>(tab);
    if (!flight && level && level->p_btn_close) {
      const box b = box_of(level->p_btn_close);
      if (b.x0 <= x && x <= b.x1 && b.y0 <= y && y <= b.y1) continue;
    }
    return AssertionFailure() << "the hint shows " << point_text(x, y) << " " << where
                              << ", where nothing takes a press (" << hint_text(hint) << ")";
  }
  return AssertionSuccess();
}

AssertionResult walker::check_tasks() {
  quest_game::s_game* sc = scene();
  const auto* note = interface_of(sc) ? dynamic_cast<const quest_game::s_game_task_panel*>(
                                            m_run.find("game_menu/panel_tasks"))
                                      : nullptr;
  if (!note) return AssertionSuccess();
  const bool won = !sc->b_use_focus;
  int open = 0;
  for (const quest_game::s_task* line : note->tasks) {
    if (!line || line->is_free()) continue;
    const std::string& task = line->m_object_name;
    if (won) return AssertionFailure() << "the location is won, and the note still shows the task '" << task << "'";
    auto rule = task_rules().find(task);
    if (rule == task_rules().end()) return AssertionFailure() << "the story test knows no rule for the task '" << task << "'";
    if (rule->second && rule->second(*sc))
      return AssertionFailure() << "the note still asks for what is done: the task '" << task << "'";
    open += line->enabled;
  }
  if (!won && open == 0) return AssertionFailure() << "the note shows no task in '" << sc->current_name << "'";
  return AssertionSuccess();
}

AssertionResult walker::hold(const std::string& group) {
  quest_game::s_game_object_panel* panel = scene()->panel;
  if (!panel || panel->held) return AssertionFailure() << "no panel, or an item is held already";
  for (quest_game::s_game_object* item : panel->items) {
    if (item->go != group || !item->in_cells) continue;
    const e_engine::s_point at = item->panel_pos;
    m_run.move(at.x, at.y);
    m_run.step(1);
    m_run.press(at.x, at.y);
    m_run.step(1);
    // Asked anew after the steps.
    quest_game::s_game* s = scene();
    const quest_game::s_game_object* held = s && s->panel ? s->panel->held : nullptr;
    if (!held || held->go != group) return AssertionFailure() << "the item did not come on the mouse";
    return AssertionSuccess();
  }
  return AssertionFailure() << "the panel does not show it";
}

AssertionResult walker::take_tool(const std::string& name) {
  if (name != "brush" && name != "hummer" && name != "spade") return AssertionFailure() << "no tool";
  // The scene and its button are asked anew after every step.
  const auto button_of = [&]() -> e_gui::s_button* {
    quest_game::s_game* s = scene();
    if (!s) return nullptr;
    return name == "brush" ? s->tools.btn_brush : name == "hummer" ? s->tools.btn_hummer : s->tools.btn_spade;
  };
  const auto in_hand = [&] {
    quest_game::s_game* s = scene();
    return s && (name == "brush" ? s->tools.brush_on : name == "hummer" ? s->tools.hummer_on : s->tools.spade_on);
  };
  e_gui::s_button* button = button_of();
  if (!button) return AssertionFailure() << "no tool";
  if (button->get_state() == e_gui::s_button::state_disabled) return AssertionFailure() << "its button is disabled";
  // The tool panel slides in while the cursor is at the right edge; the
  // cursor waits there, on the place where the button comes to rest, and
  // presses it as soon as the panel is in, without a move.
  const float x = 1008.0f, y = box_of(button).cy();
  m_run.move(x, y);
  if (m_run.step_until(
          [&] {
            const e_gui::s_button* b = button_of();
            return !b || (box_of(b).x1 < 1016.0f && b->get_parent()->i_state != e_engine::anim_playing);
          },
          400) < 0 ||
      !button_of())
    return AssertionFailure() << "the tool panel does not slide in";
  m_run.step(1);
  m_run.press(x, y);
  m_run.step(1);
  button = button_of();
  if (!in_hand()) {
    if (!button) return AssertionFailure() << "the scene has gone";
    const box b = box_of(button);
    const e_gui::s_obj* under = focus_object();
    return AssertionFailure() << "the tool is not in hand (button state " << button->get_state() << " at " << b.cx()
                              << "," << b.cy() << ", under the cursor '"
                              << (under ? under->m_object_name : std::string("nothing")) << "')";
  }
  return AssertionSuccess();
}

AssertionResult walker::tutorial() {
  const s_tutorial_object* t = scene()->tutorial.get();
  if (!t || t->step_index < 0) return AssertionSuccess();
  const s_tutorial_task* shown = t->current_step();
  if (!shown || shown->step_kind != s_tutorial_task::kind_any) return AssertionFailure() << "the step waits for a press elsewhere";
  const int index = t->step_index;
  m_run.press(m_neutral[0], m_neutral[1]);
  m_run.step(1);
  // The scene asked anew; the tutorial is looked at only while it still runs.
  quest_game::s_game* s = scene();
  if (s && s->tutorial.get() == t && t->step_index == index && t->i_show_state == show_state_shown)
    return AssertionFailure() << "the press did not complete the step";
  return AssertionSuccess();
}

AssertionResult walker::pass_level(walker& w, s_base_level* level) {
  if (!level->p_btn_pass) return AssertionFailure() << "the level has no pass button";
  if (level->f_pass_cur > 0.02f) level->f_pass_cur = 0.02f;
  // The level is asked anew after every step.
  const std::string name = level->m_object_name;
  const auto button = [&]() -> e_gui::s_button* {
    s_base_level* l = find_level(w, name);
    return l ? l->p_btn_pass : nullptr;
  };
  if (w.run().step_until([&] { return !button() || button()->get_state() != e_gui::s_button::state_disabled; },
                         100) < 0 ||
      !button())
    return AssertionFailure() << "the pass button stays disabled";
  // Pressed as a player presses it: it must be what the cursor finds there.
  const box b = box_of(button());
  w.run().move(b.cx(), b.cy());
  AssertionResult focused = w.wait_for_focus(button, "the pass button");
  if (!focused) return focused;
  w.run().press(b.cx(), b.cy());
  w.run().step(1);
  const s_base_level* passed = find_level(w, name);
  if (!passed || !passed->is_passed()) return AssertionFailure() << "the pass button did not pass the level";
  return AssertionSuccess();
}

AssertionResult walker::minigame(const std::string& name) {
  AssertionResult open = wait_tab(name, true);
  if (!open) return open;
  // The frames slide away from the game first.
  if (!settle()) return AssertionFailure() << "the scene does not come to rest in the game: " << unrest();
  s_base_level* level = find_level(*this, name);
  if (!level) return AssertionFailure() << "the scene has gone";
  auto it = m_players.find(name);
  if (it == m_players.end() && b_require_players)
    return AssertionFailure() << "no player wins the mini-game by presses";
  AssertionResult played = it != m_players.end() ? it->second(*this, level) : pass_level(*this, level);
  if (!played) return played;
  return wait_tab(name, false);
}

AssertionResult walker::wait_tab(const std::string& name, bool open) {
  if (!find_level(*this, name)) return AssertionFailure() << "no level " << name;
  // The scene and the level are asked anew at every step. A scene that has
  // gone (the location won and left) took its tabs with it.
  bool gone = false;
  const bool reached = m_run.step_until([&] {
    quest_game::s_game* s = scene();
    s_base_level* level = s ? s->find_level(name) : nullptr;
    if (!level) return gone = true;
    if (s->is_busy()) return false;
    return open ? is_open(level) : !level->is_draw_enabled();
  }, wait_limit) >= 0;
  if (gone && open) return AssertionFailure() << "the scene has gone";
  if (!reached) return AssertionFailure() << "the tab does not " << (open ? "open" : "close");
  return AssertionSuccess();
}

AssertionResult walker::close_tab(const std::string& name) {
  AssertionResult open = wait_tab(name, true);
  if (!open) return open;
  s_base_level* level = find_level(*this, name);
  if (!level || !level->p_btn_close) return AssertionFailure() << "the tab has no close button";
  press_middle(level->p_btn_close);
  return wait_tab(name, false);
}

AssertionResult walker::dialog() {
  // The scene is asked anew at every step: the dialogue's end may win the
  // location, whose scene then goes.
  if (m_run.step_until([&] { return !scene() || scene()->dialogue.state != 0; }, 300) < 0)
    return AssertionFailure() << "no dialogue";
  for (int i = 0; i < wait_limit; ++i) {
    quest_game::s_game* s = scene();
    if (!s || (s->dialogue.state == 0 && !modal_message())) return AssertionSuccess();
    if (modal_message()) {
      m_run.step(10);  // the line is read
      m_run.press(m_neutral[0], m_neutral[1]);
    }
    m_run.step(1);
  }
  return AssertionFailure() << "the dialogue does not end";
}

AssertionResult walker::win() {
  // The player goes on pressing as the location is left, as one does who
  // pressed through its last words: the story slides that follow are still
  // all seen (through_slides).
  int made = 0;
  const auto next_screen = [&] {
    const std::string name = m_run.active_screen_name();
    if (name == "slide_menu" || name == "main_menu") return true;
    if (made++ % quick_press_steps == 0) m_run.press(m_neutral[0], m_neutral[1]);
    return false;
  };
  if (m_run.step_until(next_screen, wait_limit) < 0)
    return AssertionFailure() << "the location is not won";
  return AssertionSuccess();
}

}  // namespace e2e
