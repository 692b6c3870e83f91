/*
 * Supplies a level test harness and the scene it runs levels in. fake_scene records every child
 * event through its recording parent. It drives the navigation's tab and transition animations
 * from anim-stopped events, and closes tabs on level-close requests. level_harness registers the
 * object types, builds the scene and loads levels from XML into it. It also steps frames until a
 * tab animation ends, and can replace the scene with a serialised copy of itself.
 */
#include "common/level_harness.h"

#include <memory>
#include <sstream>

#include "gui/gui_manager.h"
#include "gui/gui_stream.h"
#include "particles/e_particle.h"
#include "particles/e_particle_settings.h"

namespace game_test {

namespace {

// A "rect" value for the screen rectangle (x0, y0)-(x1, y1).
std::string rect(float x0, float y0, float x1, float y1) {
  std::ostringstream out;
  // Corners are written in the order x0,y1 x0,y0 x1,y1 x1,y0, so rect(10, 20, 30, 40) gives
  // "10,40,10,20,30,40,30,20".
  out << x0 << ',' << y1 << ',' << x0 << ',' << y0 << ',' << x1 << ',' << y1 << ',' << x1 << ',' << y0;
  return out.str();
}

// An element of a frame child centred on (x, y).
std::string child(const char* type, const char* name, float x, float y, float half_w, float half_h) {
  // child("button", "btn_close", 100, 50, 30, 20) spans 70,30 to 130,70, with the name as the
  // element's text.
  return std::string("<") + type + " rect=\"" + rect(x - half_w, y - half_h, x + half_w, y + half_h) + "\">" + name +
         "</" + type + ">";
}

}  // namespace

// ---------------------------------------------------------------------------
// The fake scene

fake_scene::fake_scene(e_gui::i_gui_env* env) : recording_parent(env, "loc_1") { m_type_name = "fake_scene"; }

bool fake_scene::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  // The parent records the event first, so it shows in codes() whatever else is done with it.
  recording_parent::on_child_event(sender, code, param);
  if (code == gui_msg_anim_stopped) {
    // A running transition takes the stopped animation before a running tab does.
    if (is_changing())
      on_transition_anim_end(sender);
    else if (is_tab_running())
      on_tab_anim_end(sender);
  } else if (code == msg_level_close && sender) {
    // The tab closed is the one named by the sender's object name.
    open_tab(false, sender->m_object_name);
  }
  // Every event counts as handled.
  return true;
}

bool fake_scene::init_object(bool restored) {
  if (!recording_parent::init_object(restored)) return false;
  // Navigation starts only after the parent's own init succeeds.
  return init(restored, this);
}

bool fake_scene::update(uint32_t step_ms) {
  // Focus is brought up to date before the parent's step.
  update_focus();
  return recording_parent::update(step_ms);
}

void fake_scene::serialise(gui_stream& stream) {
  recording_parent::serialise(stream);
  // Navigation state follows the parent's data in the stream.
  s_game_navi::serialise(stream);
}

std::vector<int> fake_scene::protocol() const {
  std::vector<int> out;
  for (int code : codes())
    if (code != gui_msg_anim_started && code != gui_msg_anim_stopped) out.push_back(code);
  return out;
}

// ---------------------------------------------------------------------------
// The harness

level_harness::level_harness(int width, int height) : game_harness(width, height) {
  add_type("quest_level", [](e_gui::i_gui_env* env) { return create_level_object("quest_level", env); });
  add_type("fake_scene", [](e_gui::i_gui_env* env) { return new fake_scene(env); });
  scene = new fake_scene(mgr.get());
  adopt_parent(scene);
  add_anim("menu_anim");
  add_effect("excellent");
}

std::string level_harness::frame_xml() {
  // The bar sits 40 from the pass button's y, and the sprite 70 from its x.
  return child("button", "btn_close", close_x, close_y, 30, 20) + child("button", "btn_hint", hint_x, hint_y, 50, 25) +
         child("button", "btn_pass", pass_x, pass_y, 50, 25) +
         child("progress", "bar_pass", pass_x, pass_y - 40, 50, 8) +
         child("sprite", "obj_pass", pass_x - 70, pass_y, 10, 25);
}

e_gui::s_obj* level_harness::load_level_object(const std::string& xml) {
  // Returns null when the XML does not yield an s_base_level.
  auto* level = dynamic_cast<s_base_level*>(load_xml(xml, scene));
  if (!level) return nullptr;
  // The level is rebuilt before add_level sees it.
  level->dispatch_event(gui_event_rebuild, 0);
  // A level that add_level refuses is reported as null.
  return scene->add_level(level) ? level : nullptr;
}

int level_harness::run_tab(bool open, const std::string& name, int limit) {
  scene->open_tab(open, name);
  // Returns what step_until returns once the tab animation stops or the limit runs out.
  return step_until([&] { return !scene->is_tab_running(); }, limit);
}

int level_harness::open_tab(const std::string& name, int limit) { return run_tab(true, name, limit); }

int level_harness::close_tab(const std::string& name, int limit) { return run_tab(false, name, limit); }

fake_scene* level_harness::reload() {
  // If the copy fails, the current scene is kept and null is returned.
  fake_scene* copy = dynamic_cast<fake_scene*>(round_trip(scene, root()));
  if (!copy) return nullptr;
  // The old scene is deleted and the deletion flushed before the copy is rebuilt and given focus.
  mgr->delete_object(scene);
  mgr->flush_deleted();
  copy->dispatch_event(gui_event_rebuild, 0);
  mgr->set_focus_object(copy);
  // scene now names the copy for the harness's later calls.
  scene = copy;
  return copy;
}

}  // namespace game_test
