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
namespace connect_game {
class s_game;
}
namespace findpath_game {
class s_game;
}
namespace gears_game {
class s_game;
}
namespace miner_game {
class s_game;
class s_game_elem;
}  // namespace miner_game
namespace rotate_game {
class s_game;
}
namespace triangle_game {
class s_game;
struct s_figure_copy;
}  // namespace triangle_game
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

// The rotate game: the elements to press (indices in the level's order of
// its rotate elements), each press one step on, fewest in all, that bring
// the sum of mul x position to `target`; false when no positions give it.
bool rotate_presses(const rotate_game::s_game* game, long target, std::vector<size_t>& presses);

// The gears game: the fewest carries (gear index into m_gears, axle index
// into m_axles) of gears from the tray onto axles, each axle free for its
// gear by the level's rule, after which the master's turn reaches a final
// gear through meshing gears, by breadth-first search; false when none do.
bool gears_carries(const gears_game::s_game* game, std::vector<std::pair<size_t, size_t> >& carries);

// The connect game: a path of resting cells from the top of a column to the
// bottom row, and the presses (column, row; one per quarter turn) that open
// its doors along it, fewest presses first, for a column whose lamp is
// unlit (any column when `any_column`). A path that stands open already
// (closed by a cell that faded in after the level's last search) gets one
// press on a cell off it, which makes the level search again. False when no
// column has a path.
bool connect_presses(const connect_game::s_game* game, std::vector<std::pair<int, int> >& presses,
                     bool any_column = false);

// The triangle game: where the held figure fits the board: the turns to
// give it (right presses, 0 to 5) and the point to carry its pivot to so
// that every triangle lands on a present cell lying the same way; of the
// places that fit, the one whose cells have the fewest present neighbours
// (the board's corners first). False when it fits nowhere.
bool triangle_place(triangle_game::s_game* game, const triangle_game::s_figure_copy& held, int& turns, float& x,
                    float& y);

// A scroll knob of `cols` frame columns that shows `col` and turns back at
// both ends (going forward or not): the presses that bring it to `target`,
// or -1 when none do.
int scroll_presses(int cols, int col, bool forward, int target);

// The miner game: the element a shot launched now would bring up, the arm
// frozen at its angle and the rope paid out step by step by the level's own
// rules (its own element look-ups); null when it would come back empty or
// the arm is not swinging.
miner_game::s_game_elem* miner_catch(miner_game::s_game* game);

}  // namespace solvers
