// The story's mini-games played in the running game as a player plays them:
// the level's state read while the game is parked, the moves found by the
// solvers of tests/common/solvers.h, and every move a press on the game's
// own elements, waited out until they rest. Nothing calls a level's pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/solvers.h"
#include "e2e/walkthrough.h"
#include "engine/e_image.h"
#include "gui/o_button.h"
#include "gui/o_scroll_button.h"
#include "game/minigames/base_level.h"
#include "game/minigames/chain_game.h"
#include "game/minigames/changer_game.h"
#include "game/minigames/choice_game.h"
#include "game/minigames/color_game.h"
#include "game/minigames/connect_game.h"
#include "game/minigames/difference_game.h"
#include "game/minigames/fiftheen_game.h"
#include "game/minigames/findpath_game.h"
#include "game/minigames/gears_game.h"
#include "game/minigames/ident_game.h"
#include "game/minigames/miner_game.h"
#include "game/minigames/picmove_game.h"
#include "game/minigames/puzzle_game.h"
#include "game/minigames/rotate_game.h"
#include "game/minigames/switch_game.h"
#include "game/minigames/totem_game.h"
#include "game/minigames/triangle_game.h"

namespace e2e {

namespace {

using testing::AssertionFailure;
using testing::AssertionResult;
using testing::AssertionSuccess;

// Steps a move may take to come to rest (a slide, a turn, a swap).
constexpr int move_limit = 2000;

// Presses the object at that point, once the cursor resting there has given
// it the focus.
AssertionResult press_at(walker& w, e_gui::s_obj* obj, float x, float y) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (attempt > 0) {
      // The cursor leaves and comes back: the focus is looked for afresh.
      w.run().move(w.neutral()[0], w.neutral()[1]);
      w.run().step(2);
    }
    w.run().move(x, y);
    w.run().step(1);
    if (w.focus_object() != obj && !obj->has_global_focus()) continue;
    w.run().press(x, y);
    w.run().step(1);
    return AssertionSuccess();
  }
  const e_gui::s_obj* under = w.focus_object();
  return AssertionFailure() << "'" << obj->m_object_name << "' does not take the cursor at " << x << "," << y
                            << " (it stays on '" << (under ? under->m_object_name : std::string("nothing")) << "')";
}

// Presses the level itself at the point, as on its background: the cursor
// rests there first and the level, not one of its elements or buttons, must
// be what takes it.
AssertionResult press_level(walker& w, s_base_level* level, float x, float y, int button = -1) {
  w.run().move(x, y);
  w.run().step(1);
  const e_gui::s_obj* under = w.focus_object();
  if (under != level)
    return AssertionFailure() << "the level does not take the cursor at " << x << "," << y << " (it is on '"
                              << (under ? under->m_object_name : std::string("nothing")) << "')";
  w.run().press(x, y, button);
  w.run().step(1);
  return AssertionSuccess();
}

// A point of `obj` that it holds and none of `above` (drawn over it) does,
// with room around it; the one nearest the middle of its box. False when
// there is none.
bool own_point(e_gui::s_obj* obj, const std::vector<e_gui::s_obj*>& above, float& x, float& y) {
  const float* c = obj->m_frame.corners;
  const float x0 = std::min({c[0], c[2], c[4], c[6]}), x1 = std::max({c[0], c[2], c[4], c[6]});
  const float y0 = std::min({c[1], c[3], c[5], c[7]}), y1 = std::max({c[1], c[3], c[5], c[7]});
  const auto own = [&](float px, float py) {
    if (!obj->hit_test(px, py)) return false;
    for (e_gui::s_obj* other : above)
      if (other->is_draw_enabled() && other->hit_test(px, py)) return false;
    return true;
  };
  float best = -1.0f;
  for (float py = y0 + 2; py < y1 - 1; py += 4) {
    for (float px = x0 + 2; px < x1 - 1; px += 4) {
      if (!own(px, py) || !own(px - 6, py) || !own(px + 6, py) || !own(px, py - 6) || !own(px, py + 6)) continue;
      const float d = std::hypot(px - (x0 + x1) / 2, py - (y0 + y1) / 2);
      if (best < 0 || d < best) {
        best = d;
        x = px;
        y = py;
      }
    }
  }
  return best >= 0;
}

