/*
 * Implements the harness. Construction resets the log, message record, random sequence and save
 * flag, points the fake application at a fresh folder, and starts the real GUI manager with a
 * creator function that reaches the live harness through g_current. Each step advances the fake
 * clock, runs the scripted actions due, updates the manager, draws when dirty and flushes deferred
 * deletes. Input helpers move the cursor before button events; object helpers write and load files
 * in the folder, attach recording parents and find objects by path; the rest reads back sounds,
 * messages, the log and effects.
 */
#include "common/game_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

#include "common/test_support.h"
#include "engine/e_log.h"
#include "engine/e_random.h"
#include "game/base/save_interface.h"
#include "particles/e_particle.h"
#include "particles/e_particle_settings.h"

namespace game_test {

namespace {

// The one live harness, set by the constructor and cleared by the destructor; create reaches it
// through here because an object creator is a plain function.
game_harness* g_current = nullptr;

// Builds the rect parameter text from two corners in the order x0,y1, x0,y0, x1,y1, x1,y0: for
// (0,0)-(10,20) it gives "0,20,0,0,10,20,10,0".
std::string corners(float x0, float y0, float x1, float y1) {
  std::ostringstream out;
  out << x0 << ',' << y1 << ',' << x0 << ',' << y0 << ',' << x1 << ',' << y1 << ',' << x1 << ',' << y0;
  return out.str();
}

}  // namespace

// ---------------------------------------------------------------------------
// The recording parent

recording_parent::recording_parent(e_gui::i_gui_env* env, const std::string& name) : s_obj(env) {
  m_object_name = name;
  m_type_name = "recording_parent";
  b_use_focus = 1;
}

bool recording_parent::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  // A null sender is recorded with an empty name. The report is stored before any pass-up, and
  // b_answer is returned whatever the base handler answers.
  reports.push_back({sender, sender ? sender->m_object_name : std::string(), code, param});
  if (b_pass_up) s_obj::on_child_event(sender, code, param);
  return b_answer;
}

std::vector<int> recording_parent::codes() const {
  std::vector<int> out;
  for (const report& r : reports) out.push_back(r.code);
  return out;
}

std::vector<recording_parent::report> recording_parent::of(int code) const {
  std::vector<report> out;
  for (const report& r : reports)
    if (r.code == code) out.push_back(r);
  return out;
}

// ---------------------------------------------------------------------------
// The harness

game_harness::game_harness(int width, int height) {
  // A second harness only fails the test; it still takes over g_current, so create then serves the
  // newest one.
  if (g_current) ADD_FAILURE() << "two game harnesses at once";
  g_current = this;
  dir = test_support::temp_dir();
  create_log((dir + "log.txt").c_str(), true);
  test_support::clear_messages();
  rnd_reset();
  g_save_enabled = 1;
  app.width = width;
  app.height = height;
  app.graph = &graph;
  app.set_user_folder_path(dir);
  // Off screen, so the focus follows the cursor only where a test moves it.
  app.cursor.x = -1000.0f;
  app.cursor.y = -1000.0f;
  // The manager is made only after the application has its size, renderer, folder and cursor, and
  // gets the creator before init runs.
  mgr.reset(e_gui::create_gui_manager(&app));
  mgr->set_object_creator(&game_harness::create);
  if (!mgr->init()) ADD_FAILURE() << "the GUI manager does not start";
}

game_harness::~game_harness() {
  // The manager goes first, while the log is still open; g_user_mgr is cleared only when it still
  // points at this harness's own user manager.
  mgr.reset();
  if (p_users && g_user_mgr == p_users.get()) g_user_mgr = nullptr;
  p_users.reset();
  g_save_enabled = 1;
  close_log();
  g_current = nullptr;
}

// Registered makers come first. An unknown name goes to the fallback creator, whose object is
// returned as is, without its type name set. A plain s_obj is made when neither applies, when no
// harness is live, or when a maker returns null. A null type name counts as the empty name.
e_gui::s_obj* game_harness::create(const char* type_name, e_gui::i_gui_env* env) {
  const std::string type = type_name ? type_name : "";
  e_gui::s_obj* obj = nullptr;
  if (g_current) {
    auto it = g_current->m_types.find(type);
    if (it != g_current->m_types.end())
      obj = it->second(env);
    else if (g_current->p_fallback)
      return g_current->p_fallback(type_name, env);
  }
  if (!obj) obj = new e_gui::s_obj(env);
  obj->m_type_name = type;
  return obj;
}

// A second registration under the same name replaces the first.
void game_harness::add_type(const std::string& type_name, maker make) { m_types[type_name] = std::move(make); }

