// The chain game: the shift of elements along a ring, a breadth-first
// solver that solves the demo level by presses on its rings, one ring
// turning at a time, a save in the middle of a turn, checks of the cells a
// level names, and the lists its keys hold.
#include "game/minigames/chain_game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "common/fake_image.h"
#include "common/level_harness.h"
#include "common/solvers.h"
#include "common/test_support.h"
#include "engine/e_random.h"

namespace {

using chain_game::s_chain;
using chain_game::s_elem;
using chain_game::s_game;
using game_test::level_harness;

const char* const snd_press = "data\\sound\\minigame\\chaing_chelk.ogg";
const char* const ring_image = "data\\img\\minigames\\chain\\ring.tga";
// The ring picture: 300 x 300, its band within 14 pixels of a circle of 110.
constexpr float ring_radius = 110.0f;

struct chain_fixture {
  test_support::fake_image ring{300, 300};
  level_harness h;

  chain_fixture() {
    ring.opaque = [](int32_t x, int32_t y) {
      const float r = std::hypot(x + 0.5f - 150.0f, y + 0.5f - 150.0f);
      return std::fabs(r - ring_radius) <= 14.0f;
    };
    h.app.images[ring_image] = &ring;
    h.set_fallback_creator(chain_game::create_object);
  }

  s_game* open_demo() {
    return h.open_level<s_game>(test_support::read_file(std::string(AMB_SOURCE_DIR) +
                                                        "/data/menu/levels/minigames/chain.xml"));
  }

  // A point of the ring's band as far from every other ring's band as can be.
  e_engine::s_point press_point(s_game* g, const s_chain* ring) {
    e_engine::s_point best{0, 0};
    float best_gap = -1.0f;
    for (int k = 0; k < 72; ++k) {
      const float t = static_cast<float>(k) * 3.14159265f / 36.0f;
      const e_engine::s_point p{ring->m_center.x + ring_radius * std::cos(t),
                                ring->m_center.y + ring_radius * std::sin(t)};
      float gap = 1e9f;
      for (const s_chain* other : g->m_chains)
        if (other != ring)
          gap = std::min(gap, std::fabs(std::hypot(p.x - other->m_center.x, p.y - other->m_center.y) - ring_radius));
      if (gap > best_gap) {
        best_gap = gap;
        best = p;
      }
    }
    return best;
  }

