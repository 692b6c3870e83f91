/*
 * Tests the in-game interface screen that wraps a location scene, frames, a hint button, a tool
 * panel, a tutorial message and save data. The fixture changes into the harness folder, writes the
 * screen files the interface opens and registers a recording scene and two screens that note the
 * location they start with. It also loads the frame and panel animations and the particle effects
 * the interface names, then builds the interface from XML for a user at a chosen location and
 * difficulty. Tests drive the interface with child events, presses, moves and steps. They then
 * check the frame modes, what reaches the scene or the parent, hint kinds, recharge and flight,
 * the tool panel, tutorial gating, leaving the location, the save record and its restore, and
 * window closing.
 */
#include "game/screens/menu_game_interface.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/game_harness.h"
#include "common/scene_without_script.h"
#include "common/test_support.h"
#include "engine/e_file.h"
#include "game/base/game_codes.h"
#include "game/base/save_interface.h"
#include "game/screens/menu_diary.h"
#include "engine/e_math.h"
#include "gui/gui_stream.h"
#include "gui/o_baloon.h"
#include "particles/e_particle.h"
#include "game/quest/quest_game.h"
#include "game/quest/quest_object_panel.h"
#include "game/quest/quest_tutorial.h"

namespace {

using game_test::game_harness;
using game_test::recording_parent;

// ---------------------------------------------------------------------------
// Test objects

// The scene, recording the commands the interface sends down and the
// presses that reach it. These tests run no interpreter: the scene starts
// without its location's script.
class recording_scene : public game_test::scene_without_script {
 public:
  using scene_without_script::scene_without_script;
  // Lists only codes of 10000 and above; every code, listed or not, still goes to s_game.
  bool dispatch_event(int code, intptr_t param) override {
    if (code >= 10000) commands.push_back(code);
    return s_game::dispatch_event(code, param);
  }
  // Counts every press that reaches the scene before handling it; the count shows whether the
  // interface let a press through.
  bool on_mouse_down(const e_engine::s_point* pos, int button) override {
    ++presses;
    return s_game::on_mouse_down(pos, button);
  }
  // As a location's script does after a talk held with the frames away: once
  // the guide's words are pressed away the frames come back.
  void on_hero_message(s_hero_object* hero, int32_t shown) override {
    // shown is zero once the words are gone; only then, and only with the flag set, does it call
    // show_kashka(0).
    s_game::on_hero_message(hero, shown);
    if (!shown && frames_back_after_words) show_kashka(0);
  }
  std::vector<int> commands;
  int presses = 0;
  bool frames_back_after_words = false;
};

// An open mini-game under the scene that answers the hint search.
class hint_giver : public e_gui::s_obj {
 public:
  using s_obj::s_obj;
  // Answers only msg_find_hint; other codes go to the base object.
  bool dispatch_event(int code, intptr_t param) override {
    if (code != msg_find_hint) return s_obj::dispatch_event(code, param);
    *reinterpret_cast<s_hint_result*>(param) = answer;
    return true;
  }
  s_hint_result answer;
};

// The screen that follows the interface: it notes the location index it
// finds when it starts.
class next_screen : public e_gui::s_obj {
 public:
  using s_obj::s_obj;
  bool init_object(bool flag) override {
    // The active user's location at initialisation, or -1 without a user, shows whether the
    // location changed before the next screen started.
    seen_location = g_user_mgr && g_user_mgr->get_active_user() ? g_user_mgr->get_active_user()->location : -1;
    return s_obj::init_object(flag);
  }
  int seen_location = -1;
};

// Tries the three game creators in turn and falls back to a plain object with the tag as its type
// name, so every tag in the XML loads.
e_gui::s_obj* game_types(const char* type, e_gui::i_gui_env* env) {
  if (e_gui::s_obj* obj = create_game_menu_object(type, env)) return obj;
  if (e_gui::s_obj* obj = create_hero_object(type, env)) return obj;
  if (e_gui::s_obj* obj = quest_game::create_object(type, env)) return obj;
  auto* obj = new e_gui::s_obj(env);
  obj->m_type_name = type;
  return obj;
}

// "rect" of the screen rectangle (x0, y0)-(x1, y1).
std::string rect(float x0, float y0, float x1, float y1) {
  std::ostringstream out;
  // rect(880, 680, 960, 760) gives rect="880,760,880,680,960,760,960,680"; numbers use the
  // stream's default float formatting.
  out << "rect=\"" << x0 << ',' << y1 << ',' << x0 << ',' << y0 << ',' << x1 << ',' << y1 << ',' << x1 << ','
      << y0 << '"';
  return out.str();
}

// Every child the interface looks up, laid out on a 1024 x 768 screen.
std::string interface_xml(const std::string& leave_out = "") {
  struct child {
    std::string name, xml;
  };
  // The brush, hammer and spade each have a normal and a Blocked button on the same rect;
  // menu_focus is the 20-pixel strip at the right edge.
  const std::vector<child> children = {
      {"menu_hero", "<object is_modal=\"0\" is_use_focus=\"1\" " + rect(900, 100, 1024, 400) + ">menu_hero" +
                        "<button " + rect(910, 110, 1010, 190) + ">btnBrush</button>" +
                        "<button " + rect(910, 110, 1010, 190) + ">btnBrushBlocked</button>" +
                        "<button " + rect(910, 200, 1010, 280) + ">btnHummer</button>" +
                        "<button " + rect(910, 200, 1010, 280) + ">btnHummerBlocked</button>" +
                        "<button " + rect(910, 290, 1010, 370) + ">btnSpade</button>" +
                        "<button " + rect(910, 290, 1010, 370) + ">btnSpadeBlocked</button></object>"},
      {"menu_focus", "<object " + rect(1004, 100, 1024, 400) + ">menu_focus</object>"},
      {"u_frame", "<object " + rect(0, 0, 1024, 60) + ">u_frame</object>"},
      {"d_frame", "<object " + rect(0, 700, 1024, 768) + ">d_frame</object>"},
      {"btnHint", "<button " + rect(880, 680, 960, 760) + ">btnHint</button>"},
      {"moon", "<sprite " + rect(880, 690, 920, 730) + ">moon</sprite>"},
      {"rays", "<sprite " + rect(860, 660, 980, 780) + ">rays</sprite>"},
      {"rays_reverse", "<sprite " + rect(860, 660, 980, 780) + ">rays_reverse</sprite>"},
      {"obj_brush", "<quest_game_uniobject " + rect(0, 0, 40, 40) + ">obj_brush</quest_game_uniobject>"},
      {"obj_hummer", "<quest_game_uniobject " + rect(0, 0, 40, 40) + ">obj_hummer</quest_game_uniobject>"},
      {"obj_spade", "<quest_game_uniobject " + rect(0, 0, 40, 40) + ">obj_spade</quest_game_uniobject>"},
      {"panel_objects", "<quest_object_panel_game " + rect(200, 690, 700, 760) + ">panel_objects<text>txt_cnt_1</text>"
                        "<text>txt_cnt_2</text><text>txt_cnt_3</text><text>txt_cnt_4</text><text>txt_cnt_5</text>"
                        "</quest_object_panel_game>"},
      {"btnLeft", "<button " + rect(150, 700, 190, 750) + ">btnLeft</button>"},
      {"btnRight", "<button " + rect(710, 700, 750, 750) + ">btnRight</button>"},
      {"txt_title", "<text " + rect(300, 10, 700, 50) + ">txt_title</text>"},
      {"mess_tutorial", "<object " + rect(300, 300, 700, 450) + ">mess_tutorial<text>tutorial_baloon</text></object>"},
      {"hero_main", "<hero def_body=\"body\">hero_main<hero_body def_mouth=\"normal\">body"
                    "<hero_mouth>normal</hero_mouth><hero_mouth>speak</hero_mouth></hero_body>"
                    "<hero_baloon>b1<text>txt</text></hero_baloon></hero>"},
      {"btn_menu", "<button " + rect(10, 10, 60, 50) + ">btn_menu</button>"},
      {"btn_diary", "<button " + rect(70, 10, 120, 50) + ">btn_diary</button>"},
      {"eff_btn_diary", "<effect name=\"diary_button\">eff_btn_diary</effect>"},
  };
  // leave_out drops one child by name, for tests of a missing child.
  std::string xml = "<game_menu>game_menu";
  for (const child& c : children)
    if (c.name != leave_out) xml += c.xml;
  return xml + "</game_menu>";
}

// Every sequence the interface plays, each track one resting key frame.
std::string animation_sets() {
  auto sequence = [](const char* name, int tracks) {
    // sequence("slide_frame", 4) gives four tracks, each one key frame at t=0, enough for the
    // slides to start and end.
    std::string s = std::string("<sequence name=\"") + name + "\" cnt=\"" + std::to_string(tracks) + "\">";
    for (int i = 0; i < tracks; ++i) s += "<track cnt=\"1\"><f t=\"0\"/></track>";
    return s + "</sequence>";
  };
  return "<animations cnt=\"4\">" + sequence("slide_frame", 4) + sequence("quest_win_anim", 3) +
         sequence("quest_menu_hero", 2) + sequence("quest_tutorial", 2) + "</animations>";
}

// Steps a float counter lowered by 0.01 a step takes from `from` to 0, as
// the game counts them.
int countdown_steps(float from) {
  int n = 0;
  // Repeats the float subtraction rather than dividing, because 0.01 is not exact in float and the
  // rounding decides the count: 1.5 gives 151, not 150.
  for (float left = from; left != 0.0f; ++n) left = std::max(left - 0.01f, 0.0f);
  return n;
}

// ---------------------------------------------------------------------------
// The fixture: a user, the effects and animations the interface names, the
// object files of the screens it opens in its working folder, and the
// interface loaded under the root (or under a recording parent).

struct interface_fixture {
  game_harness h;
  std::string old_cwd;
  recording_parent* parent = nullptr;
  s_menu_game_interface* ui = nullptr;
  recording_scene* scene = nullptr;
  s_user_struct* user = nullptr;

