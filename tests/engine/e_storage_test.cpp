/*
 * Exercises t_s_storage, a counted element array, through a holder derived from it, and exercises
 * the s_ref counter. The tests check that set ignores indexes outside the array and that clear
 * destroys the elements last first and empties the array. They also check that copies get arrays
 * of their own while moves hand the same array over, and that release returns the count that is
 * left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/e_storage.h"
#include "engine/e_util.h"

namespace {

// This is set only around clear, and items whose id is still -1 are never recorded.
std::vector<int>* g_destroyed = nullptr;

struct item {
  int id = -1;
  std::string name = "new";
  ~item() {
    if (g_destroyed && id >= 0) g_destroyed->push_back(id);
  }
};

// A record built on the storage, as the atlas and track types are.
struct holder : e_engine::t_s_storage<item> {
  int extra = 0;
};

}  // namespace

TEST(Storage, ResizeSetAndClear) {
  holder s;
  EXPECT_TRUE(s.resize(3));
  ASSERT_EQ(s.get_count(), 3u);
  EXPECT_EQ(s[2].name, "new");
  item x;
  x.name = "x";
  s.set(1, x);
  s.set(3, x);  // outside the array: ignored
  s.set(~0u, x);
  EXPECT_EQ(s[1].name, "x");
  EXPECT_EQ(s[0].name, "new");

  std::vector<int> destroyed;
  g_destroyed = &destroyed;
  for (uint32_t i = 0; i < 3; ++i) s[i].id = int(i);
  s.clear();
  g_destroyed = nullptr;
  EXPECT_EQ(destroyed, (std::vector<int>{2, 1, 0}));  // the last one first
  EXPECT_EQ(s.get_count(), 0u);
  EXPECT_EQ(s.data(), nullptr);
}

TEST(Storage, CopiesOwnTheirArraysAndMovesHandThemOver) {
  holder a;
  a.resize(2);
  a[0].name = "a0";
  a.extra = 7;
  holder b = a;
  b[0].name = "b0";
  EXPECT_EQ(a[0].name, "a0");
  EXPECT_EQ(b.extra, 7);

  e_engine::t_s_storage<holder> outer;
  outer.resize(1);
  outer.set(0, a);
  EXPECT_EQ(outer[0].get_count(), 2u);
  EXPECT_NE(outer[0].data(), a.data());

  const item* array = a.data();
  holder c = std::move(a);
  EXPECT_EQ(c.data(), array);
  EXPECT_EQ(a.get_count(), 0u);
}

TEST(RefCount, CountsAndStopsBelowZero) {
  e_engine::s_ref r;
  EXPECT_EQ(r.i_refs, 0);
  r.add_ref();
  r.add_ref();
  EXPECT_EQ(r.release(), 1);
  EXPECT_EQ(r.release(), 0);
#ifndef NDEBUG
  // Releasing below zero trips an assertion, which exists only in builds without NDEBUG.
  EXPECT_DEATH(r.release(), "i_refs>=0");
#endif
}
