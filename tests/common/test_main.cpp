// The tests' entry, in a file of its own so that a program that links the
// support library with a main of its own (a benchmark) does not take it.
#include <gtest/gtest.h>

#include "test_support.h"

int main(int argc, char** argv) {
  // Every box is recorded, never shown, so no test can wait on a dialog.
  test_support::record_messages();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
