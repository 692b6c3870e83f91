// The inventory panel with real scene objects under a scene double that
// keeps their groups: cells and scrolling, counters, flights into the cells,
// presses, connections and their arrivals, hover texts, drawing, the
// panel's record and its input faults.
#include "game/quest/quest_object_panel.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/record_bytes.h"
#include "game/base/game_codes.h"
#include "panel_env.h"
#include "game/quest/quest_group.h"
#include "game/quest/quest_object.h"

namespace {

using panel_test::rect;
using quest_game::s_game_object;
using quest_game::s_game_object_panel;
using quest_game::s_group_object;
using strings = std::vector<std::string>;

const char to_panel_sound[] = "data\\sound\\quest\\q_to_panel.ogg";
const char connection_sound[] = "data\\sound\\quest\\q_obj_to_obj_panel.ogg";

// The location scene as far as the panel meets it: it files its objects
// into groups, sets itself as the panel's scene, and records what the panel
// asks of it.
class scene_double : public e_gui::s_obj, public quest_game::s_panel_scene {
 public:
  explicit scene_double(e_gui::i_gui_env* env) : s_obj(env) {
    b_modal = 0;
    b_use_focus = 1;
  }

  bool init_object(bool restored) override {
    if (!s_obj::init_object(restored)) return false;
    panel = p_parent ? dynamic_cast<s_game_object_panel*>(p_env->get_child(p_parent, "panel_objects")) : nullptr;
    if (panel) panel->scene = this;
    return true;
  }
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override {
    auto* obj = dynamic_cast<s_game_object*>(sender);
    if (code != msg_object_register || !obj) return true;
    auto& group = groups[obj->go];
    if (!group) group.reset(new s_group_object(obj->go));
    group->add_state(obj);
    // A restored object keeps the look of its record.
    if (obj->ga && !param)
      group->set_state(obj->gst);
    else if (obj->ga || obj->in_panel)
      group->set_state_hidden(obj->gst);
    return true;
  }

  bool is_brush_active() override { return brush; }
  bool is_hummer_active() override { return hummer; }
  bool is_spade_active() override { return spade; }
  void set_brush(bool on, bool fly_back) override { tool("brush", brush, on, fly_back); }
  void set_hummer(bool on, bool fly_back) override { tool("hummer", hummer, on, fly_back); }
  void set_spade(bool on, bool fly_back) override { tool("spade", spade, on, fly_back); }
  s_group_object* find_gobj(const std::string& name) override {
    auto it = groups.find(name);
    return it == groups.end() ? nullptr : it->second.get();
  }
  // As the scene does for an item in the panel: the group changes its state
  // and an item left without one leaves the panel.
  void change_state_gobj(const std::string& state, const std::string& name) override {
    calls.push_back("state " + name + "=" + state);
    if (s_group_object* group = find_gobj(name)) group->set_state(state);
    if (state.empty() && panel) panel->remove_item(name);
  }
  void on_connection_end(const std::string& item, const std::string& target, int32_t kind,
                         const std::string& target_state) override {
    calls.push_back("end " + item + "," + target + "," + std::to_string(kind) + "," + target_state);
    if (script) script();
  }
  bool is_sublevel_changing() override { return changing; }

  std::map<std::string, std::unique_ptr<s_group_object> > groups;
  s_game_object_panel* panel = nullptr;
  bool brush = false, hummer = false, spade = false, changing = false;
  strings calls;
  std::function<void()> script;  // what the location's script does on an arrival

