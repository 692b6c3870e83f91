// The scene's judging of presses on its objects (sound, callback, guide
// text and their order, by click result, tool or item in hand and glow
// mode), the heroes' dialogue, the hint search, and the script's
// operations on sub-levels, objects, states, heroes and the diary.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/test_support.h"
#include "game/base/diary_bookmarks.h"
#include "game/base/game_codes.h"
#include "game/minigames/place_game.h"
#include "game/quest/quest_game.h"
#include "game/quest/quest_object_panel.h"
#include "game/quest/quest_tutorial.h"
#include "scene_env.h"

namespace {

using game_test::game_harness;
using quest_game::s_fly_game_object;
using quest_game::s_game_object;
using quest_game::s_group_object;
using scene_test::object_xml;
using scene_test::scene_harness;
using strings = std::vector<std::string>;

// The three sound paths the judging rows compare against what the harness recorded; the coin's own
// sound reaches the scene through the coin object's gdsnd attribute in judged_room.
const char* const snd_take = "data\\sound\\quest\\q_obj.ogg";
const char* const snd_loose = "data\\sound\\quest\\q_loose.ogg";
const char* const snd_coin = "data\\sound\\quest\\q_coin.ogg";

// One object of every click kind, an item to hold and a glow object.
std::string judged_room() {
  // Each object is a 40 by 40 square from x to x+40 and y 100 to 140 whose go equals its name, so
  // every object forms its own group; the extra attributes are appended after the shared ones.
  auto obj = [](const char* name, float x, const std::string& attrs) {
    return object_xml("quest_game_object", name, x, 100, x + 40, 140,
                      std::string("img=\"solid\" go=\"") + name + "\" ga=\"1\" gm=\"1\" " + attrs);
  };
  // The x positions step by 50 from 10 to 410, so no two squares overlap and a hover at a centre
  // hits one object; the glow lamp sits apart at 600..700 by 300..400.
  return obj("key", 10, "") + obj("box", 60, "gst=\"closed\" g_type_action=\"1\" go_action=\"coin\"") +
         obj("web", 110, "g_type_action=\"1\" go_action=\"brush\" brush=\"2\"") +
         obj("nail", 160, "g_type_action=\"1\" go_action=\"hummer\" go_action_1=\"spade\"") +
         obj("game", 210, "g_type_action=\"2\" go_action=\"totem\"") +
         obj("door", 260, "g_type_action=\"3\" go_action=\"cellar\"") + obj("wall", 310, "g_type_action=\"5\"") +
         obj("lock", 360, "g_type_action=\"6\" go_action=\"key\"") +
         obj("coin", 410, "gdsnd=\"data\\sound\\quest\\q_coin.ogg\"") +
         object_xml("quest_game_object_glow", "lamp", 600, 300, 700, 400, "go=\"glow\" gm=\"1\" go_action=\"attic\"");
}

// The sounds played since `from`.
strings sounds_since(const scene_harness& h, size_t from) {
  // A `from` larger than the recorded count is clamped to the size, so the result is empty rather
  // than an out-of-range iterator.
  const strings all = h.sound_names();
  return strings(all.begin() + static_cast<long>(std::min(from, all.size())), all.end());
}

// ---------------------------------------------------------------------------
// Click judging

TEST(SceneClick, EachResultHasItsSoundCallbackAndGuideTextInItsOrder) {
  // One press scenario per row: what is pressed, what is in hand, whether the glow lamp is the
  // active glow, and the script's answer, followed by the sounds played and the scene's recorded
  // calls, both in order.
  const struct row {
    const char* object;
    const char* hold;  // a tool, "coin" on the mouse, or nothing
    bool glow;
    // What the script does with a press: "take" the thing, "speak" of it,
    // or nothing.
    const char* script;
    // Only the sounds played by the press itself; the count taken before the press excludes any
    // sound from setting up the hand.
    strings sounds;
    strings calls;
  } rows[] = {
      {"key", "", false, "take", {snd_take}, {"on_m_down_game_object(key,key)", "say 1_mess_key__key"}},
      {"key", "", true, "take", {snd_take}, {"on_m_down_glow(lamp,,)", "say 1_mess_key__key"}},
      // A take the script answers with a word of its own counts as answered.
      {"key",
       "",
       false,
       "speak",
       {snd_take},
       {"on_m_down_game_object(key,key)", "say 1_m_key_later", "on_mess_hero(hero_main,1_m_key_later,1)",
        "say 1_mess_key__key"}},
      // One it leaves as it was sounds wrong and the guide says it must wait.
      {"key", "", false, "", {snd_loose}, {"on_m_down_game_object(key,key)", "say m_take_later"}},
      {"key", "", true, "", {snd_loose}, {"on_m_down_glow(lamp,,)", "say m_take_later"}},
      {"key", "brush", false, "", {snd_loose}, {"rnd hero_main m_error_click_"}},
      {"box", "coin", false, "", {snd_coin}, {"on_m_down_obj_obj(box,closed,coin,coin)", "say 1_mess_box__coin"}},
      {"box", "coin", true, "", {snd_coin}, {"on_m_down_glow(lamp,coin,coin)", "say 1_mess_box__coin"}},
      {"web", "brush", false, "", {}, {"on_m_down_obj_obj(web,web,brush,on_user_brush)", "say 1_mess_web__brush"}},
      {"nail",
       "spade",
       false,
       "",
       {},
       {"on_m_down_obj_obj(nail,nail,spade,on_user_spade)", "say 1_mess_nail__hummer"}},
      {"nail",
       "hummer",
       false,
       "",
       {},
       {"on_m_down_obj_obj(nail,nail,hummer,on_user_hummer)", "say 1_mess_nail__hummer"}},
      // A wrong click whose key has a text says it (and the guide shows it).
      {"box",
       "",
       false,
       "",
       {snd_loose},
       {"say 1_m_err_box_closed__coin", "on_mess_hero(hero_main,1_m_err_box_closed__coin,1)"}},
      {"game", "", false, "", {}, {"say 1_mess_game__game", "on_activate_minigame(totem)"}},
      {"door", "", false, "", {}, {"say 1_mess_door__door", "on_change_sublevel(cellar,room)"}},
      {"door", "", true, "", {}, {"say 1_mess_door__door", "on_change_sublevel(attic,room)"}},
      {"wall", "", false, "", {snd_loose}, {"say 1_m_block_wall__wall"}},
      {"lock", "coin", false, "", {snd_loose}, {"rnd hero_main m_error_click_"}},
  };
  // A fresh harness per row keeps tools in hand, panel contents and the judge's refusal count from
  // carrying over into the next row.
  for (const row& r : rows) {
    const std::string what =
        std::string(r.object) + " with '" + r.hold + "'" + (r.glow ? " in glow" : "") + ", the script: " + r.script;
    scene_harness h(judged_room());
    // The two keys given texts here are the ones whose rows expect an on_mess_hero call after the
    // "say"; keys without a text produce only the "say" record.
    h.app.texts["1_m_err_box_closed__coin"] = u"Not without a coin";
    h.app.texts["1_m_key_later"] = u"Not that key, not yet";
    const std::string hold = r.hold, script = r.script;
    // Stands in for the script: it acts only on the press callbacks (records starting with
    // "on_m_down"). "take" either switches the glow lamp off or clears the object's group state,
    // "speak" has the main hero say a line, and an empty script leaves the press unanswered.
    h.scene->react = [&](const std::string& record) {
      if (record.rfind("on_m_down", 0) != 0) return;
      if (script == "take" && r.glow) h.scene->activate_glow("lamp", 0);
      if (script == "take" && !r.glow) h.scene->change_state_gobj("", r.object);
      if (script == "speak") h.scene->mess_hero("hero_main", "1_m_key_later", 2.0f);
    };
    // Tools are taken by sending the scene its take message, while the coin is put straight into
    // the panel's held pointer without any attach call.
    if (hold == "brush") h.scene->dispatch_event(msg_take_brush, 0);
    if (hold == "hummer") h.scene->dispatch_event(msg_take_hummer, 0);
    if (hold == "spade") h.scene->dispatch_event(msg_take_spade, 0);
    if (hold == "coin") h.scene->panel->held = h.object("coin");
    // Making the lamp the glow's current state is what turns the first callback into
    // on_m_down_glow(lamp,...) instead of the object's own callback.
    if (r.glow) h.scene->glow.set_state("lamp");
    // Calls are cleared and sounds counted only after the hand is set up, so both comparisons
    // cover the press alone.
    const size_t before = h.sound_names().size();
    h.scene->calls.clear();
    s_game_object* pressed = h.object(r.object);
    ASSERT_NE(pressed, nullptr) << what;
    h.scene->on_game_object_mouse_down(pressed);
    EXPECT_EQ(sounds_since(h, before), r.sounds) << what;
    EXPECT_EQ(h.scene->calls, r.calls) << what;
    // A refused take is counted exactly once, and only in the rows where the guide ends by saying
    // m_take_later, that is, when the script left the take unanswered.
    EXPECT_EQ(h.scene->judge.refused_takes(), r.calls.back() == "say m_take_later" ? 1 : 0) << what;
    h.scene->panel->held = nullptr;
  }
}

// The last cursor icon the scene asked for.
std::string last_icon(const scene_harness& h) {
  // Scans from the newest record back, so the latest "icon:" request wins. Records with other
  // prefixes, such as "cursor_and_icon:arrow,", are skipped, and "(none)" marks that no icon
  // request was made at all, unlike "" for an icon request with an empty name.
  for (auto it = h.app.cursor_calls.rbegin(); it != h.app.cursor_calls.rend(); ++it)
    if (it->rfind("icon:", 0) == 0) return it->substr(5);
  return "(none)";
}

// Puts the named thing in hand the same way the judging test does: tools through their take
// message, and the coin as the panel's held item.
void take_in_hand(scene_harness& h, const std::string& hold) {
  if (hold == "brush") h.scene->dispatch_event(msg_take_brush, 0);
  if (hold == "hummer") h.scene->dispatch_event(msg_take_hummer, 0);
  if (hold == "spade") h.scene->dispatch_event(msg_take_spade, 0);
  if (hold == "coin") h.scene->panel->held = h.object("coin");
}

// Each row hovers over the object's centre with the thing in hand, reads the last icon requested,
// then presses and checks only the prefix of the first recorded call.
TEST(SceneClick, TheCursorSignOverAnObjectSaysWhatThePressThenDoes) {
  // The sign shown while the cursor rests on the object with the thing in
  // hand, and the first thing the press then does ("" when the guide only
  // answers a wrong click).
  const struct row {
    const char* object;
    const char* hold;
    const char* icon;
    const char* press;
  } rows[] = {
      {"key", "", "hand", "on_m_down_game_object"},
      {"key", "brush", "", ""},
      {"key", "coin", "", ""},
      {"box", "", "hero_obj", ""},
      {"box", "coin", "obj_obj", "on_m_down_obj_obj"},
      {"box", "spade", "hero_obj", ""},
      {"web", "brush", "obj_obj", "on_m_down_obj_obj"},
      {"web", "hummer", "hero_obj", ""},
      // Either of the two tools the object takes: the wedge under the mill wheel.
      {"nail", "", "hero_obj", ""},
      {"nail", "spade", "obj_obj", "on_m_down_obj_obj"},
      {"nail", "hummer", "obj_obj", "on_m_down_obj_obj"},
      {"nail", "brush", "hero_obj", ""},
      {"nail", "coin", "hero_obj", ""},
      {"game", "coin", "minigame", "say"},
      {"door", "", "sublevel", "say"},
      {"door", "spade", "", ""},
      {"wall", "brush", "", "say"},
      {"lock", "coin", "lock", ""},
  };
  for (const row& r : rows) {
    const std::string what = std::string(r.object) + " with '" + r.hold + "'";
    scene_harness h(judged_room());
    take_in_hand(h, r.hold);
    s_game_object* obj = h.object(r.object);
    ASSERT_NE(obj, nullptr) << what;
    // The focus assertion makes sure the icon read next belongs to this object and not to whatever
    // the cursor rested on before.
    h.hover(obj->m_center.x, obj->m_center.y);
    ASSERT_TRUE(obj->has_global_focus()) << what;
    EXPECT_EQ(last_icon(h), r.icon) << what;
    h.scene->calls.clear();
    h.scene->on_game_object_mouse_down(obj);
    // An empty `press` allows three outcomes: no call, an error text starting "say 1_m_err", or a
    // random error line starting "rnd ".
    const std::string first = h.scene->calls.empty() ? "" : h.scene->calls.front();
    if (*r.press)
      EXPECT_EQ(first.rfind(r.press, 0), 0u) << what << ": " << first;
    else
      EXPECT_TRUE(first.empty() || first.rfind("say 1_m_err", 0) == 0 || first.rfind("rnd ", 0) == 0)
          << what << ": " << first;
    // Clears the held pointer set by take_in_hand before the harness goes out of scope.
    h.scene->panel->held = nullptr;
  }
}

// The cursor never moves in this test; each h.step() must refresh the sign by itself after the
// hand changes, showing that the icon follows what is held rather than only mouse movement.
TEST(SceneClick, TheSignChangesWithWhatIsTakenInHandOverTheObject) {
  scene_harness h(judged_room());
  s_game_object* nail = h.object("nail");
  // With nothing in hand the nail shows hero_obj; taking the spade, one of its two tools, turns
  // the sign to obj_obj.
  h.hover(nail->m_center.x, nail->m_center.y);
  EXPECT_EQ(last_icon(h), "hero_obj");
  h.scene->dispatch_event(msg_take_spade, 0);
  h.step();
  EXPECT_EQ(last_icon(h), "obj_obj");
  // Putting the spade away must bring back hero_obj on the next step.
  h.scene->tools.put_away(false);
  h.step();
  EXPECT_EQ(last_icon(h), "hero_obj");
  // The same for an item carried in and put back while the cursor rests on
  // what wants it.
  s_game_object* box = h.object("box");
  h.hover(box->m_center.x, box->m_center.y);
  EXPECT_EQ(last_icon(h), "hero_obj");
  h.scene->panel->held = h.object("coin");
  h.step();
  EXPECT_EQ(last_icon(h), "obj_obj");
  h.scene->panel->held = nullptr;
  h.step();
  EXPECT_EQ(last_icon(h), "hero_obj");
  // Nothing under the cursor: no sign is set.
  h.hover(900.0f, 700.0f);
  // Only cursor records made after this index are checked, so icons requested before leaving the
  // objects do not count.
  const size_t calls = h.app.cursor_calls.size();
  h.scene->dispatch_event(msg_take_brush, 0);
  h.step();
  for (size_t i = calls; i < h.app.cursor_calls.size(); ++i)
    EXPECT_NE(h.app.cursor_calls[i].rfind("icon:", 0), 0u) << h.app.cursor_calls[i];
}

// The web's brush attribute of 2 is traced here: the first stroke only counts and fades the web,
// and the second removes its state.
TEST(SceneClick, TheBrushStrokesTheObjectAndItsLastStrokeBrushesItAway) {
  scene_harness h(judged_room());
  h.scene->dispatch_event(msg_take_brush, 0);
  s_game_object* web = h.object("web");
  // f_target is read before the press so the fade from the first stroke can be shown as a drop
  // below this starting value.
  const float alpha = web->f_target;
  h.scene->on_game_object_mouse_down(web);
  EXPECT_EQ(web->brush_strokes, 1);
  EXPECT_LT(web->f_target, alpha);
  // A stroke that leaves the web in place does not arm the drop timer; only the finishing stroke
  // does.
  EXPECT_FALSE(h.scene->is_drop_timer_armed());
  h.scene->calls.clear();
  h.scene->on_game_object_mouse_down(web);
  // 10110: the web is gone and the brush counts as applied; the script
  // hears of the press with the state the web has now.
  EXPECT_EQ(h.scene->find_gobj("web")->current, nullptr);
  EXPECT_TRUE(h.scene->is_drop_timer_armed());
  // The callback's state field is empty because the web's group has no current state by the time
  // the script hears of the press.
  EXPECT_EQ(h.scene->calls, strings({"on_m_down_obj_obj(web,,brush,on_user_brush)", "say 1_mess_web__brush"}));
  // The drop timer puts the brush away with its flight.
  h.step(game_harness::timer_steps(quest_game::s_game::drop_time));
  EXPECT_FALSE(h.scene->is_brush_active());
  EXPECT_TRUE(h.scene->tools.obj_brush->b_flying);
}

// In both rows the reaction removes the pressed object's own group from inside the callback. The
// guide's "say 1_mess_<name>__<name>" must still be recorded afterwards, and the object must be
// left without a group.
TEST(SceneClick, TheCallbackMayRemoveThePressedGroup) {
  const struct row {
    const char* object;
    const char* reaction;
  } rows[] = {{"key", "on_m_down_game_object(key,key)"}, {"game", "on_activate_minigame(totem)"}};
  for (const row& r : rows) {
    scene_harness h(judged_room());
    h.scene->react = [&](const std::string& call) {
      if (call == r.reaction) h.scene->delete_gobj(r.object);
    };
    h.scene->on_game_object_mouse_down(h.object(r.object));
    EXPECT_EQ(h.scene->find_gobj(r.object), nullptr) << r.object;
    EXPECT_EQ(h.object(r.object)->get_group(), nullptr) << r.object;
    EXPECT_NE(std::find(h.scene->calls.begin(), h.scene->calls.end(),
                        std::string("say 1_mess_") + r.object + "__" + r.object),
              h.scene->calls.end())
        << r.object;
  }
}

TEST(SceneClick, PressesWaitForTheToolTimerAndForADialogue) {
  scene_harness h(judged_room());
  // Setting both the delay and the time left to the full tool time blocks the press; both are
  // zeroed again before the next press.
  h.scene->tools.tool_delay = h.scene->tools.tool_left = quest_game::s_game::tool_time;
  h.scene->on_game_object_mouse_down(h.object("key"));
  h.scene->tools.tool_delay = h.scene->tools.tool_left = 0.0f;
  // A running dialogue (state 1) blocks presses as well, so neither of the two presses records any
  // call.
  h.scene->dialogue.state = 1;
  h.scene->on_game_object_mouse_down(h.object("key"));
  EXPECT_TRUE(h.scene->calls.empty());
  // The background still answers.
  h.mouse_down(512.0f, 600.0f);
  EXPECT_TRUE(h.played(snd_loose));
  EXPECT_FALSE(h.played(snd_take));
}

// ---------------------------------------------------------------------------
// Heroes' dialogue

struct dialogue_room {
  // The dialogue tests load a second hero named "cat" with a balloon, so lines can pass between
  // hero_main and cat.
  scene_harness h;
  s_hero_object* cat = nullptr;

