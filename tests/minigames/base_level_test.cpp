// The base level: its pass countdown, the one win routine and the finish
// events, the frame buttons, the show and hide codes, ambient sounds, title
// and music on the focus, the content test and its save record.
#include "game/minigames/base_level.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "common/level_harness.h"
#include "common/record_bytes.h"
#include "gui/gui_stream.h"
#include "gui/o_button.h"
#include "gui/o_progress.h"

namespace {

using e_gui::s_button;
using game_test::level_harness;
using game_test::recording_parent;
using ints = std::vector<int>;

// The test expects the win sound to be recorded first after a pass, ahead of the button's press
// sound.
const char* const win_sound = "data\\sound\\quest\\q_mini_win.ogg";
const char* const press_sound = "data\\sound\\i_btn_press.ogg";

// The level's name is placed as text directly after the opening tag and before its children. By
// default the children are the harness frame with its buttons and bar.
std::string level_xml(const std::string& name, const std::string& attrs = "",
                      const std::string& children = level_harness::frame_xml()) {
  return "<quest_level " + attrs + ">" + name + children + "</quest_level>";
}

// The frame without one of its children.
std::string frame_without(const std::string& type) {
  std::string frame = level_harness::frame_xml();
  const size_t from = frame.find("<" + type + " ");
  const std::string end = "</" + type + ">";
  // Removes the first element of the given type, from its opening tag up to the first closing tag
  // of that type after it. For example, with the opening tag at 20 and "</progress>" found at 60,
  // 60 + 11 - 20 = 51 characters are erased.
  frame.erase(from, frame.find(end, from) + end.size() - from);
  return frame;
}

// A level under a plain recording parent (no navigation, nothing closes it),
// drawn, updated and holding the focus.
s_base_level* plain_level(level_harness& h, recording_parent*& parent, const std::string& xml) {
  parent = h.add_parent("parent", h.scene);
  // Returns null when the loaded root is not a base level, and each caller asserts on that.
  auto* level = dynamic_cast<s_base_level*>(h.load_xml(xml, parent));
  if (!level) return nullptr;
  level->dispatch_event(gui_event_rebuild, 0);
  h.env()->force_focus_object(level);
  return level;
}

// Hover, pressed or any other state counts as enabled, so only the disabled state locks the pass.
bool pass_enabled(const s_base_level* level) { return level->p_btn_pass->get_state() != s_button::state_disabled; }

TEST(BaseLevel, ThePassButtonUnlocksWhenTheFocusedCountdownRunsOut) {
  level_harness h;
  auto* level = h.open_level(level_xml("game", "rc_particles=\"100,200,300,400\""));
  ASSERT_NE(level, nullptr);
  ASSERT_NE(level->p_btn_pass, nullptr);
  ASSERT_NE(level->p_bar_pass, nullptr);
  // The countdown runs from the moment the tab took the focus.
  int focused = h.steps();
  // The steps the harness already ran since the tab took the focus count toward the countdown, so
  // they are collected in focused.
  EXPECT_FALSE(pass_enabled(level));
  // The bar itself does not use the focus; only the level's focus drives the countdown.
  EXPECT_EQ(level->p_bar_pass->b_uses_focus, 0);
  h.step(100);
  focused += 100;

  // Without the global focus the countdown stands still, though the level updates.
  const float before = level->f_pass_cur;
  // Dropping the focus to the scene for 500 steps must leave f_pass_cur unchanged.
  h.env()->clear_focus(h.scene);
  h.step(500);
  EXPECT_EQ(level->f_pass_cur, before);
  h.env()->set_focus_object(h.scene);
  ASSERT_TRUE(level->has_global_focus());

  // step_until returns how many steps ran until the button became enabled.
  const int rest = h.step_until([&] { return pass_enabled(level); });
  ASSERT_GT(rest, 0);
  // Only focused steps count. The 500 unfocused steps are excluded, so the focused and remaining
  // steps together must equal the whole pass time in steps.
  EXPECT_EQ(focused + rest, level_harness::timer_steps(level->f_pass_total));
  EXPECT_EQ(level->f_pass_cur, 0.0f);
  // An empty countdown shows as a full bar, and unlocking the button does not pass the level.
  EXPECT_EQ(level->p_bar_pass->f_value, 1.0f);
  EXPECT_FALSE(level->is_passed());
}

TEST(BaseLevel, ThePassRunsOnceAndTheFinishFollowsItsDelayInOneStep) {
  level_harness h;
  auto* level = h.open_level(level_xml("game", "rc_particles=\"100,200,300,400\""));
  ASSERT_NE(level, nullptr);
  // Enabling the button directly skips the countdown, and the records are cleared so that only the
  // pass's own messages, effects and sounds are checked.
  level->p_btn_pass->enable(true);
  h.scene->clear();
  h.app.sounds.clear();

  h.press_pass();
  EXPECT_TRUE(level->is_passed());
  EXPECT_EQ(h.scene->protocol(), ints{msg_level_passed});
  const auto effects = h.effects("excellent");
  // The pass spreads 25 "excellent" effects. With rc_particles 100,200,300,400 every effect lies
  // at x in [100,300) and y in [200,400).
  EXPECT_EQ(effects.size(), 25u);
  for (const auto& at : effects) {
    EXPECT_TRUE(at.x >= 100.0f && at.x < 300.0f && at.y >= 200.0f && at.y < 400.0f) << at.x << "," << at.y;
  }
  EXPECT_EQ(h.sound_names(), (std::vector<std::string>{win_sound, press_sound}));
  // After a pass, the hint and close buttons are locked, and the pass button, bar and pass object
  // are hidden.
  EXPECT_EQ(level->p_btn_hint->get_state(), s_button::state_disabled);
  EXPECT_EQ(level->p_btn_close->get_state(), s_button::state_disabled);
  for (const char* hidden : {"btn_pass", "bar_pass", "obj_pass"})
    EXPECT_FALSE(h.env()->get_child(level, hidden)->is_draw_enabled()) << hidden;

  // A second pass, by a game's check or on the hidden button, does nothing.
  level->pass();
  // Neither pass() nor a press on the hidden button adds a message, an effect or a sound.
  h.press_pass();
  EXPECT_EQ(h.scene->protocol(), ints{msg_level_passed});
  EXPECT_EQ(h.effects("excellent").size(), 25u);
  EXPECT_EQ(h.app.sounds.size(), 2u);

  // The finish waits exactly the delay. After delay - 1 steps only the pass is reported, and the
  // next step reports unlock and then finished, both sent by the level.
  const int delay = level_harness::timer_steps(level->f_delay_total);
  h.step(delay - 1);
  EXPECT_EQ(h.scene->protocol(), ints{msg_level_passed});
  h.step();
  EXPECT_EQ(h.scene->protocol(), (ints{msg_level_passed, msg_level_unlock, msg_level_finished}));
  for (const auto& r : h.scene->reports) EXPECT_EQ(r.sender, level);
  // A further full delay reports nothing more, so the finish events are sent once.
  h.step(delay);
  EXPECT_EQ(h.scene->protocol().size(), 3u);
}

TEST(BaseLevel, TheFrameAsItsChildrenAndSettingsMakeIt) {
  // Each row is one frame set-up. Without the progress child the level has no countdown, and
  // block_buttons 0 leaves the close button working after the pass.
  struct row {
    const char* what;
    std::string attrs;
    std::string children;
    bool countdown;          // the pass button starts locked and the countdown runs
    bool close_after_pass;   // btn_close still works after the pass
  };
  const row rows[] = {
      {"whole frame", "", level_harness::frame_xml(), true, false},
      {"block_buttons 0", "block_buttons=\"0\"", level_harness::frame_xml(), true, true},
      {"no bar", "", frame_without("progress"), false, false},
  };
  for (const row& r : rows) {
    level_harness h;
    recording_parent* parent = nullptr;
    s_base_level* level = plain_level(h, parent, level_xml("game", r.attrs, r.children));
    ASSERT_NE(level, nullptr) << r.what;
    EXPECT_EQ(pass_enabled(level), !r.countdown) << r.what;
    // With a countdown, f_pass_cur starts at the full total; without one it starts at zero.
    EXPECT_EQ(level->f_pass_cur, r.countdown ? level->f_pass_total : 0.0f) << r.what;
    h.step(10);
    // Ten steps must move a running countdown strictly between zero and its total.
    EXPECT_EQ(level->f_pass_cur != 0.0f && level->f_pass_cur < level->f_pass_total, r.countdown) << r.what;

    if (!r.countdown) {
      h.press_pass();
      EXPECT_TRUE(level->is_passed()) << r.what;
    } else {
      // pass() works even while the pass button is still locked.
      level->pass();
    }
    parent->clear();
    h.press_close();
    EXPECT_EQ(parent->has(msg_level_close), r.close_after_pass) << r.what;
    // The finish events follow whether or not the level can still be closed.
    h.step(level_harness::timer_steps(level->f_delay_total));
    EXPECT_TRUE(parent->has(msg_level_unlock) && parent->has(msg_level_finished)) << r.what;
  }
}

TEST(BaseLevel, TheFrameButtonsReportToTheParent) {
  level_harness h;
  recording_parent* parent = nullptr;
  // The extra button's rect gives four corners spanning x 0..100 and y 300..400, so the press at
  // 50,350 lands on it.
  s_base_level* level =
      plain_level(h, parent, level_xml("game", "help_txt=\"1_help_game\"", level_harness::frame_xml() +
                                                                            "<button rect=\"0,400,0,300,100,400,100,300\">other</button>"));
  ASSERT_NE(level, nullptr);
  parent->clear();
  h.press_hint();
  h.press_close();
  h.press(50, 350);
  // The hint and close presses reach the parent as level codes, while the extra button's press
  // arrives as a plain button release.
  EXPECT_EQ(parent->codes(), (ints{msg_level_hint, msg_level_close, gui_msg_button_released}));
  // The hint report carries the help_txt key as a C string in its param.
  EXPECT_EQ(reinterpret_cast<const char*>(parent->of(msg_level_hint)[0].param), std::string("1_help_game"));
  EXPECT_EQ(parent->of(msg_level_close)[0].sender, level);
  EXPECT_EQ(parent->of(gui_msg_button_released)[0].sender_name, "other");
  // Only two of the three presses play the press sound, so the extra button does not.
  EXPECT_EQ(h.times_played(press_sound), 2u);
}

TEST(BaseLevel, ShownAndHiddenCodes) {
  struct row {
    const char* what;
    std::string calls;  // s shown, h hidden, p pass
    ints codes;         // the shown and hidden codes, in order
  };
  // The filter below relies on every shown and hidden code lying between msg_level_first_shown and
  // msg_level_shown.
  const int first_shown = msg_level_first_shown, shown = msg_level_shown, first_hidden = msg_level_first_hidden,
            first_hidden_passed = msg_level_first_hidden_passed;
  // Each code appears at most once per trace. In "sshh" the second showing gives shown and the
  // second hiding gives nothing. In "sph" the first hiding after a pass gives first_hidden and
  // then first_hidden_passed. In "shsphh" first_hidden_passed comes on the hiding after the pass,
  // and the last hiding gives nothing.
  const row rows[] = {
      {"shown twice, hidden twice", "sshh", {first_shown, shown, first_hidden}},
      {"passed before the first hiding", "sph", {first_shown, first_hidden, first_hidden_passed}},
      {"hidden, passed, hidden twice", "shsphh", {first_shown, first_hidden, shown, first_hidden_passed}},
  };
  for (const row& r : rows) {
    level_harness h;
    recording_parent* parent = nullptr;
    s_base_level* level = plain_level(h, parent, level_xml("game"));
    ASSERT_NE(level, nullptr);
    parent->clear();
    ints codes;
    for (char c : r.calls) {
      // Only the reports added by this one call are scanned.
      const size_t before = parent->reports.size();
      if (c == 's') level->on_shown();
      if (c == 'h') level->on_hidden();
      if (c == 'p') level->pass();
      for (size_t i = before; i < parent->reports.size(); ++i)
        if (parent->reports[i].code >= msg_level_first_shown && parent->reports[i].code <= msg_level_shown)
          codes.push_back(parent->reports[i].code);
    }
    EXPECT_EQ(codes, r.codes) << r.what;
  }
}

TEST(BaseLevel, AmbientSoundsPlayOnlyOnceStartedAndWhileShown) {
  level_harness h;
  recording_parent* parent = nullptr;
  s_base_level* level = plain_level(
      h, parent, level_xml("game", "snd_amb_1=\"a.ogg\" snd_amb_2=\"b.ogg\" x_snd_amb_=\"c.ogg\" snd_amb_4=\"d.ogg\""));
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->i_ambient_count, 3);
  EXPECT_EQ(level->m_ambient[2].m_name, "c.ogg");
  // set_param accepts snd_amb_5 yet leaves the count at 3.
  EXPECT_TRUE(level->set_param("snd_amb_5", "e.ogg")) << "taken and ignored";
  EXPECT_EQ(level->i_ambient_count, 3);