AssertionResult rest(walker& w, const std::function<bool()>& resting, const char* what) {
  if (w.run().step_until(resting, move_limit) < 0) return AssertionFailure() << what << " does not come to rest";
  return AssertionSuccess();
}

AssertionResult won(const s_base_level* level) {
  if (!level->is_passed()) return AssertionFailure() << "the moves did not win the level";
  return AssertionSuccess();
}

template <class T>
T* as(s_base_level* level, AssertionResult& r) {
  T* game = dynamic_cast<T*>(level);
  if (!game) r = AssertionFailure() << "the level is not of the game's type";
  return game;
}

// ---------------------------------------------------------------------------
// The picture grid: sliding tiles and swapped tiles

bool grid_resting(const fiftheen_game::s_elem* grid) {
  for (const fiftheen_game::s_piece& p : grid->m_pieces)
    if (!p.arrived) return false;
  return true;
}

AssertionResult press_slot(walker& w, fiftheen_game::s_elem* grid, int slot) {
  const float* q = grid->m_pieces[size_t(slot)].quad;
  return press_at(w, grid, (q[0] + q[2] + q[4] + q[6]) / 4, (q[1] + q[3] + q[5] + q[7]) / 4);
}

AssertionResult play_fifteen(walker& w, s_base_level* level) {
  AssertionResult r = AssertionSuccess();
  auto* game = as<fiftheen_game::s_game>(level, r);
  if (!game) return r;
  fiftheen_game::s_elem* grid = game->p_map;
  if (!grid) return AssertionFailure() << "no grid";
  std::vector<int> ids, presses;
  int hole = -1;
  for (const fiftheen_game::s_piece& p : grid->m_pieces) {
    ids.push_back(p.id);
    if (!p.visible) hole = p.slot;
  }
  if (!solvers::sliding_presses(ids, hole, grid->el_cols, grid->el_rows, presses))
    return AssertionFailure() << "no way to put the tiles home";
  for (int slot : presses) {
    if (!(r = press_slot(w, grid, slot))) return r;
    if (grid_resting(grid)) return AssertionFailure() << "the press on slot " << slot << " slid nothing";
    if (!(r = rest(w, [grid] { return grid_resting(grid); }, "the tiles"))) return r;
  }
  return won(level);
}

AssertionResult play_picmove(walker& w, s_base_level* level) {
  AssertionResult r = AssertionSuccess();
  auto* game = as<picmove_game::s_game>(level, r);
  if (!game) return r;
  fiftheen_game::s_elem* grid = game->p_map;
  if (!grid) return AssertionFailure() << "no grid";
  std::vector<int> at;
  for (const fiftheen_game::s_piece& p : grid->m_pieces) at.push_back(p.id);
  for (const auto& swap : solvers::selection_swaps(at)) {
    if (!(r = press_slot(w, grid, swap.second))) return r;
    if (game->i_selected != swap.second) return AssertionFailure() << "slot " << swap.second << " is not picked up";
    if (!(r = press_slot(w, grid, swap.first))) return r;
    if (!(r = rest(w, [grid] { return grid_resting(grid); }, "the tiles"))) return r;
  }
  return won(level);
}

// ---------------------------------------------------------------------------
// The changer: panels changing places

AssertionResult play_changer(walker& w, s_base_level* level) {
  AssertionResult r = AssertionSuccess();
  auto* game = as<changer_game::s_game>(level, r);
  if (!game) return r;
  const auto piece_at = [game](int place) -> changer_game::s_elem* {
    for (changer_game::s_elem* piece : game->m_pieces)
      if (piece->i_place == place) return piece;
    return nullptr;
  };
  const auto resting = [game] {
    for (const changer_game::s_elem* piece : game->m_pieces)
      if (piece->b_swapping) return false;
    return true;
  };
  std::vector<int> at(game->m_pieces.size());
  for (size_t k = 0; k < game->m_pieces.size(); ++k) at[size_t(game->m_pieces[k]->i_place)] = int(k);
  for (const auto& swap : solvers::selection_swaps(at)) {
    changer_game::s_elem* a = piece_at(swap.second);
    changer_game::s_elem* b = piece_at(swap.first);
    if (!a || !b) return AssertionFailure() << "no panel at a place";
    if (!(r = w.press_object(a)) || !(r = w.press_object(b))) return r;
    if (!(r = rest(w, resting, "the panels"))) return r;
  }
  return won(level);
}