  // The hero is loaded under the ui object and then registered with the scene; start_dialog_heroes
  // finds heroes by name, so the cat must be added first.
  dialogue_room() {
    cat =
        dynamic_cast<s_hero_object*>(h.load_xml("<hero>cat<hero_baloon>c1<text>txt</text></hero_baloon></hero>", h.ui));
    h.scene->add_hero(cat);
  }
  // The player presses the modal balloon on screen away.
  void press_balloon() {
    // The step lets the pending balloon appear before the press at the screen's middle dismisses
    // it.
    h.step();
    h.mouse_down(512.0f, 300.0f);
  }
};

TEST(SceneDialogue, LinesAlternateSkipWhatHasNoTextAndTheEndIsReportedOnce) {
  dialogue_room d;
  // The dialogue key is hero_main_cat_gate_ plus a round and a speaker number. Texts exist only
  // for 1_1, 1_2 and 2_2, so 2_1 has nothing to say and is passed over.
  for (const char* line : {"1_1", "1_2", "2_2"}) d.h.app.texts[std::string("hero_main_cat_gate_") + line] = u"words";
  d.h.scene->calls.clear();
  d.h.scene->start_dialog_heroes("hero_main", "cat", "gate");
  EXPECT_EQ(d.h.scene->dialogue.key, "hero_main_cat_gate_");
  // No line appears before the dialogue time has run, and the first line is a modal balloon by
  // hero_main, which also takes focus.
  d.h.step(game_harness::timer_steps(quest_game::s_game::dialog_time));
  EXPECT_EQ(d.h.scene->calls, strings({"modal hero_main hero_main_cat_gate_1_1"}));
  EXPECT_TRUE(d.h.guide->uses_focus());
  d.press_balloon();
  d.press_balloon();
  // The speaker traced from the keys: 1_1 goes to hero_main, while 1_2 and 2_2 go to the cat, and
  // the missing 2_1 leaves no record.
  EXPECT_EQ(d.h.scene->calls, strings({"modal hero_main hero_main_cat_gate_1_1", "modal cat hero_main_cat_gate_1_2",
                                       "modal cat hero_main_cat_gate_2_2"}));
  // After the last line is shown the dialogue is still running; only the press that dismisses it
  // ends the dialogue and reports the end.
  EXPECT_EQ(d.h.scene->dialogue.state, 1);
  d.press_balloon();
  EXPECT_EQ(d.h.scene->dialogue.state, 0);
  EXPECT_EQ(d.h.scene->calls.back(), "on_end_heros_dialog(hero_main_cat_gate_)");
  EXPECT_EQ(std::count(d.h.scene->calls.begin(), d.h.scene->calls.end(), "on_end_heros_dialog(hero_main_cat_gate_)"),
            1);
  // Afterwards the guides' messages reach the script again.
  d.h.app.texts["hello"] = u"Hello";
  // After the dialogue has ended, a hero's message produces on_mess_hero with the hero's name, the
  // key and 1.
  d.h.scene->mess_hero("cat", "hello", 2.0f);
  EXPECT_EQ(d.h.scene->calls.back(), "on_mess_hero(cat,hello,1)");
}

// No key hero_main_cat_none_* has a text, so there are no lines and the dialogue waits out the
// given delay.
TEST(SceneDialogue, ADialogueWithoutLinesEndsAtItsDelayAndIsStillReported) {
  dialogue_room d;
  d.h.scene->start_dialog_heroes_delay("hero_main", "cat", "none", 0.5f);
  // One step short of 0.5 seconds the dialogue is still on; the next step ends it, and the end is
  // reported as the only call.
  d.h.step(game_harness::timer_steps(0.5f) - 1);
  EXPECT_EQ(d.h.scene->dialogue.state, 1);
  d.h.step();
  EXPECT_EQ(d.h.scene->dialogue.state, 0);
  EXPECT_EQ(d.h.scene->calls, strings({"on_end_heros_dialog(hero_main_cat_none_)"}));
}

// ---------------------------------------------------------------------------
// Hints

// Records the hint requests that reach it.
struct hint_spy : e_gui::s_obj {
  using s_obj::s_obj;
  // Counts the hint requests that reach this child and then passes every code on to the base
  // object, so attaching it leaves the room behaving as before.
  bool dispatch_event(int code, intptr_t param) override {
    if (code == msg_find_hint) ++requests;
    return s_obj::dispatch_event(code, param);
  }
  int requests = 0;
};

TEST(SceneHint, TheFirstKindFoundFillsTheRecordElseTheOpenLevelIsAsked) {
  // Same 40 by 40 squares as judged_room but without an image, so a hint entry at a centre is
  // x+20, 120. For example the key at 100 gives 120,120.
  auto obj = [](const std::string& name, float x, const std::string& attrs) {
    return object_xml("quest_game_object", name, x, 100, x + 40, 140, "go=\"" + name + "\" ga=\"1\" gm=\"1\" " + attrs);
  };
  std::string seven;
  for (int i = 0; i < 7; ++i) seven += obj("k" + std::to_string(i), 10.0f + 50.0f * i, "");
  const std::string web = obj("web", 500, "g_type_action=\"1\" go_action=\"brush\"");
  const std::string box = obj("box", 500, "g_type_action=\"1\" go_action=\"coin\"");
  const std::string coin = obj("coin", 700, "");
  const std::string door = obj("door", 300, "g_type_action=\"3\" go_action=\"cellar\"");
  const std::string game = obj("game", 400, "g_type_action=\"2\" go_action=\"totem\"");
  // The cellar's own contents: two plain objects to take, which give the room's door something
  // behind it.
  const std::string cellar = obj("c1", 10, "") + obj("c2", 60, "");
  const struct row {
    const char* what;
    std::string room, cellar;
    bool brush_button, coin_in_panel;
    uint8_t kind;
    // A row with four numbers is a two-point entry from source to target; with two numbers only
    // the first point is checked.
    std::vector<std::vector<float> > entries;  // x1, y1[, x2, y2]
  } rows[] = {
      {"something to take", obj("key", 100, "") + web + door, "", true, false, 1, {{120, 120}}},
      {"a tool on its button", web + door, "", true, false, 2, {{975, 50, 520, 120}}},
      {"an item in the panel", box + coin + door, "", true, true, 2, {{720, 120, 520, 120}}},
      {"a mini-game before a door", door + game, "", false, false, 4, {{420, 120}}},
      {"one door for two behind it", web + door, cellar, false, false, 3, {{320, 120}}},
      {"any door", door, "", false, false, 3, {{320, 120}}},
      {"nothing", web, "", false, false, 0, {}},
  };
  for (const row& r : rows) {
    scene_harness h(r.room);
    // Each row adds a sublevel named cellar, matching the door's go_action, built from that row's
    // cellar contents.
    auto* level = dynamic_cast<s_base_level*>(h.load_xml("<quest_level>cellar" + r.cellar + "</quest_level>", h.scene));
    ASSERT_TRUE(level && h.scene->add_level(level)) << r.what;
    // The spy goes on the room, the level that is open, so it sees a request only if the scene
    // passes the search on.
    auto* spy = new hint_spy(h.env());
    h.env()->attach_object(h.room, spy);
    // Disabling the brush button makes the web unusable for hints, which is why rows without the
    // button skip the web and fall through to the door or to nothing.
    h.scene->tools.btn_brush->enable(r.brush_button);
    // Marking the coin as in the panel is what lets the box pair with it in the item row.
    if (r.coin_in_panel) h.object("coin")->in_panel = 1;
    s_hint_record record;
    // dispatch_event returns true for the hint message in every row, including the one where
    // nothing is found.
    EXPECT_TRUE(h.scene->dispatch_event(msg_find_hint, reinterpret_cast<intptr_t>(&record))) << r.what;
    EXPECT_EQ(record.kind, r.kind) << r.what;
    ASSERT_EQ(record.count, static_cast<int32_t>(r.entries.size())) << r.what;
    for (size_t i = 0; i < r.entries.size(); ++i) {
      const std::vector<float>& e = r.entries[i];
      EXPECT_EQ(record.entries[i].x1, e[0]) << r.what << " " << i;
      EXPECT_EQ(record.entries[i].y1, e[1]) << r.what << " " << i;
      if (e.size() == 4) {
        EXPECT_EQ(record.entries[i].x2, e[2]) << r.what;
        EXPECT_EQ(record.entries[i].y2, e[3]) << r.what;
      }
    }
    // The open level is asked only in the "nothing" row; whenever the scene fills the record
    // itself, the spy sees no request.
    EXPECT_EQ(spy->requests, r.kind == 0 ? 1 : 0) << r.what;
  }
  // Seven things to take give six entries.
  scene_harness h(seven);
  s_hint_record record;
  h.scene->search_hint(&record);
  EXPECT_EQ(record.kind, s_hint_record::kind_point);
  EXPECT_EQ(record.count, 6);
}

TEST(SceneHint, WithNothingToDoHereTheHintShowsTheWayOnNeverADecoration) {
  // Unlike the previous test these objects carry no ga by default; doors add it themselves and the
  // moth and box set their own attributes.
  auto obj = [](const std::string& name, float x, const std::string& attrs) {
    return object_xml("quest_game_object", name, x, 100, x + 40, 140, "go=\"" + name + "\" gm=\"1\" " + attrs);
  };
  // A door whose go_action names the level it leads to; the centres of the room's doors at 100 and
  // 200 are 120,120 and 220,120.
  const auto door = [&](const std::string& name, float x, const std::string& to) {
    return obj(name, x, "ga=\"1\" g_type_action=\"3\" go_action=\"" + to + "\"");
  };
  // The room leads to the hall and the cellar, the hall on to the attic;
  // a rose window that only lights up hangs in the room.
  const std::string room = door("to_hall", 100, "hall") + door("to_cellar", 200, "cellar") +
                           object_xml("quest_game_object_glow", "window", 300, 100, 340, 140,
                                      "go=\"glow\" gst=\"window\" gm=\"1\" ghint=\"0\"");
  // The hall's door back to the room makes a loop, so the search has to cope with a path that
  // returns to where it started.
  const std::string hall = door("to_attic", 10, "attic") + door("to_room", 60, "room");
  // In the cellar a moth that has not come out yet, and a box that wants a
  // coin nobody has.
  const std::string moth = obj("moth", 10, "ghint=\"1\"");
  // The box wants a coin, and no coin object exists in any of these levels.
  const std::string box = obj("box", 60, "ga=\"1\" g_type_action=\"1\" go_action=\"coin\"");
  // The mini-game is only in the attic, reached from the room through the hall, two doors away.
  const std::string game = obj("game", 10, "ga=\"1\" g_type_action=\"2\" go_action=\"totem\"");
  const struct row {
    const char* what;
    std::string cellar, attic;
    bool moth_out;
    uint8_t kind;
    std::vector<std::vector<float> > entries;
  } rows[] = {
      {"a mini-game two doors away: the door on the way, not the other", moth + box, game, false, 3, {{120, 120}}},
      {"the moth out: the nearer thing to do", moth + box, game, true, 3, {{220, 120}}},
      {"nothing to do anywhere: every door, not the window", moth + box, "", false, 3, {{120, 120}, {220, 120}}},
  };
  for (const row& r : rows) {
    scene_harness h(room);
    // All three levels are added even when the attic is empty, so every door has a level behind
    // it.
    for (const auto& level : {std::make_pair("hall", hall), std::make_pair("cellar", r.cellar),
                              std::make_pair("attic", r.attic)}) {
      auto* l = dynamic_cast<s_base_level*>(
          h.load_xml("<quest_level>" + std::string(level.first) + level.second + "</quest_level>", h.scene));
      ASSERT_TRUE(l && h.scene->add_level(l)) << r.what;
    }
    // Switching the moth's group to its "moth" state is what gives the cellar something to do,
    // which makes the cellar door the one shown.
    if (r.moth_out) h.scene->change_state_gobj("moth", "moth");
    s_hint_record record;
    h.scene->search_hint(&record);
    EXPECT_EQ(record.kind, r.kind) << r.what;
    std::vector<std::vector<float> > shown;
    for (int32_t i = 0; i < record.count; ++i) shown.push_back({record.entries[i].x1, record.entries[i].y1});
    // Entries are sorted before comparing because the test does not fix the order of entries in
    // the record.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, r.entries) << r.what;
  }
}

TEST(SceneHint, ACloseUpWithNothingLeftShowsItsCloseButton) {
  scene_harness h;
  // The close-up has a close button at 900..940 by 60..100, whose centre 920,80 is the expected
  // entry once nothing is left, and one coin to take at 500..540 by 300..340.
  auto* chest = dynamic_cast<s_base_level*>(h.load_xml(
      "<quest_level>chest<button " + scene_test::rect(900, 60, 940, 100) +
          ">btn_close</button>" + object_xml("quest_game_object", "coin", 500, 300, 540, 340,
                                             "go=\"coin\" ga=\"1\" gm=\"1\"") +
          "</quest_level>",
      h.scene));
  ASSERT_TRUE(chest && h.scene->add_level(chest));
  h.scene->open_tab(true, "chest");
  // Waits up to 1000 steps for the tab switch to finish; the chest must then hold focus so the
  // search looks inside it.
  ASSERT_GE(h.step_until([&] { return !h.scene->is_tab_running(); }, 1000), 0);
  ASSERT_TRUE(chest->has_global_focus());
  s_hint_record record;
  h.scene->search_hint(&record);
  ASSERT_EQ(record.count, 1);
  EXPECT_EQ(record.kind, s_hint_record::kind_point);  // the coin
  // Clearing the coin's state leaves nothing to take, and the hint turns into one point at the
  // close button.
  h.scene->change_state_gobj("", "coin");  // taken
  h.scene->search_hint(&record);
  EXPECT_EQ(record.kind, s_hint_record::kind_one_point);
  ASSERT_EQ(record.count, 1);
  EXPECT_EQ(record.entries[0].x1, 920.0f);
  EXPECT_EQ(record.entries[0].y1, 80.0f);
}

TEST(SceneHint, ATutorialStepIsTheHintAndOnlyWhatTakesThePressNowIsShown) {
  auto obj = [](const std::string& name, float x, const std::string& attrs) {
    return object_xml("quest_game_object", name, x, 100, x + 40, 140, "go=\"" + name + "\" gm=\"1\" " + attrs);
  };
  // A key to take, a door the key opens, a coin fading out (not shown any
  // more), and a lamp that lights up only under the cursor.
  const std::string room = obj("key", 100, "ga=\"1\"") +
                           obj("door", 200, "ga=\"1\" g_type_action=\"1\" go_action=\"key\"") +
                           obj("coin", 300, "ga=\"1\"") +
                           object_xml("quest_game_object_glow", "lamp", 600, 300, 700, 400, "go=\"glow\" gm=\"1\"");
  const struct row {
    const char* what;
    // The attribute text goes straight into the tutorial_task tag; nullptr means no tutorial is
    // started.
    const char* step;  // the tutorial step's attributes, or none
    uint8_t kind;
    std::vector<std::vector<float> > entries;
  } rows[] = {
      {"no tutorial: the key and the lamp, not the coin", nullptr, 1, {{120, 120}, {650, 350}}},
      {"a step on the door", "s_focus_obj=\"door\"", 4, {{220, 120}}},
      {"a step in an area", "rc_area=\"290,680,380,760\"", 4, {{335, 720}}},
      {"a step any press completes", "block=\"1\"", 0, {}},
      {"a note any press ends and lets through: the scene's own hint", "block=\"0\"", 1, {{120, 120}, {650, 350}}},
  };
  for (const row& r : rows) {
    scene_harness h(room);
    // Deactivating the coin before the search keeps it out of every row.
    h.object("coin")->set_active(false);
    if (r.step) {
      // The tutorial is loaded under the room with one step carrying this row's attributes, then
      // started by the scene.
      auto* t = dynamic_cast<s_tutorial_object*>(h.load_xml(
          std::string("<tutorial>guide<tutorial_task ") + r.step + ">s1</tutorial_task></tutorial>", h.room));
      ASSERT_NE(t, nullptr) << r.what;
      h.scene->start_tutorial(t);
    }
    s_hint_record record;
    h.scene->search_hint(&record);
    EXPECT_EQ(record.kind, r.kind) << r.what;
    ASSERT_EQ(record.count, static_cast<int32_t>(r.entries.size())) << r.what;
    for (size_t i = 0; i < r.entries.size(); ++i) {
      EXPECT_EQ(record.entries[i].x1, r.entries[i][0]) << r.what << " " << i;
      EXPECT_EQ(record.entries[i].y1, r.entries[i][1]) << r.what << " " << i;
    }
  }
}

TEST(SceneHint, AWanderingThingWaitsWhereTheHintShowsIt) {
  // A fly object placed at 190..210, wandering inside the bounds 100..300 at a speed of up to 2.
  scene_harness h(object_xml("quest_game_object_fly", "moth", 190, 190, 210, 210,
                             "go=\"moth\" ga=\"1\" gm=\"1\" rc_bound=\"100,100,300,300\" max_vel=\"2\""));
  auto* moth = dynamic_cast<s_fly_game_object*>(h.object("moth"));
  ASSERT_NE(moth, nullptr);
  // Fifty steps let the moth move away from where it started before the hint is asked for.
  h.step(50);
  s_hint_record record;
  h.scene->search_hint(&record);
  ASSERT_EQ(record.kind, s_hint_record::kind_point);
  ASSERT_EQ(record.count, 1);
  // The position at the moment of the search is the spot the sparkle marks.
  const e_engine::s_point shown = moth->get_pos();
  // It waits where the sparkle is, the cursor on it or not, for as many
  // steps as its countdown takes, then goes on its way.
  h.hover(shown.x, shown.y);
  // The loop starts at 1, so it checks one step fewer than the hold time in steps; on every one of
  // them the moth must keep both coordinates exactly.
  for (int n = 1; n < game_harness::timer_steps(quest_game::hint_hold_seconds); ++n) {
    h.step();
    ASSERT_EQ(moth->get_pos().x, shown.x) << n;
    ASSERT_EQ(moth->get_pos().y, shown.y) << n;
  }
  // Twenty more steps after the hold must move the moth's x away from the shown spot.
  h.step(20);
  EXPECT_NE(moth->get_pos().x, shown.x);
}

// ---------------------------------------------------------------------------
// Operations

TEST(SceneOps, TheToolStateNeedsAnEnabledButtonElseTheGroupIsAsked) {
  scene_harness h(judged_room());
  // While the brush button is enabled, the tool name answers with its state on_user_brush; the
  // box, a real group, answers with its closed state.
  EXPECT_EQ(h.scene->get_state_gobj("brush"), "on_user_brush");
  EXPECT_EQ(h.scene->get_state_gobj("box"), "closed");
  EXPECT_TRUE(h.messages().empty());
  // Once the brush is taken the name is no longer a tool state, so the lookup falls through to the
  // groups, finds none and reports one message.
  h.scene->dispatch_event(msg_take_brush, 0);  // the brush in hand disables its button
  EXPECT_EQ(h.scene->get_state_gobj("brush"), "");
  ASSERT_EQ(h.messages().size(), 1u);
  // Only the message's start is compared, because the text goes on after "line - " with a position
  // that this test does not fix.
  EXPECT_EQ(h.messages()[0].rfind("Cannot find initiated object 'brush'  line - ", 0), 0u);
  // The hammer's button is still enabled, so it still answers even though the brush does not.
  EXPECT_EQ(h.scene->get_state_gobj("hummer"), "on_user_hummer");
  h.scene->change_state_gobj("", "box");
  EXPECT_EQ(h.scene->get_state_gobj("box"), "");
}

TEST(SceneOps, StateOperationsFindTheirObjectOrReportTheMissingGroup) {
  scene_harness h(judged_room());
  // Every row acts on the box's closed state and the glow group's lamp state, and then on three
  // misses, one for each kind of miss.
  quest_game::s_game& s = *h.scene;
  s_game_object* box = h.object("box");
  s_game_object* lamp = h.object("lamp");
  const struct row {
    const char* what;
    std::function<void(const std::string& name, const std::string& state)> op;
    std::function<bool(const s_game_object&)> done;
  } rows[] = {
      {"enable_hint", [&](auto& n, auto& st) { s.enable_hint(n, st, 0x100); }, [](auto& o) { return o.ghint == 0; }},
      {"set_action_gobj", [&](auto& n, auto& st) { s.set_action_gobj(n, st, 4, "attic"); },
       [](auto& o) { return o.g_type_action == 4 && o.go_action == "attic"; }},
      {"set_action_gobj_1", [&](auto& n, auto& st) { s.set_action_gobj_1(n, st, "ring"); },
       [](auto& o) { return o.go_action_1 == "ring"; }},
      {"chg_action_gobj", [&](auto& n, auto& st) { s.chg_action_gobj(n, st, 5); },
       [](auto& o) { return o.g_type_action == 5; }},
      {"set_mdown_text", [&](auto& n, auto& st) { s.set_mdown_text(n, st, "said"); },
       [](auto& o) { return o.gdtxt == "said"; }},
      {"set_cnt_to_collect", [&](auto& n, auto& st) { s.set_cnt_to_collect(n, st, 1, 3); },
       [](auto& o) { return o.found == 1 && o.needed == 3; }},
      {"set_state_data", [&](auto& n, auto& st) { s.set_state_data(n, st, "data"); },
       [&](auto& o) { return o.state_data == "data" && s.get_state_data(o.go, o.gst) == std::string("data"); }},
  };
  for (const row& r : rows) {
    // The message count is taken per row, so each row must add exactly one message, and that
    // message only for the missing group.
    const size_t messages = h.messages().size();
    r.op("box", "closed");
    EXPECT_TRUE(r.done(*box)) << r.what;
    r.op("glow", "lamp");
    EXPECT_TRUE(r.done(*lamp)) << r.what;
    // A missing state does nothing, silently; a missing group says so.
    r.op("box", "open");
    r.op("glow", "none");
    EXPECT_EQ(h.messages().size(), messages) << r.what;
    r.op("ghost", "closed");
    ASSERT_EQ(h.messages().size(), messages + 1) << r.what;
    EXPECT_EQ(h.messages().back().rfind("Cannot find initiated object 'ghost'  line - ", 0), 0u) << r.what;
  }
  // A state the group lacks gives no value, while an existing state that was never given data
  // gives an empty string.
  EXPECT_FALSE(s.get_state_data("box", "open").has_value());
  EXPECT_EQ(s.get_state_data("key", "key"), std::string());
  // Needed 0 changes no count.
  s.set_cnt_to_collect("box", "closed", 5, 0);
  EXPECT_EQ(box->found, 1);
}

TEST(SceneOps, DeletingAGroupLeavesItsObjectsWithoutItAndTheCentreOfNoGroupIsTheOrigin) {
  scene_harness h(judged_room());
  s_game_object* key = h.object("key");
  // Preset to 7,7 so the test can show that the call overwrites the point: the key's square 10..50
  // by 100..140 has its centre at 30,120.
  e_engine::s_point at{7.0f, 7.0f};
  h.scene->get_center_gobj("key", &at);
  EXPECT_EQ(at.x, 30.0f);
  EXPECT_EQ(at.y, 120.0f);
  // After deleting, the key object survives but loses its group link and its gm drops to 0.
  h.scene->delete_gobj("key");
  EXPECT_EQ(h.scene->find_gobj("key"), nullptr);
  EXPECT_EQ(key->get_group(), nullptr);
  EXPECT_EQ(key->gm, 0);
  // Both the deleted group and the glow name are expected to give the origin, and the 7,7 preset
  // proves each point was written.
  for (const char* name : {"key", "glow"}) {
    at = e_engine::s_point{7.0f, 7.0f};
    h.scene->get_center_gobj(name, &at);
    EXPECT_EQ(at.x, 0.0f) << name;
    EXPECT_EQ(at.y, 0.0f) << name;
  }
  // A press that still reaches the object finds no group to name.
  h.scene->on_game_object_mouse_down(key);
  // The press still gives the object callback, with an empty group field after the name.
  EXPECT_EQ(h.scene->calls.front(), "on_m_down_game_object(key,)");
  h.scene->delete_gobj("key");
  EXPECT_EQ(h.messages().size(), 2u);  // the lookup after the delete and the second delete
}

TEST(SceneOps, StatesChangeWithTheGuidesCommentAndTakePresses) {
  // Two objects share the go "chest" with states closed and open at the same place, so changing
  // state swaps which one the group shows.
  scene_harness h(object_xml("quest_game_object", "chest_closed", 100, 100, 140, 140,
                             "go=\"chest\" gst=\"closed\" ga=\"1\" gm=\"1\"") +
                  object_xml("quest_game_object", "chest_open", 100, 100, 140, 140, "go=\"chest\" gst=\"open\""));
  s_group_object* chest = h.scene->find_gobj("chest");
  h.scene->calls.clear();
  // Calls are cleared just before, so only the comments made by these state operations are
  // recorded.
  h.scene->change_state_gobj("open", "chest");
  EXPECT_EQ(chest->current, h.object("chest_open"));
  // An empty state leaves the group with no current object, and this change records no comment.
  h.scene->change_state_gobj("", "chest");
  EXPECT_EQ(chest->current, nullptr);
  // The group comments are traced in the final check: a change to a named state and each
  // activation with 1 comment, while the change to "" and the activation with 0 record nothing.
  h.scene->activate_state_gobj("chest", "open", 1);
  EXPECT_EQ(h.object("chest_open")->gm, 1);
  // The comment comes also for a state the group lacks.
  h.scene->activate_state_gobj("chest", "broken", 1);
  h.scene->activate_state_gobj("chest", "open", 0);
  EXPECT_EQ(h.object("chest_open")->gm, 0);
  EXPECT_EQ(h.scene->calls, strings({"say 1_mess_change_chest__open", "say 1_mess_activate_chest__open",
                                     "say 1_mess_activate_chest__broken"}));
}

TEST(SceneOps, TheGlowIsSwitchedOnWithACommentAndOffWithItsHighlight) {
  scene_harness h(judged_room());
  s_game_object* lamp = h.object("lamp");
  // Switching off a lamp that is not highlighted only sets gm to 0, without a comment; switching
  // it on comments once.
  h.scene->activate_glow("lamp", 0);
  EXPECT_EQ(lamp->gm, 0);
  h.scene->activate_glow("lamp", 1);
  EXPECT_EQ(lamp->gm, 1);
  // Hovering at the lamp's centre makes it the glow's current object, and switching it off then
  // also clears that highlight.
  h.hover(650.0f, 350.0f);
  ASSERT_EQ(h.scene->glow.current, lamp);
  h.scene->activate_glow("lamp", 0);
  EXPECT_EQ(h.scene->glow.current, nullptr);
  EXPECT_EQ(lamp->gm, 0);
  EXPECT_EQ(h.scene->calls, strings({"say 1_mess_activate_glow__lamp"}));
}

TEST(SceneOps, EffectsOnAnObjectStartOnItsPixelsOrInItsBox) {
  // ring has an image, so its start points are tested against its pixels; box has none and is
  // tested against its square; line has a zero width.
  scene_harness h(object_xml("quest_game_object", "ring", 100, 100, 140, 140, "img=\"ring\" go=\"ring\" ga=\"1\"") +
                  object_xml("quest_game_object", "box", 200, 100, 240, 140, "go=\"box\" ga=\"1\"") +
                  object_xml("quest_game_object", "line", 300, 100, 300, 140, "go=\"line\" ga=\"1\""));
  h.add_effect("sparks");
  h.scene->start_emmiter_spr_gobj("ring", "sparks", 5);
  auto at = h.effects("sparks");
  // Five effects for the ring; the box's three are appended after them, making 8.
  ASSERT_EQ(at.size(), 5u);
  for (const auto& p : at) EXPECT_TRUE(h.object("ring")->hit_test_pixel(p.x, p.y)) << p.x << "," << p.y;
  h.scene->start_emmiter_spr_gobj("box", "sparks", 3);
  at = h.effects("sparks");
  ASSERT_EQ(at.size(), 8u);
  for (size_t i = 5; i < 8; ++i) {
    EXPECT_TRUE(at[i].x >= 200.0f && at[i].x <= 240.0f && at[i].y >= 100.0f && at[i].y <= 140.0f);
  }
  // A box without width, and no count, start nothing.
  h.scene->start_emmiter_spr_gobj("line", "sparks", 3);
  h.scene->start_emmiter_spr_gobj("box", "sparks", 0);
  EXPECT_EQ(h.effects("sparks").size(), 8u);
  // A count past the cap starts no more than the cap's worth, at once.
  h.scene->start_emmiter_spr_gobj("box", "sparks", 2000000000);
  EXPECT_GE(h.effects("sparks").size(), size_t(max_script_sprite_effects));
  EXPECT_LE(h.effects("sparks").size(), 8u + max_script_sprite_effects);
}

TEST(SceneOps, AnAnimationThatCannotStartEndsAtOnce) {
  scene_harness h(judged_room());
  h.add_anim("wobble");
  // A known animation sets the object to playing with the given track 7 and logs nothing about
  // failing.
  h.scene->play_anim_gobj("key", "wobble", 1.0f, 7);
  EXPECT_EQ(h.object("key")->i_state, e_engine::anim_playing);
  EXPECT_EQ(h.object("key")->i_track, 7);
  EXPECT_EQ(h.log().find("cannot play"), std::string::npos);
  // The script hears of its end at once (the script tests show it).
  h.scene->play_anim_gobj("box", "no_such", 1.0f, 9);
  EXPECT_NE(h.log().find("'box' cannot play the animation 'no_such'"), std::string::npos);
}

TEST(SceneOps, HeroesAreFoundByNameOrReported) {
  scene_harness h;
  // All three keys sharing the prefix have text, so the random pick must end in 1, 2 or 3.
  h.app.texts["rnd_1"] = h.app.texts["rnd_2"] = h.app.texts["rnd_3"] = u"words";
  h.scene->mess_hero_rnd("hero_main", "rnd_", 2.0f);
  EXPECT_EQ(h.guide->m_last_key.rfind("rnd_", 0), 0u);
  EXPECT_NE(std::string("123").find(h.guide->m_last_key.back()), std::string::npos);
  // The node id is stored and read back by hero name without any message.
  h.scene->set_id_node_hero("hero_main", "node_7");
  EXPECT_EQ(h.scene->get_id_node_hero("hero_main"), "node_7");
  EXPECT_TRUE(h.messages().empty());
  // An unknown hero reads as an empty id; that lookup and hide_hero each add a message, two in
  // all.
  EXPECT_EQ(h.scene->get_id_node_hero("ghost"), "");
  h.scene->hide_hero("ghost");
  ASSERT_EQ(h.messages().size(), 2u);
  // Only the start of the first message is compared, up to the point where the location in the
  // source begins.
  EXPECT_EQ(h.messages()[0].rfind("Cannot find hero 'ghost'  file-'quest_game_ops.cpp', line ='", 0), 0u);
}

TEST(SceneOps, SubLevelsAreLoadedOnceAndWhatIsNoLevelDoesNotStay) {
  scene_harness h;
  // Both files are written into the harness's directory: one is a quest level, the other a plain
  // object.
  const std::string cellar = h.dir + "cellar.xml", plain = h.dir + "plain.xml";
  std::ofstream(cellar) << "<quest_level>cellar</quest_level>";
  std::ofstream(plain) << "<object>plain</object>";
  // The children are counted first so the test can show that only the real level stays after
  // failed loads are flushed.
  const size_t children = h.scene->m_children.size();
  // The first load of the cellar returns 1 and leaves the level undrawn; loading the same file
  // again returns 0.
  EXPECT_EQ(h.scene->add_sublev(cellar), 1);
  s_base_level* level = h.scene->get_obj_sublev("cellar");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->b_draw, 0);
  EXPECT_EQ(h.scene->add_sublev(cellar), 0);
  EXPECT_EQ(h.scene->add_sublev(plain), 0);
  EXPECT_EQ(h.scene->add_sublev(h.dir + "missing.xml"), 0);
  // The plain object is deleted only when deletions are flushed, after which exactly one child has
  // been added.
  h.env()->flush_deleted();
  EXPECT_EQ(h.scene->m_children.size(), children + 1);
  EXPECT_EQ(h.scene->get_obj_sublev("cellar"), level);
  const strings messages = h.messages();
  // Three messages: the plain file, one between them that the test does not check, and the missing
  // file; only the first and the last are compared.
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0], "Cannot add sublevel '" + plain + "'");
  EXPECT_EQ(messages[2], "Cannot add sublevel '" + h.dir + "missing.xml'");

  EXPECT_EQ(h.scene->get_active_sublev(), h.room);
  // A level in the middle of a once-animation is left alone.
  h.add_anim("fade");
  // A once-animation of 100 is playing on the level, and while it plays activation changes neither
  // drawing nor the cursor.
  h.env()->play_anim(level, 1.0f, "fade", e_engine::anim_once, 100.0f);
  h.app.cursor_calls.clear();
  h.scene->activate_sublev(level, 1, 1);
  EXPECT_EQ(level->b_draw, 0);
  EXPECT_TRUE(h.app.cursor_calls.empty());
  h.env()->stop_anim(level, 1.0f);
  // With the animation stopped, the same call makes the level drawn and active and sets the arrow
  // cursor.
  h.scene->activate_sublev(level, 1, 1);
  EXPECT_EQ(level->b_draw, 1);
  EXPECT_EQ(h.scene->get_active_sublev(), level);
  EXPECT_EQ(h.app.cursor_calls, strings({"cursor_and_icon:arrow,"}));
}

