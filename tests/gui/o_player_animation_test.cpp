#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "common/fake_gui_env.h"
#include "engine/e_random.h"
#include "gui/gui_stream.h"
#include "gui/o_player_animation.h"

using e_gui::s_obj;
using e_gui::s_player_animation;

namespace {

// Records the codes that reach it from below.
struct parent_obj : s_obj {
  using s_obj::s_obj;
  bool on_child_event(s_obj* sender, int code, intptr_t param) override {
    codes.push_back(code);
    senders.push_back(sender);
    return true;
  }
  size_t count(int code) const { return size_t(std::count(codes.begin(), codes.end(), code)); }
  std::vector<int> codes;
  std::vector<s_obj*> senders;
};

// Steps as the float countdown gives them for a delay: delay - 0.01 each
// step until it is no longer above 0.
int steps_for(float delay) {
  int n = 0;
  for (float r = delay; r != 0.0f; ++n) r = r - 0.01f > 0.0f ? r - 0.01f : 0.0f;
  return n;
}

struct PlayerAnimation : ::testing::Test {
  test_support::fake_gui_env env;
  parent_obj parent{&env};
  s_player_animation player{&env};
  std::vector<std::unique_ptr<s_obj> > children;

  void SetUp() override {
    rnd_reset();
    auto seq = std::make_unique<test_support::fake_gui_env::controller::sequence>();
    seq->m_name = "wave";
    env.m_anim.add(std::move(seq));
    env.attach_object(&parent, &player);
  }
  void add_children(int n) {
    for (int i = 0; i < n; ++i) {
      children.push_back(std::make_unique<s_obj>(&env));
      env.attach_object(&player, children.back().get());
    }
  }
  void setup(const e_gui::param_list& params, int n_children) {
    add_children(n_children);
    player.apply_params(params);  // ends with the layout update
  }
  size_t plays_of(const s_obj* o) const {
    size_t n = 0;
    for (const auto& c : env.m_play_calls) n += c.obj == o ? 1 : 0;
    return n;
  }
};

}  // namespace

TEST_F(PlayerAnimation, StartsEveryChildAtOnceAtDifferentPositions) {
  setup({{"name_animation", "wave"},
         {"type_animation", "1"},
         {"offset_first_animation", "0,1"},
         {"time_duration", "2,4"},
         {"track_offset", "3,1"}},  // given high to low
        4);
  EXPECT_EQ(player.b_start_pending, 1);
  EXPECT_TRUE(env.m_play_calls.empty());
  player.update(10);
  EXPECT_EQ(player.b_start_pending, 0);

  ASSERT_EQ(env.m_play_calls.size(), 4u);
  ASSERT_EQ(env.m_anim_pos_calls.size(), 4u);
  std::set<float> positions, durations;
  for (size_t i = 0; i < 4; ++i) {
    const auto& play = env.m_play_calls[i];
    EXPECT_EQ(play.obj, children[i].get());
    EXPECT_EQ(play.name, "wave");
    EXPECT_EQ(play.mode, e_engine::anim_loop);
    EXPECT_EQ(play.rate, 100.0f);
    EXPECT_GE(play.duration, 2.0f);
    EXPECT_LT(play.duration, 4.0f);
    EXPECT_GE(play.track, 1);
    EXPECT_LE(play.track, 3);
    EXPECT_EQ(env.m_anim_pos_calls[i].obj, children[i].get());
    positions.insert(env.m_anim_pos_calls[i].position);
    durations.insert(play.duration);
    EXPECT_EQ(children[i]->i_state, e_engine::anim_playing);
  }
  EXPECT_EQ(positions.size(), 4u);
  EXPECT_EQ(durations.size(), 4u);
  EXPECT_GE(*positions.begin(), 0.0f);
  EXPECT_LT(*positions.rbegin(), 1.0f);
  EXPECT_EQ(parent.count(gui_msg_anim_started), 4u);
  // A second update starts nothing more.
  player.update(10);
  EXPECT_EQ(env.m_play_calls.size(), 4u);
}

// The end of a child's run (its 51) by type: reported up, swallowed, or
// swallowed and run again after the pause.
TEST_F(PlayerAnimation, RunEndByType) {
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
  add_children(2);
  for (const row& r : rows) {
    SCOPED_TRACE(r.type);
    player.apply_params({{"name_animation", "wave"}, {"type_animation", r.type}, {"delay_between_animation", "1,1"}});
    player.update(10);
    ASSERT_EQ(env.m_play_calls.back().mode, r.mode);
    env.m_play_calls.clear();
    parent.codes.clear();

    env.stop_anim(children[0].get(), -1.0f);  // the run ends
    EXPECT_EQ(parent.count(gui_msg_anim_stopped), r.passed_up ? 1u : 0u);
    int played_at = 0;
    for (int i = 1; i <= 150; ++i) {
      player.update(10);
      if (!played_at && !env.m_play_calls.empty()) played_at = i;
    }
    if (r.rerun) {
      EXPECT_EQ(played_at, steps_for(1.0f));
      ASSERT_EQ(env.m_play_calls.size(), 1u);
      EXPECT_EQ(env.m_play_calls[0].obj, children[0].get());
      EXPECT_EQ(env.m_anim_pos_calls.back().position, 0.0f);
    } else {
      EXPECT_TRUE(env.m_play_calls.empty());
    }
  }
  EXPECT_NEAR(steps_for(1.0f), 100, 1);
}