  // Declared sounds stay silent when the level shows.
  level->on_shown();
  // Showing the level starts no sound for a slot that was never started.
  EXPECT_TRUE(h.app.sounds.empty());
  level->start_ambient_snd("b.ogg");
  // A second start of a playing sound plays nothing more. d.ogg, though declared, starts nothing,
  // and stopping an unknown name stops nothing.
  level->start_ambient_snd("b.ogg");
  level->start_ambient_snd("d.ogg");
  level->stop_ambient_snd("unknown.ogg");
  ASSERT_EQ(h.app.sounds.size(), 1u);
  EXPECT_EQ(h.app.sounds[0].name, "b.ogg");
  EXPECT_TRUE(h.app.sounds[0].loop);
  EXPECT_TRUE(h.app.stopped_sounds.empty());

  level->on_hidden();
  // Hiding stops the playing sound; the next showing restarts only that sound, again looped.
  EXPECT_EQ(h.app.stopped_sounds, std::vector<std::string>{"b.ogg"});
  h.app.sounds.clear();
  level->on_shown();
  ASSERT_EQ(h.app.sounds.size(), 1u);
  EXPECT_EQ(h.app.sounds[0].name, "b.ogg");
  EXPECT_TRUE(h.app.sounds[0].loop);
  level->stop_ambient_snd("b.ogg");
  level->stop_ambient_snd("b.ogg");
  // The first stop adds one stop and leaves the slot silent. The second stop of a silent slot adds
  // nothing, so the list holds only the hide's stop and this one.
  EXPECT_EQ(h.app.stopped_sounds, (std::vector<std::string>{"b.ogg", "b.ogg"}));
  EXPECT_EQ(level->m_ambient[1].i_state, s_base_level::ambient_silent);
}

