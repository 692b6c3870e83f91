// The difference game: where each difference is placed, presses at either
// copy, the flight to the counter, the counter text and bar, the pass on the
// last landing, the hint search, the save record, and levels with parts
// missing.
#include "game/minigames/difference_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/record_bytes.h"
#include "engine/e_random.h"
#include "game/base/hint_result.h"
#include "gui/o_progress.h"
#include "level_xml.h"

namespace {

using difference_game::s_difference;
using difference_game::s_game;
using game_test::level_harness;
using mg_test::element;
using ints = std::vector<int>;

const char* const press_sound = "data\\sound\\minigame\\dg_chelk.ogg";
constexpr float hor = 400.0f;

// The differences' places in the left copy.
const float spots[][2] = {{150, 200}, {250, 300}, {350, 400}, {200, 500}, {300, 150}};

std::string differences(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += element("diff_obj", "d" + std::to_string(i), spots[i][0], spots[i][1], 20, 20);
  return out;
}

std::string counter(bool bar = true, bool text = true) {
  return (bar ? element("progress", "bar_cnt_diff", 512, 650, 200, 20) : "") +
         (text ? element("text", "cnt_object", 512, 620, 200, 24) : "") +
         element("sprite", "obj_cnt_diff", 380, 640, 30, 30);
}

std::string level_xml(int n, const std::string& parts = counter()) {
  return "<differ_game hor=\"400\" vert=\"0\">differ" + level_harness::frame_xml() +
         element("diff_spr", "picture", 275, 350, 350, 500) + differences(n) + parts + "</differ_game>";
}

// A harness whose language has the counter's word.
struct fixture {
  level_harness h;
  fixture() {
    h.app.texts["complete"] = u"found";
    h.set_fallback_creator(difference_game::create_object);
    h.add_effect("shelf_item");
  }
  s_game* open(const std::string& xml) { return h.open_level<s_game>(xml); }
};

s_difference* diff(s_game* g, int i) {
  return dynamic_cast<s_difference*>(g->get_env()->get_child(g, ("d" + std::to_string(i)).c_str()));
}

// Where the player sees a difference: its own place.
e_engine::s_point drawn_at(const s_difference* d) { return d->m_center; }
// The same place in the other copy: the point that the offset takes onto
// the difference.
e_engine::s_point undrawn_at(const s_difference* d) {
  return {d->m_center.x - d->m_other_offset[0], d->m_center.y - d->m_other_offset[1]};
}

// Steps until the difference has landed (it is no longer drawn).
int land(level_harness& h, const s_difference* d) {
  return h.step_until([&] { return !d->is_draw_enabled(); }, 200);
}

TEST(DifferenceGame, EachDifferenceStaysOrMovesByTheSeededDraw) {
  // The registrations draw one number 0..2 each, in child order: 1 moves the
  // difference into the other copy.
  std::vector<int> draws;
  rnd_reset();
  for (int i = 0; i < 5; ++i) draws.push_back(rnd_range(0, 2));
  ASSERT_NE(std::count(draws.begin(), draws.end(), 1), 0) << "the seed moves none; pick other places";
  fixture f;
  s_game* g = f.open(level_xml(5));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->i_total, 5);
  EXPECT_EQ(g->i_remaining, 5);
  for (int i = 0; i < 5; ++i) {
    s_difference* d = diff(g, i);
    ASSERT_NE(d, nullptr);
    const bool moved = draws[size_t(i)] == 1;
    EXPECT_FLOAT_EQ(d->m_center.x, spots[i][0] + (moved ? hor : 0.0f)) << i;
    EXPECT_FLOAT_EQ(d->m_center.y, spots[i][1]) << i;
    EXPECT_EQ(d->m_other_offset[0], moved ? hor : -hor) << i;
    EXPECT_EQ(d->p_listener, g);
  }
}