  explicit interface_fixture(int32_t location = 0, int32_t difficulty = 0, bool under_parent = false,
                             const std::string& xml = interface_xml(), bool animations = true) {
    char cwd[4096];
    // Keeps the old folder for the destructor; the constructor then changes into the harness
    // folder so relative paths such as data/menu resolve there.
    if (getcwd(cwd, sizeof cwd)) old_cwd = cwd;
    std::filesystem::create_directories(h.dir + "data/menu/slide");
    // Each screen the interface opens gets a minimal file whose tag and text are its name.
    for (const char* screen : {"main_menu", "slide_menu", "ingame_menu", "diary_menu"})
      test_support::write_file(h.dir + "data/menu/" + screen + ".xml",
                               std::string("<") + screen + ">" + screen + "</" + screen + ">");
    test_support::write_file(h.dir + "anims.xml", animation_sets());
    // A failure here is recorded and construction goes on.
    if (chdir(h.dir.c_str()) != 0) ADD_FAILURE() << "cannot enter " << h.dir;

    // Tags without a registered factory go to game_types.
    h.set_fallback_creator(game_types);
    // Objects of type quest_game are built as recording_scene, which is found later through
    // p_scene.
    h.add_type("quest_game", [](e_gui::i_gui_env* env) { return new recording_scene(env); });
    h.add_type("main_menu", [](e_gui::i_gui_env* env) { return new next_screen(env); });
    h.add_type("slide_menu", [](e_gui::i_gui_env* env) { return new next_screen(env); });
    h.add_type("diary_menu", [](e_gui::i_gui_env* env) { return new s_menu_diary(env); });
    // With animations false the set is not loaded, for the test where every slide ends at once.
    if (animations) {
      EXPECT_TRUE(h.env()->load_ani_set((h.dir + "anims.xml").c_str()));
    }
    auto* storage = h.env()->get_particle_storage();
    for (const char* effect :
         {"button_hint", "hint", "shelf_hint", "button_hint_full", "shelf_item", "diary_button", "click_miss"}) {
      // Each effect the interface starts is registered with a life of 20.0, so its emitters stay
      // in the manager's list for effects() to find.
      auto pos = storage->add_emmiter(effect);
      e_engine::e_particles::s_particle_storage::emmiter_at(pos)->time_life = 20.0f;
    }
    // Text for the key help, used by the tutorial message tests.
    h.app.texts["help"] = u"Press the stone";
    h.app.cursor_name = "arrow";
    user = h.add_user(u"Ann", location, difficulty);
    if (under_parent) parent = h.add_parent();
    ui = dynamic_cast<s_menu_game_interface*>(h.load_xml(xml, parent));
    // p_scene holds the scene; get() and the cast give null if it is not a recording_scene.
    if (ui) scene = dynamic_cast<recording_scene*>(ui->p_scene.get());
  }
  ~interface_fixture() {
    // Restores the old working folder so later tests resolve paths as before.
    if (!old_cwd.empty() && chdir(old_cwd.c_str()) != 0) ADD_FAILURE() << "cannot return to " << old_cwd;
  }