// A child that counts the focus gains handed down to it.
class focus_counter : public e_gui::s_obj {
 public:
  using s_obj::s_obj;
  // Calls the base so the counted object still takes the focus as usual.
  bool on_focus_gained() override {
    ++gains;
    return s_obj::on_focus_gained();
  }
  int gains = 0;
};

TEST(BaseLevel, TheFocusGainTellsTheTitleAndChangesTheMusic) {
  struct row {
    const char* what;
    std::string attrs;
    bool text_known;
    std::u16string title;  // sent with 11000; none when empty and no_title
    bool no_title;
    int child_gains;
  };
  // A known key sends its text. A key without text still sends a non-null empty text. Without a
  // title, no title is sent and, per the table, the child gets no focus gain.
  const row rows[] = {
      {"title with a text", "title_txt=\"t_game\"", true, u"Old mill", false, 1},
      {"title key without a text", "title_txt=\"t_game\"", false, u"", false, 1},
      {"no title", "", true, u"", true, 0},
  };
  for (const row& r : rows) {
    level_harness h;
    h.add_type("focus_counter", [](e_gui::i_gui_env* env) { return new focus_counter(env); });
    // Missing texts come back as null, so the second row tests that the level never sends a null
    // title.
    h.app.missing_text_is_null = true;
    if (r.text_known) h.app.texts["t_game"] = u"Old mill";
    recording_parent* parent = nullptr;
    s_base_level* level = plain_level(h, parent, level_xml("game", r.attrs, "<focus_counter>inner</focus_counter>"));
    ASSERT_NE(level, nullptr);
    auto* inner = dynamic_cast<focus_counter*>(h.env()->get_child(level, "inner"));
    // Points the level's focus child at inner, and clears the gains made while loading so only
    // this focus gain is counted.
    level->p_focus = inner;
    inner->gains = 0;
    parent->clear();
    level->on_focus_gained();
    EXPECT_EQ(inner->gains, r.child_gains) << r.what;
    if (r.no_title) {
      EXPECT_FALSE(parent->has(msg_level_title)) << r.what;
    } else {
      ASSERT_EQ(parent->of(msg_level_title).size(), 1u) << r.what;
      const auto* text = reinterpret_cast<const char16_t*>(parent->of(msg_level_title)[0].param);
      ASSERT_NE(text, nullptr) << r.what;
      EXPECT_EQ(std::u16string(text), r.title) << r.what;
    }
  }

  struct music_row {
    const char* what;
    std::string playing;
    bool loads;
    size_t calls;
  };
  // Music changes only when another track plays and the level's file loads: the current track
  // fades out over 1.0 second, then the level's track fades in over 2.0. If the level's track is
  // already playing or its file does not load, no call is made.
  const music_row music_rows[] = {
      {"another music plays", "menu.ogg", true, 2},
      {"the level's music plays", "mill.ogg", true, 0},
      {"the level's music does not load", "menu.ogg", false, 0},
  };
  for (const music_row& r : music_rows) {
    level_harness h;
    h.app.playing_music = r.playing;
    if (r.loads) h.app.music_files.insert("mill.ogg");
    recording_parent* parent = nullptr;
    s_base_level* level = plain_level(h, parent, level_xml("game", "music=\"mill.ogg\""));
    ASSERT_NE(level, nullptr);
    h.app.music.clear();
    level->on_focus_gained();
    ASSERT_EQ(h.app.music.size(), r.calls) << r.what;
    if (r.calls) {
      EXPECT_EQ(h.app.music[0].what + ":" + h.app.music[0].name, "fade_out:menu.ogg");
      EXPECT_EQ(h.app.music[0].seconds, 1.0f);
      EXPECT_EQ(h.app.music[1].what + ":" + h.app.music[1].name, "fade_in:mill.ogg");
      EXPECT_EQ(h.app.music[1].seconds, 2.0f);
    }
  }
}

