// Test entry shared by every suite: message boxes go to standard error only,
// so no test ever waits on a developer's terminal.
#include <gtest/gtest.h>

#include "platform/message_box.h"

// A test program may define this to set up what all its tests share (its
// death test style, a listener); it runs before the flags are parsed, in the
// program and in the copies of it that death tests start.
extern "C" void VxSetUpTestProgram() __attribute__((weak));

int main(int argc, char** argv) {
  platform::SetMessageBoxTerminal(platform::MessageBoxTerminal::StandardErrorOnly);
  if (VxSetUpTestProgram) VxSetUpTestProgram();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
