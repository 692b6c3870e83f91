// Saved records of the action, changer, switch, rotate and puzzle elements:
// values no element can have fail the load.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "common/level_harness.h"
#include "common/record_bytes.h"
#include "game/minigames/action_game.h"
#include "game/minigames/changer_game.h"
#include "game/minigames/puzzle_game.h"
#include "game/minigames/rotate_game.h"
#include "game/minigames/switch_game.h"

namespace {

// Writes an element holding one bad value and reads it into a fresh one:
// whether the read was accepted.
template <class T>
bool reads_back(e_gui::i_gui_env* env, const std::function<void(T&)>& spoil) {
  // The element is built fresh for each call, so only the value that spoil sets differs from a
  // default record.
  std::unique_ptr<T> written(new T(env));
  spoil(*written);
  const std::vector<uint8_t> bytes = test_support::write_bytes(*written);
  EXPECT_FALSE(bytes.empty());
  std::unique_ptr<T> read(new T(env));
  // Only whether the loader accepts the bytes is returned; the element read into is never
  // inspected.
  const bool ok = test_support::read_bytes(*read, bytes);
  read->release();
  written->release();
  return ok;
}

TEST(ElementRecords, ValuesNoElementCanHaveFailTheLoad) {
  game_test::level_harness h;
  e_gui::i_gui_env* env = h.env();
  // NaN is written into a float field unchanged, so each case that uses it checks that the load
  // refuses it.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  using action = action_game::s_game_object;
  using piece = changer_game::s_elem;
  using rotor = rotate_game::s_elem;
  using puzzle = puzzle_game::s_piece;

  // An untouched element must read back first, so each refusal below comes from the one spoiled
  // value and not from the record's layout.
  EXPECT_TRUE(reads_back<action>(env, [](action&) {}));
  EXPECT_FALSE(reads_back<action>(env, [&](action& o) { o.home[1] = nan; }));

  // The named end phase loads, while phase 4, a glow of 300, a place of -1 and a swapping flag of
  // 2 each fail.
  EXPECT_TRUE(reads_back<piece>(env, [](piece& o) { o.i_phase = piece::phase_end; }));
  EXPECT_FALSE(reads_back<piece>(env, [](piece& o) { o.i_phase = 4; }));
  EXPECT_FALSE(reads_back<piece>(env, [](piece& o) { o.f_glow = 300.0f; }));
  EXPECT_FALSE(reads_back<piece>(env, [](piece& o) { o.i_place = -1; }));
  EXPECT_FALSE(reads_back<piece>(env, [](piece& o) { o.b_swapping = 2; }));

  // Only 0 and 1 load for the switch's flag; 2 fails.
  EXPECT_TRUE(reads_back<switch_game::s_switch>(env, [](switch_game::s_switch& o) { o.is_on = 1; }));
  EXPECT_FALSE(reads_back<switch_game::s_switch>(env, [](switch_game::s_switch& o) { o.is_on = 2; }));

  // A position must stay below cnt_rot: 1 loads, a position equal to the count fails, and a count
  // of 0 fails too.
  EXPECT_TRUE(reads_back<rotor>(env, [](rotor& o) { o.i_pos = 1; }));
  EXPECT_FALSE(reads_back<rotor>(env, [](rotor& o) { o.cnt_rot = 0; }));
  EXPECT_FALSE(reads_back<rotor>(env, [](rotor& o) { o.i_pos = o.cnt_rot; }));
  EXPECT_FALSE(reads_back<rotor>(env, [](rotor& o) { o.turning = 3; }));
  EXPECT_FALSE(reads_back<rotor>(env, [](rotor& o) { o.f_progress = 1.5f; }));
  EXPECT_FALSE(reads_back<rotor>(env, [&](rotor& o) { o.f_angle = nan; }));

  // is_free loads as 0 but fails as 2.
  EXPECT_TRUE(reads_back<puzzle>(env, [](puzzle& o) { o.is_free = 0; }));
  EXPECT_FALSE(reads_back<puzzle>(env, [](puzzle& o) { o.is_free = 2; }));
  EXPECT_FALSE(reads_back<puzzle>(env, [&](puzzle& o) { o.rect_must[5] = nan; }));
}

}  // namespace