TEST(BaseLevel, ParticleRectangleSettings) {
  struct row {
    const char* value;
    float rc[4];
  };
  // The default is the whole 1024 x 768 screen.
  const row rows[] = {
      {"10,20,30,40", {10, 20, 30, 40}},
      {"x10, y20 ,w30,h40px", {10, 20, 30, 40}},
      {"-5.5,0,100.25,-1", {-5.5f, 0, 100.25f, -1}},
      {"10,20,30", {10, 20, 1024, 768}},
      {"1,2,3,4,5", {1, 2, 3, 768}},
      {"", {0, 0, 1024, 768}},
  };
  // Each row uses a fresh level, so the defaults of 0,0,1024,768 never carry over from the row
  // before. The rows show that letters and spaces around numbers are skipped, that missing fields
  // keep their defaults, that a five-field value leaves the fourth at 768, and that an empty value
  // keeps all four defaults.
  level_harness h;
  for (const row& r : rows) {
    s_base_level level(h.env());
    EXPECT_TRUE(level.set_param("rc_particles", r.value)) << r.value;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(level.m_rc_particles[i], r.rc[i]) << r.value << " " << i;
  }
}

TEST(BaseLevel, ContentIsWhatIsDrawnBesidesTheBackground) {
  level_harness h;
  recording_parent* parent = nullptr;
  // rc_back covers the screen; "card" lies on it, "icon" inside the card,
  // "shadow" beside it is hidden, "frame" stands beside rc_back.
  s_base_level* level = plain_level(
      h, parent,
      level_xml("game", "",
                "<sprite rect=\"0,768,0,0,1024,768,1024,0\">rc_back"
                "<sprite rect=\"100,300,100,100,300,300,300,100\">card"
                "<sprite rect=\"150,200,150,150,200,200,200,150\">icon</sprite></sprite>"
                "<sprite rect=\"400,500,400,400,500,500,500,400\">shadow</sprite></sprite>"
                "<sprite rect=\"600,700,600,600,700,700,700,600\">frame</sprite>"));
  // rc_back alone does not count: a point only on it is not content. The card, the icon inside it
  // and the frame outside rc_back are content, while the hidden shadow is not.
  ASSERT_NE(level, nullptr);
  h.find("loc_1/parent/game/rc_back/shadow")->enable_draw(false);
  struct row {
    float x, y;
    bool content;
  };
  const row rows[] = {{50, 50, false}, {120, 120, true}, {175, 175, true}, {450, 450, false}, {650, 650, true}};
  for (const row& r : rows) EXPECT_EQ(s_base_level::is_on_content(level, r.x, r.y), r.content) << r.x << "," << r.y;
}

