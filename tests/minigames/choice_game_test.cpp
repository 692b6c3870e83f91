// The choice game: the scroll element's column walk, the colour element's
// choices and start, the checks after a scroll or a wait, a scripted solve,
// the glow, what a pass leaves, the save record and a right column that
// cannot be reached.
#include "game/minigames/choice_game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/record_bytes.h"
#include "engine/e_random.h"
#include "level_xml.h"

namespace {

using choice_game::s_color_elem;
using choice_game::s_game;
using choice_game::s_glow;
using choice_game::s_scroll_elem;
using game_test::level_harness;
using mg_test::element;
using ints = std::vector<int>;

// The sound each accepted scroll press plays. It is the same path level_xml writes as snd_chelk,
// and the column walk counts its plays.
const char* const click = "data\\sound\\minigame\\choice_chelk.ogg";
// Columns of the strip image. A scroll element's right_col must lie from 1 to strip_cols: 0 and
// strip_cols + 1 are the content errors tested at the end.
constexpr int strip_cols = 4;

// A scroll element on row y 300, 100 by 100, over the strip image with the given right column.
std::string scroll(const std::string& name, float x, int right_col) {
  return element("choice_scroll_elem", name, x, 300, 100, 100,
                 "img=\"strip\" cols=\"" + std::to_string(strip_cols) + "\" right_col=\"" + std::to_string(right_col) +
                     "\"");
}

// A colour element on row y 500 over the pane image, with a glow child named glow_ plus its name.
// The colour is written as "a,r,g,b".
std::string color(const std::string& name, float x, const std::string& argb) {
  return element("choice_color_elem", name, x, 500, 100, 100, "img=\"pane\" color=\"" + argb + "\"",
                 element("choice_glow", "glow_" + name, x, 500, 100, 100));
}

// The text after the attributes names the level "choice", which is the name a reload looks the
// level up by.
std::string level_xml(const std::string& elements) {
  return "<choice_game snd_chelk=\"data\\sound\\minigame\\choice_chelk.ogg\">choice" + level_harness::frame_xml() +
         elements + "</choice_game>";
}

// Three different right colours, so each element has two wrong colours it can start on.
const std::string three_colors = color("red", 300, "255,200,40,40") + color("green", 450, "255,40,160,60") +
                                 color("blue", 600, "255,40,80,200");

// The images are members made before any level opens, so the elements find them while loading.
struct fixture {
  level_harness h;
  // 400 wide over 4 columns gives 100 pixels a column, the width of a scroll element.
  mg_test::solid_image strip{h, "strip", 400, 100, strip_cols};
  mg_test::solid_image pane{h, "pane", 100, 100};
  fixture() { h.set_fallback_creator(choice_game::create_object); }
  s_game* open(const std::string& elements) { return h.open_level<s_game>(level_xml(elements)); }
  template <class T>
  T* elem(s_game* g, const std::string& name) {
    return dynamic_cast<T*>(h.env()->get_child(g, name.c_str()));
  }
  void press(const e_gui::s_obj* e) { h.press(e->m_center.x, e->m_center.y); }
};

// Starting on column 1, the presses walk up to the last column and turn back at each end: 2, 3, 4,
// then 3, 2, 1, then 2, 3.
TEST(ChoiceGame, TheScrollColumnsRunUpAndBackDown) {
  fixture f;
  // The colour elements stay wrong, so the level does not pass on the way.
  s_game* g = f.open(scroll("drum", 300, 3) + three_colors);
  ASSERT_NE(g, nullptr);
  auto* drum = f.elem<s_scroll_elem>(g, "drum");
  ASSERT_NE(drum, nullptr);
  drum->m_frame.col = 1.0f;
  const int scroll_steps = level_harness::timer_steps(drum->f_scroll_time);
  ints columns;
  for (int i = 0; i < 8; ++i) {
    f.press(drum);
    f.h.step();
    f.press(drum);  // during the scroll: nothing
    // One step plus scroll_steps - 1 steps make exactly one whole scroll after the first press.
    f.h.step(scroll_steps - 1);
    EXPECT_FALSE(drum->is_scrolling());
    columns.push_back(int(drum->m_frame.col));
    EXPECT_EQ(drum->m_frame.col, float(columns.back())) << "it rests on a whole column";
  }
  EXPECT_EQ(columns, (ints{2, 3, 4, 3, 2, 1, 2, 3}));
  size_t clicks = 0;
  for (const std::string& s : f.h.sound_names()) clicks += s == click;
  // One click per accepted press. The eight presses made during a scroll add none.
  EXPECT_EQ(clicks, 8u);
}

TEST(ChoiceGame, AScrollEaseIsOnItsCurveAndOnlyItsEndIsChecked) {
  fixture f;
  s_game* g = f.open(scroll("drum", 300, 2) + scroll("other", 500, 4));
  ASSERT_NE(g, nullptr);
  auto* drum = f.elem<s_scroll_elem>(g, "drum");
  auto* other = f.elem<s_scroll_elem>(g, "other");
  other->m_frame.col = 4.0f;  // already right: a resting right element reports nothing
  drum->m_frame.col = 1.0f;
  // A hundred idle steps do not pass the level: the drum is wrong, and nothing is checked without
  // a scroll ending.
  f.h.step(100);
  EXPECT_FALSE(g->is_passed());
  f.press(drum);
  f.h.step(25);
  // e is the fraction of the scroll gone by, from 0 to 1.
  const float e = 1.0f - drum->f_scroll_left / drum->f_scroll_time;
  // A quadratic curve from column 1 to 2 whose middle point stays at 1, so it starts slowly. At e
  // = 0.5: 0.5 + 1 × (0.25 + 0.5) = 1.25.
  EXPECT_FLOAT_EQ(drum->m_frame.col, e * e * 2.0f + 1.0f * ((1 - e) * (1 - e) + 2 * e * (1 - e)));
  EXPECT_FALSE(g->is_passed());
  f.h.step(level_harness::timer_steps(drum->f_scroll_time) - 25);
  EXPECT_TRUE(g->is_passed()) << "the scroll that ends right, with every other right, passes";
}

TEST(ChoiceGame, AColourElementNeverStartsOnItsRightColourWhileAnotherExists) {
  for (int skip = 0; skip < 25; ++skip) {
    fixture f;
    // Drawing from the shared random source first gives each round a different mix.
    for (int i = 0; i < skip; ++i) rnd_next();
    s_game* g = f.open(three_colors);
    ASSERT_NE(g, nullptr);
    for (const char* name : {"red", "green", "blue"}) {
      auto* e = f.elem<s_color_elem>(g, name);
      ASSERT_EQ(e->i_color_count, 3);
      EXPECT_NE(e->shown_color(), e->i_right_color) << name << " after " << skip;
      EXPECT_EQ(e->i_color, e->shown_color()) << "it shows exactly the chosen colour";
    }
  }
}

TEST(ChoiceGame, SharingOneRightColourEachStartsRightAndOnePressPasses) {
  fixture f;
  // Both elements want the same colour, so that colour is the only choice and index 0 is already
  // right.
  s_game* g = f.open(color("a", 300, "255,90,90,90") + color("b", 450, "255,90,90,90"));
  ASSERT_NE(g, nullptr);
  auto* a = f.elem<s_color_elem>(g, "a");
  EXPECT_EQ(a->i_color_index, 0);
  EXPECT_TRUE(a->is_right());
  f.h.step(300);
  EXPECT_FALSE(g->is_passed()) << "nothing is checked before a press";
  f.press(a);
  // The check runs exactly f_cycle_time after the last press, not one step earlier.
  const int wait = level_harness::timer_steps(a->f_cycle_time);
  f.h.step(wait - 1);
  EXPECT_FALSE(g->is_passed());
  f.h.step();
  EXPECT_TRUE(g->is_passed());
}

TEST(ChoiceGame, AScriptedSolvePassesAHundredStepsAfterTheLastColourPress) {
  fixture f;
  s_game* g = f.open(scroll("drum", 150, 3) + three_colors + scroll("wheel", 750, 1));
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->m_elements.size(), 5u);
  // Only the colour elements give colours: the scrolls have none.
  EXPECT_EQ(f.elem<s_color_elem>(g, "green")->i_color_count, 3);
  // Clears the scene's protocol so that the check at the end sees only the pass message.
  f.h.scene->clear();