  // The cursor rests on the ring for a step (it takes the hover), then presses.
  void press(s_game* g, const s_chain* ring) {
    const e_engine::s_point p = press_point(g, ring);
    h.move(p.x, p.y);
    h.step(1);
    h.press(p.x, p.y);
  }
  int finish_turn(s_game* g) {
    return h.step_until([&] { return !g->any_rotating(); }, 1000);
  }
};

using solvers::chain_targets;
using solvers::chain_turn;

void expect_elements_in_their_cells(const s_game* g, const char* when) {
  for (size_t i = 0; i < g->m_cells.size(); ++i) {
    ASSERT_NE(g->m_cells[i], nullptr) << when;
    EXPECT_NEAR(g->m_cells[i]->m_center.x, g->m_positions[i].x, 1e-3) << when << " cell " << i;
    EXPECT_NEAR(g->m_cells[i]->m_center.y, g->m_positions[i].y, 1e-3) << when << " cell " << i;
  }
}

TEST(ChainGame, ShiftingMovesEachElementOneCellAlongTheList) {
  chain_fixture f;
  s_game* g = f.open_demo();
  ASSERT_NE(g, nullptr);
  const struct {
    std::vector<int32_t> list;
    bool cw;
    std::vector<int> from;  // for each listed cell, the listed cell whose element it gets
  } cases[] = {
      {{0, 1, 2, 3}, true, {3, 0, 1, 2}},
      {{0, 1, 2, 3}, false, {1, 2, 3, 0}},
      {{5, 12}, true, {12, 5}},
      {{7}, false, {7}},
      {{4, 99, 6, -1}, true, {6, 4}},  // cells that do not exist are left out
  };
  for (const auto& c : cases) {
    const std::vector<s_elem*> before = g->m_cells;
    g->shift_elements(c.list, c.cw);
    size_t k = 0;
    for (int32_t cell : c.list) {
      if (cell < 0 || cell >= 13) continue;
      EXPECT_EQ(g->m_cells[static_cast<size_t>(cell)], before[static_cast<size_t>(c.from[k])]) << cell;
      ++k;
    }
  }
  // An empty list changes nothing and checks nothing.
  const std::vector<s_elem*> before = g->m_cells;
  g->m_check.clear();
  g->shift_elements({}, true);
  EXPECT_EQ(g->m_cells, before);
  EXPECT_FALSE(g->is_passed());
  // With nothing to check, the first real shift solves the level.
  g->shift_elements({0, 1}, true);
  EXPECT_TRUE(g->is_passed());
}

TEST(ChainGame, TheShuffledDemoLevelIsSolvableWhateverTheRandomNumbers) {
  for (int seed = 0; seed < 12; ++seed) {
    chain_fixture f;
    for (int i = 0; i < seed * 5; ++i) rnd_next();
    s_game* g = f.open_demo();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(f.h.messages().empty());
    ASSERT_EQ(g->m_cells.size(), 13u);
    ASSERT_EQ(g->m_chains.size(), 3u);
    expect_elements_in_their_cells(g, "shuffled");
    std::vector<size_t> presses;
    EXPECT_TRUE(solvers::chain_presses(g, presses)) << "seed " << seed;
  }
}

TEST(ChainGame, TheSolverSolvesTheDemoLevelByPressesOnItsRings) {
  chain_fixture f;
  s_game* g = f.open_demo();
  ASSERT_NE(g, nullptr);
  std::vector<size_t> presses;
  ASSERT_TRUE(solvers::chain_presses(g, presses));
  ASSERT_FALSE(presses.empty());
  f.h.app.sounds.clear();
  f.h.scene->clear();
  for (size_t i = 0; i < presses.size(); ++i) {
    s_chain* ring = g->m_chains[presses[i]];
    const uint32_t expected = chain_turn(chain_targets(g), ring);
    f.press(g, ring);
    ASSERT_TRUE(ring->b_rotating) << "press " << i;
    // One ring at a time: presses on another ring, or again on this one, do nothing.
    for (s_chain* other : g->m_chains) {
      f.press(g, other);
      EXPECT_EQ(other->b_rotating, other == ring) << "press " << i;
    }
    ASSERT_GT(f.finish_turn(g), 0);
    EXPECT_EQ(chain_targets(g), expected) << "press " << i;
    expect_elements_in_their_cells(g, "after a turn");
    EXPECT_EQ(g->is_passed(), i + 1 == presses.size());
  }
  EXPECT_EQ(f.h.app.sounds.size(), presses.size() + 1);  // the win sound too
  EXPECT_EQ(f.h.scene->of(msg_level_passed).size(), 1u);

  // After the win no ring takes the hover or a press; their glow fades.
  f.press(g, g->m_chains[0]);
  f.h.step(30);
  for (const s_chain* ring : g->m_chains) {
    EXPECT_FALSE(ring->b_rotating);
    EXPECT_EQ(ring->f_glow, 0.0f);
  }
}

TEST(ChainGame, ATurnSavedHalfWayEndsAfterTheRestore) {
  chain_fixture f;
  s_game* g = f.open_demo();
  ASSERT_NE(g, nullptr);
  s_chain* ring = g->m_chains[1];
  const uint32_t expected = chain_turn(chain_targets(g), ring);
  std::vector<std::string> names;
  for (const s_elem* e : g->m_cells) names.push_back(e->m_object_name);
  f.press(g, ring);
  const int done = level_harness::timer_steps(0.4f);
  f.h.step(done);
  ASSERT_TRUE(ring->b_rotating);

  auto* scene = f.h.reload();
  ASSERT_NE(scene, nullptr);
  s_game* again = scene->level<s_game>("chain");
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->m_chains.size(), 3u);
  s_chain* ring_again = again->m_chains[1];
  EXPECT_TRUE(ring_again->b_rotating);
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(again->m_cells[i]->m_object_name, names[i]) << i;
  const int rest = f.h.step_until([&] { return !again->any_rotating(); }, 1000);
  EXPECT_EQ(rest, level_harness::timer_steps(ring_again->f_rot_total) - done);
  EXPECT_EQ(chain_targets(again), expected);
  expect_elements_in_their_cells(again, "after the restored turn");