  // Shown and past the opening slide of the frames.
  void open() {
    // Fails the test if 1000 steps pass without the interface shown and the frame slide at rest.
    ASSERT_GT(
        h.step_until([&] { return ui->i_show_state == show_state_shown && ui->m_frame_slider.is_idle(); }, 1000), 0);
  }
  e_gui::s_obj* child(const char* name) { return h.env()->get_child(ui, name); }
  e_gui::s_button* button(const char* name) {
    auto* b = dynamic_cast<e_gui::s_button*>(child(name));
    // Looks among the interface's direct children first, then inside the tool panel, where the
    // tool buttons live.
    return b ? b : dynamic_cast<e_gui::s_button*>(h.env()->get_child(ui->m_tool_panel.p_menu_hero, name));
  }
  // Clicks a button as the player does: over it, down and up.
  void click(const char* name) {
    e_gui::s_button* b = button(name);
    ASSERT_NE(b, nullptr) << name;
    const float* c = b->m_frame.corners;
    // Corners follow the rect order, so c[0] and c[6] are x0 and x1 and c[1] and c[3] are y1 and
    // y0. For the hint button that gives (920, 720).
    const float x = (c[0] + c[6]) * 0.5f, y = (c[1] + c[3]) * 0.5f;
    h.move(x, y);
    // One step after the move lets the button become hovered before the press.
    h.step();
    h.press(x, y);
  }
  // Live emitters of the effect, where they started.
  std::vector<e_engine::s_point> effects(const char* name) {
    std::vector<e_engine::s_point> out;
    auto* manager = h.env()->get_particle_manager();
    auto* settings = h.env()->get_particle_storage()->find_emmiter(name);
    // Keeps only emitters whose settings are the named effect's, so effects never mix in the
    // counts.
    for (auto* e = manager->get_first_emmiter(); e; e = e->p_next)
      if (e->p_settings == settings) out.push_back({e->f_x, e->f_y});
    return out;
  }
  // Puts an open mini-game under the scene that answers the hint search.
  hint_giver* giver() {
    auto* g = new hint_giver(h.env());
    // Under the scene and made its focus, where the hint search reaches it.
    h.env()->attach_object(scene, g);
    scene->p_focus = g;
    return g;
  }
};

s_hint_result answer(uint8_t kind, int32_t count) {
  s_hint_result r;
  r.kind = kind;
  r.count = count;
  // Every slot is filled, not just count of them, so an over-large count still finds data; entry i
  // runs from (100 + 10i, 200) to (600, 500 + 10i).
  for (int i = 0; i < s_hint_result::max_entries; ++i)
    r.entries[i] = {100.0f + 10 * i, 200.0f, 600.0f, 500.0f + 10 * i};
  return r;
}

// ---------------------------------------------------------------------------
// Start

TEST(GameInterface, AFreshStartBuildsTheSceneAndHandsItItsParts) {
  // A user at location 2 gets scene loc_3 with location 3; difficulty 1 gives a 180 hint time and
  // difficulty 0 gives 60.
  struct row {
    int32_t difficulty;
    float hint_time;
  } rows[] = {{1, 180.0f}, {0, 60.0f}};
  for (const row& r : rows) {
    interface_fixture f(2, r.difficulty);
    ASSERT_NE(f.ui, nullptr);
    ASSERT_NE(f.scene, nullptr);
    EXPECT_EQ(f.ui->m_hint_button.f_hint_time, r.hint_time);
    EXPECT_EQ(f.scene->m_object_name, "loc_3");
    EXPECT_EQ(f.scene->location, 3);
    // The scene must be the interface's first child.
    EXPECT_EQ(f.ui->m_children.front(), f.scene);
    EXPECT_EQ(f.scene->tools.btn_hummer, f.ui->m_tool_panel.p_hummer_btn);
    EXPECT_EQ(f.scene->tools.btn_spade_blocked, f.button("btnSpadeBlocked"));
    EXPECT_EQ(f.button("btnBrushBlocked")->b_draw, 0);  // hidden at a fresh start
    // Tools, heroes and the panel are wired to the scene as their listener, so their events reach
    // it.
    EXPECT_EQ(f.scene->tools.obj_brush->listener, f.scene);
    EXPECT_EQ(f.scene->dialogue.heroes.at("hero_main"), f.ui->p_main_hero);
    EXPECT_EQ(f.ui->p_main_hero->p_listener, f.scene);
    EXPECT_EQ(f.ui->p_panel->btn_left, f.button("btnLeft"));
    EXPECT_EQ(f.ui->p_tutorial_mess->b_draw, 0);
    EXPECT_FLOAT_EQ(f.ui->m_hint_button.p_help_moon->m_center.x, 914.0f);  // a ready hint
    EXPECT_FLOAT_EQ(f.ui->m_hint_button.p_help_moon->m_center.y, 715.0f);
    EXPECT_EQ(f.ui->m_frame_slider.i_frame_mode, s_menu_game_interface::frames_open);
  }
}

// Until the top frame's slide ends the menu button is disabled and neither clicks nor presses
// reach the scene; afterwards the scene gets msg_interface_shown once and presses go through.
TEST(GameInterface, TheOpeningSlideLocksTheInterfaceUntilTheTopFrameArrives) {
  interface_fixture f;
  EXPECT_EQ(f.ui->p_menu_btn->get_state(), e_gui::s_button::state_disabled);
  f.h.step(100);
  f.click("btnBrush");  // ignored while the frames slide
  f.h.press(500, 400);
  EXPECT_TRUE(f.scene->commands.empty());
  EXPECT_EQ(f.scene->presses, 0);
  f.open();
  EXPECT_EQ(f.scene->commands, std::vector<int>({msg_interface_shown}));
  EXPECT_EQ(f.ui->p_menu_btn->get_state(), e_gui::s_button::state_normal);
  f.h.press(500, 400);
  EXPECT_EQ(f.scene->presses, 1);
}

// Each row sets a mode and sends anim-stopped from one frame with a track number. The event
// returns true and the mode returns to 0 in every row. Only open on u_frame's track 2 sends shown
// and enables the menu; restored enables without sending, and won on u_frame's track 0 starts
// hiding.
TEST(GameInterface, AFrameSlideEndIsJudgedByModeAndTrack) {
  struct row {
    uint8_t mode;
    const char* frame;
    int32_t track;
    bool shown_sent, menu_enabled, hiding;
  } rows[] = {
      {s_menu_game_interface::frames_open, "u_frame", 2, true, true, false},
      {s_menu_game_interface::frames_open, "d_frame", 3, false, false, false},  // ends without its action
      {s_menu_game_interface::frames_won, "u_frame", 0, false, false, true},
      {s_menu_game_interface::frames_won, "d_frame", 1, false, false, false},
      {s_menu_game_interface::frames_restored, "u_frame", 2, false, true, false},
      {s_menu_game_interface::frames_in, "u_frame", 2, false, false, false},
      {s_menu_game_interface::frames_out, "u_frame", 0, false, false, false},
  };
  for (const row& r : rows) {
    interface_fixture f;
    f.open();
    f.scene->commands.clear();
    // Disabling the menu first makes a row that enables it visible.
    f.ui->p_menu_btn->enable(false);
    f.ui->set_frame_mode(r.mode);
    e_gui::s_obj* frame = f.child(r.frame);
    EXPECT_TRUE(f.ui->on_child_event(frame, gui_msg_anim_stopped, r.track));
    EXPECT_EQ(f.ui->m_frame_slider.i_frame_mode, 0) << int(r.mode);
    EXPECT_EQ(!f.scene->commands.empty(), r.shown_sent) << int(r.mode);
    EXPECT_EQ(f.ui->p_menu_btn->get_state() != e_gui::s_button::state_disabled, r.menu_enabled) << int(r.mode);
    EXPECT_EQ(f.ui->i_show_state == show_state_hiding, r.hiding) << int(r.mode);
  }
}

// Frames out hides the controls standing on the frames but not the frames or the hero. Frames in
// or a restored slide shows them again, and a win hides them at once.
TEST(GameInterface, WhatStandsOnTheFramesGoesAndComesBackWithThem) {
  interface_fixture f;
  f.open();
  const auto drawn = [&](const char* name) { return f.child(name)->b_draw == 1; };
  const char* const on_frames[] = {"btnHint", "moon", "rays", "panel_objects", "btnLeft", "txt_title", "btn_menu",
                                   "btn_diary", "menu_hero"};
  const char* const kept[] = {"u_frame", "d_frame", "hero_main"};
  e_gui::s_obj* panel = f.ui->m_tool_panel.p_menu_hero;
  // Out: a press where the hint button stood reaches the scene (a mini-game's
  // own buttons lie there), and the cursor at the edge brings no tool panel.
  f.ui->on_child_event(f.scene, msg_frames_out, 0);
  f.open();
  for (const char* name : on_frames) EXPECT_FALSE(drawn(name)) << name;
  for (const char* name : kept) EXPECT_TRUE(drawn(name)) << name;
  f.h.press(920, 720);
  EXPECT_EQ(f.scene->presses, 1);
  // With the frames out, the cursor in the edge zone leaves the panel's track and timer unchanged.
  const int32_t track = panel->i_track;
  f.h.move(1010, 250);
  f.h.step(100);
  EXPECT_EQ(panel->i_track, track);
  EXPECT_FLOAT_EQ(f.ui->m_tool_panel.f_panel_timer, 0.0f);
  // In again, and after a restored game's slide.
  for (const uint8_t mode : {s_menu_game_interface::frames_in, s_menu_game_interface::frames_restored}) {
    f.ui->on_child_event(f.scene, msg_frames_out, 0);
    f.open();
    f.ui->set_frame_mode(mode);
    f.open();
    for (const char* name : on_frames) EXPECT_TRUE(drawn(name)) << name << " " << int(mode);
  }
  f.h.step();
  EXPECT_EQ(panel->i_track, 1);  // the cursor still at the edge
  f.h.move(500, 400);
  // The hint button takes this press, so the scene's count stays at 1.
  f.click("btnHint");
  EXPECT_EQ(f.scene->presses, 1);
  // A win takes them away with the frames as they slide.
  f.ui->on_child_event(f.scene, msg_location_won, 0);
  for (const char* name : on_frames) EXPECT_FALSE(drawn(name)) << name << " on a win";
}

// The cursor jumps onto the brush button in the edge zone, which starts the panel sliding in under
// it. Once the slide ends and one more step passes, the button is hovered without a new move, and
// a press takes the brush.
TEST(GameInterface, AToolButtonTheCursorReachedWhileThePanelSlidLightsUpAndTakesThePress) {
  interface_fixture f;
  f.open();
  e_gui::s_obj* panel = f.ui->m_tool_panel.p_menu_hero;
  f.h.move(500, 400);
  // Waits for the panel to rest out on track 0, so the next move starts a fresh slide in.
  f.h.step_until([&] { return panel->i_track == 0 && panel->i_state != e_engine::anim_playing; }, 1000);
  // Straight onto the brush button at the edge, the panel sliding in under it.
  f.h.move(1008, 150);
  f.h.step();
  ASSERT_EQ(panel->i_state, e_engine::anim_playing);
  ASSERT_GT(f.h.step_until([&] { return panel->i_state != e_engine::anim_playing; }, 200), 0);
  f.h.step();
  EXPECT_EQ(f.ui->m_tool_panel.p_brush_btn->get_state(), e_gui::s_button::state_hover);
  f.h.press(1008, 150);
  EXPECT_TRUE(f.scene->is_brush_active());
}

TEST(GameInterface, ARestoredGameWithAMiniGameInFrontKeepsTheFramesOut) {
  // Saved with a game (a tab with a pass button) in front, whose buttons lie
  // where the frames come in: the frames stay out.
  interface_fixture f;
  f.open();
  // A game holding a btn_pass button under the scene keeps the restored frames out, with u_frame
  // on track 0 and d_frame on track 1.
  e_gui::s_obj* game = f.h.load_xml("<quest_level>puzzle<button>btn_pass</button></quest_level>", f.scene);
  ASSERT_NE(game, nullptr);
  f.ui->on_child_event(f.scene, msg_frames_out, 0);
  f.open();
  f.ui->set_frame_mode(s_menu_game_interface::frames_restored);
  f.open();
  EXPECT_EQ(f.child("u_frame")->i_track, 0);
  EXPECT_EQ(f.child("d_frame")->i_track, 1);
  EXPECT_FALSE(f.child("btnHint")->b_draw);
  // Without it they come in, as they do round a close-up.
  game->enable_draw(false);
  f.ui->set_frame_mode(s_menu_game_interface::frames_restored);
  f.open();
  EXPECT_EQ(f.child("u_frame")->i_track, 2);
  EXPECT_TRUE(f.child("btnHint")->b_draw);
}

// For each offset written to u_frame's translation, a rebuild event and one step move the title by
// the same amount, so its top corner follows the frame.
TEST(GameInterface, TheTitleKeepsToTheTopFrameAsItSlides) {
  interface_fixture f;
  f.open();
  e_gui::s_obj* frame = f.child("u_frame");
  e_gui::s_obj* title = f.child("txt_title");
  const float top = title->m_frame.corners[1];
  for (const float y : {-35.0f, -70.0f, 0.0f}) {
    frame->m_frame.tr[1] = y;
    frame->dispatch_event(gui_event_rebuild, 0);
    f.h.step();
    EXPECT_EQ(title->m_frame.tr[1], y);
    EXPECT_FLOAT_EQ(title->m_frame.corners[1], top + y);
  }
}

// Without the slide animation the opening ends at once: mode 0, shown sent, menu enabled, and a
// log line names the missing animation. Tutorial messages then open and close without waiting.
TEST(GameInterface, WithoutItsAnimationsEveryStepEndsAtOnce) {
  interface_fixture f(0, 0, false, interface_xml(), false);
  // The opening slide cannot run: the interface is not left locked.
  EXPECT_EQ(f.ui->m_frame_slider.i_frame_mode, 0);
  EXPECT_EQ(f.scene->commands, std::vector<int>({msg_interface_shown}));
  EXPECT_EQ(f.ui->p_menu_btn->get_state(), e_gui::s_button::state_normal);
  EXPECT_NE(f.h.log().find("no animation 'slide_frame' for 'u_frame'"), std::string::npos);
  f.ui->show_tutorial_message("help");
  EXPECT_EQ(f.ui->i_tutorial_state, s_menu_game_interface::tutorial_open);
  f.ui->hide_tutorial_message();
  EXPECT_EQ(f.ui->i_tutorial_state, s_menu_game_interface::tutorial_closed);
  EXPECT_EQ(f.ui->p_tutorial_mess->b_draw, 0);
}

// ---------------------------------------------------------------------------
// Messages

TEST(GameInterface, MessagesAreHandledOrPassedOn) {
  // Static storage keeps the pointers passed as params valid for every row.
  static const char16_t title[] = u"The Mill";
  static const char help_key[] = "help";
  struct row {
    const char* what;
    int code;
    intptr_t param;
    // Whether the recording parent also receives the code.
    bool passed;
    // Checks what the interface itself did with the code.
    std::function<bool(interface_fixture&)> effect;
  };
  const std::vector<row> rows = {
      {"title", msg_level_title, reinterpret_cast<intptr_t>(title), true,
       [](interface_fixture& f) { return f.ui->p_title->m_text == u"The Mill"; }},
      {"title restore", msg_title_restore, 0, true, [](interface_fixture& f) { return f.ui->p_title->m_text.empty(); }},
      {"scene press", msg_scene_pressed, 0, false,
       [](interface_fixture& f) { return f.ui->m_hint_button.m_hint.kind == 0 && f.effects("hint").empty(); }},
      {"help text", msg_show_help_text, reinterpret_cast<intptr_t>(help_key), false,
       [](interface_fixture& f) { return f.ui->i_tutorial_state == s_menu_game_interface::tutorial_opening; }},
      {"level hint", msg_level_hint, reinterpret_cast<intptr_t>(help_key), false,
       [](interface_fixture& f) { return f.ui->p_tutorial_mess->b_draw == 1; }},
      {"tool panel", msg_show_tool_panel, 7, false,
       [](interface_fixture& f) { return f.ui->m_tool_panel.f_panel_timer == 7.0f; }},
      {"lock", msg_level_passed, 0, false,
       [](interface_fixture& f) { return f.ui->p_menu_btn->get_state() == e_gui::s_button::state_disabled; }},
      {"unlock", msg_level_unlock, 0, false,
       [](interface_fixture& f) { return f.ui->p_menu_btn->get_state() == e_gui::s_button::state_normal; }},
      {"diary item", msg_diary_updated, 0, false,
       [](interface_fixture& f) { return f.effects("diary_button").size() == 1; }},
      {"frames out", msg_frames_out, 0, true,
       [](interface_fixture& f) { return f.ui->m_frame_slider.i_frame_mode == s_menu_game_interface::frames_out; }},
      {"frames in", msg_frames_in, 0, true,
       [](interface_fixture& f) { return f.ui->m_frame_slider.i_frame_mode == s_menu_game_interface::frames_in; }},
      {"hide", msg_interface_hide, 0, false,
       [](interface_fixture& f) { return f.ui->i_show_state == show_state_hiding; }},
      {"won", msg_location_won, 0, false,
       [](interface_fixture& f) {
         // A win sets frames_won, turns saving off, moves the user from location 2 to 3, clears
         // the save name, takes focus use off the scene and resets the cursor from brush to arrow.
         return f.ui->m_frame_slider.i_frame_mode == s_menu_game_interface::frames_won && g_save_enabled == 0 &&
                f.user->location == 3 && f.user->save_name[0] == 0 && f.scene->b_use_focus == 0 &&
                f.h.app.cursor_name == "arrow";
       }},
      {"unknown button", gui_msg_button_released, 0, true, [](interface_fixture&) { return true; }},
      {"another animation", gui_msg_anim_stopped, 0, true, [](interface_fixture&) { return true; }},
      {"another code", 12345, 0, true, [](interface_fixture&) { return true; }},
  };
  for (const row& r : rows) {
    // Location 2 under a recording parent, so codes passed on can be seen.
    interface_fixture f(2, 0, true);
    f.open();
    // A save name and the brush cursor are set so the won row can see them cleared and reset.
    f.user->set_save_name("save_1.sav");
    f.parent->clear();
    f.h.app.cursor_name = "brush";
    // A sender named other matches nothing the interface knows, so the code alone decides the
    // handling.
    e_gui::s_obj sender(f.h.env());
    sender.m_object_name = "other";
    f.ui->on_child_event(&sender, r.code, r.param);
    EXPECT_EQ(f.parent->has(r.code), r.passed) << r.what;
    EXPECT_TRUE(r.effect(f)) << r.what;
  }
}

// Each non-empty set_title keeps the text it replaces, so after Clock then Gears the restore
// brings back Clock, not Location; the empty title keeps nothing.
TEST(GameInterface, TwoTitleChangesRestoreTheFirstChange) {
  interface_fixture f;
  f.ui->p_title->m_text = u"Location";
  f.ui->set_title(u"Clock");
  f.ui->set_title(u"Gears");
  f.ui->set_title(u"");  // an empty title changes nothing
  f.ui->restore_title();
  EXPECT_EQ(f.ui->p_title->m_text, u"Clock");
}

TEST(GameInterface, ThePressAfterTheOneThatHidesTheGuidesWordsGoesToTheHintButton) {
  // The guide's words hold the presses; the pointer rests on the hint button.
  // The first press hides the words and does nothing else; the next, a
  // quarter of a second later without a move, asks for the hint. When the
  // words' end brings the frames back (a talk held with the frames away),
  // the buttons stand in place, lit, while the frames slide in under them.
  const char* hint_sound = "data\\sound\\quest\\q_hint.ogg";
  for (bool frames_away : {false, true}) {
    SCOPED_TRACE(frames_away ? "the frames come back as the words end" : "the frames stay");
    interface_fixture f;
    f.open();
    // The centre of the hint button, (920, 720).
    const e_engine::s_point at = e_gui::quad_centre(f.button("btnHint")->m_frame.corners);
    if (frames_away) {
      f.scene->show_kashka(1);
      // Waits for the frames to slide out, after which the hint button is not drawn.
      ASSERT_GE(f.h.step_until([&] { return f.ui->m_frame_slider.is_idle(); }, 1000), 0);
      EXPECT_FALSE(f.button("btnHint")->is_draw_enabled());
      f.scene->frames_back_after_words = true;
    }
    f.h.app.texts["words"] = u"Who rang the bell?";
    s_hero_object* owl = f.ui->p_main_hero;
    // The hero takes the focus while its words are up, so the next press goes to it and not to the
    // button under the pointer.
    owl->show_message("words", true);
    f.h.move(at.x, at.y);
    f.h.step(30);
    ASSERT_EQ(f.ui->p_focus, owl);

    f.h.press(at.x, at.y);
    EXPECT_EQ(owl->b_message_modal, 0);
    EXPECT_EQ(owl->p_cur_baloon.get(), nullptr);
    EXPECT_FALSE(f.h.played(hint_sound));
    EXPECT_EQ(f.scene->presses, 0);

    // 25 steps later the frames are sliding in only when the words' end brought them back; either
    // way the button is hovered.
    f.h.step(25);
    EXPECT_EQ(f.ui->m_frame_slider.i_frame_mode,
              frames_away ? s_menu_game_interface::frames_in : s_menu_game_interface::frames_idle);
    EXPECT_EQ(f.button("btnHint")->get_state(), e_gui::s_button::state_hover);
    f.h.press_in_place();
    EXPECT_EQ(f.h.times_played(hint_sound), 1u);
    // The scene still waits for the frames.
    f.h.press(500, 400);
    EXPECT_EQ(f.scene->presses, frames_away ? 0 : 1);
  }
}

// The level hint puts the help text in the baloon and gives the message the focus. After 60 steps
// it is open, and a press only closes it. After another 60 steps it is hidden and presses reach
// the scene again.
TEST(GameInterface, TheTutorialMessageOpensAndAPressClosesIt) {
  interface_fixture f;
  f.open();
  f.ui->on_child_event(f.scene, msg_level_hint, reinterpret_cast<intptr_t>("help"));
  EXPECT_EQ(dynamic_cast<e_gui::s_text*>(f.h.env()->get_child(f.ui->p_tutorial_mess, "tutorial_baloon"))->m_text,
            u"Press the stone");
  EXPECT_EQ(f.ui->p_focus, f.ui->p_tutorial_mess);
  f.h.step(60);
  EXPECT_EQ(f.ui->i_tutorial_state, s_menu_game_interface::tutorial_open);
  f.h.press(500, 600);
  EXPECT_EQ(f.scene->presses, 0);  // the press only closes the message
  f.h.step(60);
  EXPECT_EQ(f.ui->i_tutorial_state, s_menu_game_interface::tutorial_closed);
  EXPECT_EQ(f.ui->p_tutorial_mess->b_draw, 0);
  f.h.press(500, 600);
  EXPECT_EQ(f.scene->presses, 1);

  // A key without text is a content error that changes nothing.
  f.ui->show_tutorial_message("no_text");
  EXPECT_EQ(f.h.messages().back(), "Cannot show baloon tutorial '_p_c_mess' is NULL");
  EXPECT_EQ(f.ui->i_tutorial_state, s_menu_game_interface::tutorial_closed);
}

// The diary button opens one diary at root level with the scene as its listener, and a second
// release does not open another. The menu button opens ingame_menu at root.
TEST(GameInterface, ButtonsOpenThePauseMenuAndOneDiary) {
  interface_fixture f;
  f.open();
  f.click("btn_diary");
  auto* diary = dynamic_cast<s_menu_diary*>(f.h.env()->get_child(f.h.root(), "diary_menu"));
  ASSERT_NE(diary, nullptr);
  EXPECT_EQ(diary->p_listener, static_cast<s_diary_listener*>(f.scene));
  EXPECT_TRUE(f.h.played("data\\sound\\i_btn_press.ogg"));
  f.ui->on_child_event(f.button("btn_diary"), gui_msg_button_released, 0);
  int diaries = 0;
  // Counts root children named diary_menu to prove the second release opened none.
  for (e_gui::s_obj* c : f.h.root()->m_children) diaries += c->m_object_name == "diary_menu";
  EXPECT_EQ(diaries, 1);

  f.ui->on_child_event(f.button("btn_menu"), gui_msg_button_released, 0);
  EXPECT_NE(f.h.env()->get_child(f.h.root(), "ingame_menu"), nullptr);
}

// With 7 items and five slots, first can reach 2 at most, so three right presses stop at 2 and
// disable the right button. While an item is held the left button does nothing.
TEST(GameInterface, TheScrollButtonsMoveThePanelUnlessAnItemIsHeld) {
  interface_fixture f;
  f.open();
  quest_game::s_game_object_panel* panel = f.ui->p_panel;
  panel->shown_count = 7;
  f.ui->on_child_event(f.button("btnRight"), gui_msg_button_released, 0);
  f.ui->on_child_event(f.button("btnRight"), gui_msg_button_released, 0);
  f.ui->on_child_event(f.button("btnRight"), gui_msg_button_released, 0);
  EXPECT_EQ(panel->first, 2);  // not past the last five
  EXPECT_EQ(f.button("btnRight")->get_state(), e_gui::s_button::state_disabled);
  quest_game::s_game_object item(f.h.env());
  panel->held = &item;
  f.ui->on_child_event(f.button("btnLeft"), gui_msg_button_released, 0);
  EXPECT_EQ(panel->first, 2);
  panel->held = nullptr;
  f.ui->on_child_event(f.button("btnLeft"), gui_msg_button_released, 0);
  EXPECT_EQ(panel->first, 1);
}

// Each row builds a two-step tutorial under the scene and presses at (500, 400). It checks whether
// the press reaches the scene, whether the tutorial survives, and whether a miss effect appears.
TEST(GameInterface, ARunningTutorialJudgesPressesOnTheScene) {
  struct row {
    const char* what;
    int button;
    int32_t step_index;
    int32_t overlay_state;
    uint8_t block;
    int32_t kind;
    bool reaches_scene, tutorial_kept;
    // The sign of a press on nothing: kept from the game without completing
    // the step, or let through to the scene, where nothing lies at the point.
    bool missed;
  } rows[] = {
      {"right press", 1, 0, show_state_shown, 0, s_tutorial_task::kind_any, false, true, false},
      {"overlay still fading", -1, 0, show_state_showing, 0, s_tutorial_task::kind_any, false, true, true},
      {"step done, more follow", -1, 0, show_state_shown, 0, s_tutorial_task::kind_any, true, true, true},
      {"blocking step", -1, 0, show_state_shown, 1, s_tutorial_task::kind_any, false, true, false},
      {"last step", -1, 1, show_state_shown, 1, s_tutorial_task::kind_any, true, false, true},
      {"not started", -1, -1, show_state_shown, 0, s_tutorial_task::kind_any, true, true, true},
      {"inside the step's area", -1, 0, show_state_shown, 0, s_tutorial_task::kind_area, true, true, true},
      {"outside the step's area", -1, 0, show_state_shown, 0, s_tutorial_task::kind_area + 10, false, true, true},
      {"on the step's object", -1, 0, show_state_shown, 1, s_tutorial_task::kind_object, true, true, true},
  };
  for (const row& r : rows) {
    interface_fixture f;
    f.open();
    auto* tutorial = new s_tutorial_object(f.h.env());
    f.h.env()->attach_object(f.scene, tutorial);
    for (int i = 0; i < 2; ++i) {
      auto* step = new s_tutorial_task(f.h.env());
      step->block = r.block;
      // The step kind is taken modulo 10; a kind of 10 or more only marks the row whose area
      // leaves out the press.
      step->step_kind = r.kind % 10;
      // The press lands at (500, 400), on the scene.
      const float area[4] = {450, 350, 550, r.kind >= 10 ? 380.0f : 450.0f};
      std::copy(area, area + 4, step->rc_area);
      step->s_focus_obj = "loc_1";
      f.h.env()->attach_object(tutorial, step);
      // Each step is a child of the tutorial and is also listed in its array, with the count
      // advanced.
      tutorial->steps[tutorial->step_count++] = step;
    }
    tutorial->step_index = r.step_index;
    tutorial->i_show_state = r.overlay_state;
    tutorial->enable_draw(false);
    f.scene->tutorial = tutorial;
    // The row with button 1 presses with that button, which the tutorial keeps from the scene
    // without a miss effect; the others use the harness's default press.
    if (r.button > 0) {
      f.h.press(500, 400, r.button);
    } else {
      f.h.press(500, 400);
    }
    EXPECT_EQ(f.scene->presses, r.reaches_scene ? 1 : 0) << r.what;
    EXPECT_EQ(f.scene->tutorial.get() != nullptr, r.tutorial_kept) << r.what;
    EXPECT_EQ(f.effects("click_miss").size(), r.missed ? 1u : 0u) << r.what;
  }
}

// ---------------------------------------------------------------------------
// Hint and tool panel

TEST(GameInterface, TheHintShowsEachKindAsItsTableSays) {
  // The answer's kind decides how many hint effects start and whether the button recharges. Kind
  // 0, or a count of 0 or less, starts none and leaves the button ready. Kinds 1 and 2 start one
  // and begin the recharge, kind 3 starts one per entry (six for a count of 40), and kind 4 starts
  // one. Every row starts button_hint and plays the hint sound.
  struct row {
    const char* what;
    uint8_t kind;
    int32_t count;
    size_t hints;
    bool button_ready;
  } rows[] = {
      {"nothing found", 0, 3, 0, true},
      {"no entries", 1, 0, 0, true},
      {"point", 1, 3, 1, false},
      {"flight", 2, 3, 1, false},
      {"every point", 3, 6, 6, true},
      {"one point", 4, 6, 1, true},
      {"more entries than the record holds", 3, 40, 6, true},
      {"a negative count", 1, -5, 0, true},
  };
  for (const row& r : rows) {
    interface_fixture f;
    f.open();
    f.giver()->answer = answer(r.kind, r.count);
    f.ui->on_child_event(f.ui->m_hint_button.p_help_btn, gui_msg_button_released, 0);
    EXPECT_EQ(f.effects("hint").size(), r.hints) << r.what;
    EXPECT_EQ(f.effects("button_hint").size(), 1u) << r.what;
    EXPECT_EQ(f.ui->m_hint_button.p_help_btn->get_state() != e_gui::s_button::state_disabled, r.button_ready) << r.what;
    // A ready button has no time left, while a used one starts with the full hint time.
    EXPECT_EQ(f.ui->m_hint_button.f_hint_left, r.button_ready ? 0.0f : f.ui->m_hint_button.f_hint_time) << r.what;
    EXPECT_TRUE(f.h.played("data\\sound\\quest\\q_hint.ogg")) << r.what;
  }
}

// After a used hint the moon jumps to x 960 and the time left falls by 0.01 a step. At 0 the moon
// is back at 914, the button is enabled, and the full effect and sound start once at the button's
// centre.
TEST(GameInterface, AUsedHintRechargesAndTheMoonTravelsBack) {
  struct row {
    int32_t difficulty;
    float seconds;
  } rows[] = {{0, 60.0f}, {1, 180.0f}};
  for (const row& r : rows) {
    interface_fixture f(0, r.difficulty);
    f.open();
    f.giver()->answer = answer(1, 1);
    f.ui->on_child_event(f.ui->m_hint_button.p_help_btn, gui_msg_button_released, 0);
    f.h.step();
    EXPECT_NEAR(f.ui->m_hint_button.p_help_moon->m_center.x, 960.0f, 0.01f);
    const int expected = countdown_steps(r.seconds);
    const int made = f.h.step_until([&] { return f.ui->m_hint_button.f_hint_left == 0.0f; }, 20000);
    // One step already ran after the click, so the steps made here plus that one match the
    // countdown.
    EXPECT_EQ(made + 1, expected) << r.seconds;
    EXPECT_FLOAT_EQ(f.ui->m_hint_button.p_help_moon->m_center.x, 914.0f);
    EXPECT_EQ(f.ui->m_hint_button.p_help_btn->get_state() == e_gui::s_button::state_disabled, false);
    const auto full = f.effects("button_hint_full");
    ASSERT_EQ(full.size(), 1u);
    EXPECT_FLOAT_EQ(full[0].x, 920.0f);  // the hint button's centre
    EXPECT_FLOAT_EQ(full[0].y, 720.0f);
    EXPECT_TRUE(f.h.played("data\\sound\\quest\\q_hint_full.ogg"));
  }
}

// The rate is 3 over the distance from (100, 200) to (600, 500), about 583.1, taken through
// fast_inv_sqrt as the game does. Each of the first 66 steps leaves a trail effect, and the 67th
// starts the hint at the end point and clears the kind.
TEST(GameInterface, AFlightHintTakes67StepsToItsEndPoint) {
  interface_fixture f;
  f.open();
  f.giver()->answer = answer(2, 1);
  f.ui->on_child_event(f.ui->m_hint_button.p_help_btn, gui_msg_button_released, 0);
  EXPECT_EQ(f.ui->m_hint_button.f_flight_rate, 3.0f / (1.0f / fast_inv_sqrt(500.0f * 500.0f + 300.0f * 300.0f)));
  int steps = 0;
  // Counts in float as the game does: 0.015 added from 0 passes 1 after 67 additions.
  for (float t = 0.0f; t < 1.0f; t += 0.015f) ++steps;
  EXPECT_EQ(steps, 67);
  f.h.step(steps - 1);
  const auto trail = f.effects("shelf_hint");
  ASSERT_EQ(trail.size(), size_t(steps - 1));
  EXPECT_EQ(f.effects("hint").size(), 1u);  // at the start
  EXPECT_EQ(f.ui->m_hint_button.m_hint.kind, 2);
  f.h.step();
  const auto hints = f.effects("hint");
  ASSERT_EQ(hints.size(), 2u);
  EXPECT_FLOAT_EQ(hints.back().x, 600.0f);
  EXPECT_FLOAT_EQ(hints.back().y, 500.0f);
  EXPECT_EQ(f.ui->m_hint_button.m_hint.kind, 0);
  f.h.step(10);
  // No trail is added once the flight has ended.
  EXPECT_EQ(f.effects("shelf_hint").size(), size_t(steps - 1));

  // Equal points have no distance: the rate is 0, not a division by it.
  f.ui->m_hint_button.m_hint = answer(2, 1);
  f.ui->m_hint_button.m_hint.entries[0] = {300.0f, 300.0f, 300.0f, 300.0f};
  f.ui->show_hint();
  EXPECT_EQ(f.ui->m_hint_button.f_flight_rate, 0.0f);
}

// A press in the scene during a flight reaches the scene and clears the trail, the hint effects
// and the hint kind, and nothing restarts in the next 40 steps.
TEST(GameInterface, APressInTheSceneStopsTheFlight) {
  interface_fixture f;
  f.open();
  f.giver()->answer = answer(2, 1);
  f.ui->on_child_event(f.ui->m_hint_button.p_help_btn, gui_msg_button_released, 0);
  f.h.step(30);
  f.h.press(500, 400);
  EXPECT_EQ(f.scene->presses, 1);
  EXPECT_TRUE(f.effects("shelf_hint").empty());
  EXPECT_TRUE(f.effects("hint").empty());
  EXPECT_EQ(f.ui->m_hint_button.m_hint.kind, 0);
  f.h.step(40);
  EXPECT_TRUE(f.effects("shelf_hint").empty());
  EXPECT_TRUE(f.effects("hint").empty());
}

// Hovering the hint button brings the rays to 0.03 a step, with rays_reverse at the opposite
// angle. A disabled button idles at 0.0005 and an enabled one that is not hovered at 0.005.
TEST(GameInterface, TheRaysFollowTheHintButton) {
  interface_fixture f;
  f.open();
  f.h.move(920, 720);  // over the hint button
  f.h.step(400);
  EXPECT_EQ(f.ui->m_hint_button.p_help_btn->get_state(), e_gui::s_button::state_hover);
  EXPECT_EQ(f.ui->m_hint_button.f_rays_speed, 0.03f);
  const float angle = f.ui->m_hint_button.p_help_rays->m_frame.a;
  f.h.step();
  EXPECT_FLOAT_EQ(f.ui->m_hint_button.p_help_rays->m_frame.a, angle + 0.03f);
  EXPECT_FLOAT_EQ(f.ui->m_hint_button.p_help_rays_reverse->m_frame.a, -f.ui->m_hint_button.p_help_rays->m_frame.a);
  f.h.move(500, 400);
  f.ui->enable_hint_button(false);
  f.h.step(400);
  EXPECT_EQ(f.ui->m_hint_button.f_rays_speed, 0.0005f);
  f.ui->enable_hint_button(true);
  f.h.step(400);
  EXPECT_EQ(f.ui->m_hint_button.f_rays_speed, 0.005f);
  // At the idle speed the pictures move every fourth step, by the turn of
  // the four: the frames between draw them as before.
  e_gui::s_sprite* rays = f.ui->m_hint_button.p_help_rays;
  float angle_now = rays->m_frame.a;
  // Finds the step on which the rays move, at most four away, to line up with the four-step cycle.
  ASSERT_GE(f.h.step_until([&] { return rays->m_frame.a != angle_now; }, 4), 0);
  angle_now = rays->m_frame.a;
  for (int step = 0; step < 3; ++step) {
    f.h.step();
    EXPECT_EQ(rays->m_frame.a, angle_now) << step;
  }
  f.h.step();
  // After three still steps the fourth turns by four steps' worth: 4 × 0.005 = 0.02.
  EXPECT_NEAR(rays->m_frame.a, angle_now + 4 * 0.005f, 1e-6);
  EXPECT_FLOAT_EQ(f.ui->m_hint_button.p_help_rays_reverse->m_frame.a, -rays->m_frame.a);
}

// In the zone the panel slides in on track 1 and its timer holds 1.5. After the cursor leaves, the
// timer falls by 0.01 a step, so the slide out starts after countdown_steps(1.5), 151 steps.
TEST(GameInterface, TheToolPanelStaysInWhileTheCursorIsNearAndSlidesOutLater) {
  interface_fixture f;
  f.open();
  e_gui::s_obj* panel = f.ui->m_tool_panel.p_menu_hero;
  f.h.move(1010, 50);  // above the panel, out of its zone
  f.h.step_until([&] { return panel->i_track == 0; }, 1000);
  f.h.step(60);
  EXPECT_NE(panel->i_state, e_engine::anim_playing);

  f.h.move(1010, 250);  // over the zone
  f.h.step();
  EXPECT_EQ(panel->i_track, 1);
  f.h.step(500);
  EXPECT_EQ(panel->i_track, 1);
  EXPECT_FLOAT_EQ(f.ui->m_tool_panel.f_panel_timer, 1.5f);
  f.h.move(500, 400);
  const int out = f.h.step_until([&] { return panel->i_track == 0; }, 1000);
  EXPECT_EQ(out, countdown_steps(1.5f));  // 151

  // Coming back during the slide-out reverses it from the mirrored point.
  f.h.step(20);
  const float pos = f.h.env()->get_anim_pos(panel);
  f.ui->slide_hero_panel(1.5f);
  EXPECT_EQ(panel->i_track, 1);
  // slide_hero_panel reverses from the mirrored point, so the panel turns round where it is: a
  // slide-out at 0.3 goes on in from 0.7.
  EXPECT_NEAR(f.h.env()->get_anim_pos(panel), 1.0f - pos, 1e-5f);
}

TEST(GameInterface, PickingTheHammerWithTheBrushPutsTheBrushBackFirst) {
  interface_fixture f;
  f.open();
  // Over the panel zone, so the panel is in before the clicks.
  f.h.move(960, 250);
  f.h.step(60);  // the panel is in
  f.click("btnBrush");
  EXPECT_TRUE(f.scene->is_brush_active());
  EXPECT_EQ(f.h.app.cursor_name, "brush");
  f.scene->commands.clear();
  f.click("btnHummer");
  // The brush is dropped before the hammer is taken, in that order.
  EXPECT_EQ(f.scene->commands, std::vector<int>({msg_drop_tool, msg_take_hummer}));
  EXPECT_FALSE(f.scene->is_brush_active());
  EXPECT_TRUE(f.scene->is_hummer_active());
  EXPECT_EQ(f.ui->m_tool_panel.p_brush_btn->get_state() != e_gui::s_button::state_disabled, true);  // back at once
  EXPECT_EQ(f.ui->m_tool_panel.p_hummer_btn->get_state(), e_gui::s_button::state_disabled);
}

// Putting the brush back with flight set makes it fly from the cursor at (400, 300) to the brush
// button's centre, (960, 150) for 910 to 1010 by 110 to 190. The panel is held in for 2.0 and the
// button stays disabled until the landing. Then the tool hides, the shelf effect starts, the
// button enables and the cursor returns to arrow.
TEST(GameInterface, APutBackToolFliesToItsButtonWhichItThenEnables) {
  interface_fixture f;
  f.open();
  f.scene->set_brush(true, true);
  EXPECT_EQ(f.ui->m_tool_panel.p_brush_btn->get_state(), e_gui::s_button::state_disabled);
  f.h.move(400, 300);
  f.scene->set_brush(false, true);
  quest_game::s_unical_gobj* tool = f.scene->tools.obj_brush;
  EXPECT_EQ(tool->b_flying, 1);
  EXPECT_FLOAT_EQ(tool->m_center.x, 400.0f);
  EXPECT_FLOAT_EQ(tool->pt_end[0], 960.0f);  // the brush button's centre
  EXPECT_FLOAT_EQ(tool->pt_end[1], 150.0f);
  EXPECT_FLOAT_EQ(f.ui->m_tool_panel.f_panel_timer, 2.0f);  // the panel shows where it goes
  EXPECT_EQ(f.ui->m_tool_panel.p_brush_btn->get_state(), e_gui::s_button::state_disabled);
  ASSERT_GT(f.h.step_until([&] { return !tool->b_flying; }, 100), 0);
  EXPECT_FALSE(f.effects("shelf_item").empty());
  EXPECT_EQ(tool->b_draw, 0);
  EXPECT_NE(f.ui->m_tool_panel.p_brush_btn->get_state(), e_gui::s_button::state_disabled);
  EXPECT_EQ(f.h.app.cursor_name, "arrow");
}

// ---------------------------------------------------------------------------
// Leaving, saving, closing

TEST(GameInterface, OnHiddenOpensTheNextScreen) {
  struct row {
    const char* what;
    int32_t location;  // before the location is left
    bool exit, won, slide_file;
    const char* next;
    int32_t seen, after;
  } rows[] = {
      {"exit", 2, true, false, true, "main_menu", 2, 2},
      {"won, no slides", 1, false, true, false, "main_menu", 2, 0},
      {"won, slides", 1, false, true, true, "slide_menu", 2, 2},
      {"won the last location", 4, false, true, true, "slide_menu", 5, 0},
  };
  for (const row& r : rows) {
    interface_fixture f(r.location);
    f.open();
    // The slide file is numbered location + 2, slide_3.xml for location 1.
    const std::string slide = "data/menu/slide/slide_" + std::to_string(r.location + 2) + ".xml";
    if (r.slide_file) test_support::write_file(f.h.dir + slide, "<slides/>");
    // Only the name btn_exit matters for the release.
    e_gui::s_button exit_button(f.h.env());
    exit_button.m_object_name = "btn_exit";
    if (r.exit) f.ui->on_child_event(&exit_button, gui_msg_button_released, 0);
    if (r.won) f.ui->on_child_event(f.scene, msg_location_won, 0);
    // Saving is off from the win until the next screen has opened.
    EXPECT_EQ(g_save_enabled, r.won ? 0 : 1) << r.what;
    const int made = f.h.step_until([&] { return f.h.env()->get_child(f.h.root(), r.next) != nullptr; }, 2000);
    ASSERT_GT(made, 0) << r.what;
    auto* next = dynamic_cast<next_screen*>(f.h.env()->get_child(f.h.root(), r.next));
    ASSERT_NE(next, nullptr) << r.what;
    EXPECT_EQ(next->seen_location, r.seen) << r.what;
    EXPECT_EQ(f.user->location, r.after) << r.what;
    EXPECT_EQ(g_save_enabled, 1) << r.what;
    f.h.step();
    // One step after the next screen appears the interface has gone.
    EXPECT_EQ(f.h.env()->get_child(f.h.root(), "game_menu"), nullptr) << r.what;
  }
}

// A tooltip shown over a road object in the location is hidden as the next screen appears after a
// win, and no longer drawn 30 steps later.
TEST(GameInterface, ATooltipShownInTheLocationIsGoneOnceTheNextScreenShows) {
  interface_fixture f(1);
  f.h.app.add_font("sans");
  f.h.app.texts["tip_road"] = u"The road to the manor";
  auto* tip = dynamic_cast<e_gui::s_tooltips*>(f.h.load_xml("<tooltip font=\"sans\">tooltips_mess</tooltip>"));
  ASSERT_NE(tip, nullptr);
  f.h.env()->set_modal_object(tip);
  f.open();
  test_support::write_file(f.h.dir + "data/menu/slide/slide_3.xml", "<slides/>");
  // The cursor rests on the road out of the location, which names itself.
  f.h.load_xml("<quest_game_object go=\"road\" ga=\"1\" gm=\"1\" gftxt=\"tip_road\" " + rect(400, 300, 500, 400) +
                   ">road</quest_game_object>",
               f.scene);
  f.h.move(450, 350);
  f.h.step(30);
  ASSERT_EQ(tip->m_key, "tip_road");
  ASSERT_EQ(tip->i_show, 0);
  ASSERT_TRUE(tip->b_draw);

  f.ui->on_child_event(f.scene, msg_location_won, 0);
  ASSERT_GT(f.h.step_until([&] { return f.h.env()->get_child(f.h.root(), "slide_menu") != nullptr; }, 2000), 0);
  EXPECT_EQ(tip->i_show, 1) << "hidden with the screen it was shown on";
  f.h.step(30);
  EXPECT_FALSE(tip->b_draw) << "faded out over the next screen";
}

// Sets each saved field to a distinct value, measures the base object's part and the whole record
// with counting streams, writes the record, and compares the bytes past the base part with a fixed
// sequence.
TEST(GameInterface, TheSaveRecordHasItsFixedBytes) {
  interface_fixture f;
  f.open();
  s_menu_game_interface& ui = *f.ui;
  ui.m_hint_button.f_hint_time = 60.0f;
  ui.m_hint_button.f_hint_left = 12.5f;
  ui.m_hint_button.f_rays_speed = 0.25f;
  ui.m_saved_title = u"Ab";
  ui.m_tool_panel.f_panel_hold = 1.5f;
  ui.m_tool_panel.f_panel_timer = 0.75f;
  ui.m_hint_button.f_flight_progress = 0.5f;
  ui.m_hint_button.f_flight_rate = 2.0f;
  ui.b_exit = 1;
  ui.i_tutorial_state = 2;
  ui.m_frame_slider.i_frame_mode = 3;
  f.h.app.cursor_name = "brush";

  // A counting stream only measures, so its size marks where the interface's own bytes begin.
  gui_stream base = gui_stream::counter();
  ui.e_gui::s_obj::serialise(base);
  gui_stream count = gui_stream::counter();
  ui.serialise(count);
  // Sized from the counting pass, so the writer has exactly the room the record takes.
  std::vector<uint8_t> bytes(count.get_size());
  gui_stream out = gui_stream::writer(bytes.data(), uint32_t(bytes.size()));
  ui.serialise(out);
  ASSERT_TRUE(out.is_complete());
  const std::vector<uint8_t> tail(bytes.begin() + base.get_size(), bytes.end());
  const std::vector<uint8_t> golden = {
      0x00, 0x00, 0x7f, 0x43, 0x00, 0x00, 0x7f, 0x43, 0x00, 0x00, 0x40, 0x40, 0x00, 0x00, 0x00, 0x00,  // fade
      0x00, 0x00, 0x70, 0x42, 0x00, 0x00, 0x48, 0x41,                                                  // 60, 12.5
      0x00, 0x00, 0x80, 0x3e,                                                                          // rays 0.25
      0x04, 0x00, 0x00, 0x00, 'A', 0x00, 'b', 0x00, 0x00, 0x00,                                        // title
      0x00, 0x00, 0xc0, 0x3f, 0x00, 0x00, 0x40, 0x3f,                                                  // 1.5, 0.75
      0x00, 0x00, 0x00, 0x3f,                                                                          // progress 0.5
      0x00, 0x00, 0x00, 0x40,                                                                          // rate 2
      0x01, 0x02, 0x03,                                                                                // bytes
      0x05, 0x00, 0x00, 0x00, 'b', 'r', 'u', 's', 'h', 0x00,                                           // cursor
  };
  EXPECT_EQ(tail, golden);
}

// After a used hint and 1000 steps, a round trip keeps the time left, the hint time, the scene and
// the cursor name, and comes back in the restored frame mode. With the mode cleared by hand, one
// update lowers the time left by 0.01, not below 0.
TEST(GameInterface, ARestoredGameKeepsItsRechargeAndRefusesBadRecords) {
  interface_fixture f;
  f.open();
  f.giver()->answer = answer(1, 1);
  f.ui->on_child_event(f.ui->m_hint_button.p_help_btn, gui_msg_button_released, 0);
  f.h.step(1000);
  const float left = f.ui->m_hint_button.f_hint_left;
  f.h.app.cursor_name = "hummer";
  auto* copy = dynamic_cast<s_menu_game_interface*>(f.h.round_trip(f.ui));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->m_hint_button.f_hint_left, left);
  EXPECT_EQ(copy->m_hint_button.f_hint_time, 60.0f);
  EXPECT_EQ(copy->p_scene->m_object_name, "loc_1");
  EXPECT_EQ(copy->m_frame_slider.i_frame_mode, s_menu_game_interface::frames_restored);
  EXPECT_EQ(f.h.app.cursor_name, "hummer");
  copy->m_frame_slider.i_frame_mode = 0;
  copy->update(10);
  EXPECT_FLOAT_EQ(copy->m_hint_button.f_hint_left, std::max(left - 0.01f, 0.0f));

}