TEST(DifferenceGame, APressAtTheUndrawnPlaceFindsItAndItFliesFromItsOwnPlace) {
  fixture f;
  s_game* g = f.open(level_xml(3));
  ASSERT_NE(g, nullptr);
  f.h.app.sounds.clear();
  s_difference* d = diff(g, 1);
  const e_engine::s_point own = drawn_at(d), other = undrawn_at(d);

  f.h.press(100, 600);  // nowhere: no penalty, nothing happens
  EXPECT_TRUE(f.h.app.sounds.empty());
  f.h.press(other.x, other.y);
  EXPECT_EQ(f.h.sound_names(), std::vector<std::string>{press_sound});
  EXPECT_TRUE(d->b_flying);
  EXPECT_EQ(d->pt_start[0], own.x);
  EXPECT_EQ(d->pt_start[1], own.y);
  EXPECT_EQ(d->pt_end[0], g->p_bar->m_center.x);
  EXPECT_EQ(d->pt_end[1], g->p_bar->m_center.y);
  EXPECT_FALSE(d->uses_focus());

  // A second press on either place reaches nothing while it flies.
  f.h.step();
  f.h.press(other.x, other.y);
  f.h.press(d->m_center.x, d->m_center.y);
  EXPECT_EQ(f.h.app.sounds.size(), 1u);
  EXPECT_GT(f.h.effects("shelf_item").size(), 0u) << "a trail behind the flight";
  EXPECT_GT(land(f.h, d), 0);
  EXPECT_EQ(g->i_remaining, 2);
  EXPECT_FALSE(g->is_passed());
}

TEST(DifferenceGame, TheCounterAndBarFollowAndTheLastLandingPasses) {
  fixture f;
  s_game* g = f.open(level_xml(3));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->m_counter_text, u"0/3 found");
  EXPECT_EQ(g->p_bar->f_value, 0.0f);
  EXPECT_EQ(g->p_bar->b_uses_focus, 0);
  f.h.scene->clear();

  // The first two fly one after the other; the last lands while ...
  for (int i = 0; i < 2; ++i) {
    f.h.press(drawn_at(diff(g, i)).x, drawn_at(diff(g, i)).y);
    ASSERT_GT(land(f.h, diff(g, i)), 0);
  }
  EXPECT_EQ(g->m_counter_text, u"2/3 found");
  EXPECT_FLOAT_EQ(g->p_bar->f_value, 2.0f / 3.0f);
  const e_engine::s_point last = undrawn_at(diff(g, 2));
  f.h.press(last.x, last.y);
  // ... the pass comes on the step it lands, not before.
  int steps = 0;
  while (diff(g, 2)->is_draw_enabled() && steps < 200) {
    EXPECT_FALSE(g->is_passed());
    f.h.step();
    ++steps;
  }
  EXPECT_TRUE(g->is_passed());
  EXPECT_EQ(f.h.scene->protocol(), ints{msg_level_passed});
  EXPECT_EQ(g->m_counter_text, u"3/3 found");
  EXPECT_EQ(g->p_bar->f_value, 1.0f);
  for (const char* hidden : {"bar_cnt_diff", "cnt_object", "obj_cnt_diff"})
    EXPECT_FALSE(f.h.env()->get_child(g, hidden)->is_draw_enabled()) << hidden;
  f.h.step(level_harness::timer_steps(g->f_delay_total));
  EXPECT_TRUE(f.h.scene->has(msg_level_finished));
}

// A script may delete the counter or its bar: the game counts on and passes.
TEST(DifferenceGame, ACounterOrBarAScriptDeletesIsNoLongerUpdated) {
  fixture f;
  s_game* g = f.open(level_xml(1));
  ASSERT_NE(g, nullptr);
  f.h.env()->delete_object(f.h.env()->get_child(g, "bar_cnt_diff"));
  f.h.env()->delete_object(f.h.env()->get_child(g, "cnt_object"));
  f.h.step(1);
  EXPECT_EQ(g->p_bar, nullptr);
  EXPECT_EQ(g->p_cnt_progress, nullptr);
  f.h.press(drawn_at(diff(g, 0)).x, drawn_at(diff(g, 0)).y);
  EXPECT_GT(f.h.step_until([&] { return g->is_passed(); }, 400), 0);
  EXPECT_EQ(g->m_counter_text, u"1/1 found");
}