TEST(SceneOps, WinningAndDiaryItemsAreReportedToTheInterface) {
  scene_harness h;
  // The ui's codes are cleared first so only the diary and win codes from this test are listed.
  h.ui->clear();
  // The counter is read before the call, so the check is relative (+1) rather than an absolute
  // value.
  const int32_t before = bookmark_counter(1);
  h.scene->open_item_diary(1);
  EXPECT_EQ(bookmark_counter(1), before + 1);
  h.scene->open_item_diary(2);  // no such bookmark: nothing
  // Only the first call sends msg_diary_updated; bookmark 2 sends no code either.
  EXPECT_EQ(h.ui->codes(), std::vector<int>({msg_diary_updated}));
  h.scene->set_opened_items_diary(0, 4);
  EXPECT_EQ(bookmark_counter(0), 4);
  // Index -1 changes nothing and sends no code or message, as the code list and the empty message
  // list afterwards show.
  h.scene->set_opened_items_diary(-1, 4);
  // Winning turns off the scene's focus use, sends msg_location_won after the diary code and plays
  // the win sound.
  h.scene->win();
  EXPECT_EQ(h.scene->b_use_focus, 0);
  EXPECT_EQ(h.ui->codes(), std::vector<int>({msg_diary_updated, msg_location_won}));
  EXPECT_TRUE(h.played("data\\sound\\quest\\q_level_win.ogg"));
  EXPECT_TRUE(h.messages().empty());
}

