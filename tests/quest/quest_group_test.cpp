// Groups of scene objects with named states, filed by the scene as the
// objects register: which state is current, which fade each object is in,
// where the logical object is, and the two-way pointers between the groups
// and the objects when either goes away.
#include "game/quest/quest_group.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/test_support.h"
#include "game/base/game_codes.h"
#include "scene_env.h"

namespace {

using quest_game::s_game_object;
using quest_game::s_group_object;
using scene_test::object_xml;
using scene_test::scene_harness;

// A chest that is closed (active) or open, and a lamp placed but not lit.
std::string chest_xml() {
  return object_xml("quest_game_object", "chest_closed", 100, 100, 140, 140,
                    "go=\"chest\" gst=\"closed\" ga=\"1\" gm=\"1\"") +
         object_xml("quest_game_object", "chest_open", 200, 100, 240, 140, "go=\"chest\" gst=\"open\" gm=\"1\"") +
         object_xml("quest_game_object", "lamp_off", 300, 100, 340, 140, "go=\"lamp\" gst=\"off\"");
}

struct chest_room {
  scene_harness h{chest_xml()};
  s_group_object* chest = h.scene->find_gobj("chest");
  s_game_object* closed = h.object("chest_closed");
  s_game_object* open = h.object("chest_open");
};

TEST(SceneGroup, TheSceneFilesEachObjectUnderItsStateWithTheActiveOneCurrent) {
  chest_room r;
  ASSERT_TRUE(r.chest && r.closed && r.open);
  EXPECT_EQ(r.chest->name, "chest");
  EXPECT_EQ(r.chest->states.size(), 2u);
  EXPECT_EQ(r.chest->current, r.closed);
  EXPECT_EQ(r.closed->get_group(), r.chest);
  EXPECT_EQ(r.closed->listener, r.h.scene);
  EXPECT_EQ(r.closed->i_show_state, show_state_showing);
  EXPECT_EQ(r.open->i_show_state, show_state_hidden);
  // An inactive object alone sets neither the current state nor the position.
  s_group_object* lamp = r.h.scene->find_gobj("lamp");
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->current, nullptr);
  EXPECT_EQ(lamp->pos.x, 0.0f);
  // An active one gives the position, not the current state.
  s_group_object group("spare");
  r.closed->ga = 1;
  group.add_state(r.closed);
  EXPECT_EQ(group.current, nullptr);
  EXPECT_EQ(group.pos.x, 120.0f);
  r.closed->set_group(r.chest);
}

TEST(SceneGroup, ChangingTheStateFadesTheOldObjectOutAndTheNewOneIn) {
  const struct row {
    const char* state;
    bool hidden;  // set_state_hidden instead of set_state
    const char* current;  // object name, "" for none
    int32_t closed_fade, open_fade;
    float pos_x;
  } rows[] = {
      {"open", false, "chest_open", show_state_hiding, show_state_showing, 120.0f},
      {"closed", false, "chest_closed", show_state_showing, show_state_hidden, 120.0f},  // its own name again
      {"", false, "", show_state_hiding, show_state_hidden, 120.0f},
      {"lid", false, "", show_state_hiding, show_state_hidden, 120.0f},
      {"open", true, "chest_open", show_state_hiding, show_state_hidden, 120.0f},
  };
  for (const row& w : rows) {
    chest_room r;
    ASSERT_TRUE(r.chest && r.closed && r.open);
    w.hidden ? r.chest->set_state_hidden(w.state) : r.chest->set_state(w.state);
    EXPECT_EQ(r.chest->current ? r.chest->current->m_object_name : "", w.current) << w.state;
    EXPECT_EQ(r.closed->i_show_state, w.closed_fade) << w.state;
    EXPECT_EQ(r.open->i_show_state, w.open_fade) << w.state;
    EXPECT_EQ(r.chest->pos.x, w.pos_x) << w.state;
    EXPECT_TRUE(r.h.messages().empty()) << w.state;
  }
  // From no state the position comes from the new one.
  chest_room r;
  r.chest->set_state("");
  r.chest->set_state("open");
  EXPECT_EQ(r.chest->pos.x, 220.0f);
  EXPECT_EQ(r.open->ga, 1);
}