  for (const char* name : {"drum", "wheel"}) {
    auto* s = f.elem<s_scroll_elem>(g, name);
    while (!s->is_right()) {
      f.press(s);
      ASSERT_GT(f.h.step_until([s] { return !s->is_scrolling(); }, 100), 0);
    }
  }
  // Each colour element pressed on to its colour; the checks of the first
  // two find the third still wrong.
  std::vector<s_color_elem*> colors;
  for (const char* name : {"red", "green", "blue"}) colors.push_back(f.elem<s_color_elem>(g, name));
  for (s_color_elem* c : colors) {
    while (!c->is_right()) f.press(c);
    // Waiting a whole cycle after each of the first two colours lets their checks run while the
    // last colour is still wrong.
    if (c != colors.back()) f.h.step(level_harness::timer_steps(c->f_cycle_time));
  }
  EXPECT_FALSE(g->is_passed());
  // Presses restart the wait: once more round the ring, right again.
  s_color_elem* last = colors.back();
  f.h.step(30);
  // i_color_count presses go once round the ring of choices and come back to the right colour,
  // restarting the wait.
  for (int i = 0; i < last->i_color_count; ++i) f.press(last);
  EXPECT_TRUE(last->is_right());
  const int wait = level_harness::timer_steps(last->f_cycle_time);
  f.h.step(wait - 1);
  EXPECT_FALSE(g->is_passed());
  f.h.step();
  EXPECT_TRUE(g->is_passed());
  EXPECT_EQ(f.h.scene->protocol(), ints{msg_level_passed});

