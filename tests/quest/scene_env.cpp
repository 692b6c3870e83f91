/*
 * Builds the quest-scene test harness: XML helpers for rectangles and objects, a scene whose
 * script hooks, mouse-down judgments and hero messages become text records, and a harness that
 * loads an interface with an object panel, tool buttons and sprites, a guide hero and one room.
 * The constructor loads the tree and wires the tools, guide and room into the scene. save_and_load
 * round-trips the whole interface and wires the new copy the same way. Tests read the shared calls
 * and judged lists, which the constructor empties after its first step.
 */
#include "scene_env.h"

#include <gtest/gtest.h>

#include <sstream>

#include "game/quest/quest_tutorial.h"

namespace scene_test {

// Writes the four corners as left-bottom, left-top, right-bottom, right-top, so rect(100, 10, 400,
// 110) gives rect="100,110,100,10,400,110,400,10"; the stream's default format prints whole floats
// without a decimal point.
std::string rect(float x0, float y0, float x1, float y1) {
  std::ostringstream out;
  out << "rect=\"" << x0 << ',' << y1 << ',' << x0 << ',' << y0 << ',' << x1 << ',' << y1 << ',' << x1 << ','
      << y0 << '"';
  return out.str();
}

std::string object_xml(const std::string& type, const std::string& name, float x0, float y0, float x1, float y1,
                       const std::string& attrs) {
  // The name goes in as the element's text and the extra attributes follow the rect, so a name
  // needs no attribute of its own.
  return "<" + type + " " + rect(x0, y0, x1, y1) + " " + attrs + ">" + name + "</" + type + ">";
}

namespace {

// Turns a hook and its arguments into one comparable line: call("on_mess_hero", "hero_main", "k",
// "1") gives "on_mess_hero(hero_main,k,1)". Every argument is converted to std::string and commas
// go only between arguments.
template <class... A>
std::string call(const char* name, const A&... args) {
  std::string text = std::string(name) + "(";
  const char* sep = "";
  for (const std::string& a : {std::string(args)...}) {
    text += sep + a;
    sep = ",";
  }
  return text + ")";
}

}  // namespace

// The record is stored before react runs, so a reaction already finds its own call in calls.
void test_scene::callback(const std::string& record) {
  calls.push_back(record);
  if (react) react(record);
}

// Notes the object's name before the base class handles the press, so judged lists each object the
// scene was asked about even if handling goes on to change the scene.
void test_scene::on_game_object_mouse_down(quest_game::s_game_object* obj) {
  judged.push_back(obj->m_object_name);
  scene_without_script::on_game_object_mouse_down(obj);
}

// Each invoke_ hook records its call line through callback instead of running a script.
void test_scene::invoke_on_change_sublevel(const std::string& action, const std::string& sublevel) {
  callback(call("on_change_sublevel", action, sublevel));
}

void test_scene::invoke_on_m_down_game_object(const std::string& group, const std::string& state) {
  callback(call("on_m_down_game_object", group, state));
}

void test_scene::invoke_on_m_down_obj_obj(const std::string& group, const std::string& state,
                                          const std::string& action, const std::string& action_state) {
  callback(call("on_m_down_obj_obj", group, state, action, action_state));
}

void test_scene::invoke_on_activate_minigame(const std::string& action) {
  callback(call("on_activate_minigame", action));
}

void test_scene::invoke_on_m_down_glow(const std::string& glow_state, const std::string& action,
                                       const std::string& action_state) {
  callback(call("on_m_down_glow", glow_state, action, action_state));
}

void test_scene::invoke_on_mess_hero(const std::string& hero, const std::string& key, bool shown) {
  // The flag is recorded as "1" or "0" so the line stays plain text.
  callback(call("on_mess_hero", hero, key, shown ? "1" : "0"));
}

void test_scene::invoke_on_connections_obj(const std::string& name, const std::string& target) {
  callback(call("on_connections_obj", name, target));
}

void test_scene::invoke_on_end_heros_dialog(const std::string& key) {
  callback(call("on_end_heros_dialog", key));
}

void test_scene::mess_hero(const std::string& hero, const std::string& key, float duration) {
  // The main hero's lines are shortened to "say key"; every other hero is named in the record. The
  // message is still passed on to the base class.
  calls.push_back(hero == "hero_main" ? "say " + key : "say " + hero + " " + key);
  scene_without_script::mess_hero(hero, key, duration);
}

void test_scene::mess_hero_modal(const std::string& hero, const std::string& key, float duration) {
  calls.push_back("modal " + hero + " " + key);
  scene_without_script::mess_hero_modal(hero, key, duration);
}

void test_scene::mess_hero_rnd(const std::string& hero, const std::string& stem, float duration) {
  calls.push_back("rnd " + hero + " " + stem);
  scene_without_script::mess_hero_rnd(hero, stem, duration);
}

// Tried in order: quest objects, then heroes, then tutorial objects. Any other type name still
// loads as a plain object that keeps its type name, so unknown XML elements do not stop a load.
e_gui::s_obj* scene_types(const char* type_name, e_gui::i_gui_env* env) {
  if (e_gui::s_obj* obj = quest_game::create_object(type_name, env)) return obj;
  if (e_gui::s_obj* obj = create_hero_object(type_name, env)) return obj;
  if (e_gui::s_obj* obj = create_tutorial_object(type_name, env)) return obj;
  auto* obj = new e_gui::s_obj(env);
  obj->m_type_name = type_name;
  return obj;
}

scene_harness::scene_harness(const std::string& room_objects, int32_t difficulty) {
  add_user(u"Ann", 0, difficulty);
  // A key without text has none, as in the game.
  app.missing_text_is_null = true;
  add_picture("solid", 40, 40);
  // A ring: its middle is transparent.
  widget_test::pixel_image* ring = add_picture("ring", 40, 40, false);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const int dx = x - 20, dy = y - 20;
      if (dx * dx + dy * dy >= 100 && dx * dx + dy * dy < 400) ring->opaque.insert({x, y});
    }
  add_type("quest_game", [](e_gui::i_gui_env* env) { return new test_scene(env); });
  // The interface as a saved game brings it back.
  add_type("recording_parent", [](e_gui::i_gui_env* env) { return new game_test::recording_parent(env, ""); });
  set_fallback_creator(scene_types);
  for (const char* effect : {"glint", "dust_portion", "hummer", "shelf_item", "click_miss"}) add_effect(effect);