// ---------------------------------------------------------------------------
// The chain: rings turned by presses on their bands

AssertionResult play_chain(walker& w, s_base_level* level) {
  AssertionResult r = AssertionSuccess();
  auto* game = as<chain_game::s_game>(level, r);
  if (!game) return r;
  std::vector<size_t> presses;
  if (!solvers::chain_presses(game, presses)) return AssertionFailure() << "no turns bring the targets home";
  for (size_t i : presses) {
    chain_game::s_chain* ring = game->m_chains[i];
    // A point of the ring's band that no other ring covers, farthest from
    // the other rings' middles.
    float best_x = 0, best_y = 0, best_gap = -1;
    for (int k = 0; k < 72; ++k) {
      for (float radius = 60.0f; radius <= 150.0f; radius += 5.0f) {
        const float t = float(k) * 3.14159265f / 36.0f;
        const float x = ring->m_center.x + radius * std::cos(t), y = ring->m_center.y + radius * std::sin(t);
        if (!ring->hit_test(x, y)) continue;
        float gap = 1e9f;
        for (chain_game::s_chain* other : game->m_chains) {
          if (other == ring) continue;
          if (other->hit_test(x, y)) gap = -1;
          gap = std::min(gap, std::hypot(x - other->m_center.x, y - other->m_center.y));
        }
        if (gap > best_gap) {
          best_gap = gap;
          best_x = x;
          best_y = y;
        }
      }
    }
    if (best_gap < 0) return AssertionFailure() << "no point of ring " << i << " is its own";
    if (!(r = press_at(w, ring, best_x, best_y))) return r;
    if (!ring->b_rotating) return AssertionFailure() << "ring " << i << " does not turn";
    if (!(r = rest(w, [game] { return !game->any_rotating(); }, "the rings"))) return r;
  }
  return won(level);
}

// ---------------------------------------------------------------------------
// The switch board

AssertionResult play_switch(walker& w, s_base_level* level) {
  AssertionResult r = AssertionSuccess();
  auto* game = as<switch_game::s_game>(level, r);
  if (!game) return r;
  if (!game->p_switch_type) return AssertionFailure() << "no switches";
  const std::vector<switch_game::s_switch*> grid = children_of<switch_game::s_switch>(game->p_switch_type);
  const auto resting = [grid] {
    for (const switch_game::s_switch* sw : grid)
      if (sw->i_state == e_engine::anim_playing) return false;
    return true;
  };
  std::vector<int> presses;
  if (!solvers::switch_presses(grid, presses)) return AssertionFailure() << "no presses turn every switch on";
  for (int p : presses) {
    if (!(r = w.press_object(grid[size_t(p)]))) return r;
    if (!(r = rest(w, resting, "the switches"))) return r;
  }
  return won(level);
}

// ---------------------------------------------------------------------------
// The totems: a piece carried from post to post

AssertionResult press_post(walker& w, totem_game::s_ceil* post) {
  // Above the stack, where the post's own press area is uncovered.
  return press_at(w, post, post->m_center.x, post->m_rect[3] + 20.0f);
}

AssertionResult play_totem(walker& w, s_base_level* level) {
  AssertionResult r = AssertionSuccess();
  auto* game = as<totem_game::s_game>(level, r);
  if (!game) return r;
  const auto moves = solvers::totem_moves(game);
  if (moves.empty()) return AssertionFailure() << "no carries sort the totems";
  for (const auto& m : moves) {
    if (!(r = press_post(w, game->m_ceils[m.first]))) return r;
    if (!game->p_held) return AssertionFailure() << "nothing taken from post " << m.first;
    if (!(r = press_post(w, game->m_ceils[m.second]))) return r;
    if (game->p_held) return AssertionFailure() << "the piece is not put on post " << m.second;
    w.run().step(20);
  }
  return won(level);
}

// ---------------------------------------------------------------------------
// The right variant: each element pressed on to its right one

AssertionResult play_choice(walker& w, s_base_level* level) {
  AssertionResult r = AssertionSuccess();
  auto* game = as<choice_game::s_game>(level, r);
  if (!game) return r;
  for (choice_game::s_elem* e : game->m_elements) {
    auto* scroll = dynamic_cast<choice_game::s_scroll_elem*>(e);
    for (int presses = 0; !e->is_right(); ++presses) {
      if (presses > 20) return AssertionFailure() << "'" << e->m_object_name << "' never shows its right variant";
      if (!(r = w.press_object(e))) return r;
      if (scroll && !(r = rest(w, [scroll] { return !scroll->is_scrolling(); }, "the scroll"))) return r;
    }
  }
  // The last colour is checked once its wait has run out.
  if (!(r = rest(w, [game] { return game->is_passed(); }, "the check"))) return r;
  return won(level);
}