// ---------------------------------------------------------------------------
// The inventory panel

// A coin of two pieces, a purse waiting for two coins, a bent coin state.
std::string panel_room() {
  // The coin starts with 2 of 2 pieces and has a bent second state in the same place; the purse
  // has 1 of the 2 it needs.
  return object_xml("quest_game_object", "coin", 100, 100, 140, 140,
                    "go=\"coin\" ga=\"1\" gm=\"1\" g_cnt_find=\"2\" g_cnt_finded=\"2\"") +
         object_xml("quest_game_object", "coin_bent", 100, 100, 140, 140, "go=\"coin\" gst=\"bent\"") +
         object_xml("quest_game_object", "purse", 300, 100, 340, 140,
                    "go=\"purse\" ga=\"1\" gm=\"1\" g_cnt_find=\"2\" g_cnt_finded=\"1\"");
}

struct panel_room_env {
  // Members are initialized in order, so the panel and coin pointers are read from a harness that
  // is already built.
  scene_harness h{panel_room()};
  quest_game::s_game_object_panel* panel = h.scene->panel;
  s_game_object* coin = h.object("coin");

  panel_room_env() {
    // These three effects are registered so that panel operations can start them and the tests can
    // count them.
    for (const char* effect : {"brush_dust", "eff_get_item", "eff_end_connection"}) h.add_effect(effect);
  }
  // The coin in its cell, then on the mouse.
  void hold_coin() {
    // Mode 2 puts the coin into its cell at once (as the mode table shows), and the coin then
    // moves from the cell onto the mouse.
    h.scene->attach_to_panel_gobj("coin", 2);
    h.scene->attach_to_mouse_gobj("coin", 1);
  }
};