// Each row damages one saved value: an over-long title or cursor name, a frame mode of 9, a NaN
// hint time, or a zero in m_frame.v. Every damaged record must make the round trip give null.
TEST(GameInterface, RecordsThatCannotBeReadAreRefused) {
  struct row {
    const char* what;
    std::function<void(interface_fixture&)> damage;
  } rows[] = {
      {"title past its bound",
       [](interface_fixture& f) { f.ui->m_saved_title.assign(s_menu_game_interface::max_title_bytes, u'x'); }},
      {"cursor name past its bound",
       [](interface_fixture& f) { f.h.app.cursor_name.assign(s_menu_game_interface::max_cursor_name + 1, 'c'); }},
      {"frame mode out of range", [](interface_fixture& f) { f.ui->m_frame_slider.i_frame_mode = 9; }},
      {"hint time not a number", [](interface_fixture& f) { f.ui->m_hint_button.f_hint_time = std::nanf(""); }},
      {"a key frame that hides the interface", [](interface_fixture& f) { f.ui->m_frame.v = 0; }},
  };
  for (const row& r : rows) {
    interface_fixture f;
    f.open();
    r.damage(f);
    EXPECT_EQ(f.h.round_trip(f.ui), nullptr) << r.what;
  }
}

TEST(GameInterface, ATitleOfOddLengthDoesNotRead) {
  interface_fixture f;
  f.open();
  f.ui->m_saved_title = u"Ab";
  gui_stream count = gui_stream::counter();
  f.ui->serialise(count);
  std::vector<uint8_t> bytes(count.get_size());
  gui_stream out = gui_stream::writer(bytes.data(), uint32_t(bytes.size()));
  f.ui->serialise(out);
  gui_stream base = gui_stream::counter();
  f.ui->e_gui::s_obj::serialise(base);
  // The title's byte count sits after the fade (16) and three numbers (12).
  const size_t at = base.get_size() + 28;
  // u"Ab" counts 4, two bytes per character; 3 is not a whole number of characters, so the read
  // must fail.
  ASSERT_EQ(bytes[at], 4);
  bytes[at] = 3;
  s_menu_game_interface copy(f.h.env());
  gui_stream in = gui_stream::reader(bytes.data(), uint32_t(bytes.size()));
  copy.serialise(in);
  EXPECT_FALSE(in.is_ok());
}

