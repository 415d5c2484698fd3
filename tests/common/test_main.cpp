// Test entry shared by every suite: message boxes go to standard error only,
// so no test ever waits on a developer's terminal.
#include <gtest/gtest.h>

#include "platform/message_box.h"

int main(int argc, char** argv) {
  platform::SetMessageBoxTerminal(platform::MessageBoxTerminal::StandardErrorOnly);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
