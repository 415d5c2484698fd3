/*
 * Checks the console readers by letting std::cin read from a string and std::cout write to one.
 * The fixture swaps the stream buffers around each test; a test feeds text, calls a reader and
 * compares the value and the prompts. Running out of input during a retry ends the program, so
 * that case runs as a death test.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <limits>
#include <sstream>
#include <string>

#include "fatal_exit.h"
#include "vx/support.h"

namespace {

// Replaces standard input and output for one test.
class ConsoleFixture : public ::testing::Test {
 protected:
  // Replaces the text in the buffer std::cin already reads from. The states are cleared too, since
  // a reader that met the end of the last text can leave std::cin refusing to read.
  void Feed(const std::string& text) {
    input.str(text);
    input.clear();
    std::cin.clear();
  }
  void SetUp() override {
    oldIn = std::cin.rdbuf(input.rdbuf());
    oldOut = std::cout.rdbuf(output.rdbuf());
    std::cin.clear();
  }
  void TearDown() override {
    // The old buffers must go back before input and output are destroyed, or the global streams
    // would keep pointers to dead buffers.
    std::cin.rdbuf(oldIn);
    std::cout.rdbuf(oldOut);
    std::cin.clear();
  }
  std::istringstream input;
  std::ostringstream output;
  std::streambuf* oldIn = nullptr;
  std::streambuf* oldOut = nullptr;
};

}  // namespace

TEST_F(ConsoleFixture, ReadLineSplitsLinesAndDropsCarriageReturnBeforeLineFeed) {
  Feed("abc\n\nname.txt\r\nlast\r");
  EXPECT_EQ(ReadLine(), "abc");
  EXPECT_EQ(ReadLine(), "");
  EXPECT_EQ(ReadLine(), "name.txt");
  EXPECT_FALSE(ConsoleInputEnded());
  EXPECT_EQ(ReadLine(), "last\r");  // cut off by the end of input, kept as is
  EXPECT_TRUE(ConsoleInputEnded());
  // Past the end, further calls go on returning empty lines.
  EXPECT_EQ(ReadLine(), "");
  EXPECT_EQ(ReadLine(), "");
}

TEST_F(ConsoleFixture, NumberReadersRetryUntilValid) {
  struct Case {
    std::string typed;
    std::string printed;
  };
  // Each row ends in 42, after one rejected line at most. A bad line is dropped whole: the 2 of "4
  // 2" is not taken as the next answer. 2147483648 is one more than an int holds.
  const Case cases[] = {
      {"  42  \n", ""},
      {"\n42\n", "Please enter an integer.\nRetry: "},
      {"   \n42\n", "Please enter an integer.\nRetry: "},
      {"42abc\n42\n", "Unexpected character: 'a'\nRetry: "},
      {"4 2\n42\n", "Unexpected character: '2'\nRetry: "},
      {"3.5\n42\n", "Unexpected character: '.'\nRetry: "},
      {"1e3\n42\n", "Unexpected character: 'e'\nRetry: "},
      {"0x10\n42\n", "Unexpected character: 'x'\nRetry: "},
      {"2147483648\n42\n", "Please enter an integer.\nRetry: "},
      {"+42", ""},
  };
  for (const Case& c : cases) {
    Feed(c.typed);
    output.str("");
    EXPECT_EQ(ReadInteger(), 42) << c.typed;
    EXPECT_EQ(output.str(), c.printed) << c.typed;
  }
  Feed("-2147483648\n");
  // Written as a difference because 2147483648 alone does not fit an int.
  EXPECT_EQ(ReadInteger(), -2147483647 - 1);
  // long is 64 bits on Linux and 32 on Windows.
  Feed(std::to_string(std::numeric_limits<long>::max()) + "\n");
  EXPECT_EQ(ReadLong(), std::numeric_limits<long>::max());
}

TEST_F(ConsoleFixture, ReadRealAcceptsDecimalForms) {
  struct Case {
    std::string typed;
    double value;
    std::string printed;
  };
  const Case cases[] = {
      {"1e3\n", 1000.0, ""},
      {".5\n", 0.5, ""},
      {"5.\n", 5.0, ""},
      {"1e999\n2\n", 2.0, "Please enter a real nmber.\nRetry: "},
      {"\n2\n", 2.0, "Please enter a real nmber.\nRetry: "},
      {"2x\n2\n", 2.0, "Unexpected character: 'x'\nRetry: "},
  };
  for (const Case& c : cases) {
    Feed(c.typed);
    output.str("");
    EXPECT_EQ(ReadReal(), c.value) << c.typed;
    EXPECT_EQ(output.str(), c.printed) << c.typed;
  }
}

TEST_F(ConsoleFixture, NumberReaderEndsTheProgramWhenInputEnds) {
  // The bad line asks for a retry, and the retry finds no input.
  Feed("abc\n");
  EXPECT_EXIT(ReadInteger(), ::testing::ExitedWithCode(kFatalExitStatus),
              "Error: ReadInteger failed. Console input ended before a valid number was entered.");
}