// With the scene detached before the round trip, the copy builds a new loc_1 as at a fresh start.
// It has difficulty 1's 180 hint time instead of the saved 5, takes the opening slide, and logs
// that the tree held no scene.
TEST(GameInterface, ARestoredTreeWithoutItsSceneStartsAfresh) {
  interface_fixture f(0, 1);
  f.open();
  f.ui->m_hint_button.f_hint_time = 5.0f;
  f.h.env()->detach_object(f.scene);
  auto* copy = dynamic_cast<s_menu_game_interface*>(f.h.round_trip(f.ui));
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->p_scene, nullptr);
  EXPECT_EQ(copy->p_scene->m_object_name, "loc_1");
  EXPECT_EQ(copy->m_hint_button.f_hint_time, 180.0f);
  EXPECT_EQ(copy->m_frame_slider.i_frame_mode, s_menu_game_interface::frames_open);
  EXPECT_NE(f.h.log().find("holds no scene 'loc_1'"), std::string::npos);
  // Puts the detached scene back under the interface.
  f.h.env()->attach_object(f.ui, f.scene);
}

// Leaving out a required child logs a message quoting its name and, one step later, replaces the
// interface with main_menu. btnLeft may be absent: no message, and the panel's pointer is null.
TEST(GameInterface, AMissingChildIsAContentErrorThatLeadsBackToTheMainMenu) {
  for (const char* name : {"moon", "btnHint", "hero_main", "panel_objects", "btn_menu", "menu_hero"}) {
    interface_fixture f(0, 0, false, interface_xml(name));
    ASSERT_NE(f.ui, nullptr) << name;
    ASSERT_FALSE(f.h.messages().empty()) << name;
    EXPECT_NE(f.h.messages().back().find(std::string("'") + name + "'"), std::string::npos) << name;
    f.h.step();
    EXPECT_EQ(f.h.env()->get_child(f.h.root(), "game_menu"), nullptr) << name;
    EXPECT_NE(f.h.env()->get_child(f.h.root(), "main_menu"), nullptr) << name;
  }
  // Optional children may be absent.
  interface_fixture f(0, 0, false, interface_xml("btnLeft"));
  EXPECT_TRUE(f.h.messages().empty());
  EXPECT_EQ(f.ui->p_panel->btn_left, nullptr);
}