// ---------------------------------------------------------------------------
// The find-path pointer

AssertionResult play_findpath(walker& w, s_base_level* level) {
  AssertionResult r = AssertionSuccess();
  auto* game = as<findpath_game::s_game>(level, r);
  if (!game) return r;
  const std::string route = solvers::findpath_route(game);
  if (route.empty()) return AssertionFailure() << "no way to the exit";
  for (char way : route) {
    e_gui::s_button* button = way == 'L'   ? game->p_btn_left
                              : way == 'U' ? game->p_btn_top
                              : way == 'R' ? game->p_btn_right
                                           : game->p_btn_bottom;
    if (!button || button->get_state() == e_gui::s_button::state_disabled)
      return AssertionFailure() << "the way " << way << " is not offered";
    if (!(r = w.press_object(button))) return r;
    const findpath_game::s_pointer_object* pointer = game->p_pointer;
    if (!(r = rest(w, [pointer] { return pointer->direction == findpath_game::s_pointer_object::stopped; },
                   "the pointer")))
      return r;
  }
  return won(level);
}

// ---------------------------------------------------------------------------
// The action game: the flower pot tipped over, the key it hid taken and
// turned in the casket's lock; the script ends the game.

AssertionResult open_casket(walker& w, s_base_level*) {
  for (const char* name : {"pot", "key", "chest_shut"}) {
    e_gui::s_obj* obj = w.run().find("game_menu/loc_5/action/" + std::string(name));
    if (!obj) return AssertionFailure() << "no " << name;
    const AssertionResult pressed = w.press_object(obj);
    if (!pressed) return pressed;
    w.run().step(30);
  }
  return AssertionSuccess();
}


// ---------------------------------------------------------------------------
// The differences: each pressed where it shows, then flown to the counter

AssertionResult play_differences(walker& w, s_base_level* level) {
  AssertionResult r = AssertionSuccess();
  auto* game = as<difference_game::s_game>(level, r);
  if (!game) return r;
  std::vector<difference_game::s_difference*> left;
  for (e_gui::s_obj* child : game->m_children)
    if (auto* d = dynamic_cast<difference_game::s_difference*>(child))
      if (d->uses_focus() && d->is_draw_enabled()) left.push_back(d);
  for (difference_game::s_difference* d : left) {
    if (!(r = w.press_object(d))) return r;
    if (d->uses_focus()) return AssertionFailure() << "'" << d->m_object_name << "' did not take the press";
    if (!(r = rest(w, [d] { return !d->is_draw_enabled(); }, "the found difference"))) return r;
  }
  return won(level);
}

// ---------------------------------------------------------------------------
// The puzzle: each piece picked up and carried to its place

AssertionResult play_puzzle(walker& w, s_base_level* level) {
  AssertionResult r = AssertionSuccess();
  auto* game = as<puzzle_game::s_game>(level, r);
  if (!game) return r;
  std::vector<puzzle_game::s_piece*> pieces;
  for (e_gui::s_obj* child : game->m_children)
    if (auto* piece = dynamic_cast<puzzle_game::s_piece*>(child))
      if (piece->is_free) pieces.push_back(piece);
  for (puzzle_game::s_piece* piece : pieces) {
    // A point where the piece is the topmost free one, nearest its middle.
    float px = 0, py = 0, best = -1;
    for (float y = piece->m_rect[3] + 4; y < piece->m_rect[1] - 3; y += 4)
      for (float x = piece->m_rect[2] + 4; x < piece->m_rect[4] - 3; x += 4) {
        if (game->piece_at(x, y) != piece) continue;
        const float d = std::hypot(x - piece->m_center.x, y - piece->m_center.y);
        if (best < 0 || d < best) {
          best = d;
          px = x;
          py = y;
        }
      }
    if (best < 0) return AssertionFailure() << "no point of '" << piece->m_object_name << "' can be taken";
    if (!(r = press_level(w, game, px, py))) return r;
    if (game->held_piece != piece) return AssertionFailure() << "'" << piece->m_object_name << "' is not picked up";
    // Carried so that its middle comes onto the middle of its place.
    const float* m = piece->rect_must;
    const float tx = (m[0] + m[2] + m[4] + m[6]) / 4 - (piece->m_center.x - px);
    const float ty = (m[1] + m[3] + m[5] + m[7]) / 4 - (piece->m_center.y - py);
    w.run().move(tx, ty);
    w.run().step(1);
    w.run().press(tx, ty);
    w.run().step(1);
    if (piece->is_free) return AssertionFailure() << "'" << piece->m_object_name << "' does not snap into its place";
  }
  return won(level);
}