TEST(ScenePanel, AnAppliedItemLosesAPieceAndGoesBackOrStaysOrIsUsedUp) {
  const struct row {
    const char* what;
    int32_t found;
    bool no_return;
    int32_t found_after;
    bool held_after, listed_after;
  } rows[] = {
      {"two pieces", 2, false, 1, false, true},
      {"two pieces, no return", 2, true, 1, true, true},
      {"the last piece", 1, false, 0, false, false},
      {"the last piece, no return", 1, true, 0, false, false},
  };
  for (const row& r : rows) {
    panel_room_env e;
    // found and needed are set to the same value so both fields can be checked against the one
    // expected count.
    e.coin->found = e.coin->needed = r.found;
    e.hold_coin();
    ASSERT_EQ(e.panel->held, e.coin) << r.what;
    // Moving the held coin away from its cell makes a return to the cell visible as a jump back to
    // panel_pos.
    e.coin->move_center_to(500.0f, 500.0f);  // on the mouse
    if (r.no_return)
      e.h.scene->right_applyed_no_return();
    else
      e.h.scene->right_applyed();
    // Applying takes one piece in every row: 2 becomes 1 and 1 becomes 0, with needed following
    // found.
    EXPECT_EQ(e.coin->found, r.found_after) << r.what;
    EXPECT_EQ(e.coin->needed, r.found_after) << r.what;
    EXPECT_EQ(e.panel->held == e.coin, r.held_after) << r.what;
    EXPECT_EQ(e.panel->contains(e.coin), r.listed_after) << r.what;
    if (!r.listed_after) {
      // When the last piece is used up, the coin's group has no state left and the coin starts
      // hiding.
      EXPECT_EQ(e.h.scene->find_gobj("coin")->current, nullptr) << r.what;
      EXPECT_EQ(e.coin->i_show_state, show_state_hiding) << r.what;
    } else if (!r.held_after) {
      // Back in its cell at once.
      EXPECT_EQ(e.coin->fly_t, 1.0f) << r.what;
      EXPECT_EQ(e.coin->m_center.x, e.coin->panel_pos.x) << r.what;
    }
    EXPECT_TRUE(e.h.scene->calls.empty()) << r.what;  // no guide text
  }
  // With a tool in hand only the drop timer starts, and once.
  panel_room_env e;
  // With the hammer in hand and no item held, the first apply arms the drop timer.
  e.h.scene->dispatch_event(msg_take_hummer, 0);
  e.h.scene->right_applyed();
  EXPECT_TRUE(e.h.scene->is_drop_timer_armed());
  e.h.step(5);
  const float left = e.h.scene->tools.drop_left;
  // Five steps later a second apply leaves drop_left as it was, so the timer is not restarted.
  e.h.scene->right_applyed_no_return();
  EXPECT_EQ(e.h.scene->tools.drop_left, left);
}

