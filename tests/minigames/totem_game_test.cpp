// The totem game: the put rule, the random start deal, take and put by
// presses, the win and the solution shown at the pass, the save record, and
// the demo level solved by a breadth-first search replayed as presses.
#include "game/minigames/totem_game.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/level_harness.h"
#include "common/record_bytes.h"
#include "common/solvers.h"
#include "common/test_support.h"
#include "engine/e_random.h"
#include "gui/o_button.h"

namespace {

using game_test::level_harness;
using totem_game::s_ceil;
using totem_game::s_elem;
using totem_game::s_game;

// A level harness whose objects the totem game's creator makes.
struct totem_harness : level_harness {
  totem_harness() { set_fallback_creator(totem_game::create_object); }
};

const char* const get_sound = "data\\sound\\minigame\\totem_get.ogg";
const char* const put_sound = "data\\sound\\minigame\\totem_put.ogg";
const char* const refuse_sound = "data\\sound\\minigame\\totem_refuse.ogg";

std::string rect(float x0, float y0, float x1, float y1) {
  std::ostringstream out;
  out << x0 << ',' << y1 << ',' << x0 << ',' << y0 << ',' << x1 << ',' << y1 << ',' << x1 << ',' << y0;
  return out.str();
}

// A post at x (its press area 200 wide above y 600) and the pieces of that
// post: a base 100 high on the ground, then pieces of types 1, 2, ... 80 high.
struct post_spec {
  int id;
  int max;
  int must_stay;
  int pieces;          // its own pieces, the base included
  int head_type = -1;  // the type of its piece that is a head
};

float post_x(int i) { return 200.0f + 250.0f * float(i); }

std::string totem_xml(const std::vector<post_spec>& posts, const std::string& extra = "") {
  std::string xml = "<totem_game>totem" + level_harness::frame_xml() + extra;
  for (size_t i = 0; i < posts.size(); ++i) {
    const post_spec& p = posts[i];
    const float x = post_x(int(i));
    xml += "<totem_ceil rect=\"" + rect(x - 100, 100, x + 100, 600) + "\" id=\"" + std::to_string(p.id) + "\" max=\"" +
           std::to_string(p.max) + "\" cnt_must_stay=\"" + std::to_string(p.must_stay) + "\">post_" +
           std::to_string(p.id) + "</totem_ceil>";
  }
  for (size_t i = 0; i < posts.size(); ++i) {
    const post_spec& p = posts[i];
    const float x = post_x(int(i));
    for (int t = 0; t < p.pieces; ++t) {
      const float top = t == 0 ? 500.0f : 100.0f;
      xml += "<totem_elem rect=\"" + rect(x - 50, top, x + 50, top + (t == 0 ? 100.0f : 80.0f)) + "\" id=\"" +
             std::to_string(p.id) + "\" type=\"" + std::to_string(t) + "\" offset_up=\"10\"" +
             (t == p.head_type ? " head=\"1\"" : "") + ">p" + std::to_string(p.id) + "_" + std::to_string(t) +
             "</totem_elem>";
    }
  }
  return xml + "</totem_game>";
}

// The names on each post, bottom first.
std::vector<std::vector<std::string> > stacks(const s_game* game) {
  std::vector<std::vector<std::string> > out;
  for (const s_ceil* ceil : game->m_ceils) {
    out.emplace_back();
    for (int j = 0; j < ceil->i_cnt_elems; ++j) out.back().push_back(ceil->m_elems[size_t(j)]->m_object_name);
  }
  return out;
}

void press_post(level_harness& h, const s_game* game, size_t post, int button = -1) {
  const s_ceil* c = game->m_ceils[post];
  // The cursor comes over the post first: the focus follows it each step.
  h.move(c->m_center.x, c->m_rect[3] + 20.0f);
  h.step();
  h.press(c->m_center.x, c->m_rect[3] + 20.0f, button);
  h.step();
}

// ---------------------------------------------------------------------------
// The put rule

TEST(TotemGame, ThePutRule) {
  totem_harness h;
  struct row {
    const char* what;
    int top_type;
    bool top_head;
    int max;
    int piece_type;
    bool can;
  };
  const row rows[] = {
      {"a higher type on a lower one", 1, false, 4, 2, true},
      {"the same type", 2, false, 4, 2, true},
      {"a lower type on a higher one", 2, false, 4, 1, false},
      {"on a head", 1, true, 4, 2, false},
      {"on a full post", 1, false, 2, 2, false},
      {"a base piece on a base piece", 0, false, 4, 0, true},
  };
  for (const row& r : rows) {
    s_ceil ceil(h.env());
    ceil.i_max = r.max;
    ceil.m_elems.resize(size_t(r.max) + 1);
    s_elem base(h.env()), top(h.env()), piece(h.env());
    base.i_type = 0;
    top.i_type = r.top_type;
    top.b_head = r.top_head ? 1 : 0;
    piece.i_type = r.piece_type;
    ASSERT_TRUE(ceil.push_elem(&base));
    ASSERT_TRUE(ceil.push_elem(&top));
    EXPECT_EQ(ceil.can_put(&piece), r.can) << r.what;
  }

  // An empty post (a failed deal) has no top piece to put on, and a stack
  // never grows past the room it was given.
  s_ceil empty(h.env());
  empty.i_max = 1;
  empty.m_elems.resize(2);
  s_elem a(h.env()), b(h.env()), c(h.env());
  a.i_type = b.i_type = c.i_type = 1;
  EXPECT_FALSE(empty.can_put(&a));
  EXPECT_TRUE(empty.push_elem(&a));
  EXPECT_TRUE(empty.push_elem(&b));
  EXPECT_FALSE(empty.push_elem(&c));
  EXPECT_EQ(empty.i_cnt_elems, 2);
  EXPECT_EQ(c.i_ceil_id, -1);
}

TEST(TotemGame, APutStacksThePieceOnTheTopOne) {
  totem_harness h;
  s_ceil ceil(h.env());
  ceil.i_id = 3;
  ceil.i_max = 3;
  ceil.m_elems.resize(4);
  s_elem base(h.env()), piece(h.env());
  base.set_param("rect", rect(10, 500, 110, 600));
  base.set_param("offset_up", "12");
  base.i_type = 0;
  piece.set_param("rect", rect(400, 40, 440, 120));
  piece.i_type = 1;
  base.update_layout();
  piece.update_layout();
  ceil.push_elem(&base);
  ceil.push_elem(&piece);
  EXPECT_EQ(base.m_rect[3], 500.0f) << "a base piece keeps its place";
  EXPECT_EQ(piece.m_center.x, 60.0f);
  EXPECT_EQ(piece.bottom(), 512.0f);
  EXPECT_EQ(piece.top(), 432.0f);
  EXPECT_EQ(piece.i_ceil_id, 3);
  EXPECT_EQ(ceil.pop_elem(), &piece);
  EXPECT_EQ(piece.i_ceil_id, -1);
  EXPECT_EQ(ceil.pop_elem(), nullptr) << "the base piece never leaves";
}

// ---------------------------------------------------------------------------
// The start deal

// Replays the deal from the stacks it left: posts in order, types rising.
// Checks that every post holds its count, its own base first and types 1,
// 2, ... after it, and that a post got its own piece only when no free piece
// of that type belonging to another post was left.
void check_deal(const s_game* game, std::string* problems) {
  std::set<const s_elem*> free(game->m_elems.begin(), game->m_elems.end());
  for (const s_ceil* ceil : game->m_ceils) {
    if (ceil->i_cnt_elems != std::max(ceil->i_cnt_must_stay, 1)) *problems += ceil->m_object_name + " count; ";
    for (int j = 0; j < ceil->i_cnt_elems; ++j) {
      const s_elem* e = ceil->m_elems[size_t(j)];
      if (!free.erase(e) || e->i_type != j || e->i_ceil_id != ceil->i_id || !e->is_draw_enabled()) {
        *problems += ceil->m_object_name + " piece " + std::to_string(j) + "; ";
        continue;
      }
      if (j == 0 && e->i_id != ceil->i_id) *problems += ceil->m_object_name + " base; ";
      if (j > 0 && e->i_id == ceil->i_id) {
        for (const s_elem* other : free)
          if (other->i_type == j && other->i_id != ceil->i_id) *problems += ceil->m_object_name + " own piece; ";
      }
    }
  }
  if (!free.empty()) *problems += "undealt pieces; ";
}

TEST(TotemGame, TheDealKeepsItsRulesOverManySeeds) {
  const std::vector<post_spec> posts = {{0, 4, 3, 3}, {1, 4, 3, 3}, {2, 5, 4, 4}, {3, 2, 1, 1}};
  std::map<std::string, std::set<std::string> > seen;  // piece -> posts it was dealt to
  for (int seed = 0; seed < 40; ++seed) {
    totem_harness h;
    for (int i = 0; i < seed; ++i) rnd_next();
    auto* game = h.open_level<s_game>(totem_xml(posts));
    ASSERT_NE(game, nullptr);
    std::string problems;
    check_deal(game, &problems);
    EXPECT_EQ(problems, "") << "seed " << seed;
    EXPECT_TRUE(h.messages().empty());
    for (const s_ceil* ceil : game->m_ceils)
      for (int j = 1; j < ceil->i_cnt_elems; ++j) seen[ceil->m_elems[size_t(j)]->m_object_name].insert(ceil->m_object_name);
  }
  // The deal is random: a type-1 piece lands on each of the other posts that take one.
  EXPECT_EQ(seen["p0_1"], (std::set<std::string>{"post_1", "post_2"}));
  EXPECT_EQ(seen["p2_3"], (std::set<std::string>{"post_2"})) << "the only type-3 piece has nowhere else to go";
}

TEST(TotemGame, ADealThatCannotPlaceEveryPieceSaysSoAndDealsNothing) {
  struct row {
    const char* what;
    std::vector<post_spec> posts;
    std::string message;
  };
  const row rows[] = {
      {"counts short of the pieces", {{0, 4, 2, 3}, {1, 4, 3, 3}},
       "Check minigame totem 'totem': its posts keep 5 pieces at the start, but it has 6 pieces"},
      {"more than a post holds", {{0, 1, 3, 3}, {1, 4, 3, 3}},
       "Check minigame totem 'totem': post 'post_0' keeps 3 pieces at the start but has room for 2"},
  };
  for (const row& r : rows) {
    totem_harness h;
    auto* game = h.open_level<s_game>(totem_xml(r.posts));
    ASSERT_NE(game, nullptr) << r.what;
    EXPECT_EQ(h.messages(), std::vector<std::string>{r.message}) << r.what;
    for (const s_ceil* ceil : game->m_ceils) EXPECT_EQ(ceil->i_cnt_elems, 0) << r.what;
  }

  // A post without its base piece: the deal stops there; presses on the empty
  // post, with or without a piece carried, do nothing.
  totem_harness h;
  std::string xml = totem_xml({{0, 4, 2, 2}, {1, 4, 2, 2}});
  xml.replace(xml.find("type=\"0\""), 8, "type=\"5\"");
  auto* game = h.open_level<s_game>(xml);
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(h.messages(), std::vector<std::string>{"Check minigame totem __rand_mix_to_ceils()"});
  h.app.sounds.clear();
  press_post(h, game, 0);
  press_post(h, game, 1);
  EXPECT_EQ(game->p_held, nullptr);
  EXPECT_TRUE(h.app.sounds.empty());
}

// ---------------------------------------------------------------------------
// Play

TEST(TotemGame, EitherButtonTakesAPieceThatFollowsTheCursorAndTheLeftPutsItDown) {
  totem_harness h;
  auto* game = h.open_level<s_game>(totem_xml({{0, 4, 2, 2}, {1, 4, 2, 2}, {2, 4, 1, 1}}));
  ASSERT_NE(game, nullptr);
  h.app.sounds.clear();

  // A post with only its base piece gives nothing.
  press_post(h, game, 2);
  EXPECT_EQ(game->p_held, nullptr);
  EXPECT_TRUE(h.app.sounds.empty());

  // The right button takes like the left one; the piece follows the cursor.
  s_elem* top = game->m_ceils[0]->top();
  press_post(h, game, 0, 1);
  ASSERT_EQ(game->p_held, top);
  EXPECT_EQ(top->i_ceil_id, -1);
  EXPECT_EQ(h.sound_names(), std::vector<std::string>{get_sound});
  h.move(700, 300);
  h.step();
  EXPECT_EQ(top->m_center.x, 700.0f);
  EXPECT_EQ(top->m_center.y, 300.0f);

  // Put back at once on the post it came from, with dust at its two lower corners.
  h.add_effect("brush_dust");
  press_post(h, game, 0);
  EXPECT_EQ(game->p_held, nullptr);
  EXPECT_EQ(game->m_ceils[0]->top(), top);
  EXPECT_EQ(h.times_played(put_sound), 1u);
  const auto dust = h.effects("brush_dust");
  ASSERT_EQ(dust.size(), 2u);
  EXPECT_EQ(dust[0].y, top->bottom());
  EXPECT_EQ(dust[1].y, top->bottom());
  EXPECT_EQ(dust[1].x - dust[0].x, 100.0f);
}

TEST(TotemGame, ARefusedPieceKnocksAndARightPressPutsItBackWhereItWasLifted) {
  totem_harness h;
  // Post 1 is full (its base and one piece, room for two); post 2 would take the piece.
  auto* game = h.open_level<s_game>(totem_xml({{0, 4, 2, 2}, {1, 2, 2, 2}, {2, 4, 1, 1}}));
  ASSERT_NE(game, nullptr);
  const auto dealt = stacks(game);
  s_elem* top = game->m_ceils[0]->top();
  const float home_y = top->m_center.y;
  press_post(h, game, 0);
  ASSERT_EQ(game->p_held, top);

  h.app.sounds.clear();
  press_post(h, game, 1);
  EXPECT_EQ(game->p_held, top) << "the full post refuses it";
  EXPECT_EQ(h.sound_names(), std::vector<std::string>{refuse_sound});

  // A right press, on a post that would take it or off the posts, puts it back on its own post.
  for (const bool on_post : {true, false}) {
    h.app.sounds.clear();
    if (on_post) {
      press_post(h, game, 2, 1);
    } else {
      h.move(900, 650);
      h.step();
      h.press(900, 650, 1);
      h.step();
    }
    EXPECT_EQ(game->p_held, nullptr) << on_post;
    EXPECT_EQ(stacks(game), dealt) << on_post;
    EXPECT_EQ(top->m_center.y, home_y) << on_post;
    EXPECT_EQ(h.sound_names(), std::vector<std::string>{put_sound}) << on_post;
    if (!on_post) break;
    press_post(h, game, 0);
    ASSERT_EQ(game->p_held, top);
  }
}

TEST(TotemGame, TheGlowRampsWhileThePostWouldTakeAPress) {
  totem_harness h;
  auto* game = h.open_level<s_game>(totem_xml({{0, 4, 2, 2}, {1, 4, 2, 2}}));
  ASSERT_NE(game, nullptr);
  s_elem* top = game->m_ceils[0]->top();
  h.move(post_x(0), 300);
  std::vector<float> ramp;
  for (int i = 0; i < 27; ++i) {
    h.step();
    ramp.push_back(top->f_glow);
  }
  EXPECT_EQ(ramp[0], 10.0f);
  EXPECT_EQ(ramp[24], 250.0f);
  EXPECT_EQ(ramp[25], 255.0f);
  EXPECT_EQ(ramp[26], 255.0f);

  // Off the post the glow falls the same way.
  h.move(900, 650);
  h.step();
  EXPECT_EQ(top->f_glow, 245.0f);
}

// Carries the top piece of post `from` to post `to`.
void move_piece(level_harness& h, const s_game* game, size_t from, size_t to) {
  press_post(h, game, from);
  press_post(h, game, to);
}

TEST(TotemGame, APassShowsTheSolutionAndEndsTheCarrying) {
  totem_harness h;
  auto* game = h.open_level<s_game>(totem_xml({{0, 5, 3, 3}, {1, 5, 3, 3}}));
  ASSERT_NE(game, nullptr);
  press_post(h, game, 0);
  s_elem* carried = game->p_held;
  ASSERT_NE(carried, nullptr);
  game->p_btn_pass->enable(true);
  h.scene->clear();
  h.press_pass();
  ASSERT_TRUE(game->is_passed());
  EXPECT_EQ(game->p_held, nullptr);
  EXPECT_EQ(stacks(game), (std::vector<std::vector<std::string> >{{"p0_0", "p0_1", "p0_2"}, {"p1_0", "p1_1", "p1_2"}}));
  for (const s_ceil* ceil : game->m_ceils) {
    EXPECT_EQ(ceil->b_use_focus, 0);
    for (int j = 1; j < ceil->i_cnt_elems; ++j) {
      const s_elem* below = ceil->m_elems[size_t(j) - 1];
      const s_elem* e = ceil->m_elems[size_t(j)];
      EXPECT_EQ(e->bottom(), below->top() + below->f_offset_up) << e->m_object_name;
      EXPECT_EQ(e->m_center.x, below->m_center.x) << e->m_object_name;
    }
  }
  // The piece once carried stays home, and no post takes a press any more.
  h.move(10, 10);
  h.step();
  EXPECT_EQ(carried->i_ceil_id, carried->i_id);
  const auto before = stacks(game);
  press_post(h, game, 0);
  EXPECT_EQ(game->p_held, nullptr);
  EXPECT_EQ(stacks(game), before);
}

TEST(TotemGame, OnlyAPutWinsAndItWinsOnce) {
  totem_harness h;
  // One post: the deal cannot but solve it; the first put that keeps it solved wins.
  auto* game = h.open_level<s_game>(totem_xml({{0, 4, 2, 2}}));
  ASSERT_NE(game, nullptr);
  h.step(5);
  EXPECT_FALSE(game->is_passed());
  h.scene->clear();
  move_piece(h, game, 0, 0);
  EXPECT_TRUE(game->is_passed());
  EXPECT_EQ(h.scene->protocol(), std::vector<int>{msg_level_passed});
  EXPECT_EQ(h.effects("excellent").size(), 25u);
}

// ---------------------------------------------------------------------------
// The saved game

TEST(TotemGame, ARestoreFindsTheStacksAndTheCarriedPieceByName) {
  totem_harness h;
  auto* game = h.open_level<s_game>(totem_xml({{0, 5, 3, 3}, {1, 5, 3, 3}, {2, 5, 3, 3}}));
  ASSERT_NE(game, nullptr);
  move_piece(h, game, 0, 1);
  press_post(h, game, 2);
  const std::string carried = game->p_held->m_object_name;
  const auto before = stacks(game);

  auto* scene = h.reload();
  ASSERT_NE(scene, nullptr);
  auto* copy = scene->level<s_game>("totem");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(stacks(copy), before) << "no new deal";
  ASSERT_NE(copy->p_held, nullptr);
  EXPECT_EQ(copy->p_held->m_object_name, carried);
  EXPECT_EQ(copy->m_elems.size(), 9u);
  for (const s_ceil* ceil : copy->m_ceils) EXPECT_EQ(ceil->p_listener, copy);

  // Play goes on: the carried piece goes back where it came from.
  press_post(h, copy, 2);
  EXPECT_EQ(copy->m_ceils[2]->top()->m_object_name, carried);

  // The save does not say which post a carried piece came from: a right press
  // after a restore puts it on the first post that takes it.
  press_post(h, copy, 2);
  auto* again = h.reload()->level<s_game>("totem");
  ASSERT_NE(again, nullptr);
  ASSERT_NE(again->p_held, nullptr);
  h.press(900, 650, 1);
  h.step();
  EXPECT_EQ(again->p_held, nullptr);
  bool standing = false;
  for (const s_ceil* ceil : again->m_ceils) standing = standing || ceil->top()->m_object_name == carried;
  EXPECT_TRUE(standing);
}

TEST(TotemGame, ADamagedRecordFailsToLoad) {
  totem_harness h;
  s_ceil post(h.env());
  post.i_max = 3;
  post.m_elems.resize(4);
  s_elem base(h.env()), piece(h.env());
  base.m_object_name = "base";
  piece.m_object_name = "piece";
  base.i_type = 0;
  piece.i_type = 1;
  post.push_elem(&base);
  post.push_elem(&piece);
  const std::vector<uint8_t> bytes = test_support::write_bytes(post);
  s_ceil whole(h.env());
  ASSERT_TRUE(test_support::read_bytes(whole, bytes));
  EXPECT_EQ(whole.m_elem_names, (std::vector<std::string>{"base", "piece"}));
  test_support::expect_cuts_fail<s_ceil>(h.env(), bytes);

  // A stack taller than the post's room, a room beyond any post's.
  const std::function<void(s_ceil&)> damage[] = {
      [](s_ceil& c) { c.i_cnt_elems = c.i_max + 2; },
      [](s_ceil& c) { c.i_max = s_ceil::max_capacity + 1; },
      [](s_ceil& c) { c.i_cnt_elems = -1; },
  };
  for (const auto& d : damage) {
    s_ceil broken(h.env()), into(h.env());
    broken.i_max = 3;
    d(broken);
    EXPECT_FALSE(test_support::read_bytes(into, test_support::write_bytes(broken)));
  }
  s_elem bad(h.env()), into(h.env());
  bad.f_glow = 300.0f;
  EXPECT_FALSE(test_support::read_bytes(into, test_support::write_bytes(bad)));
  test_support::expect_cuts_fail<s_elem>(h.env(), test_support::write_bytes(piece));
}

// ---------------------------------------------------------------------------
// The demo level

TEST(TotemGame, TheDemoLevelIsSolvableWhateverTheDeal) {
  const std::string xml = test_support::read_file(std::string(AMB_SOURCE_DIR) + "/data/menu/levels/minigames/totem.xml");
  for (int seed = 0; seed < 5; ++seed) {
    totem_harness h;
    for (int i = 0; i < seed * 3; ++i) rnd_next();
    auto* game = h.open_level<s_game>(xml);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(h.messages().empty());
    const auto moves = solvers::totem_moves(game);
    ASSERT_FALSE(moves.empty()) << "seed " << seed;
    h.scene->clear();
    for (const auto& m : moves) {
      ASSERT_FALSE(game->is_passed());
      move_piece(h, game, m.first, m.second);
    }
    EXPECT_TRUE(game->is_passed()) << "seed " << seed << ", " << moves.size() << " moves";
    EXPECT_EQ(h.scene->protocol(), std::vector<int>{msg_level_passed});
    h.step(level_harness::timer_steps(game->f_delay_total));
    EXPECT_TRUE(h.scene->has(msg_level_finished));
  }
}

TEST(TotemGame, TheCreatorKnowsItsThreeTypes) {
  totem_harness h;
  for (const char* name : {"totem_game", "totem_ceil", "totem_elem"}) {
    e_gui::s_obj* obj = totem_game::create_object(name, h.env());
    ASSERT_NE(obj, nullptr) << name;
    EXPECT_EQ(obj->m_type_name, name);
    delete obj;
  }
  EXPECT_EQ(totem_game::create_object("Totem_game", h.env()), nullptr);
  EXPECT_EQ(totem_game::create_object("gear_elem", h.env()), nullptr);
}

}  // namespace