// ---------------------------------------------------------------------------
// The gears: gears carried from the tray onto the axles

AssertionResult play_gears(walker& w, s_base_level* level) {
  AssertionResult r = AssertionSuccess();
  auto* game = as<gears_game::s_game>(level, r);
  if (!game) return r;
  std::vector<std::pair<size_t, size_t> > carries;
  if (!solvers::gears_carries(game, carries)) return AssertionFailure() << "no gears on the axles reach the final gear";
  for (const auto& carry : carries) {
    gears_game::s_gear* gear = game->m_gears[carry.first];
    const gears_game::s_axe_spin* axle = game->m_axles[carry.second];
    if (!(r = w.press_object(gear))) return r;
    if (game->p_carried != gear) return AssertionFailure() << "'" << gear->m_object_name << "' is not picked up";
    const float x = axle->m_center.x, y = axle->m_center.y;
    w.run().move(x, y);
    w.run().step(1);
    w.run().press(x, y);
    w.run().step(1);
    if (game->p_carried || gear->m_center.x != x || gear->m_center.y != y)
      return AssertionFailure() << "'" << gear->m_object_name << "' is not set on '" << axle->m_object_name << "'";
  }
  if (!(r = rest(w, [game] { return game->is_passed(); }, "the gears' turning"))) return r;
  return won(level);
}

// ---------------------------------------------------------------------------
// The dial: each ring turned until the weighted sum is the one the mill's
// script waits for

// A whole number the location's script gives a name ("NAME = 123").
long script_number(const std::string& location, const std::string& name) {
  std::ifstream in(std::string(AMB_SOURCE_DIR) + "/data/menu/levels/" + location + "/script/" + location + ".py");
  std::stringstream text;
  text << in.rdbuf();
  std::smatch m;
  const std::string source = text.str();
  if (!std::regex_search(source, m, std::regex("\\n" + name + " = (-?[0-9]+)"))) return -1;
  return std::stol(m[1].str());
}

AssertionResult play_rotate(walker& w, s_base_level* level) {
  AssertionResult r = AssertionSuccess();
  auto* game = as<rotate_game::s_game>(level, r);
  if (!game) return r;
  const long target = script_number("loc_2", "ROTATE_SUN");
  if (target < 0) return AssertionFailure() << "the mill's script names no ROTATE_SUN";
  const std::vector<rotate_game::s_elem*> rings = children_of<rotate_game::s_elem>(game);
  std::vector<size_t> presses;
  if (!solvers::rotate_presses(game, target, presses)) return AssertionFailure() << "no turns give the sum " << target;
  const auto resting = [rings] {
    for (const rotate_game::s_elem* ring : rings)
      if (ring->turning != rotate_game::s_elem::turn_idle) return false;
    return true;
  };
  for (size_t i : presses) {
    rotate_game::s_elem* ring = rings[i];
    // On the ring's own band: the rings after it lie over it.
    float x = 0, y = 0;
    if (!own_point(ring, std::vector<e_gui::s_obj*>(rings.begin() + long(i) + 1, rings.end()), x, y))
      return AssertionFailure() << "no point of '" << ring->m_object_name << "' is its own";
    if (!(r = press_at(w, ring, x, y))) return r;
    if (ring->turning == rotate_game::s_elem::turn_idle)
      return AssertionFailure() << "'" << ring->m_object_name << "' does not turn";
    if (!(r = rest(w, resting, "the rings"))) return r;
  }
  if (game->position_sum() != target)
    return AssertionFailure() << "the rings show " << game->position_sum() << ", not " << target;
  // The script ends the game; the walker waits for its tab to close.
  return AssertionSuccess();
}