TEST(ScenePanel, AnObjectGoesIntoThePanelByItsMode) {
  const struct row {
    int32_t mode;
    bool sound, flies;
    size_t dust, got;  // the effects "brush_dust" and "eff_get_item"
  } rows[] = {{1, true, true, 1, 0}, {2, false, false, 0, 1}, {3, false, true, 0, 0}};
  for (const row& r : rows) {
    panel_room_env e;
    e.h.scene->attach_to_panel_gobj("coin", r.mode);
    EXPECT_TRUE(e.panel->contains(e.coin)) << r.mode;
    EXPECT_EQ(e.coin->in_cells, 1) << r.mode;
    EXPECT_EQ(e.h.played("data\\sound\\quest\\q_begin_fly.ogg"), r.sound) << r.mode;
    EXPECT_EQ(e.coin->fly_t != 1.0f, r.flies) << r.mode;
    EXPECT_EQ(e.h.effects("brush_dust").size(), r.dust) << r.mode;
    EXPECT_EQ(e.h.effects("eff_get_item").size(), r.got) << r.mode;
    if (!r.flies) {
      // An item that does not fly sits exactly on the first cell's position.
      EXPECT_EQ(e.coin->m_center.x, e.panel->cells[0].x);
      EXPECT_EQ(e.coin->m_center.y, e.panel->cells[0].y);
    }
    // Listed already: the cells are only laid out again.
    e.h.scene->attach_to_panel_gobj("coin", 2);
    EXPECT_EQ(e.h.effects("eff_get_item").size(), r.got) << r.mode;
    EXPECT_EQ(e.panel->items.size(), 1u);
    // Mode 0 takes it out.
    e.h.scene->attach_to_panel_gobj("coin", 0);
    EXPECT_FALSE(e.panel->contains(e.coin)) << r.mode;
  }
}