// While msg_level_passed keeps the menu button disabled, the first close is refused without
// saving; a second close saves and quits.
TEST(GameInterface, ClosingTheWindowIsRefusedOnceWhileTheMenuButtonIsLocked) {
  interface_fixture f;
  f.open();
  f.h.step(100);  // shown and holding the root's focus
  ASSERT_EQ(f.h.active_screen(), f.ui);

  f.ui->on_child_event(f.scene, msg_level_passed, 0);  // a tab is open
  f.h.close_window();
  EXPECT_EQ(f.h.app.quit_calls, 0);
  EXPECT_TRUE(f.user->get_save_name().empty());
  f.h.close_window();  // asked again: saved and quit
  EXPECT_EQ(f.h.app.quit_calls, 1);
  EXPECT_FALSE(f.user->get_save_name().empty());
}

// A refused close is kept: once the lock is over the game saves, writes the
// profiles and quits as on a second close, once.
TEST(GameInterface, ARefusedCloseGoesThroughOnceTheMenuButtonIsEnabledAgain) {
  interface_fixture g;
  g.open();
  g.h.step(100);
  g.ui->on_child_event(g.scene, msg_level_passed, 0);
  g.h.close_window();
  g.h.step(10);
  EXPECT_EQ(g.h.app.quit_calls, 0) << "still locked";
  EXPECT_TRUE(g.user->get_save_name().empty());
  // Unlocking lets the kept close through on the next step: one quit, a save name and the profile
  // file, and later steps do not quit again.
  g.ui->on_child_event(g.scene, msg_level_unlock, 0);
  g.h.step();
  EXPECT_EQ(g.h.app.quit_calls, 1);
  EXPECT_FALSE(g.user->get_save_name().empty());
  EXPECT_TRUE(e_engine::file_exists((g.h.dir + "profile/profile.dat").c_str()));
  g.h.step(10);
  EXPECT_EQ(g.h.app.quit_calls, 1);
}

