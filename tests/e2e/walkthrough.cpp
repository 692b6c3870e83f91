#include "e2e/walkthrough.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "game/base/hero_object.h"
#include "game/base/user_mgr.h"
#include "game/screens/menu_game_interface.h"
#include "gui/e_anim_controller.h"
#include "gui/o_button.h"
#include "minigames/base_level.h"
#include "quest/quest_game.h"
#include "quest/quest_group.h"
#include "quest/quest_object.h"
#include "quest/quest_object_panel.h"

namespace e2e {

namespace {

// The commands and how many words follow each.
const std::map<std::string, size_t> commands = {
    {"level", 1}, {"click", 1}, {"tool", 1},    {"use", 2}, {"game", 1},
    {"close", 1}, {"dialog", 0}, {"dismiss", 0}, {"expect", 2}, {"won", 0}, {"reload", 0},
};

// The tool panel's zone at the right edge, which slides the panel in.
constexpr float panel_zone_x = 1014.0f, panel_zone_y = 300.0f;
// Where a press takes a modal message away: the scene, clear of the frames,
// the inventory and the guide.
constexpr float modal_x = 600.0f, modal_y = 600.0f;
// Presses stay between the frames.
constexpr float top_y = 70.0f, bottom_y = 675.0f, right_x = 1000.0f;

void centre_of(const e_gui::s_obj* obj, float& x, float& y) {
  const float* c = obj->m_frame.corners;
  x = (c[0] + c[2] + c[4] + c[6]) / 4.0f;
  y = (c[1] + c[3] + c[5] + c[7]) / 4.0f;
}

// Points of the object's quad, the middle first, then outwards.
std::vector<std::pair<float, float>> points_of(const e_gui::s_obj* obj) {
  const float* c = obj->m_frame.corners;
  const float x0 = std::min({c[0], c[2], c[4], c[6]}), x1 = std::max({c[0], c[2], c[4], c[6]});
  const float y0 = std::min({c[1], c[3], c[5], c[7]}), y1 = std::max({c[1], c[3], c[5], c[7]});
  std::vector<std::pair<float, float>> out;
  const int n = 11;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) out.push_back({x0 + (x1 - x0) * (i + 0.5f) / n, y0 + (y1 - y0) * (j + 0.5f) / n});
  const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  std::stable_sort(out.begin(), out.end(), [&](const auto& a, const auto& b) {
    return std::hypot(a.first - cx, a.second - cy) < std::hypot(b.first - cx, b.second - cy);
  });
  return out;
}

}  // namespace

std::string walkthrough_path(int location) {
  return std::string(AMB_SOURCE_DIR) + "/tests/fixtures/walkthrough/loc_" + std::to_string(location) + ".txt";
}

bool read_walkthrough(const std::string& path, std::vector<walk_step>& steps, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  steps.clear();
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    const size_t note = text.find('#');
    if (note != std::string::npos) text.erase(note);
    std::istringstream words(text);
    walk_step step;
    step.line = line;
    if (!(words >> step.command)) continue;
    for (std::string w; words >> w;) step.args.push_back(w);
    const auto known = commands.find(step.command);
    if (known == commands.end() || known->second != step.args.size()) {
      error = path + ":" + std::to_string(line) + ": '" + step.command + "' is not a command, or not with " +
              std::to_string(step.args.size()) + " words";
      return false;
    }
    steps.push_back(step);
  }
  return true;
}

quest_game::s_game* walker::scene() const {
  return dynamic_cast<quest_game::s_game*>(m_run.find("game_menu/loc_" + std::to_string(i_location)));
}

s_menu_game_interface* walker::interface() const {
  return dynamic_cast<s_menu_game_interface*>(m_run.find("game_menu"));
}

quest_game::s_game_object* walker::object(const std::string& group) const {
  quest_game::s_game* s = scene();
  if (!s) return nullptr;
  const auto found = s->objects.find(group);
  if (found != s->objects.end()) return found->second.current;
  const auto glow = s->glow.states.find(group);
  return glow != s->glow.states.end() ? glow->second : nullptr;
}

bool walker::still() const {
  quest_game::s_game* s = scene();
  s_menu_game_interface* gui = interface();
  if (!s || !gui || s->is_busy() || s->is_tool_timer_armed() || s->is_drop_timer_armed()) return false;
  if (gui->i_frame_mode != s_menu_game_interface::frames_idle) return false;
  if (s->panel)
    for (const quest_game::s_game_object* item : s->panel->items)
      if (!item->is_held && item->fly_t != 1.0f) return false;
  return true;
}