TEST(BaseLevel, QuestLevelCreatorAndConstruction) {
  level_harness h;
  // An unknown type name yields null. The created level has no parent, so the unique_ptr owns it.
  EXPECT_EQ(create_level_object("totem_game", h.env()), nullptr);
  std::unique_ptr<e_gui::s_obj> made(create_level_object("quest_level", h.env()));
  auto* level = dynamic_cast<s_base_level*>(made.get());
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->m_type_name, "quest_level");
  EXPECT_EQ(level->b_modal, 1);
  EXPECT_TRUE(level->uses_focus());
  // The full-screen default gives m_rect[4] the width of 1024 and m_rect[1] the height of 768.
  EXPECT_EQ(level->m_rect[4], 1024.0f);
  EXPECT_EQ(level->m_rect[1], 768.0f);
  for (const char* key : {"title_txt", "help_txt", "block_buttons", "music", "sound", "rc_particles"})
    EXPECT_TRUE(level->set_param(key, "1")) << key;
  // set_param returns true only for the level's own keys. rect returns false yet is still applied
  // by the object, as the next check shows.
  EXPECT_FALSE(level->set_param("rect", "0,10,0,0,10,10,10,0"));
  EXPECT_FALSE(level->set_param("radius", "4"));
  EXPECT_EQ(level->m_rect[4], 10.0f) << "the object's keys still apply";
}

