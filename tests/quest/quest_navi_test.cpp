// The scene's navigation against the fake scene of the level harness:
// sub-level changes and tabs with their codes, sounds, focus and animation
// ends, dropped requests, animations that cannot start, and its record.
#include "game/quest/quest_navi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/level_harness.h"
#include "gui/gui_stream.h"
#include "game/minigames/base_level.h"

namespace {

using game_test::fake_scene;
using game_test::level_harness;
using strings = std::vector<std::string>;

const char* const change_sound = "data\\sound\\quest\\q_chg_sublevel.ogg";
const char* const tab_sound = "data\\sound\\quest\\q_open_vkl.ogg";

// The scene's reports without the animation starts and stops, as
// "code:sender".
strings trace(const fake_scene* scene) {
  strings out;
  for (const auto& r : scene->reports)
    if (r.code != gui_msg_anim_started && r.code != gui_msg_anim_stopped)
      out.push_back(std::to_string(r.code) + ":" + r.sender_name);
  return out;
}

s_base_level* add_level(level_harness& h, const std::string& name, const std::string& attrs = "") {
  return h.load_level("<quest_level " + attrs + ">" + name + "</quest_level>");
}

// A harness with the sub-levels "hall" and "yard", their animations and the
// tab "chest"; none shown.
struct location {
  level_harness h;
  s_base_level* hall = add_level(h, "hall");
  s_base_level* yard = add_level(h, "yard");
  s_base_level* chest = add_level(h, "chest");
  fake_scene* scene = h.scene;

