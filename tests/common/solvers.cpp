#include "common/solvers.h"

#include <algorithm>
#include <deque>
#include <map>
#include <queue>
#include <tuple>
#include <unordered_map>

#include "minigames/chain_game.h"
#include "minigames/findpath_game.h"
#include "minigames/game_parts.h"
#include "minigames/switch_game.h"
#include "minigames/totem_game.h"

namespace solvers {

// ---------------------------------------------------------------------------
// The chain game

uint32_t chain_targets(const chain_game::s_game* game) {
  uint32_t bits = 0;
  for (size_t i = 0; i < game->m_cells.size(); ++i)
    if (game->m_cells[i] && game->m_cells[i]->i_id != 0) bits |= 1u << i;
  return bits;
}

uint32_t chain_turn(uint32_t bits, const chain_game::s_chain* ring) {
  const std::vector<int32_t>& l = ring->m_ceils;
  const size_t n = l.size();
  uint32_t out = bits;
  for (size_t i = 0; i < n; ++i) {
    const size_t from = ring->b_cw ? (i + n - 1) % n : (i + 1) % n;
    const uint32_t bit = (bits >> l[from]) & 1u;
    out = (out & ~(1u << l[i])) | (bit << l[i]);
  }
  return out;
}

bool chain_presses(const chain_game::s_game* game, std::vector<size_t>& presses) {
  uint32_t goal = 0;
  for (int32_t c : game->m_check) goal |= 1u << c;
  std::map<uint32_t, std::pair<uint32_t, size_t> > came_from;
  std::queue<uint32_t> open;
  const uint32_t start = chain_targets(game);
  came_from[start] = {start, 0};
  open.push(start);
  while (!open.empty()) {
    const uint32_t at = open.front();
    open.pop();
    if ((at & goal) == goal) {
      presses.clear();
      for (uint32_t s = at; s != start; s = came_from[s].first) presses.insert(presses.begin(), came_from[s].second);
      return true;
    }
    for (size_t r = 0; r < game->m_chains.size(); ++r) {
      const uint32_t next = chain_turn(at, game->m_chains[r]);
      if (came_from.count(next)) continue;
      came_from[next] = {at, r};
      open.push(next);
    }
  }
  return false;
}

// ---------------------------------------------------------------------------
// The totem game

std::vector<std::pair<size_t, size_t> > totem_moves(const totem_game::s_game* game) {
  using state = std::vector<std::vector<int> >;  // piece indices per post, bottom first
  std::map<const totem_game::s_elem*, int> index;
  for (size_t i = 0; i < game->m_elems.size(); ++i) index[game->m_elems[i]] = int(i);
  state start;
  for (const totem_game::s_ceil* ceil : game->m_ceils) {
    start.emplace_back();
    for (int j = 0; j < ceil->i_cnt_elems; ++j) start.back().push_back(index[ceil->m_elems[size_t(j)]]);
  }
  auto piece = [&](int i) { return game->m_elems[size_t(i)]; };
  auto solved = [&](const state& s) {
    for (size_t p = 0; p < s.size(); ++p)
      for (int i : s[p])
        if (piece(i)->i_id != game->m_ceils[p]->i_id) return false;
    return true;
  };
  std::map<state, std::pair<state, std::pair<size_t, size_t> > > from;
  std::deque<state> queue{start};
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
        if (a == b || s[b].empty() || int(s[b].size()) >= game->m_ceils[b]->i_max) continue;
        const totem_game::s_elem* top = piece(s[b].back());
        if (top->b_head || top->i_type > moving->i_type) continue;
        state next = s;
        next[b].push_back(next[a].back());
        next[a].pop_back();
        if (from.emplace(next, std::make_pair(s, std::make_pair(a, b))).second) queue.push_back(next);
      }
    }
  }
  return {};
}

// ---------------------------------------------------------------------------
// The switch game

bool switch_presses(const std::vector<switch_game::s_switch*>& grid, std::vector<int>& presses) {
  const size_t n = grid.size();
  std::vector<std::vector<int> > m(n, std::vector<int>(n + 1, 0));
  for (size_t s = 0; s < n; ++s) {
    for (size_t p = 0; p < n; ++p)
      m[s][p] = grid[s]->i_row == grid[p]->i_row || grid[s]->i_col == grid[p]->i_col ? 1 : 0;
    m[s][n] = grid[s]->is_on ? 0 : 1;
  }
  std::vector<int> pivot_col;
  size_t row = 0;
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
  for (size_t r = row; r < n; ++r)
    if (m[r][n]) return false;
  presses.clear();
  for (size_t r = 0; r < pivot_col.size(); ++r)
    if (m[r][n]) presses.push_back(pivot_col[r]);
  return true;
}

