// The tests' entry, in a file of its own so that a program that links the
// support library with a main of its own (a benchmark) does not take it.
#include <gtest/gtest.h>

#include "platform/outside_quit.h"
#include "test_support.h"

namespace {

// Each test starts as a new game does: nobody has asked it to end yet.
class fresh_start : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { platform::forget_outside_quits(); }
};

}  // namespace

int main(int argc, char** argv) {
  // Every box is recorded, never shown, so no test can wait on a dialog.
  test_support::record_messages();
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new fresh_start);
  return RUN_ALL_TESTS();
}