// Refused after a win, the close goes through as the interface leaves the
// location: the place reached is written, nothing is saved, and the game quits.
TEST(GameInterface, ACloseRefusedAfterAWinEndsTheGameAsTheLocationIsLeft) {
  interface_fixture f(2, 0, true);
  test_support::write_file(f.h.dir + "data/menu/slide/slide_4.xml", "<slide/>");  // the story goes on
  f.open();
  f.h.step(400);  // the frames are in and the menu button is free
  ASSERT_NE(f.ui->p_menu_btn->get_state(), e_gui::s_button::state_disabled);
  f.ui->on_child_event(f.scene, msg_location_won, 0);
  // The won slide ends with the button locked and the interface fading out.
  ASSERT_GT(f.h.step_until([&] { return f.ui->p_menu_btn->get_state() == e_gui::s_button::state_disabled; }, 3000), 0);
  f.h.close_window();
  EXPECT_EQ(f.h.app.quit_calls, 0);
  ASSERT_GT(f.h.step_until([&] { return f.h.app.quit_calls > 0; }, 3000), 0);
  EXPECT_EQ(f.h.app.quit_calls, 1);
  EXPECT_TRUE(f.user->get_save_name().empty());
  // Reads the written profile into a separate manager, so the check is against the disk: location
  // 3 and no save name.
  s_user_mgr written(&f.h.app);
  ASSERT_TRUE(written.load((f.h.dir + "profile/profile.dat").c_str()));
  ASSERT_NE(written.get_active_user(), nullptr);
  EXPECT_EQ(written.get_active_user()->location, 3);
  EXPECT_TRUE(written.get_active_user()->get_save_name().empty());
}

