// The location scene "quest_game": one location of the game, the first child
// of the in-game interface, which names it "loc_%d", sets its location
// number and hands it the tool buttons and tool sprites and the guide.
//
// This holds what the interface asks of the scene: the tool slots and
// switches, the tool buttons' enabling, the guide's registration, the
// interface's commands (dispatch_event: 10011 put the tool back, 11003 to
// 11005 take a tool, 20007 find a hint, 10101 and 10102 for the script),
// the report 11002 of every press, the running tutorial and the diary's
// page reports. Codes of 11000 and above from the scene's children go up to
// the interface unchanged.
#pragma once

#include <cstdint>
#include <string>

#include <boost/unordered_map.hpp>

#include "game/base/diary_listener.h"
#include "game/base/hero_object.h"
#include "game/base/hint_result.h"
#include "gui/o_button.h"
#include "gui/o_obj.h"
#include "quest/quest_object.h"

class s_tutorial_object;

namespace quest_game {

class s_game_object_panel;

class s_game : public e_gui::s_obj, public s_hero_listener, public s_listener_unical, public s_diary_listener {
 public:
  explicit s_game(e_gui::i_gui_env* env);

  // Finds the inventory panel "panel_objects" beside it.
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  // Hides the guides' messages that are not modal, reports 11002 to the
  // interface and passes the press on. Always handled.
  bool on_mouse_down(const e_engine::s_point* pos, int button) override;
  // The interface's commands; every other event goes the usual way.
  bool dispatch_event(int code, intptr_t param) override;
  // 10054 registers a guide; codes of 11000 and above go up; the rest stop
  // here.
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;

  // s_hero_listener
  void on_hero_message(s_hero_object* hero, int32_t shown) override;
  bool can_hide_hero_message() override { return true; }
  // s_listener_unical: the tool's button is enabled again.
  void on_unical_flight_end(s_unical_gobj* obj) override;
  // s_diary_listener
  void on_diary_page_showed(const std::string& bookmark, int32_t page) override;

  // The guide becomes the scene's to speak through, unless one of its name
  // is registered.
  void add_hero(s_hero_object* hero);
  void hide_hero_messages();

  // A tool on (cursor, flag, button disabled) or off (cursor "arrow"; the
  // sprite flies back to the button, or the button is enabled at once;
  // 11007 with 2 to the parent).
  void set_brush(bool on, bool fly_back);
  void set_hummer(bool on, bool fly_back);
  void set_spade(bool on, bool fly_back);
  bool is_brush_active() const { return brush_on != 0; }
  bool is_hummer_active() const { return hummer_on != 0; }
  bool is_spade_active() const { return spade_on != 0; }

  // Enabling a tool button also hides its blocked twin.
  void enable_btn_brush(bool flag);
  void enable_btn_hummer(bool flag);
  void enable_btn_spade(bool flag);
  // The blocked twin enabled, drawn and updated, or none of these.
  void show_btn_brush_blocked(bool flag);
  void show_btn_hummer_blocked(bool flag);
  void show_btn_spade_blocked(bool flag);

  // Nothing of the scene's own to point at: the request goes on to the
  // focused child (an open level or mini-game) with kind 0.
  void search_hint(s_hint_result* record);

  boost::unordered_map<std::string, s_hero_object*> heroes;
  s_game_object_panel* panel = nullptr;
  e_gui::s_button* btn_brush = nullptr;
  e_gui::s_button* btn_hummer = nullptr;
  e_gui::s_button* btn_spade = nullptr;
  e_gui::s_button* btn_brush_blocked = nullptr;
  e_gui::s_button* btn_hummer_blocked = nullptr;
  e_gui::s_button* btn_spade_blocked = nullptr;
  s_unical_gobj* obj_brush = nullptr;
  s_unical_gobj* obj_hummer = nullptr;
  s_unical_gobj* obj_spade = nullptr;
  uint8_t brush_on = 0;
  uint8_t hummer_on = 0;
  uint8_t spade_on = 0;
  int32_t location = -1;  // the location number, from 1
  s_tutorial_object* tutorial = nullptr;  // the running tutorial, or none

  // A tool's cursor and slots.
  struct tool;

 private:
  void set_tool(const tool& t, bool on, bool fly_back);
  void enable_tool(const tool& t, bool flag);
  void show_blocked(const tool& t, bool flag);
};

// "quest_game" (the scene), "quest_object_panel_game" (the inventory
// panel), "quest_game_uniobject" (a tool sprite); null for any other name.
e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env);

}  // namespace quest_game
