// The story's mini-games played in the running game as a player plays them:
// the level's state read while the game is parked, the moves found by the
// solvers of tests/common/solvers.h, and every move a press on the game's
// own elements, waited out until they rest. Nothing calls a level's pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/solvers.h"
#include "e2e/walkthrough.h"
#include "gui/o_button.h"
#include "minigames/base_level.h"
#include "minigames/chain_game.h"
#include "minigames/changer_game.h"
#include "minigames/choice_game.h"
#include "minigames/fiftheen_game.h"
#include "minigames/findpath_game.h"
#include "minigames/picmove_game.h"
#include "minigames/switch_game.h"
#include "minigames/totem_game.h"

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
  std::vector<switch_game::s_switch*> grid;
  for (e_gui::s_obj* child : game->p_switch_type->m_children)
    if (auto* sw = dynamic_cast<switch_game::s_switch*>(child)) grid.push_back(sw);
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

}  // namespace

void story_players(walker& w) {
  w.set_player("fifteenth", play_fifteen);
  w.set_player("picmove", play_picmove);
  w.set_player("changer", play_changer);
  w.set_player("chain", play_chain);
  w.set_player("switch", play_switch);
  w.set_player("totem", play_totem);
  w.set_player("choice", play_choice);
  w.set_player("findpath", play_findpath);
  w.set_player("action", open_casket);
}

}  // namespace e2e