 private:
  void tool(const char* name, bool& flag, bool on, bool fly_back) {
    calls.push_back(std::string(name) + (on ? " on" : " off") + (fly_back ? " flying" : ""));
    flag = on;
  }
};

// Takes the modal messages: the hover texts.
struct tooltip_double : e_gui::s_obj {
  using s_obj::s_obj;
  bool dispatch_event(int code, intptr_t param) override {
    if (code == gui_event_modal) texts.push_back(param ? reinterpret_cast<const char*>(param) : "(null)");
    return s_obj::dispatch_event(code, param);
  }
  strings texts;
};

// The cell centres of "offset" 296,726: 337.5 + 93 i.
float cell_x(int i) { return 337.5f + 93.0f * float(i); }
const float cell_y = 726.0f;

std::string counters() {
  std::string xml;
  for (int i = 1; i <= 5; ++i) xml += "<text font=\"tasks\">txt_cnt_" + std::to_string(i) + "</text>";
  return xml;
}

// An item of the scene: a 40 x 40 picture at (x, y), shown and clickable.
std::string item(const std::string& name, float x, float y, const std::string& attrs = "") {
  return "<quest_game_object img=\"item\" go=\"" + name + "\" ga=\"1\" gm=\"1\" " + attrs + " " +
         rect(x - 20, y - 20, x + 20, y + 20) + ">" + name + "</quest_game_object>";
}

// The interface: the scene "loc_1" with the items a1 to a6 and the
// collection "pot" that needs 3 pieces, the panel with its counters and the
// scroll buttons.
std::string interface_xml(const std::string& panel_attrs = "offset=\"296,726\"") {
  std::string scene = "<scene_double " + rect(0, 64, 1024, 680) + ">loc_1";
  for (int i = 1; i <= 6; ++i) scene += item("a" + std::to_string(i), 100.0f + 60.0f * float(i), 300.0f);
  scene += item("pot", 600, 200, "g_cnt_find=\"3\" gftxt=\"tip_pot\"");
  scene += item("shard", 700, 400) + item("brush", 800, 400);
  // A lamp with two states, unlit (shown) and lit.
  scene += item("lamp", 900, 300, "gst=\"unlit\"") + "<quest_game_object img=\"item\" go=\"lamp\" gst=\"lit\" " +
           rect(880, 480, 920, 520) + ">lamp_lit</quest_game_object></scene_double>";
  return "<object " + rect(0, 0, 1024, 768) + ">ui" + scene + "<quest_object_panel_game " + panel_attrs + " " +
         rect(290, 684, 757, 768) + ">panel_objects" + counters() + "</quest_object_panel_game>" + "<button " +
         rect(234, 698, 290, 754) + ">btnLeft</button><button " + rect(758, 698, 814, 754) +
         ">btnRight</button></object>";
}

struct panel_fixture {
  panel_test::panel_env env;
  e_gui::s_obj* ui = nullptr;
  scene_double* scene = nullptr;
  s_game_object_panel* panel = nullptr;