TEST(ScenePanel, StateChangesReachTheHeldAndTheListedItem) {
  {
    panel_room_env e;
    e.hold_coin();
    // Changing the coin's counts updates its cell's counter, which reads found/needed, here 1/3.
    e.h.scene->set_cnt_to_collect("coin", "coin", 1, 3);
    EXPECT_EQ(e.panel->cells[0].counter->m_text, u"1/3");
    // The item on the mouse changes its state: it is let go and leaves.
    e.h.scene->change_state_gobj("bent", "coin");
    EXPECT_EQ(e.panel->held, nullptr);
    EXPECT_FALSE(e.panel->contains(e.coin));
    EXPECT_EQ(e.h.scene->find_gobj("coin")->current, e.h.object("coin_bent"));
  }
  // A listed item changes its state in its cell.
  panel_room_env f;
  f.h.scene->attach_to_panel_gobj("coin", 2);
  // In the cell the bent object takes the coin's place, and the old coin is no longer marked as in
  // the panel.
  f.h.scene->change_state_gobj_in_panel("bent", "coin");
  ASSERT_EQ(f.panel->items.size(), 1u);
  EXPECT_EQ(f.panel->items[0], f.h.object("coin_bent"));
  EXPECT_EQ(f.coin->in_panel, 0);
}

TEST(ScenePanel, ConnectionsEndWithTheGuidesCommentAndTheScriptsCallback) {
  {
    panel_room_env e;
    // With a text for the purse's collected key, the guide's say and its on_mess_hero are recorded
    // before the connection callback.
    e.h.app.texts["1_mess_collected_purse_purse"] = u"The purse is full";
    e.h.scene->attach_to_panel_gobj("purse", 2);
    e.h.scene->attach_gobj_to_gobj("purse", "coin");
    EXPECT_TRUE(e.h.played("data\\sound\\quest\\q_begin_fly.ogg"));
    // Waits up to 200 steps for the coin to leave the panel, which happens when its flight onto
    // the purse ends.
    ASSERT_GT(e.h.step_until([&] { return !e.panel->contains(e.coin); }, 200), 0);
    // The purse goes from 1 to 2 found, and the coin's group is left without a state.
    EXPECT_EQ(e.h.object("purse")->found, 2);
    EXPECT_EQ(e.h.scene->find_gobj("coin")->current, nullptr);
    EXPECT_EQ(e.h.scene->calls,
              strings({"say 1_mess_collected_purse_purse", "on_mess_hero(hero_main,1_mess_collected_purse_purse,1)",
                       "on_connections_obj(coin,purse)"}));
  }
  panel_room_env f;
  // A flight to a bare point leaves the coin exactly at x 500, and the callback gets an empty
  // target.
  f.h.scene->attach_gobj_to_coord(e_engine::s_point{500.0f, 300.0f}, "coin");
  ASSERT_GT(f.h.step_until([&] { return !f.panel->contains(f.coin); }, 200), 0);
  EXPECT_EQ(f.coin->m_center.x, 500.0f);
  EXPECT_EQ(f.h.scene->calls, strings({"on_connections_obj(coin,)"}));
  // A tool's flight puts it away, without a word.
  f.h.scene->calls.clear();
  f.h.scene->dispatch_event(msg_take_spade, 0);
  // Ending a connection for the spade puts the tool away and leaves its button not disabled, with
  // no call to the script.
  f.h.scene->on_connection_end("spade", "", 1, "");
  EXPECT_FALSE(f.h.scene->is_spade_active());
  EXPECT_NE(f.h.scene->tools.btn_spade->get_state(), e_gui::s_button::state_disabled);
  EXPECT_TRUE(f.h.scene->calls.empty());
}