TEST(DifferenceGame, ARestoreAtTwoOfFiveShowsTheCounterAndBarAtTwoFifths) {
  fixture f;
  s_game* g = f.open(level_xml(5));
  ASSERT_NE(g, nullptr);
  for (int i : {3, 0}) {
    f.h.press(drawn_at(diff(g, i)).x, drawn_at(diff(g, i)).y);
    ASSERT_GT(land(f.h, diff(g, i)), 0);
  }
  // The third is in mid-flight when the game is saved.
  f.h.press(drawn_at(diff(g, 1)).x, drawn_at(diff(g, 1)).y);
  f.h.step(10);
  const float t = diff(g, 1)->f_fly_t;

  auto* scene = f.h.reload();
  ASSERT_NE(scene, nullptr);
  g = scene->level<s_game>("differ");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->i_total, 5);
  EXPECT_EQ(g->i_remaining, 3);
  EXPECT_EQ(g->m_counter_text, u"2/5 found");
  EXPECT_FLOAT_EQ(g->p_bar->f_value, 0.4f);
  EXPECT_FALSE(diff(g, 0)->is_draw_enabled());
  EXPECT_FALSE(diff(g, 3)->is_draw_enabled());
  EXPECT_EQ(diff(g, 1)->f_fly_t, t);
  EXPECT_EQ(diff(g, 1)->p_listener, g) << "the listener is found again";

  // The flight goes on, and the other two finish the level.
  ASSERT_GT(land(f.h, diff(g, 1)), 0);
  for (int i : {2, 4}) {
    f.h.press(undrawn_at(diff(g, i)).x, undrawn_at(diff(g, i)).y);
    ASSERT_GT(land(f.h, diff(g, i)), 0);
  }
  EXPECT_TRUE(g->is_passed());
}

TEST(DifferenceGame, TheHintPointsAtTheFirstUnpressedDifference) {
  fixture f;
  s_game* g = f.open(level_xml(3));
  ASSERT_NE(g, nullptr);
  s_hint_record record;
  EXPECT_TRUE(g->dispatch_event(msg_find_hint, reinterpret_cast<intptr_t>(&record)));
  EXPECT_EQ(record.count, 1);
  EXPECT_EQ(record.kind, s_hint_record::kind_point);
  EXPECT_EQ(record.entries[0].x1, diff(g, 0)->m_center.x);

  f.h.press(drawn_at(diff(g, 0)).x, drawn_at(diff(g, 0)).y);
  // A record whose count was left at its end is written at its start.
  s_hint_record stale;
  stale.count = s_hint_record::max_entries;
  EXPECT_TRUE(g->dispatch_event(msg_find_hint, reinterpret_cast<intptr_t>(&stale)));
  EXPECT_EQ(stale.count, 1);
  EXPECT_EQ(stale.entries[0].x1, diff(g, 1)->m_center.x);
  EXPECT_EQ(stale.entries[0].y1, diff(g, 1)->m_center.y);

  for (int i : {1, 2}) f.h.press(drawn_at(diff(g, i)).x, drawn_at(diff(g, i)).y);
  s_hint_record none;
  EXPECT_TRUE(g->dispatch_event(msg_find_hint, reinterpret_cast<intptr_t>(&none))) << "the search stops here";
  EXPECT_EQ(none.count, 0);
  EXPECT_EQ(none.kind, s_hint_record::kind_none);
}

TEST(DifferenceGame, TheCounterLineIsBuiltInWideText) {
  struct row {
    int found, total;
    std::u16string word, line;
  };
  const row rows[] = {
      {0, 3, u"found", u"0/3 found"},
      {12, 120, u"\u043d\u0430\u0439\u0434\u0435\u043d\u043e", u"12/120 \u043d\u0430\u0439\u0434\u0435\u043d\u043e"},
      {1, 2, u"", u"1/2 "},
      {1, 2, std::u16string(80, u'x'), u"1/2 " + std::u16string(60, u'x')},
  };
  for (const row& r : rows) EXPECT_EQ(s_game::format_counter(r.found, r.total, r.word), r.line) << r.total;
}

