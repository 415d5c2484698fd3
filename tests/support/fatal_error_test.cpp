/*
 * Checks how FatalError ends the program: its message, its exit status, and the part an installed
 * handler plays. The endings run as death tests; a handler that throws lets the test process
 * itself go on.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <thread>

#include "fatal_exit.h"
#include "support/fatal_error_handler.h"
#include "vx/support.h"

// The anchors cover the whole output: one line feed is added even when the message already ends in
// one.
TEST(FatalError, PrintsThePrefixedMessageAndExitsWithMinusOne) {
  EXPECT_EXIT(FatalError("Something broke."), ::testing::ExitedWithCode(kFatalExitStatus),
              "^Error: Something broke.\n$");
  EXPECT_EXIT(FatalError(""), ::testing::ExitedWithCode(kFatalExitStatus), "^Error: \n$");
  EXPECT_EXIT(FatalError("two\nlines\n"), ::testing::ExitedWithCode(kFatalExitStatus),
              "^Error: two\nlines\n\n$");
}

TEST(FatalError, EndsTheProcessFromAnyThread) {
  // If only the worker ended, join would return and the death test would fail.
  EXPECT_EXIT(
      {
        std::thread worker([] { FatalError("from a worker"); });
        worker.join();
      },
      ::testing::ExitedWithCode(kFatalExitStatus), "Error: from a worker");
}

namespace {

struct Refusal {
  std::string message;
};

[[noreturn]] void ThrowRefusal(const std::string& message) { throw Refusal{message}; }

void ReturnAtOnce(const std::string&) {}

}  // namespace

// The harness hook: the installing thread gets the message as an exception;
// a handler that returns, and every other thread, leave the ordinary exit.
TEST(FatalError, HandlerOfTheInstallingThreadRunsFirst) {
  // Stays installed for the death test below, whose worker thread must still exit in the ordinary
  // way.
  support::SetFatalErrorHandler(ThrowRefusal);
  try {
    FatalError("Decoding failed.");
    ADD_FAILURE() << "FatalError returned";
  } catch (const Refusal& refusal) {
    EXPECT_EQ(refusal.message, "Decoding failed.");
  }
  EXPECT_EXIT(
      {
        std::thread worker([] { FatalError("from a worker"); });
        worker.join();
      },
      ::testing::ExitedWithCode(kFatalExitStatus), "^Error: from a worker\n$");
  support::SetFatalErrorHandler(ReturnAtOnce);
  EXPECT_EXIT(FatalError("still fatal"), ::testing::ExitedWithCode(kFatalExitStatus),
              "^Error: still fatal\n$");
  // The handler outlives a test, so it is removed before others run.
  support::SetFatalErrorHandler(nullptr);
  EXPECT_EXIT(FatalError("plain"), ::testing::ExitedWithCode(kFatalExitStatus), "^Error: plain\n$");
}
