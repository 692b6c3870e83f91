#include "e2e/walkthrough.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/base/hero_object.h"
#include "game/base/user_mgr.h"
#include "game/screens/menu_game_interface.h"
#include "gui/gui_manager.h"
#include "gui/o_button.h"
#include "game/minigames/base_level.h"
#include "game/quest/quest_game.h"
#include "game/quest/quest_object.h"
#include "game/quest/quest_object_panel.h"
#include "game/quest/quest_tutorial.h"

namespace e2e {

namespace {

using testing::AssertionFailure;
using testing::AssertionResult;
using testing::AssertionSuccess;

// Steps enough for the slowest thing a step waits for: a mini-game's tab
// closing 3 s after its pass, a location's closing slide and fade.
constexpr int wait_limit = 3000;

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

}  // namespace

std::vector<walk_step> read_walkthrough(const std::string& file) {
  static const std::map<std::string, std::pair<size_t, size_t>> arity = {
      {"level", {1, 1}},    {"click", {1, 2}},   {"hold", {1, 1}},  {"tool", {1, 1}},    {"tutorial", {0, 0}},
      {"minigame", {1, 1}}, {"tab", {1, 1}},     {"close", {1, 1}}, {"dialog", {0, 0}},  {"expect", {2, 2}},
      {"win", {0, 0}},      {"neutral", {2, 2}}, {"wait", {1, 1}},  {"glow", {1, 1}},    {"capture", {1, 1}}};
  const std::string path = std::string(AMB_SOURCE_DIR) + "/tests/fixtures/walkthrough/" + file;
  std::ifstream in(path);
  if (!in) {
    ADD_FAILURE() << "no walkthrough " << path;
    return {};
  }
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
      ADD_FAILURE() << path << ":" << line << ": cannot read \"" << text << "\"";
      return {};
    }
    steps.push_back(s);
  }
  return steps;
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
  if (run.press_until_screen(512, 300, "game_menu", 6000, 50) < 0) return -1;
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

walker::walker(game_run& run, int location) : m_run(run), i_location(location) {}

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
  if (auto* menu = dynamic_cast<s_menu_game_interface*>(s->get_parent()))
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
  for (const walk_step& s : steps) {
    AssertionResult r = step(s);
    if (!r) {
      std::string line = s.verb;
      for (const std::string& a : s.args) line += " " + a;
      return AssertionFailure() << "line " << s.line << " \"" << line << "\": " << r.message();
    }
  }
  return AssertionSuccess();
}

AssertionResult walker::step(const walk_step& s) {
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
  if (s.verb == "win") return win();
  if (s.verb == "dialog") return dialog();
  if (!settle()) return AssertionFailure() << "the scene does not come to rest: " << unrest();
  if (s.verb == "level") {
    if (scene()->current_name != a[0]) return AssertionFailure() << "the sub-level is " << scene()->current_name;
    return AssertionSuccess();
  }
  if (s.verb == "click") return click(a[0], a.size() > 1 ? std::atoi(a[1].c_str()) : 1);
  if (s.verb == "hold") return hold(a[0]);
  if (s.verb == "glow") {
    auto it = scene()->glow.states.find(a[0]);
    if (it == scene()->glow.states.end()) return AssertionFailure() << "no glow state";
    return press_object(it->second);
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
    AssertionResult r = press_object(obj);
    if (!r) return r;
  }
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
  // the tool panel slides in while the cursor is at the right edge
  m_run.move(1014.0f, box_of(button).cy());
  if (m_run.step_until(
          [&] {
            const e_gui::s_button* b = button_of();
            return !b || (box_of(b).x1 < 1016.0f && b->get_parent()->i_state != e_engine::anim_playing);
          },
          400) < 0 ||
      !button_of())
    return AssertionFailure() << "the tool panel does not slide in";
  // A button that came under the cursor while the panel slid does not light
  // up; the cursor leaves it for the panel's foot and comes back.
  m_run.move(969.0f, 442.0f);
  m_run.step(2);
  button = button_of();
  if (!button) return AssertionFailure() << "the scene has gone";
  press_middle(button);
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
  const s_tutorial_task* shown = t->steps[t->step_index];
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
  const auto next_screen = [&] {
    const std::string name = m_run.active_screen_name();
    return name == "slide_menu" || name == "main_menu";
  };
  if (m_run.step_until(next_screen, wait_limit) < 0)
    return AssertionFailure() << "the location is not won";
  return AssertionSuccess();
}

}  // namespace e2e