TEST_F(PlayerAnimation, ReportsEveryStopUpwardsAndRestartsAfterLayoutUpdate) {
  setup({{"name_animation", "wave"}, {"type_animation", "0"}}, 3);
  player.update(10);
  parent.codes.clear();

  player.update_layout();
  EXPECT_EQ(parent.count(gui_msg_anim_stopped), 3u);  // type 0 too, while stopping
  for (auto& c : children) EXPECT_EQ(c->i_state, e_engine::anim_stopped);
  EXPECT_EQ(env.m_stop_calls.back().position, 0.0f);
  EXPECT_EQ(player.b_stopping, 0);
  env.m_play_calls.clear();
  player.update(10);
  EXPECT_EQ(env.m_play_calls.size(), 3u);

  // Not started: a layout update only stops.
  player.set_param("started", "0");
  player.update_layout();
  env.m_play_calls.clear();
  player.update(10);
  EXPECT_TRUE(env.m_play_calls.empty());

  // Another object's sequence ending is passed up whatever the type.
  player.update_layout();
  parent.codes.clear();
  auto other = std::make_unique<test_support::fake_gui_env::controller::sequence>();
  other->m_name = "blink";
  env.m_anim.add(std::move(other));
  env.play_anim(children[0].get(), 1.0f, "blink", e_engine::anim_once, 100.0f);
  env.stop_anim(children[0].get(), -1.0f);
  EXPECT_EQ(parent.count(gui_msg_anim_stopped), 1u);
}

TEST_F(PlayerAnimation, TwentyFirstWaitingChildIsNotScheduled) {
  setup({{"name_animation", "wave"}, {"type_animation", "0"}, {"begin_delay", "1"}, {"delay_first_animation", "1,2"}},
        21);
  player.update(10);
  EXPECT_TRUE(env.m_play_calls.empty());
  for (const auto& w : player.m_waits) EXPECT_NE(w.p_child, nullptr);

  // A waiting child that leaves the player is not played.
  player.m_children.remove(children[5].get());
  for (int i = 0; i < steps_for(2.0f) + 1; ++i) player.update(10);
  EXPECT_EQ(env.m_play_calls.size(), 19u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(plays_of(children[i].get()), i == 5 ? 0u : 1u) << i;
  EXPECT_EQ(plays_of(children[20].get()), 0u);
  for (const auto& w : player.m_waits) EXPECT_EQ(w.p_child, nullptr);
}

TEST_F(PlayerAnimation, ZeroDelayPlaysAtOnceWithoutWait) {
  setup({{"name_animation", "wave"}, {"type_animation", "3"}, {"begin_delay", "1"}, {"time_duration", "0,0"}}, 2);
  player.update(10);
  ASSERT_EQ(env.m_play_calls.size(), 2u);
  EXPECT_EQ(env.m_play_calls[0].duration, 0.0f);
  for (const auto& w : player.m_waits) EXPECT_EQ(w.p_child, nullptr);
  // The end of a run with no pause plays again at once.
  env.stop_anim(children[1].get(), -1.0f);
  EXPECT_EQ(env.m_play_calls.size(), 3u);
  EXPECT_EQ(env.m_play_calls.back().obj, children[1].get());
}

TEST_F(PlayerAnimation, SavesNoChildAddressAndRestoresNone) {
  setup({{"name_animation", "wave"},
         {"type_animation", "3"},
         {"begin_delay", "1"},
         {"delay_first_animation", "0.5,0.5"},
         {"time_duration", "2,4"},
         {"track_offset", "1,2"}},
        1);
  player.update(10);
  ASSERT_EQ(player.m_waits[0].p_child, children[0].get());

  s_obj base(&env);
  gui_stream base_count = gui_stream::counter();
  base.serialise(base_count);
  gui_stream count = gui_stream::counter();
  player.serialise(count);
  ASSERT_EQ(count.get_size(), base_count.get_size() + 240 + 32 + 8 + (4 + 5) + 4 + 4);

  std::vector<uint8_t> buf(count.get_size());
  gui_stream out = gui_stream::writer(buf.data(), uint32_t(buf.size()));
  player.serialise(out);
  ASSERT_TRUE(out.is_complete());
  uint8_t* wait0 = buf.data() + base_count.get_size();
  EXPECT_EQ(std::vector<uint8_t>(wait0 + 8, wait0 + 12), (std::vector<uint8_t>{0, 0, 0, 0}));

  // Whatever a file holds there, no child comes back from it.
  for (int i = 0; i < 20; ++i) {
    uint8_t* ref = wait0 + 12 * i + 8;
    ref[0] = 0xEF, ref[1] = 0xBE, ref[2] = 0xAD, ref[3] = 0xDE;
  }
  s_player_animation back(&env);
  for (auto& w : back.m_waits) w.p_child = &base;
  gui_stream in = gui_stream::reader(buf.data(), uint32_t(buf.size()));
  back.serialise(in);
  ASSERT_TRUE(in.is_complete());
  for (const auto& w : back.m_waits) EXPECT_EQ(w.p_child, nullptr);
  EXPECT_EQ(back.m_waits[0].f_remaining, player.m_waits[0].f_remaining);
  EXPECT_EQ(back.m_duration[0], 2.0f);
  EXPECT_EQ(back.m_duration[1], 4.0f);
  EXPECT_EQ(back.m_first_delay[1], 0.5f);
  EXPECT_EQ(back.m_track[1], 2);
  EXPECT_EQ(back.m_anim_name, "wave");
  EXPECT_EQ(back.i_type, 3);
  EXPECT_EQ(back.b_begin_delay, 1);
  EXPECT_EQ(back.b_started, 1);
}

TEST(PlayerAnimationCreator, AnswersOnlyItsTypeName) {
  test_support::fake_gui_env env;
  std::unique_ptr<s_obj> p(e_gui::create_player_animation("player_animation", &env));
  ASSERT_NE(dynamic_cast<s_player_animation*>(p.get()), nullptr);
  EXPECT_EQ(p->m_type_name, "player_animation");
  EXPECT_EQ(e_gui::create_player_animation("player", &env), nullptr);
}