bool walker::wait(const std::function<bool()>& done, int limit) { return m_run.step_until(done, limit) >= 0; }

testing::AssertionResult walker::fail(const walk_step& step, const std::string& what) const {
  std::string words = step.command;
  for (const std::string& a : step.args) words += " " + a;
  return testing::AssertionFailure() << "walkthrough line " << step.line << " (" << words << "): " << what;
}

bool walker::press_on(e_gui::s_obj* obj) {
  // A wandering object moves between looking and pressing: look again.
  for (int attempt = 0; attempt < 8; ++attempt) {
    for (const auto& [x, y] : points_of(obj)) {
      if (y < top_y || y > bottom_y || x > right_x || x < 0.0f || !obj->hit_test(x, y)) continue;
      m_run.move(x, y);
      m_run.step(3);  // the focus follows the cursor; a glow lights and takes it
      if (!obj->has_global_focus()) break;
      float px = x, py = y;
      if (!obj->hit_test(px, py)) centre_of(obj, px, py);
      m_run.press(px, py);
      return true;
    }
    m_run.step(5);
  }
  return false;
}

bool walker::press_tool(const std::string& tool) {
  s_menu_game_interface* gui = interface();
  e_gui::s_button* button = tool == "brush"    ? gui->p_brush_btn
                            : tool == "hummer" ? gui->p_hummer_btn
                            : tool == "spade"  ? gui->p_spade_btn
                                               : nullptr;
  if (!button) return false;
  if (!wait([&] { return button->get_state() != e_gui::s_button::state_disabled && still(); })) return false;
  // The panel slides in while the cursor is at the right edge.
  m_run.move(panel_zone_x, panel_zone_y);
  m_run.step(2);
  if (!wait([&] { return gui->p_menu_hero->i_state != e_engine::anim_playing; }, 300)) return false;
  float x = 0, y = 0;
  centre_of(button, x, y);
  m_run.move(x, y);
  m_run.step(2);
  m_run.press(x, y);
  quest_game::s_game* s = scene();
  const uint8_t& on = tool == "brush" ? s->brush_on : tool == "hummer" ? s->hummer_on : s->spade_on;
  return wait([&] { return on != 0; }, 50);
}

bool walker::pick_up(const std::string& item) {
  quest_game::s_game* s = scene();
  quest_game::s_game_object_panel* panel = s->panel;
  quest_game::s_game_object* obj = nullptr;
  // In the inventory, whole, at rest or on the mouse.
  const bool ready = wait([&] {
    obj = object(item);
    if (!obj || !panel || std::find(panel->items.begin(), panel->items.end(), obj) == panel->items.end()) return false;
    return obj->found == obj->needed && (obj->is_held || obj->fly_t == 1.0f) && still();
  });
  if (!ready) return false;
  if (panel->held == obj) return true;
  for (const quest_game::s_game_ceil_panel_object& cell : panel->cells) {
    if (cell.object != obj) continue;
    m_run.move(cell.x, cell.y);
    m_run.step(2);
    m_run.press(cell.x, cell.y);
    return wait([&] { return panel->held == obj; }, 20);
  }
  return false;
}

bool walker::play_game(const std::string& name) {
  quest_game::s_game* s = scene();
  s_base_level* level = s->find_level(name);
  if (!level || !wait([&] { return level->is_draw_enabled() && level->has_global_focus() && still(); })) return false;
  if (solve && solve(m_run, level)) {
    // Solved: the game ends as it does when it is won, the tab closes.
    return wait([&] { return !level->is_draw_enabled() && still(); });
  }
  // Skipped as a player may: the pass button once its countdown has run
  // (all but its last step taken off here).
  if (!level->is_passed() && level->p_btn_pass) {
    level->f_pass_cur = std::min(level->f_pass_cur, 0.02f);
    if (!wait([&] { return level->p_btn_pass->get_state() != e_gui::s_button::state_disabled; }, 20)) return false;
    float x = 0, y = 0;
    centre_of(level->p_btn_pass, x, y);
    m_run.move(x, y);
    m_run.step(2);
    // In a location the in-game interface's hint button lies over the
    // level's pass button and takes the cursor: the button's click is then
    // delivered as the button itself reports it (the cursor stays on the
    // interface, off the tab, as a player's would).
    if (level->p_btn_pass->has_global_focus())
      m_run.press(x, y);
    else
      m_run.run_on_game([level] { level->on_child_event(level->p_btn_pass, 40, 0); });
    m_run.step(2);
  }
  // The win's delay, then the scene's script closes the tab.
  return level->is_passed() && wait([&] { return !level->is_draw_enabled() && still(); });
}