  // The elements keep their looks and take no more presses.
  const uint32_t look = last->i_color;
  f.press(last);
  f.h.step(wait);
  EXPECT_EQ(last->i_color, look);
  EXPECT_EQ(last->b_use_focus, 0);
}

TEST(ChoiceGame, TheGlowFollowsTheCursorAlsoAfterThePass) {
  fixture f;
  s_game* g = f.open(three_colors);
  ASSERT_NE(g, nullptr);
  auto* red = f.elem<s_color_elem>(g, "red");
  auto* glow = dynamic_cast<s_glow*>(f.h.env()->get_child(red, "glow_red"));
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->m_frame.c[0], 0.0f);
  f.h.move(red->m_center.x, red->m_center.y);
  f.h.step(3);
  // Hovering raises the glow by 8 a step, 3 steps giving 24. The colour's alpha byte carries the
  // same value.
  EXPECT_EQ(glow->m_frame.c[0], 24.0f) << "8 a step from the first step";
  EXPECT_EQ(glow->i_color >> 24, 24u);
  f.h.step(40);
  EXPECT_EQ(glow->m_frame.c[0], 255.0f);
  g->pass();
  f.h.move(10, 10);
  f.h.step(2);
  // After the pass, moving away still fades it by 8 a step: 255 − 16 = 239.
  EXPECT_EQ(glow->m_frame.c[0], 239.0f);
}

TEST(ChoiceGame, ASaveInMidScrollResumesIt) {
  fixture f;
  s_game* g = f.open(scroll("drum", 300, 4) + three_colors);
  ASSERT_NE(g, nullptr);
  auto* drum = f.elem<s_scroll_elem>(g, "drum");
  // From column 2 the press scrolls to 3. The right column is 4, so the level cannot pass during
  // the test.
  drum->m_frame.col = 2.0f;
  f.press(drum);
  f.h.step(20);
  auto* red = f.elem<s_color_elem>(g, "red");
  f.press(red);
  f.h.step(10);
  // Saved mid-scroll and mid-wait. The reloaded elements must write the same bytes.
  const std::vector<uint8_t> drum_bytes = test_support::write_bytes(*drum);
  const std::vector<uint8_t> red_bytes = test_support::write_bytes(*red);

  auto* scene = f.h.reload();
  ASSERT_NE(scene, nullptr);
  g = scene->level<s_game>("choice");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->m_elements.size(), 4u);
  drum = f.elem<s_scroll_elem>(g, "drum");
  red = f.elem<s_color_elem>(g, "red");
  EXPECT_EQ(test_support::write_bytes(*drum), drum_bytes);
  EXPECT_EQ(test_support::write_bytes(*red), red_bytes);
  EXPECT_EQ(red->i_color_count, 3) << "the choices are not given again";
  // A whole scroll time is more than what is left after the 30 steps already taken, so the scroll
  // ends on its target.
  f.h.step(level_harness::timer_steps(drum->f_scroll_time));
  EXPECT_EQ(drum->m_frame.col, 3.0f);
}

TEST(ChoiceGame, ImpossibleSavedColoursFailTheRecord) {
  fixture f;
  s_game* g = f.open(three_colors);
  ASSERT_NE(g, nullptr);
  auto* red = f.elem<s_color_elem>(g, "red");
  const std::vector<uint8_t> good = test_support::write_bytes(*red);
  ASSERT_FALSE(good.empty());
  // The record ends with the choice count and then 15 four-byte slots. The chosen index sits in
  // the four bytes just before the count.
  const size_t count = good.size() - 15 * 4 - 4, index = count - 4;
  // Counts of 16 and −1 and an index of 3, past the three choices, each make the read fail.
  for (const auto& r : {std::make_pair(count, 16), std::make_pair(count, -1), std::make_pair(index, 3)})
    EXPECT_TRUE(test_support::patched_read_fails<s_color_elem>(f.h.env(), good, r.first, uint32_t(r.second)))
        << r.first << " " << r.second;
  // Every record cut short also fails to read.
  test_support::expect_cuts_fail<s_color_elem>(f.h.env(), good);
}

TEST(ChoiceGame, ARightColumnTheStripLacksIsAContentError) {
  for (int right : {0, strip_cols + 1}) {
    fixture f;
    s_game* g = f.open(scroll("drum", 300, right));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(f.h.messages().size(), 1u) << right;
  }
}

}  // namespace