// ---------------------------------------------------------------------------
// The wires: paths turned open from a dark lamp's column to the rail, until
// every lamp is lit

bool board_resting(const connect_game::s_game* game) {
  for (const connect_game::s_ceil& c : game->m_cells)
    if (c.i_state != connect_game::s_ceil::resting || c.i_alpha != 255 || c.is_turning() || c.i_tag != 0)
      return false;
  return true;
}

AssertionResult play_connect(walker& w, s_base_level* level) {
  AssertionResult r = AssertionSuccess();
  auto* game = as<connect_game::s_game>(level, r);
  if (!game) return r;
  if (!game->has_board()) return AssertionFailure() << "no board";
  for (int round = 0; !game->is_passed(); ++round) {
    if (round >= 100) return AssertionFailure() << "the lamps are not lit after " << round << " paths";
    // Planned once no path glows, as soon as a dark lamp's column has a path
    // over the cells at rest (new cells may still drop elsewhere); else, once
    // the whole board rests, any path, whose cells then drop new ones.
    std::vector<std::pair<int, int> > presses;
    bool stuck = false;
    const auto planned = [&] {
      if (game->is_passed()) return true;
      for (const connect_game::s_ceil& c : game->m_cells)
        if (c.i_tag != 0) return false;
      if (solvers::connect_presses(game, presses)) return true;
      if (!board_resting(game)) return false;
      stuck = !solvers::connect_presses(game, presses, true);
      return true;
    };
    if (!(r = rest(w, planned, "the board"))) return r;
    if (game->is_passed()) break;
    if (stuck) return AssertionFailure() << "no path can be turned open";
    for (size_t k = 0; k < presses.size(); ++k) {
      connect_game::s_ceil* cell = game->cell(presses[k].first, presses[k].second);
      if (!(r = rest(w, [cell] { return !cell->is_turning(); }, "the cell"))) return r;
      // A path completed on the way drops new cells, also while the cursor
      // comes to the cell: the rest is planned anew.
      if (cell->i_state != connect_game::s_ceil::resting || cell->i_tag != 0) break;
      const int rotation = cell->i_rotation;
      if (!(r = press_level(w, game, cell->x, cell->y))) return r;
      if (cell->i_state != connect_game::s_ceil::resting) break;
      if (cell->i_rotation != (rotation + 1) % 4)
        return AssertionFailure() << "cell " << presses[k].first << "," << presses[k].second << " does not turn";
    }
  }
  return won(level);
}

// ---------------------------------------------------------------------------
// The colours: each roller turned to the position that brings its light into
// register, picture after picture

AssertionResult play_colors(walker& w, s_base_level* level) {
  AssertionResult r = AssertionSuccess();
  auto* game = as<color_game::s_game>(level, r);
  if (!game) return r;
  const std::pair<e_gui::s_scroll_button*, const color_game::s_game::position_list*> knobs[3] = {
      {game->p_scr_btn_red, &game->m_positions_red},
      {game->p_scr_btn_green, &game->m_positions_green},
      {game->p_scr_btn_blue, &game->m_positions_blue}};
  for (int pictures = 0; !game->is_passed(); ++pictures) {
    if (pictures > color_game::s_game::max_pictures) return AssertionFailure() << "the pictures do not end";
    color_game::s_game_elem* picture = game->shown();
    if (!picture) return AssertionFailure() << "no picture shows";
    if (!(r = rest(w, [game] { return game->f_fade_left == 0.0f; }, "the picture's fade"))) return r;
    // The presses each roller needs; the three turn side by side.
    int presses[3];
    for (int i = 0; i < 3; ++i) {
      e_gui::s_scroll_button* button = knobs[i].first;
      if (!button || !button->p_img) return AssertionFailure() << "a roller is missing";
      const auto& list = *knobs[i].second;
      const auto home = std::find(list.begin(), list.end(), std::make_pair(0.0f, 0.0f));
      if (home == list.end())
        return AssertionFailure() << "'" << button->m_object_name << "' has no position in register";
      const int target = int(home - list.begin()) + 1;
      presses[i] = solvers::scroll_presses(int(button->p_img->get_columns()), button->get_frame(),
                                           button->b_forward != 0, target);
      if (presses[i] < 0)
        return AssertionFailure() << "'" << button->m_object_name << "' never shows position " << target;
    }
    const auto turning = [&knobs] {
      for (const auto& knob : knobs)
        if (knob.first->is_scrolling()) return true;
      return false;
    };
    while (presses[0] > 0 || presses[1] > 0 || presses[2] > 0) {
      for (int i = 0; i < 3; ++i) {
        if (presses[i] == 0) continue;
        e_gui::s_scroll_button* button = knobs[i].first;
        if (!(r = w.press_object(button))) return r;
        if (!button->is_scrolling()) return AssertionFailure() << "'" << button->m_object_name << "' does not turn";
        --presses[i];
      }
      if (!(r = rest(w, [&turning] { return !turning(); }, "the rollers"))) return r;
    }
    if (!picture->b_composed) return AssertionFailure() << "'" << picture->m_object_name << "' is not in register";
    if (!(r = rest(w, [game, picture] { return game->is_passed() || (game->shown() != picture); }, "the next picture")))
      return r;
  }
  return won(level);
}