bool walker::close_tab(const std::string& name) {
  s_base_level* level = scene()->find_level(name);
  if (!level || !level->p_btn_close || !wait([&] { return still(); })) return false;
  float x = 0, y = 0;
  centre_of(level->p_btn_close, x, y);
  m_run.move(x, y);
  m_run.step(2);
  m_run.press(x, y);
  return wait([&] { return !level->is_draw_enabled() && still(); });
}

bool walker::press_modal(bool dialogue) {
  quest_game::s_game* s = scene();
  s_menu_game_interface* gui = interface();
  const auto modal_shown = [&] {
    if (gui->i_frame_mode != s_menu_game_interface::frames_idle) return false;
    for (const auto& [name, hero] : s->heroes)
      if (hero->uses_focus()) return true;
    return false;
  };
  if (!dialogue) {
    if (!wait(modal_shown)) return false;
    m_run.move(modal_x, modal_y);
    m_run.step(2);
    m_run.press(modal_x, modal_y);
    return wait([&] { return !gui->p_main_hero->uses_focus(); }, 50);
  }
  if (!wait([&] { return s->dialog_state != 0; })) return false;
  for (int line = 0; line < 40 && s->dialog_state != 0; ++line) {
    if (!wait([&] { return s->dialog_state == 0 || modal_shown(); })) return false;
    if (s->dialog_state == 0) break;
    m_run.move(modal_x, modal_y);
    m_run.step(2);
    m_run.press(modal_x, modal_y);
    m_run.step(2);
  }
  return s->dialog_state == 0;
}

testing::AssertionResult walker::play(const walk_step& step) {
  quest_game::s_game* s = scene();
  if (!s || !interface()) return fail(step, "no scene loc_" + std::to_string(i_location) + " in the game");
  const std::string& cmd = step.command;
  const std::string arg = step.args.empty() ? std::string() : step.args[0];

  if (cmd == "level") {
    if (!wait([&] { return s->current_name == arg && still(); }))
      return fail(step, "the current sub-level stays '" + s->current_name + "'");
  } else if (cmd == "click") {
    quest_game::s_game_object* obj = nullptr;
    const bool ready = wait([&] {
      obj = object(arg);
      // A glow object shows only under the cursor: its level must be shown.
      const e_gui::s_obj* shown = obj && obj->go == "glow" ? obj->get_parent() : obj;
      return obj && obj->gm && shown && shown->is_draw_enabled() && still();
    });
    if (!ready) return fail(step, obj ? "it never became clickable" : "no such object");
    if (!press_on(obj)) return fail(step, "no point of it takes the cursor");
  } else if (cmd == "tool") {
    if (!press_tool(arg)) return fail(step, "the tool was not taken");
  } else if (cmd == "use") {
    if (!pick_up(arg)) return fail(step, "the item did not come onto the mouse");
    quest_game::s_game_object* obj = object(step.args[1]);
    if (!obj || !press_on(obj)) return fail(step, "the item was not pressed on its target");
  } else if (cmd == "game") {
    if (!play_game(arg)) return fail(step, "the mini-game was not played and closed");
  } else if (cmd == "close") {
    if (!close_tab(arg)) return fail(step, "the tab did not close");
  } else if (cmd == "dialog" || cmd == "dismiss") {
    if (!press_modal(cmd == "dialog")) return fail(step, "the message or dialogue did not end");
  } else if (cmd == "expect") {
    const std::string want = step.args[1] == "-" ? std::string() : step.args[1];
    std::string state;
    wait([&] {
      const quest_game::s_game_object* obj = object(arg);
      state = obj ? obj->gst : std::string();
      return state == want;
    }, 200);
    if (state != want) return fail(step, "the state is '" + state + "'");
    return testing::AssertionSuccess();
  } else if (cmd == "reload") {
    // The player's quitting and coming back is the test's to do: it holds the runs.
    return testing::AssertionSuccess();
  } else if (cmd == "won") {
    const bool won = wait([&] {
      const s_user_struct* user = g_user_mgr ? g_user_mgr->get_active_user() : nullptr;
      return user && user->location == i_location;
    });
    return won ? testing::AssertionSuccess() : fail(step, "the location was not won");
  }
  if (!wait([&] { return still(); })) return fail(step, "the scene did not come to rest");
  m_run.step(3);
  return testing::AssertionSuccess();
}

}  // namespace e2e
