/*
 * Exercises the animation controller over s_frame_object_2d keys: interpolation of a bound track
 * at a time, column stepping, reference counting of sequences by bindings, the binding record's
 * serialisation, and adding and binding across threads. Sequences are built in memory with one
 * track and added to the controller. A binding is then bound by name, and apply_frame writes the
 * interpolated key into its m_frame. A sequence held by a binding cannot be unloaded until that
 * binding is rebound or destroyed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gui/e_anim_controller.h"
#include "gui/e_frame_object_2d.h"
#include "gui/gui_stream.h"

using e_gui::s_frame_object_2d;
using controller = e_engine::t_s_anim_controller<s_frame_object_2d>;
using sequence = e_engine::t_s_anim_sequence<s_frame_object_2d>;
using binding_base = e_engine::t_s_anim_settings<s_frame_object_2d>;

namespace {

// The smallest usable binding: it ignores messages and supplies the track index and the frame that
// apply_frame and serialise are handed.
struct binding : binding_base {
  void on_message(int) override {}
  int32_t i_track = 0;
  s_frame_object_2d m_frame;
};

// Ties several fields to a, so the checks can see that they move in step: tr[0] is ten times a and
// rc_dt[7] equals a.
s_frame_object_2d key(float t, float a, uint8_t type = 0) {
  s_frame_object_2d k;
  k.t = t;
  k.a = a;
  k.tr[0] = a * 10;
  k.c[0] = a;
  k.rc_dt[7] = a;
  k.type = type;
  return k;
}

// Builds a sequence with one track holding the keys in order, with bfa and d set on that track.
std::unique_ptr<sequence> make_sequence(const std::string& name, const std::vector<s_frame_object_2d>& keys,
                                        int32_t bfa = 0, float d = 1.0f) {
  auto seq = std::make_unique<sequence>();
  seq->m_name = name;
  seq->resize(1);
  (*seq)[0].resize(static_cast<uint32_t>(keys.size()));
  for (uint32_t i = 0; i < keys.size(); ++i) (*seq)[0].set(i, keys[i]);
  (*seq)[0].bfa = bfa;
  (*seq)[0].d = d;
  return seq;
}

// Applies the track at time / duration and answers the object's angle.
float angle_at(const std::vector<s_frame_object_2d>& keys, float time, float duration = 1.0f) {
  controller ctl;
  ctl.add(make_sequence("s", keys));
  binding b;
  // -99 marks an untouched frame, so a case that wrote nothing shows as -99 rather than as a
  // plausible angle.
  b.m_frame.a = -99.0f;
  EXPECT_TRUE(ctl.bind(b, "s"));
  // f_time is divided by f_duration to place the time among the keys: time 1 over duration 4 lands
  // at 0.25, giving 2 + 0.25·2 = 2.5.
  b.f_time = time;
  b.f_duration = duration;
  EXPECT_TRUE(ctl.apply_frame(&b));
  // Interpolated fields move together.
  EXPECT_FLOAT_EQ(b.m_frame.tr[0], b.m_frame.a * 10);
  EXPECT_FLOAT_EQ(b.m_frame.rc_dt[7], b.m_frame.a);
  return b.m_frame.a;
}

}  // namespace

TEST(AnimInterpolation, Table) {
  // In the past-the-last-key case a = 4 + (0 - 4)·(-0.5) = 6, since the default frame has angle 0.
  const float pi = 3.14159265358979f;
  struct interp_case {
    const char* what;
    std::vector<s_frame_object_2d> keys;
    float time, duration, want;
  };
  // Each case sets the type on the earlier key of its pair: 1 cosine, 2 hold, 3 quadratic, 0
  // linear. The default frame sits at t 0 with angle 0, so a lone key at 0.5 with angle 4 gives 2
  // at time 0.25.
  const interp_case cases[] = {
      {"first key exactly at its time", {key(0, 2), key(1, 4)}, 0.0f, 1.0f, 2.0f},
      {"last key exactly at the end", {key(0, 2), key(1, 4)}, 1.0f, 1.0f, 4.0f},
      {"linear half way", {key(0, 2), key(1, 4)}, 0.5f, 1.0f, 3.0f},
      {"time scaled by the duration", {key(0, 2), key(1, 4)}, 1.0f, 4.0f, 2.5f},
      {"before the first key: from the default frame", {key(0.5f, 4)}, 0.25f, 1.0f, 2.0f},
      {"cosine at f 0.5", {key(0, 0, 1), key(1, 1)}, 0.5f, 1.0f, 0.5f},
      {"cosine eases in", {key(0, 0, 1), key(1, 1)}, 0.25f, 1.0f, (1.0f - std::cos(pi * 0.25f)) / 2},
      {"quadratic with 0.5 equals linear", {key(0, 0, 3), key(1, 1)}, 0.25f, 1.0f, 0.25f},
      {"hold keeps the earlier key", {key(0, 2, 2), key(1, 4)}, 0.9f, 1.0f, 2.0f},
      // B is the default frame (t 0): f = (0.75 - 0.5) / (0 - 0.5) = -0.5.
      {"past the last key: on away from the default", {key(0, 2), key(0.5f, 4)}, 0.75f, 1.0f, 6.0f},
      {"all keys at time 0: the last one held", {key(0, 2), key(0, 3)}, 0.5f, 1.0f, 3.0f},
      {"zero duration shows the end", {key(0, 2), key(1, 4)}, 0.0f, 0.0f, 4.0f},
      {"no keys: the default frame", {}, 0.5f, 1.0f, 0.0f},
  };
  for (const interp_case& c : cases) EXPECT_FLOAT_EQ(angle_at(c.keys, c.time, c.duration), c.want) << c.what;

  // Quadratic through param_interp 1.0: w = 2f(1 - f) + f^2.
  s_frame_object_2d q = key(0, 0, 3);
  // With the default param_interp the quadratic weight equals f, as the 0.25 case above shows. At
  // 1.0 it bends to 2·0.25·0.75 + 0.0625 = 0.4375.
  q.param_interp = 1.0f;
  EXPECT_FLOAT_EQ(angle_at({q, key(1, 1)}, 0.25f), 2 * 0.25f * 0.75f + 0.0625f);
}

TEST(AnimInterpolation, CopiedKeyCarriesVisibilityAndBlendedKeyDoesNot) {
  controller ctl;
  s_frame_object_2d hidden = key(0, 1);
  // A key with v 0 shows whether v travels with the key.
  hidden.v = 0;
  ctl.add(make_sequence("s", {hidden, key(1, 2)}));
  binding b;
  ctl.bind(b, "s");
  b.f_duration = 1.0f;
  b.f_time = 0.5f;
  ASSERT_TRUE(ctl.apply_frame(&b));
  EXPECT_EQ(b.m_frame.v, 1);  // blending leaves v alone
  b.f_time = 0.0f;
  ASSERT_TRUE(ctl.apply_frame(&b));
  EXPECT_EQ(b.m_frame.v, 0);  // an exact key is copied whole
}

TEST(AnimInterpolation, ColumnStepping) {
  s_frame_object_2d k;
  k.col = 4;
  k.row = 1;
  struct step_case {
    float time;
    float col;
  };
  // With d 0.1 and 4 columns the column is one plus the whole frames elapsed, wrapped: 0.35 gives
  // 3 frames and column 4, while 0.45 gives 4 and wraps to column 1. The frames count in f_time
  // itself, not as a fraction of the duration 10.
  const step_case cases[] = {{0.05f, 1}, {0.15f, 2}, {0.25f, 3}, {0.35f, 4}, {0.45f, 1}};
  controller ctl;
  ctl.add(make_sequence("s", {k}, 1, 0.1f));
  ctl.add(make_sequence("zero_d", {k}, 1, 0.0f));
  for (const step_case& c : cases) {
    binding b;
    ctl.bind(b, "s");
    b.f_duration = 10.0f;
    b.f_time = c.time;
    ASSERT_TRUE(ctl.apply_frame(&b));
    EXPECT_FLOAT_EQ(b.m_frame.col, c.col) << c.time;
    EXPECT_FLOAT_EQ(b.m_frame.row, 1.0f) << c.time;
  }
  // A zero frame time steps nothing instead of dividing by zero.
  binding z;
  ctl.bind(z, "zero_d");
  z.f_duration = 1.0f;
  z.f_time = 0.5f;
  ASSERT_TRUE(ctl.apply_frame(&z));
  EXPECT_FLOAT_EQ(z.m_frame.col, 4.0f);
}

TEST(AnimInterpolation, NothingChangesWithoutABoundTrack) {
  controller ctl;
  ctl.add(make_sequence("s", {key(0, 5)}));
  binding b;
  b.m_frame.a = 7.0f;
  EXPECT_FALSE(ctl.apply_frame(&b));  // nothing bound
  ctl.bind(b, "s");
  // The sequence has only track 0, so track 1 and a negative track are both refused.
  for (int32_t track : {1, -1}) {
    b.i_track = track;
    EXPECT_FALSE(ctl.apply_frame(&b)) << track;
  }
  // The earlier frame value survives every refused apply.
  EXPECT_EQ(b.m_frame.a, 7.0f);
}

TEST(AnimBinding, HoldsExactlyOneReference) {
  controller ctl;
  ctl.add(make_sequence("a", {}));
  ctl.add(make_sequence("b", {}));
  sequence* a = ctl.find("a");
  sequence* b = ctl.find("b");
  {
    binding obj;
    EXPECT_TRUE(ctl.bind(obj, "a"));
    // Binding again to the same sequence keeps a single reference rather than adding one.
    EXPECT_TRUE(ctl.bind(obj, "a"));
    EXPECT_EQ(a->i_refs, 1);
    // A failed bind leaves the earlier binding in place.
    EXPECT_FALSE(ctl.bind(obj, "missing"));
    EXPECT_EQ(obj.p_sequence, a);
    EXPECT_TRUE(ctl.bind(obj, "b"));  // rebinding gives the old one back
    EXPECT_EQ(a->i_refs, 0);
    EXPECT_EQ(b->i_refs, 1);
    EXPECT_FALSE(ctl.unload_ani_set("b"));  // held: kept
    // a is no longer held, so it unloads and leaves the table.
    EXPECT_TRUE(ctl.unload_ani_set("a"));
    EXPECT_EQ(ctl.find("a"), nullptr);
  }
  EXPECT_EQ(b->i_refs, 0);  // destroying the binding gave it back
  EXPECT_TRUE(ctl.unload_ani_set("b"));
  // A second unload of the same name finds nothing and answers false.
  EXPECT_FALSE(ctl.unload_ani_set("b"));
  EXPECT_EQ(ctl.size(), 0u);
}

TEST(AnimBinding, FirstSequenceOfANameIsKept) {
  controller ctl;
  EXPECT_TRUE(ctl.add(make_sequence("s", {key(0, 1)})));
  // The duplicate is refused and dropped; the table keeps the first key's value 1.
  EXPECT_FALSE(ctl.add(make_sequence("s", {key(0, 2)})));
  EXPECT_EQ(ctl.size(), 1u);
  EXPECT_EQ((*ctl.find("s"))[0][0].a, 1.0f);
}

TEST(AnimBinding, RecordRoundTrip) {
  controller ctl;
  ctl.add(make_sequence("walk", {key(0, 1)}));

  binding stopped;
  stopped.m_frame = key(0.5f, 3);
  gui_stream count = gui_stream::counter();
  stopped.serialise(count, stopped.i_track, stopped.m_frame);
  EXPECT_EQ(count.get_size(), 129u);  // the flag and the key frame

  binding playing;
  ctl.bind(playing, "walk");
  playing.i_state = e_engine::anim_playing;
  playing.f_last_frame = 3;
  playing.f_rate = 100;
  playing.f_time = 0.25f;
  playing.f_duration = 2;
  playing.i_reserved = 0xDEADBEEF;
  playing.i_track = 4;
  playing.b_backward = 1;
  playing.i_mode = e_engine::anim_ping_pong;
  playing.m_frame = key(0.25f, 6);
  count = gui_stream::counter();
  playing.serialise(count, playing.i_track, playing.m_frame);
  // Bound and playing, the record is 42 bytes longer than the stopped one's 129.
  EXPECT_EQ(count.get_size(), 1u + 4 + 5 + 33 + 128);

  std::vector<uint8_t> buf(count.get_size());
  gui_stream out = gui_stream::writer(buf.data(), count.get_size());
  playing.serialise(out, playing.i_track, playing.m_frame);
  ASSERT_TRUE(out.is_complete());

  binding back;
  gui_stream in = gui_stream::reader(buf.data(), count.get_size());
  back.serialise(in, back.i_track, back.m_frame);
  ASSERT_TRUE(in.is_complete());
  EXPECT_EQ(back.m_name, "walk");
  EXPECT_EQ(back.p_sequence, nullptr);  // bound again by init_object
  EXPECT_EQ(back.f_last_frame, 3);
  EXPECT_EQ(back.f_rate, 100);
  EXPECT_EQ(back.f_time, 0.25f);
  EXPECT_EQ(back.f_duration, 2);
  EXPECT_EQ(back.i_reserved, 0xDEADBEEFu);
  EXPECT_EQ(back.i_track, 4);
  EXPECT_EQ(back.b_backward, 1);
  EXPECT_EQ(back.i_mode, e_engine::anim_ping_pong);
  EXPECT_EQ(back.i_state, e_engine::anim_playing);
  EXPECT_EQ(back.m_frame.a, 6);

  // Every prefix shorter than the record must leave the stream not ok, so a cut at any byte is
  // caught.
  for (uint32_t n = 0; n < buf.size(); ++n) {
    binding cut;
    gui_stream short_in = gui_stream::reader(buf.data(), n);
    cut.serialise(short_in, cut.i_track, cut.m_frame);
    EXPECT_FALSE(short_in.is_ok()) << n;
  }
}

// The loader adds 200 sequences while the main thread keeps binding whatever is present. Each
// bound sequence must already hold its key and refuse unloading while b holds it.
TEST(AnimControllerThreads, LoaderAddsWhileMainThreadBindsAndUnloads) {
  controller ctl;
  std::atomic<bool> done{false};
  std::thread loader([&] {
    for (int i = 0; i < 200; ++i) ctl.add(make_sequence("s" + std::to_string(i), {key(0, float(i))}));
    done = true;
  });
  int bound = 0;
  // The loop ends after the first pass that finishes with the loader done, so bound need not reach
  // 200.
  while (!done || bound < 200) {
    for (int i = 0; i < 200; ++i) {
      binding b;
      if (ctl.bind(b, "s" + std::to_string(i))) {
        ++bound;
        EXPECT_TRUE(ctl.apply_frame(&b));
        EXPECT_EQ(b.m_frame.a, float(i));
        EXPECT_FALSE(ctl.unload_ani_set(b.p_sequence->m_name));
      }
    }
    if (done) break;
  }
  loader.join();
  EXPECT_EQ(ctl.size(), 200u);
  // Each b gave its reference back on leaving scope, so every sequence can now be unloaded.
  for (int i = 0; i < 200; ++i) EXPECT_TRUE(ctl.unload_ani_set("s" + std::to_string(i)));
}