// ---------------------------------------------------------------------------
// The triangles: each tile from the chute laid where it fits, or thrown into
// the basket

AssertionResult play_triangle(walker& w, s_base_level* level) {
  AssertionResult r = AssertionSuccess();
  auto* game = as<triangle_game::s_game>(level, r);
  if (!game) return r;
  if (!game->p_field || !game->p_conveer) return AssertionFailure() << "no board or no chute";
  const float* chute = game->p_conveer->m_rc;
  const float* basket = game->m_rc_eraser;
  // A point of the chute's lowest tile inside the chute, where a press takes it.
  const auto in_reach = [game, chute](float& x, float& y) {
    const std::vector<triangle_game::s_figure_copy*>& belt = game->p_conveer->m_belt;
    if (belt.empty()) return false;
    for (const triangle_game::s_triangle& t : belt[0]->m_triangles) {
      const triangle_game::s_point c = triangle_game::centroid(t);
      if (c.x > chute[0] + 2 && c.x < chute[2] - 2 && c.y > chute[1] + 2 && c.y < chute[3] - 2) {
        x = c.x;
        y = c.y;
        return true;
      }
    }
    return false;
  };
  const auto board_left = [game] {
    for (const auto& entry : game->p_field->m_cells)
      if (entry.second.state == triangle_game::s_cell::state_present) return true;
    return false;
  };
  for (int tiles = 0; board_left(); ++tiles) {
    if (tiles >= 300) return AssertionFailure() << "the board is not covered after " << tiles << " tiles";
    float x = 0, y = 0;
    if (!(r = rest(w, [&] { return in_reach(x, y); }, "the chute"))) return r;
    triangle_game::s_figure_copy* tile = game->p_conveer->m_belt[0];
    if (!(r = press_level(w, game, x, y))) return r;
    if (game->p_held != tile) return AssertionFailure() << "the tile is not taken";
    int turns = 0;
    float tx = 0, ty = 0;
    if (solvers::triangle_place(game, *tile, turns, tx, ty)) {
      for (int k = 0; k < turns; ++k) {
        const float angle = tile->f_target_angle;
        if (!(r = press_level(w, game, x, y, 1))) return r;
        if (tile->f_target_angle == angle) return AssertionFailure() << "the tile does not turn";
      }
      w.run().move(tx, ty);
      w.run().step(1);
      if (std::hypot(tile->m_pos.x - tx, tile->m_pos.y - ty) > 1.0f)
        return AssertionFailure() << "the tile does not follow the cursor";
      if (!(r = press_level(w, game, tx, ty))) return r;
      if (game->p_held || tile->i_state != triangle_game::s_figure_copy::state_laid)
        return AssertionFailure() << "the tile is not laid on the board at " << tx << "," << ty;
    } else {
      if (!(r = press_level(w, game, (basket[0] + basket[2]) / 2, (basket[1] + basket[3]) / 2))) return r;
      if (game->p_held) return AssertionFailure() << "the tile is not thrown away";
    }
  }
  // The level passes once the last cell is covered.
  if (!(r = rest(w, [game] { return game->is_passed(); }, "the board's last cells"))) return r;
  return won(level);
}

// ---------------------------------------------------------------------------
// The pairs: the two elements of each id opened in turn