// ---------------------------------------------------------------------------
// The save record

TEST(BaseLevel, ASaveInTheAfterPassDelayResumesIt) {
  level_harness h;
  auto* level = h.open_level(level_xml("game", "title_txt=\"t\" help_txt=\"h\" music=\"m.ogg\" sound=\"s.ogg\" "
                                               "snd_amb_1=\"a.ogg\" snd_amb_2=\"b.ogg\" block_buttons=\"0\" "
                                               "rc_particles=\"1,2,3,4\""));
  ASSERT_NE(level, nullptr);
  level->start_ambient_snd("b.ogg");
  level->pass();
  const int delay = level_harness::timer_steps(level->f_delay_total);
  // The save is taken 100 steps into the after-pass delay, and left is the delay time still to
  // run.
  h.step(100);
  const float left = level->f_delay_cur;

  auto* scene = h.reload();
  ASSERT_NE(scene, nullptr);
  auto* copy = scene->level("game");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->f_delay_cur, left);
  EXPECT_TRUE(copy->is_passed());
  // The four strings are compared as one concatenation, "t" + "h" + "m.ogg" + "s.ogg".
  EXPECT_EQ(copy->m_title_txt + copy->m_help_txt + copy->m_music + copy->m_sound, "thm.oggs.ogg");
  EXPECT_EQ(copy->m_ambient[1].m_name, "b.ogg");
  EXPECT_EQ(copy->m_ambient[1].i_state, s_base_level::ambient_on);
  // Slot 1 comes back playing while slot 2 comes back unused, and the count stays 2.
  EXPECT_EQ(copy->m_ambient[2].i_state, s_base_level::ambient_free);
  EXPECT_EQ(copy->i_ambient_count, 2);
  EXPECT_EQ(copy->b_block_buttons, 0);
  EXPECT_EQ(copy->b_shown_once, 1);
  EXPECT_EQ(copy->m_rc_particles[3], 4.0f);
  // The button pointers are looked up again among the restored children, and the hint button stays
  // locked because the level is passed.
  EXPECT_EQ(copy->p_btn_hint, h.env()->get_child(copy, "btn_hint")) << "children found again";
  EXPECT_EQ(copy->p_btn_hint->get_state(), s_button::state_disabled);
  ASSERT_TRUE(copy->has_global_focus());

  scene->clear();
  copy->pass();
  // A restored level stays passed, so passing again sends nothing.
  EXPECT_FALSE(scene->has(msg_level_passed)) << "still passed";
  const int rest = h.step_until([&] { return scene->has(msg_level_finished); });
  // The delay resumes where it was saved: 100 steps before the save plus the steps after it make
  // one full delay.
  EXPECT_EQ(100 + rest, delay);
  EXPECT_EQ(scene->protocol(), (ints{msg_level_unlock, msg_level_finished}));
}

