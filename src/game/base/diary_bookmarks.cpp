/*
 * Reads and writes of the diary bookmark counters go different ways. bookmark_counter quietly
 * answers 0 for a bad index or a missing user. The two setters reach the counter through
 * counter_of, which logs the caller's name and refuses. An increment stops at the int32 maximum,
 * and a negative value is stored as 0.
 */
#include "game/base/diary_bookmarks.h"

#include <cstdint>
#include <limits>

#include "engine/e_log.h"
#include "game/base/user_mgr.h"

namespace {

// The counter of the active user's record, or null (with a log line naming
// the caller) for a bad index or no active user.
int32_t* counter_of(int index, const char* what) {
  // The counter array holds diary_bookmark_count entries, so only indexes 0 and 1 pass this check.
  if (index < 0 || index >= diary_bookmark_count) {
    write_log("> %s: no diary bookmark %d, the counters are 0 to %d\n", what, index, diary_bookmark_count - 1);
    return nullptr;
  }
  s_user_struct* user = g_user_mgr ? g_user_mgr->get_active_user() : nullptr;
  if (!user) {
    write_log("> %s: no active user\n", what);
    return nullptr;
  }
  return &user->bookmarks[index];
}

}  // namespace

int32_t bookmark_counter(int index) {
  // This read path writes no log, so a reader may ask about any index.
  if (index < 0 || index >= diary_bookmark_count) return 0;
  const s_user_struct* user = g_user_mgr ? g_user_mgr->get_active_user() : nullptr;
  return user ? user->bookmarks[index] : 0;
}

bool increment_bookmark_counter(int index) {
  int32_t* counter = counter_of(index, "increment_bookmark_counter");
  if (!counter) return false;
  // A counter already at 2147483647 stays there instead of wrapping to a negative number. It still
  // counts as a success.
  if (*counter < std::numeric_limits<int32_t>::max()) ++*counter;
  return true;
}

bool set_bookmark_counter(int index, int32_t value) {
  int32_t* counter = counter_of(index, "set_bookmark_counter");
  if (!counter) return false;
  if (value < 0) write_log("> set_bookmark_counter: counter %d given %d, set to 0\n", index, value);
  *counter = value < 0 ? 0 : value;
  return true;
}
