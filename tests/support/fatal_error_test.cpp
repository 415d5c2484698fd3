#include <gtest/gtest.h>

#include <cstdio>

#include <iostream>
#include <thread>

#include "fatal_exit.h"
#include "platform/message_box.h"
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

namespace {

// A windowed box that writes what it was given to standard error, so that
// the death test sees the box text beside the console line.
bool WriteBoxToStandardError(const std::string& text, const std::string& title, platform::MessageBoxStyle) {
  const std::string shown = "[" + title + "] " + text + "\n";
  std::fwrite(shown.data(), 1, shown.size(), stderr);
  return true;
}

}  // namespace

// A message that quotes a caller's string never sends the terminal a control
// byte: the console line and the box show them as \xHH; line feed, tab,
// printable bytes and code page 1252 bytes stay as they are.
TEST(FatalError, ShowsControlBytesEscapedOnTheLineAndInTheBox) {
  struct Case {
    std::string message;
    std::string shown;
  };
  const Case cases[] = {
      {"Undefined color: a\x1b[2Jb", "Undefined color: a\\x1b[2Jb"},
      {"bell\a", "bell\\x07"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"cr\rdel\x7f", "cr\\x0ddel\\x7f"},
      {"quote \x93x\x94 \xff", "quote \x93x\x94 \xff"},
      {"line\nfeed\ttab", "line\nfeed\ttab"},
      {"already \\x1b", "already \\x1b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EXIT(
        {
          platform::SetWindowedMessageBoxPresenter(WriteBoxToStandardError);
          platform::AnsweringThePerson asked;
          FatalError(c.message);
        },
        ::testing::ExitedWithCode(kFatalExitStatus),
        ::testing::Eq("Error: " + c.shown + "\n[Error!] Error: " + c.shown + "\n"));
  }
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
