// Solvers of the mini-games, read from a level's live state: the moves a
// player makes to win it. The unit tests of the games replay them against
// the fake scene, the end-to-end players (tests/e2e/story_players.cpp) in
// the running game. Each reads the level as it stands, so a level opened in
// the middle of a game, or after a reload, is solved from there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace chain_game {
class s_chain;
class s_game;
}  // namespace chain_game
namespace findpath_game {
class s_game;
}
namespace switch_game {
class s_switch;
}
namespace totem_game {
class s_game;
}

namespace solvers {

// The chain game: which cells hold a target, one bit per cell; the bits
// after one turn of the ring; the fewest ring presses (indices into
// m_chains) that bring a target into every check cell, by breadth-first
// search (false when none does).
uint32_t chain_targets(const chain_game::s_game* game);
uint32_t chain_turn(uint32_t bits, const chain_game::s_chain* ring);
bool chain_presses(const chain_game::s_game* game, std::vector<size_t>& presses);

// The totem game: the fewest carries (from post, to post) that leave every
// piece on its own post by the level's put rule, by breadth-first search;
// empty when there are none (or the posts are sorted already).
std::vector<std::pair<size_t, size_t> > totem_moves(const totem_game::s_game* game);

// The switch game: the switches (indices into `grid`) to press once each so
// that every switch is on, where a press flips its row and its column: A x =
// b over GF(2). False when no set of presses does it.
bool switch_presses(const std::vector<switch_game::s_switch*>& grid, std::vector<int>& presses);

// Two-place swaps that sort a permutation by selection: `at[place]` is what
// stands at the place, and each swap (i, j) brings i's own into place i.
std::vector<std::pair<int, int> > selection_swaps(std::vector<int> at);

// Sliding tiles on a cols x rows grid: `ids[slot]` is the slot where the
// piece standing there belongs, `hole` the empty slot. The fewest slots to
// press (each beside the hole, sliding into it) to put every piece home, by
// breadth-first search over at most `limit` positions; false when none is
// found within it (a 3 x 3 grid has 181440 positions).
bool sliding_presses(const std::vector<int>& ids, int hole, int cols, int rows, std::vector<int>& presses,
                     size_t limit = 200000);

// The find-path game: the fewest direction presses ("L", "U", "R", "D")
// that bring the pointer from where it stands to the exit, by breadth-first
// search over where it stops; the moves follow the level's own rules (3
// pixels a step, a stop flush against the first block it overlaps, back to
// the start off a `width` x `height` screen). "" when the exit cannot be
// reached (or the pointer is on it).
std::string findpath_route(const findpath_game::s_game* game, float width = 1024.0f, float height = 768.0f);

}  // namespace solvers