  ui = add_parent("game_menu");
  load_xml("<quest_object_panel_game " + rect(200, 690, 700, 760) +
               ">panel_objects<text>txt_cnt_1</text><text>txt_cnt_2</text><text>txt_cnt_3</text>"
               "<text>txt_cnt_4</text><text>txt_cnt_5</text></quest_object_panel_game>",
           ui);
  // Each button shares its rectangle with its Blocked twin, so both stand in the same place.
  e_gui::s_obj* tools = load_xml("<object>tools"
           "<button " + rect(910, 110, 1010, 190) + ">btnBrush</button>"
           "<button " + rect(910, 110, 1010, 190) + ">btnBrushBlocked</button>"
           "<button " + rect(910, 200, 1010, 280) + ">btnHummer</button>"
           "<button " + rect(910, 200, 1010, 280) + ">btnHummerBlocked</button>"
           "<button " + rect(910, 290, 1010, 370) + ">btnSpade</button>"
           "<button " + rect(910, 290, 1010, 370) + ">btnSpadeBlocked</button>"
           "<quest_game_uniobject " + rect(0, 0, 40, 40) + ">obj_brush</quest_game_uniobject>"
           "<quest_game_uniobject " + rect(0, 0, 40, 40) + ">obj_hummer</quest_game_uniobject>"
           "<quest_game_uniobject " + rect(0, 0, 40, 40) + ">obj_spade</quest_game_uniobject>"
           "</object>",
           ui);
  scene = dynamic_cast<test_scene*>(
      load_xml("<quest_game>loc_1<quest_level>room" + room_objects + "</quest_level></quest_game>", ui));
  // On a failed load the constructor stops early, leaving the fixture partly built.
  if (!scene || !tools) {
    ADD_FAILURE() << "the scene does not load";
    return;
  }
  scene->location = 1;
  // The interface's guide, with two balloons.
  guide = dynamic_cast<s_hero_object*>(load_xml("<hero>hero_main"
                                                "<hero_baloon>b1<text>txt</text></hero_baloon>"
                                                "<hero_baloon>b2<text>txt</text></hero_baloon></hero>",
                                                ui));
  if (!wire(tools)) return;
  if (!scene->add_level(room)) {
    ADD_FAILURE() << "the room is not filed";
    return;
  }
  // The room is filed with the scene first and only then shown.
  scene->show_level(room, true, true);
  env()->set_focus_object(scene);
  // Over the scene, clear of every object the tests place.
  move(512.0f, 740.0f);
  // One step takes in the pointer move, and clearing calls afterwards keeps the setup's own
  // records out of every test.
  step();
  scene->calls.clear();
}

