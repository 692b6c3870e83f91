/*
 * Test helpers that read a minigame's live state and search for the inputs that win it, each
 * returning its moves or a pass/fail flag with the moves in an out-parameter. Most are
 * breadth-first searches over whole game states with a came_from map used both as the visited set
 * and to walk the route back: chain, totem, sliding tiles, find-path and gears. The switch game is
 * solved as linear equations mod 2, the rotate game by trying every combination, the connect game
 * by a cheapest-turns search per column, and the triangle game by scoring placements. The scroll
 * knob and the miner's grabber are stepped forward in simulation until they reach their target or
 * give up.
 */
#include "common/solvers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <deque>
#include <map>
#include <queue>
#include <set>
#include <tuple>
#include <unordered_map>

#include "game/minigames/chain_game.h"
#include "game/minigames/connect_game.h"
#include "game/minigames/findpath_game.h"
#include "game/minigames/game_parts.h"
#include "game/minigames/gears_game.h"
#include "game/minigames/miner_game.h"
#include "game/minigames/rotate_game.h"
#include "game/minigames/switch_game.h"
#include "game/minigames/totem_game.h"
#include "game/minigames/triangle_game.h"

namespace solvers {

// ---------------------------------------------------------------------------
// The chain game

uint32_t chain_targets(const chain_game::s_game* game) {
  // Bit i stands for cell i, so a level with more than 32 cells cannot be represented here.
  uint32_t bits = 0;
  for (size_t i = 0; i < game->m_cells.size(); ++i)
    if (game->m_cells[i] && game->m_cells[i]->i_id != 0) bits |= 1u << i;
  return bits;
}

// Every ring position reads from the original bits rather than from out, so a rotation moves each
// bit one place without cascading. Example: ring cells {2,5,7}, clockwise, only bit 2 set: cell 5
// takes cell 2's bit, cell 2 takes cell 7's bit (clear), and the result is bit 5 alone.
uint32_t chain_turn(uint32_t bits, const chain_game::s_chain* ring) {
  const std::vector<int32_t>& l = ring->m_ceils;
  const size_t n = l.size();
  // Starting from bits keeps the cells outside the ring unchanged.
  uint32_t out = bits;
  for (size_t i = 0; i < n; ++i) {
    const size_t from = ring->b_cw ? (i + n - 1) % n : (i + 1) % n;
    const uint32_t bit = (bits >> l[from]) & 1u;
    out = (out & ~(1u << l[i])) | (bit << l[i]);
  }
  return out;
}

// Breadth-first search over occupancy masks where each edge is one turn of one ring, so the first
// goal state reached needs the fewest turns; presses receives ring indices in the order they are
// pressed.
bool chain_presses(const chain_game::s_game* game, std::vector<size_t>& presses) {
  uint32_t goal = 0;
  for (int32_t c : game->m_check) goal |= 1u << c;
  std::map<uint32_t, std::pair<uint32_t, size_t> > came_from;
  std::queue<uint32_t> open;
  const uint32_t start = chain_targets(game);
  // The start maps to itself, and the walk back stops at start, so this entry's ring index is
  // never read.
  came_from[start] = {start, 0};
  open.push(start);
  while (!open.empty()) {
    const uint32_t at = open.front();
    open.pop();
    // Every checked cell must be occupied; extra occupied cells do not matter.
    if ((at & goal) == goal) {
      presses.clear();
      for (uint32_t s = at; s != start; s = came_from[s].first) presses.insert(presses.begin(), came_from[s].second);
      return true;
    }
    for (size_t r = 0; r < game->m_chains.size(); ++r) {
      const uint32_t next = chain_turn(at, game->m_chains[r]);
      // A state seen before is skipped, so each mask is queued at most once.
      if (came_from.count(next)) continue;
      came_from[next] = {at, r};
      open.push(next);
    }
  }
  // Every reachable mask has been tried; presses is left as it was.
  return false;
}

// ---------------------------------------------------------------------------
// The totem game

std::vector<std::pair<size_t, size_t> > totem_moves(const totem_game::s_game* game) {
  using state = std::vector<std::vector<int> >;  // piece indices per post, bottom first
  // Pieces are tracked by their index in m_elems so that a state is plain integers and can serve
  // as a map key.
  std::map<const totem_game::s_elem*, int> index;
  for (size_t i = 0; i < game->m_elems.size(); ++i) index[game->m_elems[i]] = int(i);
  state start;
  for (const totem_game::s_ceil* ceil : game->m_ceils) {
    start.emplace_back();
    for (int j = 0; j < ceil->i_cnt_elems; ++j) start.back().push_back(index[ceil->m_elems[size_t(j)]]);
  }
  auto piece = [&](int i) { return game->m_elems[size_t(i)]; };
  // A post is solved when every piece on it shares the post's id; an empty post counts as solved.
  auto solved = [&](const state& s) {
    for (size_t p = 0; p < s.size(); ++p)
      for (int i : s[p])
        if (piece(i)->i_id != game->m_ceils[p]->i_id) return false;
    return true;
  };
  std::map<state, std::pair<state, std::pair<size_t, size_t> > > from;
  std::deque<state> queue{start};
  // The start gets an empty entry that is never read, because the walk back stops at start.
  from[start] = {};
  while (!queue.empty()) {
    state s = queue.front();
    queue.pop_front();
    if (solved(s)) {
      std::vector<std::pair<size_t, size_t> > moves;
      for (state at = s; at != start; at = from[at].first) moves.insert(moves.begin(), from[at].second);
      return moves;
    }
    for (size_t a = 0; a < s.size(); ++a) {
      if (s[a].size() <= 1) continue;  // a post's foot stays
      const totem_game::s_elem* moving = piece(s[a].back());
      for (size_t b = 0; b < s.size(); ++b) {
        // Pieces move only onto a non-empty post that is below its i_max, so nothing is ever
        // placed on an empty post.
        if (a == b || s[b].empty() || int(s[b].size()) >= game->m_ceils[b]->i_max) continue;
        const totem_game::s_elem* top = piece(s[b].back());
        // A head cannot be covered, and a piece may rest only on a top whose type is no higher
        // than its own: type 2 onto type 3 is refused, while type 2 onto type 2 is allowed.
        if (top->b_head || top->i_type > moving->i_type) continue;
        state next = s;
        next[b].push_back(next[a].back());
        next[a].pop_back();
        if (from.emplace(next, std::make_pair(s, std::make_pair(a, b))).second) queue.push_back(next);
      }
    }
  }
  // An already solved start also returns an empty list, so the vector alone does not tell the two
  // cases apart.
  return {};
}

// ---------------------------------------------------------------------------
// The switch game

bool switch_presses(const std::vector<switch_game::s_switch*>& grid, std::vector<int>& presses) {
  // Pressing switch p toggles every switch in its row or column, including itself. Row s of m
  // lists the presses that reach s, and its last column is 1 when s is off and needs an odd number
  // of toggles to end up on.
  const size_t n = grid.size();
  std::vector<std::vector<int> > m(n, std::vector<int>(n + 1, 0));
  for (size_t s = 0; s < n; ++s) {
    for (size_t p = 0; p < n; ++p)
      m[s][p] = grid[s]->i_row == grid[p]->i_row || grid[s]->i_col == grid[p]->i_col ? 1 : 0;
    m[s][n] = grid[s]->is_on ? 0 : 1;
  }
  std::vector<int> pivot_col;
  size_t row = 0;
  // Gauss-Jordan elimination mod 2: choose a pivot row for column c, move it up, and XOR it into
  // every other row with a 1 in that column, leaving the column as a unit vector.
  for (size_t c = 0; c < n && row < n; ++c) {
    size_t r = row;
    while (r < n && !m[r][c]) ++r;
    if (r == n) continue;
    std::swap(m[r], m[row]);
    for (size_t k = 0; k < n; ++k)
      if (k != row && m[k][c])
        for (size_t j = 0; j <= n; ++j) m[k][j] ^= m[row][j];
    pivot_col.push_back(int(c));
    ++row;
  }
  // Rows past the rank have all-zero left sides, so a 1 on the right means 0 = 1 and no set of
  // presses works.
  for (size_t r = row; r < n; ++r)
    if (m[r][n]) return false;
  presses.clear();
  // Free switches are left unpressed, and each pivot switch is pressed when its right side is 1.
  // Example: two switches in one row, both off, give [1 1|1] twice; the second row cancels to
  // zero, and pressing switch 0 toggles both on.
  for (size_t r = 0; r < pivot_col.size(); ++r)
    if (m[r][n]) presses.push_back(pivot_col[r]);
  return true;
}

// ---------------------------------------------------------------------------
// Permutations

std::vector<std::pair<int, int> > selection_swaps(std::vector<int> at) {
  // Each position i that lacks value i swaps it in from later in the vector, which takes at most
  // size minus one swaps. Example: {2,0,1} gives (0,1) and then (1,2). The search can start at i+1
  // because positions before i already hold their own values.
  std::vector<std::pair<int, int> > swaps;
  for (int i = 0; i < int(at.size()); ++i) {
    if (at[size_t(i)] == i) continue;
    const auto j = std::find(at.begin() + i + 1, at.end(), i);
    if (j == at.end()) break;  // not a permutation: nothing sorts it
    swaps.emplace_back(i, int(j - at.begin()));
    std::iter_swap(at.begin() + i, j);
  }
  return swaps;
}

// Breadth-first search over board strings with one char per slot, so each id must fit in a char.
// The goal puts id i in slot i, and each press is the slot whose tile slides into the hole.
bool sliding_presses(const std::vector<int>& ids, int hole, int cols, int rows, std::vector<int>& presses,
                     size_t limit) {
  const int n = cols * rows;
  // Bad dimensions or a hole off the board return false without touching presses.
  if (cols <= 0 || rows <= 0 || int(ids.size()) != n || hole < 0 || hole >= n) return false;
  // A position is the string of ids by slot; the hole is found in it by its own id.
  std::string start;
  for (int id : ids) start += char(id);
  // The hole is whichever id starts at slot hole, and the goal leaves it at the slot equal to that
  // id. Example: a 2x2 board {1,3,2,0} with hole 3 has hole_id 0, so the hole must end in slot 0.
  const char hole_id = start[size_t(hole)];
  std::string goal;
  for (int i = 0; i < n; ++i) goal += char(i);
  std::unordered_map<std::string, std::pair<std::string, int> > came_from;  // position -> (before, slot pressed)
  std::deque<std::string> open{start};
  came_from[start] = {std::string(), -1};
  // The limit is checked only before each pop, so came_from can exceed it by the up to four
  // positions that one step adds.
  while (!open.empty() && came_from.size() <= limit) {
    const std::string at = open.front();
    open.pop_front();
    if (at == goal) {
      presses.clear();
      for (std::string s = at; s != start;) {
        const auto& back = came_from[s];
        presses.insert(presses.begin(), back.second);
        s = back.first;
      }
      return true;
    }
    const int h = int(at.find(hole_id));
    const int c = h % cols, r = h / cols;
    // Left, right, up and down, or -1 when that neighbour is off the board, so a move never wraps
    // from one row to the next.
    const int beside[4] = {c > 0 ? h - 1 : -1, c < cols - 1 ? h + 1 : -1, r > 0 ? h - cols : -1,
                           r < rows - 1 ? h + cols : -1};
    for (int slot : beside) {
      if (slot < 0) continue;
      std::string next = at;
      std::swap(next[size_t(slot)], next[size_t(h)]);
      if (came_from.emplace(next, std::make_pair(at, slot)).second) open.push_back(next);
    }
  }
  // Reached when the limit stops the search or when every reachable position has been tried.
  return false;
}

// ---------------------------------------------------------------------------
// The find-path game

namespace {

struct box {
  float l, t, r, b;
  // Floats are compared exactly, so boxes that differ only by rounding count as different states.
  bool operator<(const box& o) const { return std::tie(l, t, r, b) < std::tie(o.l, o.t, o.r, o.b); }
};

box box_of(const e_gui::s_obj& obj) {
  return {game_parts::left(obj), game_parts::top(obj), game_parts::right(obj), game_parts::bottom(obj)};
}

// stop: blocked by a block; exit: reached the exit; out: left the screen.
enum class ends { stop, exit, out };

// One press: the pointer slides from `p` that way, step by step as the level
// moves it: the rectangle moves, off the screen it is out; else the exit is
// judged by the centre of the step before, then the blocks in their order.
ends slide(box& p, char way, const std::vector<box>& blocks, float ex, float ey, float width, float height) {
  const float step = findpath_game::s_pointer_object::step;
  const float dx = way == 'L' ? -step : way == 'R' ? step : 0.0f;
  const float dy = way == 'U' ? -step : way == 'D' ? step : 0.0f;
  // The step cap keeps a slide that never ends from looping forever; hitting it counts as out.
  for (int i = 0; i < 100000; ++i) {
    const float cx = (p.l + p.r) / 2, cy = (p.t + p.b) / 2;
    p = {p.l + dx, p.t + dy, p.r + dx, p.b + dy};
    const bool out = way == 'L' ? p.r < 0.0f : way == 'R' ? p.l > width : way == 'U' ? p.b < 0.0f : p.t > height;
    if (out) return ends::out;
    // The exit test uses a squared distance, so it succeeds when the previous centre lies within
    // about 3.16 units of the exit.
    if ((ex - cx) * (ex - cx) + (ey - cy) * (ey - cy) <= 10.0f) return ends::exit;
    for (const box& k : blocks) {
      // Overlap is strict, so a box that only touches a block's edge passes it.
      if (!(p.r > k.l && k.r > p.l && p.b > k.t && k.b > p.t)) continue;
      // The box is moved back flush with the block's facing edge: moving right with p.r at 105
      // against k.l at 100 shifts it by -5.
      const float sx = way == 'L' ? k.r - p.l : way == 'R' ? k.l - p.r : 0.0f;
      const float sy = way == 'U' ? k.b - p.t : way == 'D' ? k.t - p.b : 0.0f;
      p = {p.l + sx, p.t + sy, p.r + sx, p.b + sy};
      // The first overlapping block in list order decides where the box stops.
      return ends::stop;
    }
  }
  return ends::out;
}

}  // namespace

// Breadth-first search over pointer boxes where each edge is one slide in one of four directions.
// It returns the route as a string of L, U, R and D, or an empty string when the pointer or exit
// is missing or no route exists.
std::string findpath_route(const findpath_game::s_game* game, float width, float height) {
  if (!game->p_pointer || !game->p_exit) return std::string();
  std::vector<box> blocks;
  for (const findpath_game::s_block_object* b : game->m_blocks) blocks.push_back(box_of(*b));
  const float* s = game->start_rect;
  // Entries 2 to 5 of start_rect are read as left, top, right and bottom.
  const box start_box{s[2], s[3], s[4], s[5]};
  const float ex = game->p_exit->m_center.x, ey = game->p_exit->m_center.y;
  const box from = box_of(*game->p_pointer);
  std::map<box, std::pair<box, char> > came_from;
  std::deque<box> open{from};
  // The starting box maps to itself with a zero char; the walk back stops there, so that char is
  // never added to the route.
  came_from[from] = {from, 0};
  while (!open.empty()) {
    const box at = open.front();
    open.pop_front();
    for (char way : std::string("LURD")) {
      box p = at;
      const ends e = slide(p, way, blocks, ex, ey, width, height);
      if (e == ends::exit) {
        std::string route(1, way);
        // box defines only <, so two boxes are equal when neither is less than the other; the loop
        // walks back to the start, adding the press that led to each box at the front.
        for (box b = at; b < from || from < b; b = came_from[b].first)
          route.insert(route.begin(), came_from[b].second);
        return route;
      }
      // Leaving the screen puts the pointer back on the start box, which is then searched like any
      // other state.
      if (e == ends::out) p = start_box;
      if (came_from.emplace(p, std::make_pair(at, way)).second) open.push_back(p);
    }
  }
  return std::string();
}

// ---------------------------------------------------------------------------
// The rotate game

bool rotate_presses(const rotate_game::s_game* game, long target, std::vector<size_t>& presses) {
  // Only children that are s_elem take part, in child order.
  std::vector<const rotate_game::s_elem*> rings;
  for (const e_gui::s_obj* child : game->m_children)
    if (auto* ring = dynamic_cast<const rotate_game::s_elem*>(child)) rings.push_back(ring);
  // Every combination of steps, as long as there are not too many.
  size_t combinations = 1;
  for (const rotate_game::s_elem* ring : rings) {
    combinations *= size_t(ring->cnt_rot);
    // A ring with cnt_rot of zero makes combinations zero, so the loop below never runs and the
    // function returns false without dividing by zero. With no rings there is one empty
    // combination, which succeeds only when target is 0.
    if (combinations > 10000000) return false;
  }
  std::vector<int> steps(rings.size(), 0), best;
  int best_total = INT_MAX;
  for (size_t n = 0; n < combinations; ++n) {
    size_t rest = n;
    long sum = 0;
    int total = 0;
    for (size_t i = 0; i < rings.size(); ++i) {
      // n is read as a mixed-radix number with one digit per ring. Example: rings of 4 and 3
      // positions, n = 7, give steps {3, 1}.
      steps[i] = int(rest % size_t(rings[i]->cnt_rot));
      rest /= size_t(rings[i]->cnt_rot);
      sum += long(rings[i]->mul) * ((rings[i]->i_pos + steps[i]) % rings[i]->cnt_rot);
      total += steps[i];
    }
    // The strict < keeps the first combination found among those with equal totals.
    if (sum == target && total < best_total) {
      best_total = total;
      best = steps;
    }
  }
  if (best_total == INT_MAX) return false;
  presses.clear();
  // Ring i is pressed best[i] times, with rings in order.
  for (size_t i = 0; i < best.size(); ++i) presses.insert(presses.end(), size_t(best[i]), i);
  return true;
}

// ---------------------------------------------------------------------------
// The gears game

namespace {

// An axle nearer a gear than the two radii less this is blocked (the level's
// own clearance).
constexpr float gears_clearance = 10.0f;

}  // namespace

// Breadth-first search over which gear sits on each axle, where each edge carries one tray gear to
// one empty axle; carries receives (gear, axle) index pairs, fewest first. A gear counts as
// starting on an axle when it is not in the panel and its centre lies within 0.5 of the axle in
// both x and y.
bool gears_carries(const gears_game::s_game* game, std::vector<std::pair<size_t, size_t> >& carries) {
  const gears_game::s_gear* master = game->p_master;
  const std::vector<gears_game::s_gear*>& gears = game->m_gears;
  const std::vector<gears_game::s_axe_spin*>& axles = game->m_axles;
  if (!master) return false;
  using state = std::vector<int>;  // the gear on each axle, -1 for none
  state start(axles.size(), -1);
  for (size_t a = 0; a < axles.size(); ++a)
    for (size_t g = 0; g < gears.size(); ++g)
      if (!gears[g]->b_in_panel && std::fabs(gears[g]->m_center.x - axles[a]->m_center.x) < 0.5f &&
          std::fabs(gears[g]->m_center.y - axles[a]->m_center.y) < 0.5f)
        start[a] = int(g);
  const auto axle_of = [](const state& s, size_t g) {
    for (size_t a = 0; a < s.size(); ++a)
      if (s[a] == int(g)) return int(a);
    return -1;
  };
  // A mounted gear sits at its axle's centre; any other gear is at its own centre.
  const auto where = [&](const state& s, size_t g) {
    const int a = axle_of(s, g);
    return a >= 0 ? axles[size_t(a)]->m_center : gears[g]->m_center;
  };
  const auto in_tray = [&](const state& s, size_t g) { return gears[g]->b_in_panel && axle_of(s, g) < 0; };
  const auto apart = [](const e_engine::s_point& p, const e_engine::s_point& q) {
    return gears_game::distance(p.x - q.x, p.y - q.y);
  };
  // The level's rule for an axle free for the carried gear.
  const auto free_for = [&](const state& s, size_t a, size_t g) {
    const e_engine::s_point at = axles[a]->m_center;
    const float r = gears[g]->f_radius;
    // An axle is blocked when the master, or any other gear at where(), lies no farther than the
    // two radii less the clearance. Example: radii 30 and 20 with an axle 40 away from the master
    // are blocked, while 41 away is free.
    if (apart(master->m_center, at) <= master->f_radius + r - gears_clearance) return false;
    for (size_t o = 0; o < gears.size(); ++o)
      if (o != g && apart(where(s, o), at) <= gears[o]->f_radius + r - gears_clearance) return false;
    return true;
  };
  // Whether the master's turn reaches a final gear through meshing gears.
  const auto drives_final = [&](const state& s) {
    std::vector<bool> reached(gears.size(), false);
    std::vector<std::pair<e_engine::s_point, float> > open{{master->m_center, master->f_radius}};
    while (!open.empty()) {
      const auto driver = open.back();
      open.pop_back();
      for (size_t g = 0; g < gears.size(); ++g) {
        if (reached[g] || in_tray(s, g)) continue;
        const e_engine::s_point at = where(s, g);
        if (!(gears[g]->f_radius + driver.second > apart(at, driver.first))) continue;
        if (gears[g]->b_final) return true;
        reached[g] = true;
        open.push_back({at, gears[g]->f_radius});
      }
    }
    return false;
  };
  std::map<state, std::pair<state, std::pair<size_t, size_t> > > came_from;
  std::deque<state> open{start};
  // The start maps to itself, so its (0,0) pair is never added to carries.
  came_from[start] = {start, {0, 0}};
  while (!open.empty()) {
    const state s = open.front();
    open.pop_front();
    if (drives_final(s)) {
      carries.clear();
      for (state at = s; at != start; at = came_from[at].first) carries.insert(carries.begin(), came_from[at].second);
      return true;
    }
    for (size_t g = 0; g < gears.size(); ++g) {
      // Only tray gears marked b_use_focus are carried, and a mounted gear is never moved again.
      if (!in_tray(s, g) || !gears[g]->b_use_focus) continue;
      for (size_t a = 0; a < axles.size(); ++a) {
        if (s[a] >= 0 || !free_for(s, a, g)) continue;
        state next = s;
        next[a] = int(g);
        if (came_from.emplace(next, std::make_pair(s, std::make_pair(g, a))).second) open.push_back(next);
      }
    }
  }
  return false;
}

// ---------------------------------------------------------------------------
// The connect game

bool connect_presses(const connect_game::s_game* game, std::vector<std::pair<int, int> >& presses, bool any_column) {
  using connect_game::s_ceil;
  // For each top-row column, a cheapest-path search over (cell, entry door) states costs each cell
  // the quarter turns needed to open its entry and exit doors. The path must enter the top row
  // through door 1 and leave the bottom row through door 3. presses receives (column, row) pairs,
  // one per turn.
  const int cols = game->i_col, rows = game->i_row;
  if (!game->has_board() || game->m_cells.size() != size_t(cols) * size_t(rows)) return false;
  // Doors: 0 left, 1 top, 2 right, 3 bottom.
  static const int dc[4] = {-1, 0, 1, 0};
  static const int dr[4] = {0, -1, 0, 1};
  // Cells are stored row-major.
  const auto at = [&](int c, int r) -> const s_ceil& { return game->m_cells[size_t(c + r * cols)]; };
  const auto usable = [](const s_ceil& c) {
    return c.i_state == s_ceil::resting && c.i_alpha == 255 && c.p_type && !c.is_turning() && c.i_tag == 0;
  };
  // Quarter turns that open the cell's doors a and b, or -1.
  const auto turns = [](const s_ceil& c, int a, int b) {
    for (int k = 0; k < 4; ++k)
      if (c.m_door[(a - k + 4) % 4] && c.m_door[(b - k + 4) % 4]) return k;
    return -1;
  };
  struct step {
    int cell, in, out, turns;
  };
  std::vector<step> best;
  int best_cost = INT_MAX;
  bool best_unlit = false;
  for (int column = 0; column < cols; ++column) {
    // Lamps count only when there is exactly one per column; otherwise no column is unlit, and
    // columns are searched only when any_column is set.
    const bool unlit = game->m_lamps.size() == size_t(cols) &&
                       game->m_lamps[size_t(column)].i_state == connect_game::s_lamp::unlit;
    if (!unlit && !any_column) continue;
    if (!usable(at(column, 0))) continue;
    // Cheapest turns over states (cell, the door it is entered by).
    const int states = cols * rows * 4;
    std::vector<int> cost(size_t(states), INT_MAX), from(size_t(states), -1), out_of(size_t(states), -1);
    std::vector<bool> done(size_t(states), false);
    // State index = cell * 4 + entry door; the top-row cell of this column has cell index column
    // and is entered by door 1.
    cost[size_t(column * 4 + 1)] = 0;
    int goal_cost = INT_MAX, goal_state = -1, goal_turns = 0;
    for (;;) {
      int u = -1;
      for (int k = 0; k < states; ++k)
        if (!done[size_t(k)] && cost[size_t(k)] != INT_MAX && (u < 0 || cost[size_t(k)] < cost[size_t(u)])) u = k;
      // Stop when no state is left open or when the cheapest open state cannot beat a goal already
      // found.
      if (u < 0 || cost[size_t(u)] >= goal_cost) break;
      done[size_t(u)] = true;
      const int cell = u / 4, in = u % 4, c = cell % cols, r = cell / cols;
      const s_ceil& here = at(c, r);
      for (int out = 0; out < 4; ++out) {
        if (out == in) continue;
        const int k = turns(here, in, out);
        if (k < 0) continue;
        // Leaving the bottom row by its bottom door completes the path, and this cell's turns are
        // included in the cost.
        if (out == 3 && r == rows - 1) {
          if (cost[size_t(u)] + k < goal_cost) {
            goal_cost = cost[size_t(u)] + k;
            goal_state = u;
            goal_turns = k;
          }
          continue;
        }
        const int nc = c + dc[out], nr = r + dr[out];
        if (nc < 0 || nc >= cols || nr < 0 || nr >= rows || !usable(at(nc, nr))) continue;
        // The neighbour is entered through the opposite door: leaving by door 2 (right) enters by
        // door 0 (left).
        const int v = (nr * cols + nc) * 4 + (out + 2) % 4;
        if (!done[size_t(v)] && cost[size_t(u)] + k < cost[size_t(v)]) {
          cost[size_t(v)] = cost[size_t(u)] + k;
          from[size_t(v)] = u;
          out_of[size_t(v)] = out;
        }
      }
    }
    if (goal_state < 0) continue;
    // The turns of each cell on the path are recomputed from its entry and exit doors while
    // walking back from the goal.
    std::vector<step> path{{goal_state / 4, goal_state % 4, 3, goal_turns}};
    for (int v = goal_state; from[size_t(v)] >= 0; v = from[size_t(v)]) {
      const int u = from[size_t(v)];
      const int c = (u / 4) % cols, r = (u / 4) / cols;
      path.insert(path.begin(), {u / 4, u % 4, out_of[size_t(v)], turns(at(c, r), u % 4, out_of[size_t(v)])});
    }
    // A path through one cell twice would need two turns of it at once.
    std::set<int> cells;
    bool simple = true;
    for (const step& s : path) simple = simple && cells.insert(s.cell).second;
    if (!simple) continue;
    // An unlit column beats a lit one; otherwise a strictly cheaper path wins, so on a tie the
    // lower column is kept.
    if ((unlit && !best_unlit) || (unlit == best_unlit && goal_cost < best_cost)) {
      best = path;
      best_cost = goal_cost;
      best_unlit = unlit;
    }
  }
  if (best.empty()) return false;
  presses.clear();
  for (const step& s : best)
    for (int k = 0; k < s.turns; ++k) presses.emplace_back(s.cell % cols, s.cell / cols);
  if (!presses.empty()) return true;
  // The path stands open, but the cell that closed it faded in after the
  // last search: a turn of a cell off the path makes the level search again.
  std::set<int> on_path;
  for (const step& s : best) on_path.insert(s.cell);
  for (int cell = 0; cell < cols * rows; ++cell) {
    // The first usable cell off the path in row-major order is chosen.
    if (on_path.count(cell) || !usable(at(cell % cols, cell / cols))) continue;
    presses.emplace_back(cell % cols, cell / cols);
    return true;
  }
  // Every usable cell lies on the path.
  return false;
}

// ---------------------------------------------------------------------------
// The triangle game

bool triangle_place(triangle_game::s_game* game, const triangle_game::s_figure_copy& held, int& turns, float& x,
                    float& y) {
  using namespace triangle_game;
  // Each of six turns is tried with the figure's first triangle anchored on each present cell. A
  // placement fits when every moved triangle's centroid lands in a cell it fits and no cell is
  // used twice. The fewest exposed present neighbours wins, and ties keep the first placement
  // found; turns, x and y are left unchanged when nothing fits.
  s_piece_field* field = game->p_field;
  if (!field || held.m_triangles.empty()) return false;
  int best = INT_MAX;
  // A copy of the record turned by the level's own turn.
  s_figure_copy turned = held;
  for (int t = 0; t < 6; ++t) {
    // Turns build on one another, so at step t the copy has been turned t times.
    if (t > 0) turned.rotate();
    const s_point first = centroid(turned.m_triangles[0]);
    for (const auto& entry : field->m_cells) {
      const s_cell& anchor = entry.second;
      if (anchor.state != s_cell::state_present) continue;
      const s_point to = centroid(anchor.record.triangle);
      const float dx = to.x - first.x, dy = to.y - first.y;
      std::set<int32_t> keys;
      bool fit = true;
      for (const s_triangle& tri : turned.m_triangles) {
        const s_triangle moved{tri.x0 + dx, tri.y0 + dy, tri.x1 + dx, tri.y1 + dy, tri.x2 + dx, tri.y2 + dy};
        const s_point c = centroid(moved);
        const s_cell* cell = field->find_cell_at(c.x, c.y);
        // The keys set rejects two triangles landing in the same cell.
        if (!cell || !fits(moved, cell->record.triangle) || !keys.insert(cell->record.key).second) {
          fit = false;
          break;
        }
      }
      if (!fit) continue;
      // Present neighbours the figure leaves: an edge each side, and below
      // an apex-up cell or above an apex-down one.
      int score = 0;
      for (int32_t key : keys) {
        const bool down = is_apex_down(field->m_cells[key].record.triangle);
        for (int32_t n : {key - 1, key + 1, down ? key - lattice_columns : key + lattice_columns})
          if (!keys.count(n) && field->get_present_cell(n)) ++score;
      }
      if (score < best) {
        best = score;
        turns = t;
        // The figure's position is shifted by the same offset that moved its first triangle onto
        // the anchor.
        x = turned.m_pos.x + dx;
        y = turned.m_pos.y + dy;
      }
    }
  }
  return best != INT_MAX;
}

// ---------------------------------------------------------------------------
// Scroll knobs

int scroll_presses(int cols, int col, bool forward, int target) {
  // Steps a knob that moves between columns 1 and cols and reverses at each end, returning the
  // number of presses needed to reach target, or -1. Example: cols 3, col 3, moving forward,
  // target 1 bounces to 2 and then to 1, returning 2. A full back-and-forth cycle takes 2(cols -
  // 1) presses, so the bound covers every column in range.
  for (int n = 0; n <= 2 * cols; ++n) {
    if (col == target) return n;
    // A single column cannot move, so only a target equal to col gives 0.
    if (cols <= 1) break;
    if (forward) {
      if (col != cols) {
        ++col;
      } else {
        forward = false;
        --col;
      }
    } else if (col != 1) {
      --col;
    } else {
      forward = true;
      ++col;
    }
  }
  return -1;
}

// ---------------------------------------------------------------------------
// The miner game

miner_game::s_game_elem* miner_catch(miner_game::s_game* game) {
  using miner_game::s_game_mech;
  // Predicts what the grabber would hit if the swinging arm extended now, by moving its collision
  // points along the rope at f_lin_vel per step. It returns the element caught by points 0 and 1,
  // or null when the rope runs out, the tip leaves m_rc_bound, or something meets the centre or
  // points 2 and 3 first.
  s_game_mech* mech = game->p_mech;
  if (!mech || !mech->p_grabber || mech->i_arm_mode != s_game_mech::swinging) return nullptr;
  const miner_game::s_game_chupa* grabber = mech->p_grabber;
  // The whole rope on the screen: from the middle of the arm's home edge
  // (corners 0 and 1) to the middle of its far edge (corners 2 and 3).
  const float* a = mech->m_frame.corners;
  // The rope vector runs from the middle of the home edge to the middle of the far edge: corners
  // (0,0), (10,0), (0,100) and (10,100) give (0,100).
  const float rope_x = (a[4] + a[6] - a[0] - a[2]) * 0.5f, rope_y = (a[5] + a[7] - a[1] - a[3]) * 0.5f;
  // The grabber must stand turned as the arm stands (its points are those of
  // this angle), else nothing is foretold.
  const float* g = grabber->m_frame.corners;
  const float gx = g[4] - g[0], gy = g[5] - g[1];
  const float length = std::hypot(rope_x, rope_y), grabber_length = std::hypot(gx, gy);
  if (!(length > 0.0f && grabber_length > 0.0f)) return nullptr;
  // The cross product, scaled by both lengths, is the sine of the angle between them, which must
  // be at most 0.001.
  if (std::fabs(rope_x * gy - rope_y * gx) > 1e-3f * length * grabber_length) return nullptr;
  const float e0 = mech->f_extension;
  float e = e0;
  const float* b = mech->m_rc_bound;
  const auto inside = [b](const e_engine::s_point& p) {
    // m_rc_bound is read as left, top, right and bottom, with its edges counting as inside.
    return !(p.x < b[0] || p.x > b[2] || p.y < b[1] || p.y > b[3]);
  };
  // When f_lin_vel never brings e to 1, the step cap ends the loop and null is returned.
  for (int n = 0; n < 100000; ++n) {
    e += mech->f_lin_vel;
    if (e >= 1.0f) return nullptr;
    // e is a fraction of the whole rope, so an extension of 0.1 shifts every point by a tenth of
    // the rope vector.
    const float s = e - e0;
    e_engine::s_point p[4];
    for (int i = 0; i < 4; ++i) {
      p[i].x = grabber->m_collision_pts[i].x + s * rope_x;
      p[i].y = grabber->m_collision_pts[i].y + s * rope_y;
    }
    e_engine::s_point centre;
    centre.x = grabber->m_screen_centre.x + s * rope_x;
    centre.y = grabber->m_screen_centre.y + s * rope_y;
    // The catch is tested before the bounds, so a catch on the same step the tip leaves the bound
    // still counts.
    if (miner_game::s_game_elem* caught = game->find_elem_by_points(p[0], p[1])) return caught;
    if (!inside(p[0]) || !inside(p[1])) return nullptr;
    if (game->find_elem_at(centre) || game->find_elem_at(p[2]) || game->find_elem_at(p[3])) return nullptr;
  }
  return nullptr;
}

}  // namespace solvers