// A save taken while a find flies, and the game loaded from it: the flight
// goes on from where the save caught it and ends as in a game never saved,
// with the find where that game has it, drawn or not as there, and its
// arrival reported once. The hammer flies off the scene to the tool panel,
// as the chapel's does, and unlocks its button there.
TEST(ScenePanel, AFlightSavedOnItsWayEndsAfterTheLoadAsInAGameNeverSaved) {
  const struct flight {
    const char* what;
    const char* flier;
    // Each flight is started on a fresh scene, so the same start can run once without a save and
    // once for each save point.
    std::function<void(scene_test::test_scene&)> start;
  } flights[] = {
      {"the hammer to the tool panel", "hummer",
       [](scene_test::test_scene& s) { s.attach_gobj_to_coord(e_engine::s_point{1060.0f, 296.0f}, "hummer"); }},
      {"a coin to a point", "coin",
       [](scene_test::test_scene& s) { s.attach_gobj_to_coord(e_engine::s_point{500.0f, 300.0f}, "coin"); }},
      {"a coin onto the purse", "coin",
       [](scene_test::test_scene& s) {
         s.attach_to_panel_gobj("purse", 2);
         s.attach_gobj_to_gobj("purse", "coin");
       }},
      {"a coin into its cell", "coin", [](scene_test::test_scene& s) { s.attach_to_panel_gobj("coin", 1); }},
  };
  // What there is once the flight is over and the fades have ended.
  struct outcome {
    // Everything compared between the two runs: the flier's place and whether it is drawn and
    // listed, the hammer button, the group state, the purse count and the calls.
    float x = 0.0f, y = 0.0f;
    bool drawn = false, listed = false, hammer_button = false;
    std::string state;
    int32_t purse_found = 0;
    strings calls;
  };
  // Flies, saves and loads the game after `save_at` steps (never when
  // negative), and lets the flight end.
  const auto fly = [](const flight& f, int save_at) {
    // The hammer is added as an object in its in_chest state and its button is disabled, so the
    // flight that unlocks it can be seen.
    scene_harness h(panel_room() + object_xml("quest_game_object", "hummer", 600, 400, 700, 450,
                                              "go=\"hummer\" gst=\"in_chest\" ga=\"1\" gm=\"1\""));
    h.scene->enable_btn_hummer(false);
    f.start(*h.scene);
    outcome out;
    if (save_at >= 0) {
      h.step(save_at);
      // Calls made before the save are kept, and those after the load are appended, so an arrival
      // reported on both sides would show up twice and fail the comparison.
      out.calls = h.scene->calls;
      if (!h.save_and_load()) return out;
    }
    // A flight is taken as over once no listed panel item has a fly_t other than 1.
    const auto flying = [&] {
      for (const s_game_object* item : h.scene->panel->items)
        if (item->fly_t != 1.0f) return true;
      return false;
    };
    EXPECT_GE(h.step_until([&] { return !flying(); }, 200), 0) << f.what;
    // Thirty more steps let the fades finish before the state is read.
    h.step(30);
    const s_game_object* flier = h.object(f.flier);
    out.x = flier->m_center.x;
    out.y = flier->m_center.y;
    out.drawn = flier->is_draw_enabled();
    out.listed = h.scene->panel->contains(flier);
    out.hammer_button = h.scene->tools.btn_hummer->get_state() != e_gui::s_button::state_disabled;
    const s_game_object* current = h.scene->find_gobj(f.flier)->current;
    // "-" marks a group with no current state.
    out.state = current ? current->gst : "-";
    out.purse_found = h.object("purse")->found;
    out.calls.insert(out.calls.end(), h.scene->calls.begin(), h.scene->calls.end());
    return out;
  };
  for (const flight& f : flights) {
    const outcome never = fly(f, -1);
    // Save points are spread across the flight, and each run must match the never-saved run field
    // by field.
    for (int save_at : {1, 20, 48, 60}) {
      const outcome loaded = fly(f, save_at);
      const std::string what = std::string(f.what) + ", saved after " + std::to_string(save_at) + " steps";
      EXPECT_EQ(loaded.x, never.x) << what;
      EXPECT_EQ(loaded.y, never.y) << what;
      EXPECT_EQ(loaded.drawn, never.drawn) << what;
      EXPECT_EQ(loaded.listed, never.listed) << what;
      EXPECT_EQ(loaded.state, never.state) << what;
      EXPECT_EQ(loaded.purse_found, never.purse_found) << what;
      EXPECT_EQ(loaded.hammer_button, never.hammer_button) << what;
      EXPECT_EQ(loaded.calls, never.calls) << what;
    }
  }
  // What a game never saved has: the hammer behind the tool panel, unseen,
  // its button unlocked without a word to the script.
  const outcome hammer = fly(flights[0], -1);
  // The hammer's resting point is the target given to attach_gobj_to_coord, 1060,296, where it is
  // not drawn and not listed.
  EXPECT_FLOAT_EQ(hammer.x, 1060.0f);
  EXPECT_FLOAT_EQ(hammer.y, 296.0f);
  EXPECT_FALSE(hammer.drawn);
  EXPECT_FALSE(hammer.listed);
  EXPECT_TRUE(hammer.hammer_button);
  EXPECT_TRUE(hammer.calls.empty());
  const outcome onto_purse = fly(flights[2], -1);
  // Onto the purse: 2 found, the coin's group empty, and a single connection callback.
  EXPECT_EQ(onto_purse.purse_found, 2);
  EXPECT_EQ(onto_purse.state, "-");
  EXPECT_EQ(onto_purse.calls, strings({"on_connections_obj(coin,purse)"}));
}

TEST(ScenePanel, ARightPressPutsTheCarriedItemBack) {
  panel_room_env e;
  e.hold_coin();
  // The third argument makes this a press with a different button from the other presses, and it
  // puts the held coin back into the panel.
  e.h.mouse_down(512.0f, 600.0f, 1);
  EXPECT_EQ(e.panel->held, nullptr);
  EXPECT_TRUE(e.panel->contains(e.coin));
  // And a press on the item's target judges it with the item.
  e.hold_coin();
  // The purse has no action for the coin, so pressing it with the coin in hand gives the random
  // error line.
  e.h.scene->on_game_object_mouse_down(e.h.object("purse"));
  EXPECT_EQ(e.h.scene->calls.front(), "rnd hero_main m_error_click_");
}

// ---------------------------------------------------------------------------
// Tutorial

TEST(SceneTutorial, ALevelsTutorialStartsWithItsFirstShowingOnceAndOnlyWithSteps) {
  scene_harness h;
  const std::string two_steps =
      "<tutorial>tutorial_room<tutorial_task>s1</tutorial_task>"
      "<tutorial_task>s2</tutorial_task></tutorial>";
  // The room's tutorial has two steps and is loaded under the room; the other two are loaded under
  // the scene, and one of them has no steps.
  auto* t = dynamic_cast<s_tutorial_object*>(h.load_xml(two_steps, h.room));
  auto* other = dynamic_cast<s_tutorial_object*>(
      h.load_xml("<tutorial>other<tutorial_task>s1</tutorial_task></tutorial>", h.scene));
  auto* empty = dynamic_cast<s_tutorial_object*>(h.load_xml("<tutorial>empty</tutorial>", h.scene));
  ASSERT_TRUE(t && other && empty);
  // The room's first showing is commented and starts the room's own tutorial at step 0.
  h.room->on_child_event(h.room, msg_level_first_shown, 0);
  EXPECT_EQ(h.scene->calls, strings({"say 1_m_first_open_room"}));
  EXPECT_EQ(h.scene->tutorial.get(), t);
  EXPECT_EQ(t->step_index, 0);
  // One at a time.
  h.scene->start_tutorial(other);
  EXPECT_EQ(h.scene->tutorial.get(), t);
  EXPECT_EQ(other->step_index, -1);
  h.scene->stop_tutorial();
  EXPECT_EQ(h.scene->tutorial.get(), nullptr);
  EXPECT_EQ(t->step_index, -1);
  // One without steps is refused and holds nothing.
  h.scene->start_tutorial(empty);
  EXPECT_EQ(h.scene->tutorial.get(), nullptr);
  // A tutorial without steps is refused with one message naming it.
  EXPECT_EQ(h.messages(), strings({"Check cnt tasks for tutorial:empty"}));
  h.scene->start_tutorial(other);
  EXPECT_EQ(h.scene->tutorial.get(), other);
  // The running tutorial may go with its level: the scene forgets it.
  h.env()->delete_object(other);
  h.env()->flush_deleted();
  EXPECT_EQ(h.scene->tutorial.get(), nullptr);
  h.step();
  // A player who declined the tutorial gets none.
  h.scene->start_tutorial(t);
  h.scene->stop_tutorial();
  // With the active user's tutorial setting at 2, starting the tutorial leaves none running.
  h.users().get_active_user()->tutorial = 2;
  h.scene->start_tutorial(t);
  EXPECT_EQ(h.scene->tutorial.get(), nullptr);
}

// ---------------------------------------------------------------------------
// Codes from the levels

TEST(SceneCodes, ALevelsFirstShowingAndHidingAreCommented) {
  scene_harness h;
  h.scene->calls.clear();
  const struct row {
    int code;
    const char* said;
  } rows[] = {{msg_level_first_shown, "say 1_m_first_open_room"},
              {msg_level_first_hidden, "say 1_m_first_hide_room"},
              {msg_level_first_hidden_passed, "say 1_m_first_hide_win_room"}};
  // Each code is sent to the room as its own child event and gives exactly one comment.
  for (const row& r : rows) {
    h.scene->calls.clear();
    h.room->on_child_event(h.room, r.code, 0);
    EXPECT_EQ(h.scene->calls, strings({r.said})) << r.code;
  }
}

TEST(SceneInput, APressThatSendsTheBalloonAwayLeavesACloseUpPlaceOpen) {
  scene_harness h;
  // Registers the place_game type so that the niche can be loaded from XML as a close-up level.
  h.add_type("place_game", [](e_gui::i_gui_env* env) { return place_game::create_object("place_game", env); });
  auto* niche = dynamic_cast<s_base_level*>(h.load_xml("<place_game>niche</place_game>", h.scene));
  ASSERT_NE(niche, nullptr);
  ASSERT_TRUE(h.scene->add_level(niche));
  h.scene->open_tab(true, "niche");
  // Opens the niche and waits until the tab switch ends; the niche must then be drawn.
  ASSERT_GE(h.step_until([&] { return !h.scene->is_tab_running(); }), 0);
  ASSERT_TRUE(niche->is_draw_enabled());
  h.app.texts["hello"] = u"Hello";
  h.scene->mess_hero("hero_main", "hello", 2.0f);
  ASSERT_NE(h.guide->p_cur_baloon, nullptr);
  // Beside the niche's things: the first press only hushes the guide.
  const e_engine::s_point beside{500.0f, 300.0f};
  // The point 500,300 lies beside the niche's things; the first press only removes the guide's
  // balloon and leaves the niche drawn after the steps.
  h.scene->on_mouse_down(&beside, -1);
  EXPECT_EQ(h.guide->p_cur_baloon, nullptr);
  h.step_until([&] { return !h.scene->is_tab_running(); });
  EXPECT_TRUE(niche->is_draw_enabled());
  // The next one closes it.
  h.scene->on_mouse_down(&beside, -1);
  ASSERT_GE(h.step_until([&] { return !h.scene->is_tab_running(); }), 0);
  EXPECT_FALSE(niche->is_draw_enabled());
}

}  // namespace