TEST(SceneGroup, ADuplicateStateOrANullObjectIsReportedAndNotFiled) {
  scene_harness h(chest_xml() + object_xml("quest_game_object", "chest_twin", 400, 100, 440, 140,
                                           "go=\"chest\" gst=\"closed\" ga=\"1\""));
  s_group_object* chest = h.scene->find_gobj("chest");
  ASSERT_NE(chest, nullptr);
  EXPECT_EQ(h.messages(), std::vector<std::string>({"Duplicate object 'chest_twin' states 'closed'"}));
  EXPECT_EQ(chest->find_state("closed"), h.object("chest_closed"));
  EXPECT_EQ(h.object("chest_twin")->get_group(), nullptr);
  chest->add_state(nullptr);
  EXPECT_EQ(h.messages().back(), "State 'chest' pointer object is NULL");
  EXPECT_EQ(chest->states.size(), 2u);
}

TEST(SceneGroup, MouseAndAnimationGoToTheNamedOrCurrentState) {
  chest_room r;
  r.h.add_anim("shake");
  r.chest->set_state_mouse("open", false);
  EXPECT_EQ(r.open->gm, 0);
  r.chest->set_state_mouse("lid", false);  // nothing
  EXPECT_EQ(r.closed->gm, 1);
  r.chest->play_anim("shake", 1.0f, 7);
  EXPECT_EQ(r.closed->i_track, 7);
  EXPECT_EQ(r.closed->i_state, e_engine::anim_playing);
  ASSERT_NE(r.closed->p_sequence, nullptr);
  EXPECT_EQ(r.closed->p_sequence->m_name, "shake");
  r.chest->set_state("");
  r.chest->play_anim("shake", 1.0f, 9);  // no current state: nothing
  EXPECT_EQ(r.closed->i_track, 7);
}

TEST(SceneGroup, GroupsAndObjectsLetGoOfEachOtherWhenEitherGoes) {
  chest_room r;
  ASSERT_TRUE(r.chest && r.closed && r.open);
  // An object deleted with its level leaves its group.
  r.h.env()->delete_object(r.closed);
  r.h.env()->flush_deleted();
  EXPECT_EQ(r.chest->current, nullptr);
  EXPECT_EQ(r.chest->find_state("closed"), nullptr);
  r.chest->set_state("closed");
  EXPECT_EQ(r.chest->current, nullptr);
  // The scene's groups go with its release; the objects stay and forget them.
  r.h.scene->release();
  EXPECT_TRUE(r.h.scene->objects.empty());
  EXPECT_EQ(r.open->get_group(), nullptr);
}

// Saved with two states of one group active, the objects register again in
// their order: the last one stays current and the earlier one fades out.
TEST(SceneGroup, RestoredActiveStatesLeaveTheLastOneCurrent) {
  chest_room r;
  ASSERT_TRUE(r.chest && r.closed && r.open);
  r.open->set_active(true);  // the script showed it beside the group's current one
  auto* copy = dynamic_cast<scene_test::test_scene*>(r.h.round_trip(r.h.scene));
  ASSERT_NE(copy, nullptr);
  auto* room = r.h.env()->get_child(copy, "room");
  s_group_object* chest = copy->find_gobj("chest");
  ASSERT_TRUE(room && chest);
  auto* closed = dynamic_cast<s_game_object*>(r.h.env()->get_child(room, "chest_closed"));
  auto* open = dynamic_cast<s_game_object*>(r.h.env()->get_child(room, "chest_open"));
  EXPECT_EQ(chest->current, open);
  EXPECT_EQ(closed->i_show_state, show_state_hiding);
  EXPECT_EQ(closed->ga, 0);
  EXPECT_EQ(copy->find_gobj("lamp")->current, nullptr);
}

}  // namespace