  // A step saved with no length would block every ring: it ends at once.
  f.h.env()->force_focus_object(again);
  ring_again->b_rotating = 1;
  ring_again->f_rot_total = ring_again->f_rot_cur = 0.0f;
  scene = f.h.reload();
  ASSERT_NE(scene, nullptr);
  again = scene->level<s_game>("chain");
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->any_rotating());
  f.h.step(2);
  EXPECT_FALSE(again->any_rotating());
}

// A script may delete an element or a ring while the level is open: the
// cell it held stays empty (the level is not solved by it), the other rings
// still turn, and the level saves and restores.
TEST(ChainGame, AnElementOrRingDeletedByAScriptLeavesNoDanglingCellOrRing) {
  chain_fixture f;
  s_game* g = f.open_demo();
  ASSERT_NE(g, nullptr);
  s_elem* gone = g->m_cells[4];
  s_chain* ring = g->m_chains[2];
  f.h.env()->delete_object(gone);
  f.h.env()->delete_object(g->m_chains[0]);
  f.h.step(1);
  EXPECT_EQ(g->m_cells[4], nullptr);
  EXPECT_EQ(g->m_chains.size(), 2u);
  f.press(g, ring);
  EXPECT_GE(f.finish_turn(g), 0);

  auto* scene = f.h.reload();
  ASSERT_NE(scene, nullptr);
  s_game* again = scene->level<s_game>("chain");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->m_chains.size(), 2u);
  EXPECT_FALSE(again->is_passed());
}

TEST(ChainGame, CellsOutsideTheLevelAreRejectedAndOddDataReported) {
  chain_fixture f;
  std::string elems;
  for (int i = 0; i < 4; ++i) {
    std::ostringstream e;
    e << "<chain_elem rect=\"" << 100 * i << ",100," << 100 * i << ",50," << 100 * i + 50 << ",100," << 100 * i + 50
      << ",50\">" << (i == 3 ? "e0" : "e" + std::to_string(i)) << "</chain_elem>";
    elems += e.str();
  }
  s_game* g = f.h.open_level<s_game>("<chain_game ceils_check=\"2,9\">chain" + level_harness::frame_xml() +
                                     "<chain img=\"" + ring_image + "\" ceils_chg=\"0,1,7,1,-1\">ring</chain>" + elems +
                                     "</chain_game>");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->m_chains[0]->m_ceils, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(g->m_check, std::vector<int32_t>{2});
  ASSERT_EQ(f.h.messages().size(), 1u);
  const std::string msg = f.h.messages()[0];
  for (const char* fault : {"names cell 7, which does not exist", "names cell 1 twice", "names cell -1",
                            "ceils_check names cell 9", "cell 2 lies on no ring", "cell 3 lies on no ring",
                            "'e0' is used twice"})
    EXPECT_NE(msg.find(fault), std::string::npos) << fault << " in\n" << msg;
}

TEST(ChainGame, CellListsEndAtAnEmptyOrLongField) {
  const struct {
    const char* value;
    std::vector<int32_t> cells;
  } cases[] = {
      {"0,1,2", {0, 1, 2}}, {"4,,5", {4}}, {"3,12345,4", {3}}, {"9999,7", {9999, 7}}, {"", {}}, {"-1,x", {-1, 0}},
  };
  for (const auto& c : cases) {
    std::vector<int32_t> out;
    chain_game::read_cell_list(c.value, out);
    EXPECT_EQ(out, c.cells) << c.value;
  }
}

}  // namespace