// msg_save_game returns true, sets a save name and writes both the save under saves/ and the
// profile file.
TEST(GameInterface, TheSaveCodeSavesTheGameAndTheProfiles) {
  interface_fixture f;
  f.open();
  EXPECT_TRUE(f.ui->on_child_event(f.scene, msg_save_game, 0));
  EXPECT_FALSE(f.user->get_save_name().empty());
  EXPECT_TRUE(e_engine::file_exists((f.h.dir + "saves/" + f.user->get_save_name()).c_str()));
  EXPECT_TRUE(e_engine::file_exists((f.h.dir + "profile/profile.dat").c_str()));
}

// A won location's save is dropped with its file, once the profile on disk
// no longer names it.
TEST(GameInterface, WinningDeletesTheLocationsSaveFile) {
  interface_fixture f;
  f.open();
  ASSERT_TRUE(f.ui->on_child_event(f.scene, msg_save_game, 0));
  const std::string saved = f.h.dir + "saves/" + f.user->get_save_name();
  ASSERT_TRUE(e_engine::file_exists(saved.c_str()));
  f.ui->on_child_event(f.scene, msg_location_won, 0);
  EXPECT_TRUE(f.user->get_save_name().empty());
  EXPECT_TRUE(e_engine::file_exists(saved.c_str())) << "the profile on disk names it still";
  // Writing the profiles now that no save name is held removes the save file.
  ASSERT_TRUE(save_user_profiles());
  EXPECT_FALSE(e_engine::file_exists(saved.c_str()));
}

// Only the exact name game_menu builds an interface, which the caller then deletes; near misses
// and other capitalisation give null.
TEST(GameInterface, CreatorKnowsOnlyGameMenu) {
  game_harness h;
  e_gui::s_obj* obj = create_game_menu_object("game_menu", h.env());
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(obj->m_type_name, "game_menu");
  delete obj;
  EXPECT_EQ(create_game_menu_object("game_men", h.env()), nullptr);
  EXPECT_EQ(create_game_menu_object("Game_menu", h.env()), nullptr);
}

}  // namespace