TEST(DifferenceGame, ASharedPartDrawsInBothCopies) {
  fixture f;
  mg_test::solid_image image(f.h, "pic", 350, 500);
  s_game* g = f.open("<differ_game hor=\"400\" vert=\"10\">differ" + level_harness::frame_xml() +
                     element("diff_spr", "picture", 275, 350, 350, 500, "img=\"pic\"") + counter() + "</differ_game>");
  ASSERT_NE(g, nullptr);
  auto* part = dynamic_cast<difference_game::s_copy_sprite*>(f.h.env()->get_child(g, "picture"));
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->m_copy_offset[0], 400.0f);
  EXPECT_EQ(part->m_copy_offset[1], 10.0f);
  f.h.graph.clear();
  part->draw();
  std::vector<const test_support::graph_call*> draws;
  for (const auto& c : f.h.graph.calls)
    if (c.name == "draw_image_frame") draws.push_back(&c);
  ASSERT_EQ(draws.size(), 2u);
  for (int i = 0; i < 8; i += 2) {
    EXPECT_EQ(draws[1]->args[size_t(i)], draws[0]->args[size_t(i)] + 400.0) << i;
    EXPECT_EQ(draws[1]->args[size_t(i) + 1], draws[0]->args[size_t(i) + 1] + 10.0) << i;
  }
  EXPECT_EQ(part->m_frame.corners[0], draws[0]->args[0]) << "the corners go back";
}

TEST(DifferenceGame, MissingPartsAreContentErrors) {
  {
    // No counter word: a message, and the numbers stand alone.
    level_harness h;
    h.set_fallback_creator(difference_game::create_object);
    s_game* g = h.open_level<s_game>(level_xml(1));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(h.messages(), std::vector<std::string>{"Cannot find text key 'complete'"});
    EXPECT_EQ(g->m_counter_text, u"0/1 ");
  }
  for (bool bar : {false, true}) {
    // No bar or no counter text: a message, and the game still plays to its end.
    fixture f;
    s_game* g = f.open(level_xml(1, counter(bar, !bar)));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(f.h.messages().size(), 1u) << bar;
    f.h.press(drawn_at(diff(g, 0)).x, drawn_at(diff(g, 0)).y);
    ASSERT_GT(land(f.h, diff(g, 0)), 0) << bar;
    EXPECT_TRUE(g->is_passed()) << bar;
  }
  {
    // Without differences: 0/0, an empty bar, and the skip still passes.
    fixture f;
    s_game* g = f.open(level_xml(0));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->m_counter_text, u"0/0 found");
    EXPECT_EQ(g->p_bar->f_value, 0.0f);
    auto* scene = f.h.reload();
    ASSERT_NE(scene, nullptr);
    g = scene->level<s_game>("differ");
    EXPECT_EQ(g->p_bar->f_value, 0.0f);
  }
}

TEST(DifferenceGame, ImpossibleSavedCountsFailTheRecord) {
  fixture f;
  s_game* g = f.open(level_xml(2));
  ASSERT_NE(g, nullptr);
  const std::vector<uint8_t> good = test_support::write_bytes(*g);
  ASSERT_FALSE(good.empty());
  struct row {
    const char* what;
    int32_t remaining, total;
  };
  const row rows[] = {{"more left than there are", 3, 2}, {"negative total", 0, -1}, {"negative left", -1, 2}};
  for (const row& r : rows) {
    std::vector<uint8_t> bad = good;
    const size_t at = bad.size() - 8;
    std::memcpy(&bad[at], &r.remaining, 4);
    std::memcpy(&bad[at + 4], &r.total, 4);
    s_game copy(f.h.env());
    EXPECT_FALSE(test_support::read_bytes(copy, bad)) << r.what;
    copy.release();
  }
  s_game copy(f.h.env());
  EXPECT_TRUE(test_support::read_bytes(copy, good));
  copy.release();
  test_support::expect_cuts_fail<s_game>(f.h.env(), good);
}

}  // namespace