// ---------------------------------------------------------------------------
// Time

void game_harness::step(int n) {
  for (int i = 0; i < n; ++i) {
    ++i_steps;
    app.clock_ms += step_ms;
    // Due actions are copied out and erased before any runs, so an action may call at() without
    // disturbing this walk; anything it schedules for this same step never runs, since the counter
    // only grows.
    auto due = m_actions.equal_range(i_steps);
    std::vector<std::function<void()> > actions;
    for (auto it = due.first; it != due.second; ++it) actions.push_back(it->second);
    m_actions.erase(due.first, due.second);
    for (auto& action : actions) action();
    mgr->update(step_ms);
    // Drawing happens only on dirty steps, and the renderer is cleared first, so it holds only the
    // calls of the last frame drawn.
    if (mgr->is_dirty()) {
      graph.clear();
      mgr->pre_draw();
      mgr->draw();
      mgr->post_draw();
    }
    mgr->flush_deleted();
  }
}

// done is checked up to limit + 1 times with at most limit steps between: with limit 2 it checks,
// steps, checks, steps, checks, and then returns -1 without a third step.
int game_harness::step_until(const std::function<bool()>& done, int limit) {
  for (int made = 0; made <= limit; ++made) {
    if (done()) return made;
    if (made < limit) step();
  }
  return -1;
}

// n is matched against the counter after it is raised, so steps() + 1 runs at the next step, and a
// number already passed never runs.
void game_harness::at(int n, std::function<void()> action) { m_actions.emplace(n, std::move(action)); }

// ---------------------------------------------------------------------------
// Input

void game_harness::move(float x, float y) {
  app.cursor.x = x;
  app.cursor.y = y;
  mgr->on_mouse_move(x, y);
}

void game_harness::button(float x, float y, int which, bool down) {
  move(x, y);
  button_here(which, down);
}

void game_harness::button_here(int which, bool down) {
  const float x = app.cursor.x, y = app.cursor.y;
  // Any value other than 1 is taken as the left button.
  if (which == 1)
    down ? mgr->on_right_down(x, y) : mgr->on_right_up(x, y);
  else
    down ? mgr->on_left_down(x, y) : mgr->on_left_up(x, y);
}

void game_harness::mouse_down(float x, float y, int which) { button(x, y, which, true); }

void game_harness::mouse_up(float x, float y, int which) { button(x, y, which, false); }

void game_harness::press(float x, float y, int button) {
  // Down and up come at the same point with no step between them.
  mouse_down(x, y, button);
  mouse_up(x, y, button);
}

void game_harness::press_in_place(int button) {
  button_here(button, true);
  button_here(button, false);
}

void game_harness::key(int virtual_key) { mgr->on_key_down(virtual_key); }

void game_harness::type(const std::string& chars) {
  // Each byte goes through signed char, so bytes above 127 arrive as negative codes.
  for (char c : chars) mgr->on_char(static_cast<signed char>(c));
}

// The manager's answer is dropped.
void game_harness::close_window() { mgr->notify_focused(); }

// ---------------------------------------------------------------------------
// Objects

e_gui::s_obj* game_harness::load_xml(const std::string& xml, e_gui::s_obj* parent) {
  // Every call writes a new numbered file, so earlier files stay in place; round_trip shares the
  // same counter.
  const std::string path = dir + "object_" + std::to_string(++i_files) + ".xml";
  test_support::write_file(path, xml);
  return mgr->load_object_file(path.c_str(), parent ? parent : root());
}

e_gui::s_obj* game_harness::load_data(const std::string& path, e_gui::s_obj* parent) {
  const std::string full = std::string(AMB_SOURCE_DIR) + "/" + path;
  return mgr->load_object_file(full.c_str(), parent ? parent : root());
}

recording_parent* game_harness::add_parent(const std::string& name, e_gui::s_obj* parent) {
  auto* p = new recording_parent(mgr.get(), name);
  adopt_parent(p, parent);
  return p;
}

void game_harness::adopt_parent(recording_parent* p, e_gui::s_obj* parent) {
  e_gui::s_obj* under = parent ? parent : root();
  // Copies the eight rect values of the parent so the new object covers it; layout runs before the
  // attach, and the focus is taken only after init and rebuild.
  std::copy(under->m_rect, under->m_rect + 8, p->m_rect);
  p->update_layout();
  mgr->attach_object(under, p);
  p->init_object(false);
  p->dispatch_event(gui_event_rebuild, 0);
  mgr->set_focus_object(p);
}