// ---------------------------------------------------------------------------
// Permutations

std::vector<std::pair<int, int> > selection_swaps(std::vector<int> at) {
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

bool sliding_presses(const std::vector<int>& ids, int hole, int cols, int rows, std::vector<int>& presses,
                     size_t limit) {
  const int n = cols * rows;
  if (cols <= 0 || rows <= 0 || int(ids.size()) != n || hole < 0 || hole >= n) return false;
  // A position is the string of ids by slot; the hole is found in it by its own id.
  std::string start;
  for (int id : ids) start += char(id);
  const char hole_id = start[size_t(hole)];
  std::string goal;
  for (int i = 0; i < n; ++i) goal += char(i);
  std::unordered_map<std::string, std::pair<std::string, int> > came_from;  // position -> (before, slot pressed)
  std::deque<std::string> open{start};
  came_from[start] = {std::string(), -1};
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
    const int beside[4] = {c > 0 ? h - 1 : -1, c < cols - 1 ? h + 1 : -1, r > 0 ? h - cols : -1,
                           r < rows - 1 ? h + cols : -1};
    for (int slot : beside) {
      if (slot < 0) continue;
      std::string next = at;
      std::swap(next[size_t(slot)], next[size_t(h)]);
      if (came_from.emplace(next, std::make_pair(at, slot)).second) open.push_back(next);
    }
  }
  return false;
}

// ---------------------------------------------------------------------------
// The find-path game

namespace {

struct box {
  float l, t, r, b;
  bool operator<(const box& o) const { return std::tie(l, t, r, b) < std::tie(o.l, o.t, o.r, o.b); }
};

box box_of(const e_gui::s_obj& obj) {
  return {game_parts::left(obj), game_parts::top(obj), game_parts::right(obj), game_parts::bottom(obj)};
}

enum class ends { stop, exit, out };

// One press: the pointer slides from `p` that way, step by step as the level
// moves it: the rectangle moves, off the screen it is out; else the exit is
// judged by the centre of the step before, then the blocks in their order.
ends slide(box& p, char way, const std::vector<box>& blocks, float ex, float ey, float width, float height) {
  const float step = findpath_game::s_pointer_object::step;
  const float dx = way == 'L' ? -step : way == 'R' ? step : 0.0f;
  const float dy = way == 'U' ? -step : way == 'D' ? step : 0.0f;
  for (int i = 0; i < 100000; ++i) {
    const float cx = (p.l + p.r) / 2, cy = (p.t + p.b) / 2;
    p = {p.l + dx, p.t + dy, p.r + dx, p.b + dy};
    const bool out = way == 'L' ? p.r < 0.0f : way == 'R' ? p.l > width : way == 'U' ? p.b < 0.0f : p.t > height;
    if (out) return ends::out;
    if ((ex - cx) * (ex - cx) + (ey - cy) * (ey - cy) <= 10.0f) return ends::exit;
    for (const box& k : blocks) {
      if (!(p.r > k.l && k.r > p.l && p.b > k.t && k.b > p.t)) continue;
      const float sx = way == 'L' ? k.r - p.l : way == 'R' ? k.l - p.r : 0.0f;
      const float sy = way == 'U' ? k.b - p.t : way == 'D' ? k.t - p.b : 0.0f;
      p = {p.l + sx, p.t + sy, p.r + sx, p.b + sy};
      return ends::stop;
    }
  }
  return ends::out;
}

}  // namespace

std::string findpath_route(const findpath_game::s_game* game, float width, float height) {
  if (!game->p_pointer || !game->p_exit) return std::string();
  std::vector<box> blocks;
  for (const findpath_game::s_block_object* b : game->m_blocks) blocks.push_back(box_of(*b));
  const float* s = game->start_rect;
  const box start_box{s[2], s[3], s[4], s[5]};
  const float ex = game->p_exit->m_center.x, ey = game->p_exit->m_center.y;
  const box from = box_of(*game->p_pointer);
  std::map<box, std::pair<box, char> > came_from;
  std::deque<box> open{from};
  came_from[from] = {from, 0};
  while (!open.empty()) {
    const box at = open.front();
    open.pop_front();
    for (char way : std::string("LURD")) {
      box p = at;
      const ends e = slide(p, way, blocks, ex, ey, width, height);
      if (e == ends::exit) {
        std::string route(1, way);
        for (box b = at; b < from || from < b; b = came_from[b].first)
          route.insert(route.begin(), came_from[b].second);
        return route;
      }
      if (e == ends::out) p = start_box;
      if (came_from.emplace(p, std::make_pair(at, way)).second) open.push_back(p);
    }
  }
  return std::string();
}

}  // namespace solvers
