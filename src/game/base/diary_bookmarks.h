// The diary's opened-item counters, one per bookmark, kept in the active
// user's record. The location scene raises or sets them when its script
// opens diary items; the diary reveals that many items of each bookmark the
// next time it is opened.
#pragma once

#include <cstdint>

// The user record holds counters for this many bookmarks.
constexpr int diary_bookmark_count = 2;

// The active user's counter of the bookmark; 0 without an active user or
// for an index that has no counter.
int32_t bookmark_counter(int index);
// The counter grows by one. False (with a log line, nothing changed) for an
// index outside 0..1 or without an active user: scripts name the index.
bool increment_bookmark_counter(int index);
// The counter becomes the value, a negative value 0. False as above.
bool set_bookmark_counter(int index, int32_t value);