  location() {
    h.add_anim("leave");
    h.add_anim("enter");
  }
  // Starts a change and steps until it has ended; the steps made.
  int change(const std::string& to) {
    scene->change_sublevel("leave", 7, to, "enter", 8);
    return h.step_until([&] { return !scene->is_changing(); });
  }
  bool shown(const s_base_level* level) const { return level->b_draw && level->b_update; }
};

TEST(GameNavi, AChangeWithoutACurrentSubLevelEntersAtOnce) {
  location l;
  ASSERT_TRUE(l.hall && l.yard && l.chest);
  l.scene->change_sublevel("leave", 7, "hall", "enter", 8);
  EXPECT_EQ(l.scene->current_name, "hall") << "current from the start";
  EXPECT_TRUE(l.shown(l.hall));
  EXPECT_EQ(l.hall->i_track, 8);
  EXPECT_EQ(trace(l.scene), strings{"11017:hall"});
  EXPECT_TRUE(l.h.app.sounds.empty());

  ASSERT_GT(l.h.step_until([&] { return !l.scene->is_changing(); }), 0);
  EXPECT_EQ(trace(l.scene), (strings{"11017:hall", "11018:hall", "10104:hall", "11202:loc_1"}));
  EXPECT_TRUE(l.hall->has_global_focus());
  EXPECT_TRUE(l.h.app.sounds.empty());
}

TEST(GameNavi, AChangeLeavesTheOldSubLevelBeforeTheNewOneEnters) {
  location l;
  l.change("hall");
  l.scene->clear();

  l.scene->change_sublevel("leave", 7, "yard", "enter", 8);
  EXPECT_EQ(trace(l.scene), strings{"11017:yard"});
  EXPECT_FALSE(l.hall->has_global_focus());
  EXPECT_EQ(l.hall->i_track, 7);
  EXPECT_FALSE(l.shown(l.yard)) << "not before the old one has left";
  EXPECT_EQ(l.h.sound_names(), strings{change_sound});

  ASSERT_GT(l.h.step_until([&] { return l.scene->level_out == nullptr; }), 0);
  EXPECT_FALSE(l.shown(l.hall));
  EXPECT_TRUE(l.shown(l.yard));
  EXPECT_EQ(l.scene->current_name, "yard");
  EXPECT_EQ(trace(l.scene), (strings{"11017:yard", "10105:hall"}));

  ASSERT_GT(l.h.step_until([&] { return !l.scene->is_changing(); }), 0);
  EXPECT_EQ(trace(l.scene), (strings{"11017:yard", "10105:hall", "11018:yard", "10104:yard", "11202:loc_1"}));
  EXPECT_TRUE(l.yard->has_global_focus());
  EXPECT_EQ(l.h.sound_names(), strings{change_sound});

  // Back to the hall, then to the hall itself: it leaves, hides and enters again.
  l.change("hall");
  l.scene->clear();
  EXPECT_GT(l.change("hall"), 0);
  EXPECT_EQ(trace(l.scene), (strings{"11017:hall", "11018:hall", "10108:hall", "11202:loc_1"}));
  EXPECT_TRUE(l.shown(l.hall));
  EXPECT_TRUE(l.hall->has_global_focus());
}

TEST(GameNavi, ATabOpensAndClosesOverTheCurrentSubLevel) {
  struct row {
    const char* attrs;
    const char* sound;
  };
  const row rows[] = {{"", tab_sound}, {"sound=\"data\\sound\\quest\\chest.ogg\"", "data\\sound\\quest\\chest.ogg"}};
  for (const row& r : rows) {
    location l;
    s_base_level* box = add_level(l.h, "box", r.attrs);
    l.change("hall");
    l.scene->clear();

    l.scene->open_tab(true, "box");
    EXPECT_TRUE(l.shown(box));
    EXPECT_TRUE(box->has_global_focus());
    EXPECT_EQ(box->i_track, quest_game::s_game_navi::tab_track_open);
    ASSERT_GT(l.h.step_until([&] { return !l.scene->is_tab_running(); }), 0);
    EXPECT_EQ(trace(l.scene), (strings{"11017:box", "11018:box", "10104:box"})) << r.sound;

    l.scene->clear();
    l.scene->open_tab(false, "box");
    EXPECT_EQ(box->i_track, quest_game::s_game_navi::tab_track_close);
    EXPECT_EQ(trace(l.scene), strings{"11017:box"}) << "10099 only after the animation";
    ASSERT_GT(l.h.step_until([&] { return !l.scene->is_tab_running(); }), 0);
    EXPECT_EQ(trace(l.scene), (strings{"11017:box", "11018:box", "10105:box", "10099:box"})) << r.sound;
    EXPECT_FALSE(l.shown(box));
    EXPECT_TRUE(l.hall->has_global_focus()) << "the focus goes back to the current sub-level";
    EXPECT_EQ(l.h.sound_names(), (strings{r.sound, r.sound})) << "the tab's sound both ways";
  }
}

TEST(GameNavi, ATabClosedWithoutACurrentSubLevelLetsGoOfTheFocus) {
  location l;
  l.h.open_tab("chest");
  ASSERT_TRUE(l.chest->has_global_focus());
  l.h.close_tab("chest");
  EXPECT_EQ(l.scene->p_focus, nullptr);
  l.scene->clear();
  l.scene->open_tab(false, "chest");
  EXPECT_FALSE(l.scene->is_tab_running()) << "a closed tab cannot be closed again";
  EXPECT_TRUE(trace(l.scene).empty());
}

TEST(GameNavi, ALevelShownBeforeItsScreenIsDrawnTakesTheFocusOnceItIs) {
  // The scene's script starts while the interface round it is still hidden;
  // a level hidden again before it is drawn does not take the focus.
  for (const bool hidden_again : {false, true}) {
    location l;
    l.scene->enable_draw(false);
    l.scene->show_level(l.hall, true, true);
    if (hidden_again) l.scene->show_level(l.hall, false, false);
    l.h.step(2);
    EXPECT_EQ(l.scene->p_focus, nullptr);
    l.scene->enable_draw(true);
    l.h.step();
    EXPECT_EQ(l.hall->has_global_focus(), !hidden_again);
  }
}

TEST(GameNavi, ATabInFrontClosesWhereverTheFocusIsOutsideTheScene) {
  location l;
  add_level(l.h, "box");
  l.change("hall");
  l.h.open_tab("chest");
  // Something beside the scene (the interface's inventory under the cursor)
  // holds the focus: the tab is still the scene's front level.
  l.h.env()->force_focus_object(l.h.add_parent("inventory"));
  ASSERT_FALSE(l.chest->has_global_focus());
  l.scene->clear();
  EXPECT_GT(l.h.close_tab("chest"), 0);
  EXPECT_EQ(trace(l.scene), (strings{"11017:chest", "11018:chest", "10105:chest", "10099:chest"}));
  EXPECT_EQ(l.scene->p_focus, l.hall);

  // A tab with another in front of it stays open.
  l.h.open_tab("chest");
  l.h.open_tab("box");
  l.scene->clear();
  l.scene->open_tab(false, "chest");
  EXPECT_FALSE(l.scene->is_tab_running());
  EXPECT_TRUE(trace(l.scene).empty());
  EXPECT_TRUE(l.shown(l.chest));
}

TEST(GameNavi, RequestsWhileBusyOrForUnknownNamesAreDropped) {
  location l;
  add_level(l.h, "box");
  l.change("hall");
  l.scene->clear();
  l.h.app.sounds.clear();

  // While a tab opens: another tab, the same tab, a close and a change.
  l.scene->open_tab(true, "chest");
  l.scene->open_tab(true, "box");
  l.scene->open_tab(true, "chest");
  l.scene->open_tab(false, "chest");
  l.scene->change_sublevel("leave", 7, "yard", "enter", 8);
  EXPECT_EQ(l.scene->tab, l.chest);
  EXPECT_EQ(trace(l.scene), strings{"11017:chest"});
  l.h.step_until([&] { return !l.scene->is_tab_running(); });
  l.h.close_tab("chest");

  // While a change runs.
  l.scene->clear();
  l.scene->change_sublevel("leave", 7, "yard", "enter", 8);
  l.scene->open_tab(true, "chest");
  l.scene->change_sublevel("leave", 7, "hall", "enter", 8);
  EXPECT_FALSE(l.scene->is_tab_running());
  EXPECT_EQ(l.scene->level_in, l.yard);
  l.h.step_until([&] { return !l.scene->is_changing(); });

  // Unknown names, and closing a tab that is not open.
  l.scene->clear();
  l.h.app.sounds.clear();
  l.scene->change_sublevel("leave", 7, "cellar", "enter", 8);
  l.scene->open_tab(true, "cellar");
  l.scene->open_tab(false, "box");
  EXPECT_FALSE(l.scene->is_busy());
  EXPECT_EQ(l.scene->current_name, "yard");
  EXPECT_TRUE(trace(l.scene).empty());
  EXPECT_TRUE(l.h.app.sounds.empty());
}

TEST(GameNavi, OnlyTheRunningAnimationsEndIsTaken) {
  location l;
  l.h.add_anim("other");
  l.change("hall");
  l.scene->open_tab(true, "chest");
  // Wrong track, wrong sender, and the change's check while a tab runs.
  l.chest->i_track = quest_game::s_game_navi::tab_track_close;
  EXPECT_FALSE(l.scene->on_tab_anim_end(l.chest));
  l.chest->i_track = quest_game::s_game_navi::tab_track_open;
  EXPECT_FALSE(l.scene->on_tab_anim_end(l.hall));
  EXPECT_FALSE(l.scene->on_transition_anim_end(l.chest));
  EXPECT_TRUE(l.scene->is_tab_running());

  // Another animation of the tab with the tab's track ends unnoticed.
  l.h.env()->play_anim(l.chest, 0.1f, "other", e_engine::anim_once, 100.0f);
  l.h.step_until([&] { return l.chest->i_state != e_engine::anim_playing; });
  EXPECT_TRUE(l.scene->has(gui_msg_anim_stopped));
  EXPECT_TRUE(l.scene->is_tab_running());
  EXPECT_EQ(l.scene->tab, l.chest);
}

TEST(GameNavi, AnAnimationThatCannotStartEndsItsStepAtOnce) {
  struct row {
    const char* what;
    bool from_hall;
    const char* leave;
    const char* enter;
    strings codes;
  };
  const row rows[] = {
      {"no entering animation", false, "leave", "missing",
       {"11017:hall", "11018:hall", "10104:hall", "11202:loc_1"}},
      {"no leaving animation", true, "missing", "enter", {"11017:yard", "10105:hall"}},
      {"neither", true, "missing", "missing",
       {"11017:yard", "10105:hall", "11018:yard", "10104:yard", "11202:loc_1"}},
  };
  for (const row& r : rows) {
    location l;
    if (r.from_hall) l.change("hall");
    l.scene->clear();
    l.scene->change_sublevel(r.leave, 7, r.from_hall ? "yard" : "hall", r.enter, 8);
    EXPECT_EQ(trace(l.scene), r.codes) << r.what;
    l.h.step_until([&] { return !l.scene->is_changing(); });
    EXPECT_FALSE(l.scene->is_busy()) << r.what;
    EXPECT_NE(l.h.log().find("cannot play the animation 'missing'"), std::string::npos) << r.what;
  }

  // A tab without "menu_anim" opens and closes at once.
  location l;
  l.h.env()->unload_ani_set("menu_anim");
  l.scene->open_tab(true, "chest");
  EXPECT_FALSE(l.scene->is_tab_running());
  EXPECT_TRUE(l.chest->has_global_focus());
  l.scene->open_tab(false, "chest");
  EXPECT_EQ(trace(l.scene), (strings{"11017:chest", "11018:chest", "10104:chest", "11017:chest", "11018:chest",
                                     "10105:chest", "10099:chest"}));
}

// A level deleted (as a script may) while a change or a tab animation has
// it: the step it was part of ends, the menu button is unlocked, and the
// navigation takes requests again; its name is unknown and free.
TEST(GameNavi, ALevelThatGoesEndsTheStepItWasPartOf) {
  struct row {
    const char* what;
    const char* gone;  // hall: the leaving one; yard: the entering one; chest: the tab
    int when;          // steps into the change or tab
  };
  const row rows[] = {{"leaving", "hall", 10}, {"entering", "yard", 150}, {"tab", "chest", 10}};
  for (const row& r : rows) {
    location l;
    l.change("hall");
    l.scene->clear();
    if (std::string(r.gone) == "chest")
      l.scene->open_tab(true, "chest");
    else
      l.scene->change_sublevel("leave", 7, "yard", "enter", 8);
    l.h.step(r.when);
    ASSERT_TRUE(l.scene->is_busy()) << r.what;
    l.h.env()->delete_object(l.h.env()->get_child(l.scene, r.gone));
    ASSERT_GE(l.h.step_until([&] { return !l.scene->is_busy(); }, 300), 0) << r.what;
    l.h.step();
    EXPECT_EQ(l.scene->find_level(r.gone), nullptr) << r.what;
    const strings t = trace(l.scene);
    EXPECT_NE(std::find_if(t.begin(), t.end(), [](const std::string& e) { return e.rfind("11018:", 0) == 0; }), t.end())
        << r.what << ": unlocked";
    if (std::string(r.gone) == "hall") {
      EXPECT_EQ(l.scene->current_name, "yard");
      EXPECT_TRUE(l.shown(l.yard));
    }
    // Requests are taken again; a level of the gone one's name may be filed.
    l.change(std::string(r.gone) == "hall" ? "chest" : "hall");
    EXPECT_FALSE(l.scene->is_busy()) << r.what;
    EXPECT_NE(add_level(l.h, r.gone), nullptr) << r.what;
    EXPECT_NE(l.scene->find_level(r.gone), nullptr) << r.what;
  }
}

TEST(GameNavi, AddLevelFilesANameOnce) {
  location l;
  s_base_level* twin = l.h.load_level("<quest_level>hall</quest_level>");
  EXPECT_EQ(twin, nullptr) << "the name is taken";
  auto* second = dynamic_cast<s_base_level*>(l.h.env()->get_child(l.scene, "hall"));
  ASSERT_EQ(second, l.hall);
  // The second "hall" object stays drawn: add_level left it alone.
  int drawn = 0;
  for (e_gui::s_obj* child : l.scene->m_children)
    if (child->m_object_name == "hall" && child->b_draw) ++drawn;
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(l.scene->find_level("hall"), l.hall);
  EXPECT_FALSE(l.scene->add_level(nullptr));
}

// ---------------------------------------------------------------------------
// The record

TEST(GameNavi, ASavedGameRefilesTheLevelsButNoChangeInProgress) {
  location l;
  l.change("hall");
  l.h.open_tab("chest");
  // A change in progress is not saved.
  l.scene->change_sublevel("leave", 7, "yard", "enter", 8);
  ASSERT_TRUE(l.scene->is_changing() || l.scene->is_tab_running());

  fake_scene* scene = l.h.reload();
  ASSERT_NE(scene, nullptr);
  EXPECT_FALSE(scene->is_busy());
  EXPECT_EQ(scene->current_name, "hall");
  EXPECT_EQ(scene->levels.size(), 3u);
  for (const char* name : {"hall", "yard", "chest"}) {
    ASSERT_NE(scene->level(name), nullptr) << name;
    EXPECT_EQ(scene->level(name)->get_parent(), scene) << name;
  }
  EXPECT_TRUE(scene->saved_names.empty());
  // The restored navigation works.
  scene->clear();
  scene->change_sublevel("leave", 7, "yard", "enter", 8);
  l.h.step_until([&] { return !scene->is_busy(); });
  EXPECT_EQ(scene->current_name, "yard");
  EXPECT_TRUE(scene->has(msg_save_game));
}

// A record of an empty current name, a count and `written` names of two
// characters; the count may claim more names than follow.
std::vector<uint8_t> navi_record(uint32_t claimed, uint32_t written) {
  std::vector<uint8_t> bytes(4 + 1 + 4 + written * 7);
  gui_stream out = gui_stream::writer(bytes.data(), static_cast<uint32_t>(bytes.size()));
  std::string current;
  out.io_text(current);
  out.io_u32(claimed);
  for (uint32_t i = 0; i < written; ++i) {
    std::string name = "n" + std::to_string(i % 10);
    out.io_text(name);
  }
  return bytes;
}

class bare_navi : public quest_game::s_game_navi {
 public:
  bool report(e_gui::s_obj*, int, intptr_t) override { return true; }
};

TEST(GameNavi, TheRecordIsReadWithinItsBytesAndItsCap) {
  const uint32_t cap = quest_game::s_game_navi::max_saved_levels;
  struct row {
    const char* what;
    uint32_t claimed, written;
    size_t cut;  // bytes left off the end
    bool ok;
  };
  const row rows[] = {
      {"whole", 3, 3, 0, true},
      {"cut inside a name", 3, 3, 2, false},
      {"more names claimed than follow", 4, 3, 0, false},
      {"as many names as the cap", cap, cap, 0, true},
      {"more than the cap", cap + 1, cap + 1, 0, false},
  };
  for (const row& r : rows) {
    const std::vector<uint8_t> bytes = navi_record(r.claimed, r.written);
    bare_navi navi;
    gui_stream in = gui_stream::reader(bytes.data(), static_cast<uint32_t>(bytes.size() - r.cut));
    navi.serialise(in);
    EXPECT_EQ(in.is_ok(), r.ok) << r.what;
    if (r.ok) {
      EXPECT_EQ(navi.saved_names.size(), r.claimed) << r.what;
    }
  }
}

}  // namespace