TEST(BaseLevel, ADamagedRecordFailsToLoadAndAShortBufferFailsTheSave) {
  level_harness h;
  s_base_level level(h.env());
  level.set_param("title_txt", "title");
  level.set_param("snd_amb_1", "a.ogg");
  level.pass();
  const std::vector<uint8_t> bytes = test_support::write_bytes(level);
  s_base_level whole(h.env());
  // The whole record must read back into a fresh level.
  ASSERT_TRUE(test_support::read_bytes(whole, bytes));
  test_support::expect_cuts_fail<s_base_level>(h.env(), bytes);

  // Values no level can have: the ambient count, a slot state, a timer.
  const std::function<void(s_base_level&)> damage[] = {
      [](s_base_level& l) { l.i_ambient_count = 4; },
      [](s_base_level& l) { l.m_ambient[2].i_state = 2; },
      [](s_base_level& l) { l.f_delay_cur = std::numeric_limits<float>::quiet_NaN(); },
      [](s_base_level& l) { l.f_pass_cur = -1.0f; },
  };
  // Each lambda puts one impossible value into a fresh level, and reading the record it writes
  // must fail.
  for (const auto& d : damage) {
    s_base_level broken(h.env()), into(h.env());
    d(broken);
    EXPECT_FALSE(test_support::read_bytes(into, test_support::write_bytes(broken)));
  }

  // A field that does not fit fails the write instead of being left out.
  std::vector<uint8_t> small(bytes.size() - 1);
  // The buffer is one byte shorter than the full record, so the write must end with the stream not
  // ok.
  gui_stream out = gui_stream::writer(small.data(), static_cast<uint32_t>(small.size()));
  level.serialise(out);
  EXPECT_FALSE(out.is_ok());
}

}  // namespace
