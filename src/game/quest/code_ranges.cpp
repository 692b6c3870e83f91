// The one place that sees every owner of message codes: the shell, the
// scenes and each mini-game. No two of their blocks may overlap, so that a
// code going up the tree means one thing wherever it is caught; each owner
// checks beside its codes that they lie in its own blocks.
#include <cstddef>

#include "game/base/code_range.h"
#include "game/base/game_codes.h"
#include "game/minigames/action_game.h"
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
#include "game/minigames/rotate_game.h"
#include "game/minigames/switch_game.h"
#include "game/minigames/totem_game.h"
#include "game/minigames/triangle_field.h"
#include "game/quest/quest_codes.h"

namespace {

// An owner's blocks.
struct code_owner {
  const code_range* ranges;
  std::size_t count;
};

constexpr code_owner owner(const code_range& range) { return {&range, 1}; }

template <std::size_t N>
constexpr code_owner owner(const code_range (&ranges)[N]) {
  return {ranges, N};
}

constexpr code_owner owners[] = {
    owner(shell_code_ranges),    owner(scene_code_ranges),     owner(connect_code_range),
    owner(switch_code_range),    owner(triangle_code_range),   owner(difference_code_range),
    owner(findpath_code_range),  owner(choice_code_range),     owner(picture_grid_code_range),
    owner(ident_code_range),     owner(chain_code_range),      owner(rotate_code_range),
    owner(color_code_range),     owner(totem_code_range),      owner(changer_code_range),
    owner(miner_code_range),     owner(gears_code_range),      owner(action_code_range),
};

constexpr bool overlap(const code_range& a, const code_range& b) { return a.first <= b.last && b.first <= a.last; }

// Whether every block runs forwards and no two blocks, of one owner or of
// two, share a code.
constexpr bool blocks_apart() {
  constexpr std::size_t n = sizeof(owners) / sizeof(owners[0]);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t a = 0; a < owners[i].count; ++a) {
      const code_range& block = owners[i].ranges[a];
      if (block.first > block.last) return false;
      for (std::size_t j = i; j < n; ++j) {
        for (std::size_t b = (j == i ? a + 1 : 0); b < owners[j].count; ++b) {
          if (overlap(block, owners[j].ranges[b])) return false;
        }
      }
    }
  }
  return true;
}

static_assert(blocks_apart(), "two owners' blocks of message codes overlap");

}  // namespace