e_gui::s_obj* game_harness::find(const std::string& path) const {
  e_gui::s_obj* obj = root();
  std::istringstream names(path);
  std::string name;
  while (obj && std::getline(names, name, '/')) obj = mgr->get_child(obj, name.c_str());
  return obj;
}

void game_harness::place(e_gui::s_obj* obj, float x0, float y0, float x1, float y1) {
  obj->set_param("rect", corners(x0, y0, x1, y1));
  obj->update_layout();
  obj->dispatch_event(gui_event_rebuild, 0);
}

// ---------------------------------------------------------------------------
// Saves

e_gui::s_obj* game_harness::round_trip(e_gui::s_obj* obj, e_gui::s_obj* parent) {
  if (!obj) return nullptr;
  const std::string path = dir + "round_trip_" + std::to_string(++i_files) + ".sav";
  if (!mgr->save_object_tree(path.c_str(), obj)) return nullptr;
  e_gui::s_obj* copy = mgr->load_object_tree(path.c_str());
  if (!copy) return nullptr;
  // When no parent is given and the original has none, the copy goes under the root.
  e_gui::s_obj* under = parent ? parent : obj->get_parent();
  mgr->attach_object(under ? under : root(), copy);
  return copy;
}

// ---------------------------------------------------------------------------
// Users

s_user_mgr& game_harness::users() {
  // Made on first use only; its profile is read from the harness folder, and from then on it is
  // also the process-wide g_user_mgr.
  if (!p_users) {
    p_users.reset(new s_user_mgr(&app));
    p_users->load((dir + "profile\\profile.dat").c_str());
    g_user_mgr = p_users.get();
  }
  return *p_users;
}

s_user_struct* game_harness::add_user(const std::u16string& name, int32_t location, int32_t difficulty) {
  // On failure null is returned and no progress is set; on success the active user is given the
  // location and difficulty.
  if (!users().add_user(name)) return nullptr;
  s_user_struct* user = users().get_active_user();
  user->location = location;
  user->difficulty = difficulty;
  return user;
}

// ---------------------------------------------------------------------------
// Records

std::vector<std::string> game_harness::sound_names() const {
  std::vector<std::string> out;
  for (const auto& s : app.sounds) out.push_back(s.name);
  return out;
}

bool game_harness::played(const std::string& sound) const {
  const auto names = sound_names();
  return std::find(names.begin(), names.end(), sound) != names.end();
}

size_t game_harness::times_played(const std::string& sound) const {
  size_t n = 0;
  for (const auto& s : app.sounds) n += s.name == sound ? 1 : 0;
  return n;
}

std::vector<std::string> game_harness::messages() const {
  std::vector<std::string> out;
  for (const auto& m : test_support::messages()) out.push_back(m.text);
  return out;
}

std::string game_harness::log() const { return test_support::read_file(dir + "log.txt"); }

void game_harness::reset_random() { rnd_reset(); }

// ---------------------------------------------------------------------------
// Data for tests

void game_harness::add_anim(const std::string& name) {
  // The sequence holds one default element and no key frames.
  std::unique_ptr<e_gui::s_gui_manager::anim_controller::sequence> seq(
      new e_gui::s_gui_manager::anim_controller::sequence);
  seq->m_name = name;
  seq->resize(1);
  mgr->get_anim_controller()->add(std::move(seq));
}

void game_harness::add_effect(const std::string& name) {
  mgr->get_particle_storage()->add_emmiter(name);
}

std::vector<e_engine::s_point> game_harness::effects(const std::string& name) const {
  std::vector<e_engine::s_point> out;
  const auto* effect = mgr->get_particle_storage()->find_emmiter(name);
  // When the storage has no effect of that name the loop does not run and the list is empty;
  // emitters are matched by their settings pointer, in the manager's order.
  for (const auto* e = mgr->get_particle_manager()->get_first_emmiter(); e && effect; e = e->p_next) {
    if (e->p_settings != effect) continue;
    e_engine::s_point at;
    at.x = e->f_x;
    at.y = e->f_y;
    out.push_back(at);
  }
  return out;
}

// Counts subtractions of 0.01 until the value reaches zero, clamping a negative result to 0. A
// total of zero or less gives 0; 0.015 gives 2, about 0.005 after the first step and then below
// zero, clamped.
int game_harness::timer_steps(float total) {
  int steps = 0;
  for (float v = total; v > 0.0f; ++steps) {
    v -= 0.01f;
    if (v <= 0.0f) v = 0.0f;
  }
  return steps;
}

}  // namespace game_test
