#include <gtest/gtest.h>

#include <iostream>
#include <thread>

#include "vx/support.h"

TEST(FatalError, PrintsThePrefixedMessageAndExitsWithMinusOne) {
  EXPECT_EXIT(FatalError("Something broke."), ::testing::ExitedWithCode(255),
              "^Error: Something broke.\n$");
  EXPECT_EXIT(FatalError(""), ::testing::ExitedWithCode(255), "^Error: \n$");
  EXPECT_EXIT(FatalError("two\nlines\n"), ::testing::ExitedWithCode(255), "^Error: two\nlines\n\n$");
}

TEST(FatalError, EndsTheProcessFromAnyThread) {
  EXPECT_EXIT(
      {
        std::thread worker([] { FatalError("from a worker"); });
        worker.join();
      },
      ::testing::ExitedWithCode(255), "Error: from a worker");
}