AssertionResult play_ident(walker& w, s_base_level* level) {
  AssertionResult r = AssertionSuccess();
  auto* game = as<ident_game::s_game>(level, r);
  if (!game) return r;
  std::vector<int32_t> ids;
  std::map<int32_t, std::vector<ident_game::s_elem*> > of_id;
  for (e_gui::s_obj* child : game->m_children) {
    auto* e = dynamic_cast<ident_game::s_elem*>(child);
    if (!e || e->i_removal != ident_game::s_elem::on_board) continue;
    if (of_id[e->i_id].empty()) ids.push_back(e->i_id);
    of_id[e->i_id].push_back(e);
  }
  for (int32_t id : ids) {
    const std::vector<ident_game::s_elem*>& elems = of_id[id];
    for (size_t k = 0; k + 1 < elems.size(); k += 2) {
      ident_game::s_elem* a = elems[k];
      ident_game::s_elem* b = elems[k + 1];
      if (!(r = w.press_object(a)) || !(r = w.press_object(b))) return r;
      if (game->p_first != a || game->p_second != b)
        return AssertionFailure() << "'" << a->m_object_name << "' and '" << b->m_object_name << "' are not opened";
      if (!(r = rest(w, [game, a, b] { return !game->p_first && a->is_removed() && b->is_removed(); }, "the pair")))
        return r;
    }
  }
  if (!(r = rest(w, [game] { return game->is_passed(); }, "the last pair's leaving"))) return r;
  return won(level);
}

// ---------------------------------------------------------------------------
// The miner: the rope shot whenever its swing points it at something its
// claw closes on, until everything has come up

AssertionResult play_miner(walker& w, s_base_level* level) {
  AssertionResult r = AssertionSuccess();
  auto* game = as<miner_game::s_game>(level, r);
  if (!game) return r;
  miner_game::s_game_mech* arm = game->p_mech;
  if (!arm) return AssertionFailure() << "no arm";
  // Where the presses go: a point of the shaft where the level itself takes
  // the cursor, found once; the cursor then stays there.
  float px = -1, py = -1;
  for (float y = 200; y < 640 && px < 0; y += 40)
    for (float x = 120; x < 920 && px < 0; x += 40) {
      w.run().move(x, y);
      w.run().step(1);
      if (w.focus_object() == game) {
        px = x;
        py = y;
      }
    }
  if (px < 0) return AssertionFailure() << "no point of the shaft takes a press";
  int waited = 0;
  for (int shots = 0; !game->is_passed(); ++shots) {
    if (shots > 3 * int(game->m_elems.size()))
      return AssertionFailure() << "the shaft is not empty after " << shots << " shots";
    if (!(r = rest(w, [arm] { return arm->i_arm_mode == miner_game::s_game_mech::swinging; }, "the arm"))) return r;
    // Step by step the swing goes on until a shot now would bring something up.
    miner_game::s_game_elem* target = nullptr;
    while (!(target = solvers::miner_catch(game))) {
      if (++waited > 2000) return AssertionFailure() << "the swing never points at what the claw can take";
      w.run().step(1);
    }
    waited = 0;
    w.run().press(px, py);
    w.run().step(1);
    if (arm->i_arm_mode != miner_game::s_game_mech::shooting && arm->p_caught != target)
      return AssertionFailure() << "the press does not shoot the rope";
    // The last element home passes the level, which stops the arm.
    if (!(r = rest(w, [game, arm] { return game->is_passed() || arm->i_arm_mode == miner_game::s_game_mech::swinging; },
                   "the rope")))
      return r;
    if (!target->is_fading_out() && !target->i_gone)
      return AssertionFailure() << "the claw did not bring up '" << target->m_object_name << "'";
  }
  return won(level);
}

}  // namespace

void story_players(walker& w) {
  w.require_players();
  w.set_player("fifteenth", play_fifteen);
  w.set_player("picmove", play_picmove);
  w.set_player("changer", play_changer);
  w.set_player("chain", play_chain);
  w.set_player("switch", play_switch);
  w.set_player("totem", play_totem);
  w.set_player("choice", play_choice);
  w.set_player("findpath", play_findpath);
  w.set_player("action", open_casket);
  w.set_player("differ", play_differences);
  w.set_player("puzzle", play_puzzle);
  w.set_player("gears", play_gears);
  w.set_player("rotate", play_rotate);
  w.set_player("connect", play_connect);
  w.set_player("colors", play_colors);
  w.set_player("triangle", play_triangle);
  w.set_player("ident", play_ident);
  w.set_player("miner", play_miner);
}

}  // namespace e2e