// Shared by the constructor and save_and_load. It looks up the tools by name under the given
// parent and makes the scene the listener of the three tool sprites. It then files the guide with
// the scene and finds the room, and returns false with a test failure if the guide or room is
// missing.
bool scene_harness::wire(e_gui::s_obj* tools) {
  auto button = [&](const char* name) { return dynamic_cast<e_gui::s_button*>(env()->get_child(tools, name)); };
  auto sprite = [&](const char* name) {
    return dynamic_cast<quest_game::s_unical_gobj*>(env()->get_child(tools, name));
  };
  scene->tools.btn_brush = button("btnBrush");
  scene->tools.btn_hummer = button("btnHummer");
  scene->tools.btn_spade = button("btnSpade");
  scene->tools.btn_brush_blocked = button("btnBrushBlocked");
  scene->tools.btn_hummer_blocked = button("btnHummerBlocked");
  scene->tools.btn_spade_blocked = button("btnSpadeBlocked");
  scene->tools.obj_brush = sprite("obj_brush");
  scene->tools.obj_hummer = sprite("obj_hummer");
  scene->tools.obj_spade = sprite("obj_spade");
  for (quest_game::s_unical_gobj* s : {scene->tools.obj_brush, scene->tools.obj_hummer, scene->tools.obj_spade})
    s->listener = scene;
  if (!guide) {
    ADD_FAILURE() << "the guide does not load";
    return false;
  }
  scene->add_hero(guide);
  room = dynamic_cast<s_base_level*>(env()->get_child(scene, "room"));
  if (!room) {
    ADD_FAILURE() << "the scene has no room";
    return false;
  }
  return true;
}

bool scene_harness::save_and_load() {
  if (!ui || !scene) return false;
  // Moves the scene to the front of the interface's child list before the round trip.
  ui->m_children.remove(scene);
  ui->m_children.push_front(scene);
  auto* copy = dynamic_cast<game_test::recording_parent*>(round_trip(ui));
  auto* loaded = copy ? dynamic_cast<test_scene*>(env()->get_child(copy, "loc_1")) : nullptr;
  guide = copy ? dynamic_cast<s_hero_object*>(env()->get_child(copy, "hero_main")) : nullptr;
  e_gui::s_obj* tools = copy ? env()->get_child(copy, "tools") : nullptr;
  // The old tree is deleted and flushed only after the copy's objects have been looked up. room is
  // cleared so that object() finds nothing until wire finds the new room.
  env()->delete_object(ui);
  env()->flush_deleted();
  ui = copy;
  scene = loaded;
  room = nullptr;
  if (!scene || !tools) {
    ADD_FAILURE() << "the saved interface does not load";
    return false;
  }
  if (!wire(tools)) return false;
  // Focus goes to the new interface first and then to the scene inside it.
  env()->set_focus_object(ui);
  env()->set_focus_object(scene);
  return true;
}

scene_harness::~scene_harness() {
  // The tree goes before the pictures its sprites show.
  mgr.reset();
}

widget_test::pixel_image* scene_harness::add_picture(const std::string& name, uint32_t w, uint32_t h, bool opaque) {
  // A second picture under the same name replaces the first. app.images keeps only a raw pointer,
  // while the pictures map owns the image.
  auto& picture = pictures[name];
  picture.reset(new widget_test::pixel_image(w, h));
  picture->name = name;
  if (opaque)
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) picture->opaque.insert({int32_t(x), int32_t(y)});
  app.images[name] = picture.get();
  return picture.get();
}

quest_game::s_game_object* scene_harness::object(const std::string& name) const {
  // Only direct lookups in the room are made, so this gives null while no room is wired or when
  // the object is not a game object.
  return room ? dynamic_cast<quest_game::s_game_object*>(env()->get_child(room, name.c_str())) : nullptr;
}

void scene_harness::hover(float x, float y) {
  // The step lets the scene react to the pointer's new position before the test checks it.
  move(x, y);
  step();
}

}  // namespace scene_test
