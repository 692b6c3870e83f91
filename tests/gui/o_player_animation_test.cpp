/*
 * Tests the animation player by building a real GUI manager with two named sequences, a recording
 * parent under the root and the player under that parent, then attaching plain child objects and
 * applying parameters. Time moves either through the manager's update in 10-unit steps or through
 * a direct call to the player's update. The tests then read each child's animation state, mode,
 * track, duration and position, and the messages the parent recorded. They cover the first start,
 * how a run's end is handled per type, repeated runs with pauses, stops on a layout update, the
 * cap on waiting children, serialisation that drops child pointers, and the creator's name check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "common/fake_app.h"
#include "common/recording_graph.h"
#include "engine/e_random.h"
#include "gui/gui_manager.h"
#include "gui/gui_stream.h"
#include "gui/o_player_animation.h"
#include "widget_env.h"

using e_gui::s_obj;
using e_gui::s_player_animation;

namespace {

// A player under a recording parent in the tree of a real GUI manager, which
// plays, steps and stops the children's animations.
struct PlayerAnimation : ::testing::Test {
  test_support::fake_app app;
  test_support::recording_graph graph;
  std::unique_ptr<e_gui::s_gui_manager> mgr;
  widget_test::report_parent* parent = nullptr;
  s_player_animation* player = nullptr;
  std::vector<s_obj*> children;

  void SetUp() override {
    // Reset the engine's random source so that values drawn from the ranged parameters come out
    // the same on every run.
    rnd_reset();
    // The graph is given to the fake app before the manager is created from that app.
    app.graph = &graph;
    mgr.reset(e_gui::create_gui_manager(&app));
    // An assert in SetUp ends the test here if the manager cannot be made or initialised.
    ASSERT_TRUE(mgr && mgr->init());
    // Both sequence names the tests use are registered; "blink" serves only as a sequence other
    // than the player's own.
    for (const char* name : {"wave", "blink"}) {
      auto seq = std::make_unique<e_gui::s_gui_manager::anim_controller::sequence>();
      seq->m_name = name;
      mgr->get_anim_controller()->add(std::move(seq));
    }
    parent = new widget_test::report_parent(mgr.get());
    player = new s_player_animation(mgr.get());
    // The parent goes under the root before the player goes under the parent, so reports from the
    // player's children reach the recording parent.
    mgr->attach_object(mgr->get_root(), parent);
    mgr->attach_object(parent, player);
  }
  // Children are attached before apply_params so that the layout update it ends with sees every
  // child.
  void setup(const e_gui::param_list& params, int n_children) {
    for (int i = 0; i < n_children; ++i) {
      children.push_back(new s_obj(mgr.get()));
      mgr->attach_object(player, children.back());
    }
    player->apply_params(params);  // ends with the layout update
  }
  // Each step advances the manager by 10, so one second is about 100 steps (checked at the end of
  // RunEndByType).
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) mgr->update(10);
  }
  bool playing(const s_obj* o) const { return o->i_state == e_engine::anim_playing; }
};

}  // namespace

TEST_F(PlayerAnimation, StartsEveryChildAtOnceAtDifferentPositions) {
  // Type 1 with a first offset of 0 to 1, durations of 2 to 4 and tracks given as "3,1".
  setup({{"name_animation", "wave"},
         {"type_animation", "1"},
         {"offset_first_animation", "0,1"},
         {"time_duration", "2,4"},
         {"track_offset", "3,1"}},  // given high to low
        4);
  // After the parameters are applied, a start is pending; the first update starts every child and
  // clears it.
  EXPECT_EQ(player->b_start_pending, 1);
  player->update(10);
  EXPECT_EQ(player->b_start_pending, 0);

  // Four distinct positions and durations show that each child drew its own values rather than
  // sharing one.
  std::set<float> positions, durations;
  for (s_obj* c : children) {
    EXPECT_TRUE(playing(c));
    EXPECT_EQ(c->i_mode, e_engine::anim_loop);
    EXPECT_EQ(c->f_rate, 100.0f);
    EXPECT_GE(c->f_duration, 2.0f);
    EXPECT_LT(c->f_duration, 4.0f);
    // The track lies within 1 to 3 although the range was written high to low.
    EXPECT_GE(c->i_track, 1);
    EXPECT_LE(c->i_track, 3);
    const float pos = mgr->get_anim_pos(c);
    EXPECT_GE(pos, 0.0f);
    EXPECT_LT(pos, 1.0f);
    positions.insert(pos);
    durations.insert(c->f_duration);
  }
  EXPECT_EQ(positions.size(), 4u);
  EXPECT_EQ(durations.size(), 4u);
  EXPECT_EQ(parent->count(gui_msg_anim_started), 4u);
  // Later updates start nothing more.
  step(10);
  EXPECT_EQ(parent->count(gui_msg_anim_started), 4u);
}

// The end of a child's run (its 51) by type: reported up, swallowed, or
// swallowed and run again from the start after the pause.
TEST_F(PlayerAnimation, RunEndByType) {
  // One row per type: the type string, the loop mode the child plays in, whether the stopped
  // message reaches the parent, and whether the child plays again by itself.
  struct row {
    const char* type;
    int32_t mode;
    bool passed_up;
    bool rerun;
  };
  const row rows[] = {
      {"0", e_engine::anim_once, false, false},
      {"1", e_engine::anim_loop, true, false},
      {"2", e_engine::anim_ping_pong, true, false},
      {"3", e_engine::anim_once, false, true},
  };
  // The 1 s pause only matters for the rerunning type 3.
  setup({{"name_animation", "wave"}, {"delay_between_animation", "1,1"}}, 1);
  s_obj* child = children[0];
  for (const row& r : rows) {
    SCOPED_TRACE(r.type);
    // Each row changes only the type; one step then starts the child in that type's mode.
    player->apply_params({{"type_animation", r.type}});
    step();
    ASSERT_TRUE(playing(child));
    ASSERT_EQ(child->i_mode, r.mode);
    parent->reports.clear();

    mgr->stop_anim(child, -1.0f);  // the run ends
    EXPECT_EQ(parent->count(gui_msg_anim_stopped), r.passed_up ? 1u : 0u);
    int played_at = 0;
    // Watch for up to 150 steps, well past the roughly 100-step pause; played_at stays 0 if the
    // child never plays again.
    for (int i = 1; i <= 150 && !played_at; ++i) {
      step();
      if (playing(child)) played_at = i;
    }
    EXPECT_EQ(played_at, r.rerun ? widget_test::countdown_steps(1.0f) : 0);
    if (r.rerun) {
      EXPECT_LT(mgr->get_anim_pos(child), 0.02f);  // from the start
    }
  }
  EXPECT_NEAR(widget_test::countdown_steps(1.0f), 100, 1);
}

TEST_F(PlayerAnimation, RepeatingChildRunsAgainAfterEveryPause) {
  // Type 3 with a fixed 0.5 s run and a fixed 0.3 s pause.
  setup({{"name_animation", "wave"},
         {"type_animation", "3"},
         {"time_duration", "0.5,0.5"},
         {"delay_between_animation", "0.3,0.3"}},
        1);
  // Each step at which the parent's count of started messages grows is one restart.
  std::vector<int> starts;
  for (int i = 1; i <= 500; ++i) {
    const size_t before = parent->count(gui_msg_anim_started);
    step();
    if (parent->count(gui_msg_anim_started) > before) starts.push_back(i);
  }
  ASSERT_GE(starts.size(), 3u);
  // Each cycle: a 0.5 s run, then the 0.3 s pause.
  const int cycle = starts[1] - starts[0];
  // 0.5 s plus 0.3 s is 0.8 s, which is 80 steps of 10; the tolerance of 2 allows for step
  // rounding.
  EXPECT_NEAR(cycle, 80, 2);
  // Every later cycle must match the first exactly.
  for (size_t i = 2; i < starts.size(); ++i) EXPECT_EQ(starts[i] - starts[i - 1], cycle);
  // A repeating child's run ends are never reported as stops.
  EXPECT_EQ(parent->count(gui_msg_anim_stopped), 0u);
}

TEST_F(PlayerAnimation, ReportsEveryStopUpwardsAndRestartsAfterLayoutUpdate) {
  setup({{"name_animation", "wave"}, {"type_animation", "0"}}, 3);
  step(5);
  for (s_obj* c : children) ASSERT_TRUE(playing(c));
  parent->reports.clear();

  // A layout update stops every child and reports each stop upwards.
  player->update_layout();
  EXPECT_EQ(parent->count(gui_msg_anim_stopped), 3u);  // type 0 too, while stopping
  for (s_obj* c : children) {
    EXPECT_FALSE(playing(c));
    EXPECT_EQ(c->f_time, 0.0f);  // back at the first frame
  }
  // The stopping flag is set only during this stop and is cleared again before the call returns.
  EXPECT_EQ(player->b_stopping, 0);
  // One step later all children are playing again.
  step();
  for (s_obj* c : children) EXPECT_TRUE(playing(c));

  // The script's stop: no start pending, every child stopped.
  player->b_start_pending = 0;
  player->stop();
  // Three more steps restart nothing.
  step(3);
  for (s_obj* c : children) EXPECT_FALSE(playing(c));

  // Another sequence ending on a child is passed up whatever the type.
  parent->reports.clear();
  // Playing "blink" once and ending it gives a stopped message although the player's type 0 would
  // swallow its own sequence's end.
  mgr->play_anim(children[0], 1.0f, "blink", e_engine::anim_once, 100.0f);
  mgr->stop_anim(children[0], -1.0f);
  EXPECT_EQ(parent->count(gui_msg_anim_stopped), 1u);
}

TEST_F(PlayerAnimation, TwentyFirstWaitingChildIsNotScheduled) {
  // 21 children, a begin delay and first delays of 1 to 2 s put children into wait slots instead
  // of playing them.
  setup({{"name_animation", "wave"}, {"type_animation", "1"}, {"begin_delay", "1"}, {"delay_first_animation", "1,2"}},
        21);
  player->update(10);
  // Every wait slot is filled; the slots hold fewer than 21 children, so the last child gets none.
  for (const auto& w : player->m_waits) EXPECT_NE(w.p_child, nullptr);
  for (s_obj* c : children) EXPECT_FALSE(playing(c));

  // A waiting child that leaves the player is not played.
  s_obj* gone = children[5];
  mgr->detach_object(gone);
  ASSERT_EQ(gone->get_parent(), nullptr);
  // Run past the longest 2 s delay plus one step.
  step(widget_test::countdown_steps(2.0f) + 1);
  // All children play except the detached one (index 5) and the one without a wait slot (index
  // 20).
  for (int i = 0; i < 21; ++i) EXPECT_EQ(playing(children[i]), i != 5 && i != 20) << i;
  // Once their delays have run out, every slot is empty again.
  for (const auto& w : player->m_waits) EXPECT_EQ(w.p_child, nullptr);
  // The detached child is no longer in the tree, so the test deletes it itself.
  delete gone;
}

TEST_F(PlayerAnimation, ZeroDelayPlaysAtOnceWithoutWait) {
  // A begin delay with no first delay given, and runs of zero length.
  setup({{"name_animation", "wave"}, {"type_animation", "3"}, {"begin_delay", "1"}, {"time_duration", "0,0"}}, 2);
  player->update(10);
  for (s_obj* c : children) EXPECT_TRUE(playing(c));
  // With nothing to wait for, no wait slot is used.
  for (const auto& w : player->m_waits) EXPECT_EQ(w.p_child, nullptr);
  // A run of no length ends at its first step and, with no pause, plays
  // again at once.
  parent->reports.clear();
  step();
  // Exactly one new start for the second child in this step shows its zero-length run ended and
  // restarted.
  EXPECT_EQ(parent->count(gui_msg_anim_started, children[1]), 1u);
  EXPECT_TRUE(playing(children[1]));
}

TEST_F(PlayerAnimation, SavesNoChildAddressAndRestoresNone) {
  setup({{"name_animation", "wave"},
         {"type_animation", "3"},
         {"begin_delay", "1"},
         {"delay_first_animation", "0.5,0.5"},
         {"time_duration", "2,4"},
         {"track_offset", "1,2"}},
        1);
  player->update(10);
  // The one child waits 0.5 s in the first wait slot.
  ASSERT_EQ(player->m_waits[0].p_child, children[0]);

  // A plain object measures the size of the base part of the record.
  s_obj base(mgr.get());
  gui_stream base_count = gui_stream::counter();
  base.serialise(base_count);
  gui_stream count = gui_stream::counter();
  player->serialise(count);
  // The 240 is 20 wait records of 12 bytes each, which matches the loop below; the other terms are
  // the player's remaining fields.
  ASSERT_EQ(count.get_size(), base_count.get_size() + 240 + 32 + 8 + (4 + 5) + 4 + 4);

  std::vector<uint8_t> buf(count.get_size());
  gui_stream out = gui_stream::writer(buf.data(), uint32_t(buf.size()));
  player->serialise(out);
  ASSERT_TRUE(out.is_complete());
  // The wait records start right after the base part; bytes 8 to 11 of the first record hold the
  // child reference, and they are written as zero.
  uint8_t* wait0 = buf.data() + base_count.get_size();
  EXPECT_EQ(std::vector<uint8_t>(wait0 + 8, wait0 + 12), (std::vector<uint8_t>{0, 0, 0, 0}));

  // Whatever a file holds there, no child comes back from it.
  for (int i = 0; i < 20; ++i) {
    uint8_t* ref = wait0 + 12 * i + 8;
    // Fill each record's reference bytes with a nonzero pattern.
    ref[0] = 0xEF, ref[1] = 0xBE, ref[2] = 0xAD, ref[3] = 0xDE;
  }
  s_player_animation back(mgr.get());
  // Pre-filling every slot with a pointer shows that reading clears it rather than leaving it
  // alone.
  for (auto& w : back.m_waits) w.p_child = &base;
  gui_stream in = gui_stream::reader(buf.data(), uint32_t(buf.size()));
  back.serialise(in);
  ASSERT_TRUE(in.is_complete());
  for (const auto& w : back.m_waits) EXPECT_EQ(w.p_child, nullptr);
  // The remaining wait time survives the round trip even though the child does not.
  EXPECT_EQ(back.m_waits[0].f_remaining, player->m_waits[0].f_remaining);
  EXPECT_EQ(back.m_duration[0], 2.0f);
  EXPECT_EQ(back.m_duration[1], 4.0f);
  EXPECT_EQ(back.m_first_delay[1], 0.5f);
  EXPECT_EQ(back.m_track[1], 2);
  EXPECT_EQ(back.m_anim_name, "wave");
  EXPECT_EQ(back.i_type, 3);
  EXPECT_EQ(back.b_begin_delay, 1);
  EXPECT_EQ(back.b_started, 1);
}

// The creator accepts only the exact type name "player_animation" and returns null for any other
// name.
TEST(PlayerAnimationCreator, AnswersOnlyItsTypeName) {
  test_support::fake_app app;
  std::unique_ptr<e_gui::s_gui_manager> mgr(e_gui::create_gui_manager(&app));
  std::unique_ptr<s_obj> p(e_gui::create_player_animation("player_animation", mgr.get()));
  ASSERT_NE(dynamic_cast<s_player_animation*>(p.get()), nullptr);
  EXPECT_EQ(p->m_type_name, "player_animation");
  EXPECT_EQ(e_gui::create_player_animation("player", mgr.get()), nullptr);
}