  explicit panel_fixture(const std::string& xml = interface_xml()) {
    env.app.add_image("item", 40, 40);
    env.add_type("scene_double", [](e_gui::i_gui_env* e) { return new scene_double(e); });
    load(xml);
  }
  void load(const std::string& xml) {
    ui = env.load(xml);
    find();
  }
  void find() {
    scene = ui ? dynamic_cast<scene_double*>(env.mgr->get_child(ui, "loc_1")) : nullptr;
    panel = ui ? dynamic_cast<s_game_object_panel*>(env.mgr->get_child(ui, "panel_objects")) : nullptr;
    if (panel) {
      // As the interface does, which hands them over before its children
      // initialise.
      panel->set_btn_left(button("btnLeft"));
      panel->set_btn_right(button("btnRight"));
      panel->refresh_cells();
    }
  }
  e_gui::s_button* button(const char* name) { return dynamic_cast<e_gui::s_button*>(env.mgr->get_child(ui, name)); }
  bool enabled(const char* name) { return button(name)->get_state() != e_gui::s_button::state_disabled; }
  s_game_object* obj(const std::string& name) {
    s_group_object* group = scene->find_gobj(name);
    return group ? group->current : nullptr;
  }
  // The group names in the cells, "" for an empty cell.
  strings cells() const {
    strings out;
    for (const auto& c : panel->cells) out.push_back(c.object ? c.object->go : "");
    return out;
  }
  std::u16string counter(int i) const { return panel->cells[i].counter->m_text; }
  void add(const std::string& name) { panel->add_item(obj(name)); }
  // Steps until no listed object flies any more; the steps made.
  int land() {
    int n = 0;
    for (bool flying = true; flying && n < 1000; ++n) {
      env.step();
      flying = false;
      for (s_game_object* o : panel->items) flying = flying || o->fly_t != 1.0f;
    }
    return n;
  }
  void press(float x, float y) {
    env.move(x, y);
    panel->on_mouse_down(&env.app.cursor, -1);
  }
};

// Steps a flight of 0.02 a step takes from 0 to its end, in the panel's
// float arithmetic.
int flight_steps() {
  int n = 1;
  for (float t = 0.0f; t + 0.02f < 1.0f; t += 0.02f) ++n;
  return n;
}

TEST(InventoryPanel, SixItemsScrollSoThatTheNewestShow) {
  panel_fixture f;
  ASSERT_NE(f.panel, nullptr);
  ASSERT_NE(f.scene, nullptr);
  EXPECT_EQ(f.panel->scene, f.scene);
  EXPECT_FALSE(f.enabled("btnLeft"));
  EXPECT_FALSE(f.enabled("btnRight"));

  f.add("a1");
  EXPECT_EQ(f.cells(), (strings{"a1", "", "", "", ""}));
  s_game_object* a1 = f.obj("a1");
  EXPECT_EQ(a1->in_panel, 1);
  EXPECT_EQ(a1->gm, 0);
  EXPECT_EQ(a1->b_inherit, 0);
  EXPECT_EQ(a1->ga, 1);  // shown in its cell
  EXPECT_EQ(a1->panel_pos.x, cell_x(0));
  EXPECT_EQ(f.scene->find_gobj("a1")->pos.x, cell_x(0));
  for (const char* name : {"a2", "a3", "a4", "a5", "a6"}) f.add(name);
  EXPECT_EQ(f.panel->first, 1);
  EXPECT_EQ(f.panel->shown_count, 6);
  EXPECT_EQ(f.cells(), (strings{"a2", "a3", "a4", "a5", "a6"}));
  EXPECT_TRUE(f.enabled("btnLeft"));
  EXPECT_FALSE(f.enabled("btnRight"));

  f.panel->scroll_prev();
  EXPECT_EQ(f.panel->first, 0);
  EXPECT_EQ(f.cells(), (strings{"a1", "a2", "a3", "a4", "a5"}));
  EXPECT_FALSE(f.enabled("btnLeft"));
  EXPECT_TRUE(f.enabled("btnRight"));
  f.panel->scroll_prev();  // nothing before the first
  EXPECT_EQ(f.panel->first, 0);
  f.panel->on_child_event(f.button("btnRight"), gui_msg_button_released, 0);
  f.panel->on_child_event(f.button("btnRight"), gui_msg_button_released, 0);
  EXPECT_EQ(f.panel->first, 1);  // not past the last five
  EXPECT_EQ(f.env.messages(), strings{});
}

TEST(InventoryPanel, AnItemFliesIntoItsCellWithItsTrailAndLandsWithASound) {
  panel_fixture f;
  f.env.effect_life("shelf_item", 20.0f);  // so every puff of the trail can be counted
  f.add("a1");
  s_game_object* a1 = f.obj("a1");
  EXPECT_EQ(a1->fly_from.x, 160.0f);  // where it stood in the scene
  f.env.step();
  // The curve from (160, 300) through (512, 300) to the cell, at t = 0.02.
  const float t = 0.02f, u = 1.0f - t;
  EXPECT_NEAR(a1->m_center.x, u * u * 160.0f + 2 * t * u * 512.0f + t * t * cell_x(0), 1e-3);
  EXPECT_NEAR(a1->m_center.y, u * u * 300.0f + 2 * t * u * 300.0f + t * t * cell_y, 1e-3);
  EXPECT_EQ(f.env.effects("shelf_item").size(), 1u);
  EXPECT_EQ(f.land() + 1, flight_steps());
  EXPECT_EQ(a1->arrived, 1);
  EXPECT_EQ(a1->m_center.x, cell_x(0));
  EXPECT_EQ(a1->m_center.y, cell_y);
  EXPECT_EQ(f.env.played(to_panel_sound), 1u);
  EXPECT_EQ(f.env.effects("shelf_item").size(), size_t(flight_steps()));  // one a step
}

TEST(InventoryPanel, ACounterShowsFoundAndNeededPieces) {
  struct row {
    int32_t found, needed;
    std::u16string text;
  } rows[] = {{1, 1, u""}, {3, 3, u"3"}, {1, 3, u"1/3"}, {0, 0, u""}, {2, 1, u"2/1"}};
  panel_fixture f;
  f.add("a1");
  s_game_object* a1 = f.obj("a1");
  for (const row& r : rows) {
    a1->found = r.found;
    a1->needed = r.needed;
    f.panel->refresh_counters();
    EXPECT_EQ(f.counter(0), r.text) << r.found << "/" << r.needed;
    EXPECT_EQ(f.counter(1), u"");
  }
  // A connection flight is no cell item and shows no count.
  a1->in_cells = 0;
  f.panel->refresh_counters();
  EXPECT_EQ(f.counter(0), u"");
}

TEST(InventoryPanel, APressPicksUpAWholeItemAndASecondPutsItBack) {
  panel_fixture f;
  f.add("a1");
  f.add("pot");
  f.land();
  s_game_object* a1 = f.obj("a1");
  f.press(cell_x(1), cell_y);  // the pot has 0 of 3 pieces
  EXPECT_EQ(f.panel->held, nullptr);
  f.scene->changing = true;
  f.press(cell_x(0), cell_y);  // no pick-up while a sub-level changes
  EXPECT_EQ(f.panel->held, nullptr);
  f.scene->changing = false;

  f.press(cell_x(0) + 41.0f, cell_y - 41.0f);  // the cell's corner
  ASSERT_EQ(f.panel->held, a1);
  EXPECT_EQ(a1->is_held, 1);
  // The scroll buttons wait while an item is held.
  f.panel->on_child_event(f.button("btnRight"), gui_msg_button_released, 0);
  EXPECT_EQ(f.panel->first, 0);

  f.env.app.cursor_calls.clear();
  f.press(700, 740);  // anywhere on the panel
  EXPECT_EQ(f.panel->held, nullptr);
  EXPECT_EQ(a1->is_held, 0);
  EXPECT_EQ(a1->fly_t, 1.0f);
  EXPECT_EQ(a1->arrived, 1);
  EXPECT_EQ(f.env.app.cursor_calls, strings{"cursor_and_icon:arrow,"});
}

TEST(InventoryPanel, APressWithAToolOnlyPutsTheToolAway) {
  struct row {
    bool scene_double::*tool;
    const char* call;
  } rows[] = {{&scene_double::brush, "brush off flying"},
              {&scene_double::hummer, "hummer off flying"},
              {&scene_double::spade, "spade off flying"}};
  for (const row& r : rows) {
    panel_fixture f;
    f.add("a1");
    f.land();
    f.scene->*r.tool = true;
    f.press(cell_x(0), cell_y);
    EXPECT_EQ(f.scene->calls, strings{r.call});
    EXPECT_EQ(f.panel->held, nullptr);
  }
}

TEST(InventoryPanel, ConnectionsArriveOneByOneAndTheTargetReportsWhenWhole) {
  panel_fixture f;
  f.add("pot");
  f.land();
  for (const char* piece : {"a1", "a2", "a3"}) {
    f.scene->calls.clear();
    f.panel->connect_to_item("pot", f.obj(piece));
    EXPECT_EQ(f.obj(piece)->in_cells, 0);
    EXPECT_EQ(f.panel->shown_count, 1);  // the pot alone stands in a cell
    EXPECT_EQ(f.land(), flight_steps());
    const bool last = std::string(piece) == "a3";
    strings expected{"state " + std::string(piece) + "="};
    if (last) expected.insert(expected.begin(), "end a3,pot,0,pot");
    EXPECT_EQ(f.scene->calls, expected) << piece;
    EXPECT_FALSE(f.panel->contains(f.scene->find_gobj(piece)->states.begin()->second));
  }
  EXPECT_EQ(f.obj("pot")->found, 3);
  EXPECT_EQ(f.counter(0), u"3");
  EXPECT_EQ(f.env.played(connection_sound), 3u);
  EXPECT_EQ(f.env.effects("eff_end_connection").size(), 3u);
  EXPECT_EQ(f.env.messages(), strings{});
}

TEST(InventoryPanel, AFlightToAPointReportsItsEndAndAToolArrivesWithoutTheSound) {
  panel_fixture f;
  e_engine::s_point to;
  to.x = 500;
  to.y = 100;
  f.panel->connect_to_point(to, f.obj("shard"));
  f.panel->connect_to_point(to, f.obj("brush"));
  f.land();
  EXPECT_EQ(f.scene->calls, (strings{"end shard,,1,", "end brush,,1,"}));
  EXPECT_EQ(f.scene->find_gobj("shard")->pos.x, 500.0f);
  EXPECT_EQ(f.env.played(connection_sound), 1u);
  EXPECT_TRUE(f.panel->items.empty());
}

TEST(InventoryPanel, TheScriptMayChangeTheItemsWhileAnArrivalIsReported) {
  panel_fixture f;
  for (const char* name : {"a1", "a2", "a3"}) f.add(name);
  f.land();
  e_engine::s_point to;
  to.x = 500;
  to.y = 100;
  f.panel->connect_to_point(to, f.obj("shard"));
  // The location's script answers the arrival by taking two items away and
  // giving another.
  f.scene->script = [&] {
    f.panel->remove_item("a1");
    f.panel->remove_item("a2");
    f.add("a4");
  };
  f.land();
  strings names;
  for (s_game_object* o : f.panel->items) names.push_back(o->go);
  EXPECT_EQ(names, (strings{"a3", "a4"}));
  EXPECT_EQ(f.panel->shown_count, 2);
}

TEST(InventoryPanel, AnItemThatChangesItsStateKeepsItsPlace) {
  panel_fixture f;
  for (const char* name : {"a1", "lamp", "a2"}) f.add(name);
  f.land();
  s_game_object* unlit = f.obj("lamp");
  s_game_object* lit = f.scene->find_gobj("lamp")->find_state("lit");
  ASSERT_NE(lit, nullptr);
  f.panel->replace_item(unlit, lit);
  EXPECT_EQ(f.panel->items[1], lit);
  EXPECT_EQ(f.cells(), (strings{"a1", "lamp", "a2", "", ""}));
  EXPECT_EQ(f.panel->cells[1].object, lit);
  EXPECT_EQ(lit->m_center.x, cell_x(1));
  EXPECT_EQ(lit->m_center.y, cell_y);
  EXPECT_EQ(lit->fly_t, 1.0f);
  EXPECT_EQ(lit->in_panel, 1);
  EXPECT_EQ(lit->gm, 0);
  EXPECT_EQ(unlit->in_panel, 0);
  EXPECT_EQ(unlit->in_cells, 0);
  EXPECT_EQ(f.panel->shown_count, 3);
  // An object the panel does not list is not replaced.
  f.panel->replace_item(unlit, f.obj("a3"));
  EXPECT_FALSE(f.panel->contains(f.obj("a3")));
}

TEST(InventoryPanel, TheItemUnderTheCursorShowsItsHoverText) {
  panel_fixture f;
  auto* tip = new tooltip_double(f.env.mgr.get());
  f.env.mgr->set_modal_object(tip);
  f.add("pot");
  f.add("a1");  // no hover text
  tip->texts.clear();
  for (float x : {cell_x(0), cell_x(1), cell_x(3)}) {  // the pot, a1, an empty cell
    const e_engine::s_point at{x, cell_y};
    f.panel->on_mouse_move(&at);
  }
  const e_engine::s_point off{100, 100};
  f.panel->on_mouse_move(&off);
  EXPECT_EQ(tip->texts, (strings{"tip_pot", "(null)"}));
}

TEST(InventoryPanel, ItemsDrawInThePanelsColourAndTheHeldOneLast) {
  panel_fixture f;
  f.add("a1");
  f.add("a2");
  f.land();
  f.panel->m_frame.c[1] = 127.0f;  // the panel's red halved
  f.panel->dispatch_event(gui_event_rebuild, 0);
  f.panel->hold_item(f.obj("a1"));
  f.env.graph.clear();
  f.panel->draw();
  strings colours;
  for (const auto& c : f.env.graph.calls)
    if (c.name == "set_color_argb") colours.push_back(std::to_string(uint32_t(c.args[0]) >> 16 & 0xFF));
  // a2 at rest in the panel's colour (its ghost first), then a1 on the
  // cursor in its own.
  ASSERT_GE(colours.size(), 2u);
  EXPECT_EQ(colours.front(), std::to_string(255 * 127 / 255));
  EXPECT_EQ(colours.back(), "255");
  // The panel alone draws what stands in its cells: hidden, it takes them
  // with it (the scene's level, where they came from, does not draw them).
  EXPECT_FALSE(f.obj("a2")->is_draw_enabled());
}

TEST(InventoryPanel, ASavedPanelComesBackWithItsItemsHeldItemAndScroll) {
  panel_fixture f;
  for (const char* name : {"a1", "a2", "a3", "a4", "a5", "a6"}) f.add(name);
  f.land();
  f.panel->scroll_prev();
  f.panel->hold_item(f.obj("a3"));
  const std::vector<uint8_t> bytes = test_support::write_bytes(*f.panel);
  ASSERT_FALSE(bytes.empty());

  e_gui::s_obj* ui = f.env.reload(f.ui);
  ASSERT_NE(ui, nullptr);
  f.ui = ui;
  f.find();
  ASSERT_NE(f.panel, nullptr);
  EXPECT_EQ(f.panel->scene, f.scene);
  EXPECT_EQ(f.panel->first, 0);
  EXPECT_EQ(f.panel->shown_count, 6);
  ASSERT_EQ(f.panel->items.size(), 6u);
  EXPECT_EQ(f.panel->held, f.obj("a3"));
  EXPECT_EQ(f.cells(), (strings{"a1", "a2", "a3", "a4", "a5"}));
  EXPECT_TRUE(f.enabled("btnRight"));
  EXPECT_EQ(f.panel->offset[0], 296.0f);

  // Every shorter cut of the panel's record fails to read.
  test_support::expect_cuts_fail<s_game_object_panel>(f.env.mgr.get(), bytes);
}

TEST(InventoryPanel, ARecordNamingLostGroupsRestoresWhatIsLeft) {
  panel_fixture f;
  for (const char* name : {"a1", "a2"}) f.add(name);
  f.panel->hold_item(f.obj("a2"));
  const std::vector<uint8_t> bytes = test_support::write_bytes(*f.panel);
  // A scene where a2 has no current state any more.
  f.scene->find_gobj("a2")->set_state("");
  s_game_object_panel back(f.env.mgr.get());
  back.scene = f.scene;
  ASSERT_TRUE(test_support::read_bytes(back, bytes));
  ASSERT_TRUE(back.init_object(true));
  ASSERT_EQ(back.items.size(), 1u);
  EXPECT_EQ(back.items[0], f.obj("a1"));
  EXPECT_EQ(back.held, nullptr);
  EXPECT_EQ(back.shown_count, 1);
  back.release();
}

TEST(InventoryPanel, CellsCounterAndInputFaults) {
  // Without "offset" the cells start at the panel's left edge, on its middle.
  panel_fixture f(interface_xml(""));
  EXPECT_EQ(f.panel->cells[0].x, 290.0f + 41.5f);
  EXPECT_EQ(f.panel->cells[4].y, 726.0f);
  EXPECT_EQ(f.panel->cells[4].x - f.panel->cells[3].x, 93.0f);

  f.panel->add_item(nullptr);
  f.panel->hold_item(nullptr);
  f.panel->replace_item(nullptr, f.obj("a1"));
  f.panel->connect_to_item("", f.obj("a1"));
  f.panel->connect_to_item("pot", nullptr);
  f.panel->connect_to_point(e_engine::s_point(), nullptr);
  f.panel->connect_to_item("nobody", f.obj("a1"));  // not listed: nothing
  f.panel->remove_item("nobody");
  strings starts;
  for (const std::string& m : f.env.messages()) starts.push_back(m.substr(0, m.find(" quest_object_panel.cpp")));
  EXPECT_EQ(starts, (strings{"Object is NUll", "Object is NUll", "Object is NUll", "Not corrected input",
                             "Not corrected input", "Not corrected input"}));
  EXPECT_TRUE(f.panel->items.empty());

  // A missing counter is named; its cell works without one.
  panel_test::panel_env env;
  env.load(
      "<quest_object_panel_game>p<text font=\"tasks\">txt_cnt_1</text><text>txt_cnt_2</text>"
      "<object>txt_cnt_3</object><text>txt_cnt_4</text><text>txt_cnt_5</text></quest_object_panel_game>");
  EXPECT_EQ(env.messages(), strings{"Cannot find in object panel - 'txt_cnt_3'"});
}

}  // namespace
