/*
 * Checks the conversions between text and numbers and the mapping of letter case. Illegal text
 * ends the program, so those cases run as death tests that match both the exit status and the
 * message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "fatal_exit.h"
#include "vx/support.h"

TEST(StringToInteger, AcceptsOneNumberWithWhiteSpaceAround) {
  struct Case {
    std::string text;
    int value;
  };
  // The last row holds a zero byte: the number ends there, and the x behind it is not seen as an
  // illegal character.
  const Case cases[] = {{"42", 42},
                        {"  42\t", 42},
                        {"-7", -7},
                        {"+7", 7},
                        {"-2147483648", -2147483648},
                        {"2147483647", 2147483647},
                        {std::string("5\0x", 3), 5}};
  for (const Case& c : cases) EXPECT_EQ(StringToInteger(c.text), c.value) << c.text;
}

TEST(StringToInteger, IllegalNumbersEndTheProgram) {
  for (std::string text : {"", "   ", "4 2", "3.5", "0x10", "2147483648", "12x", "-"}) {
    // The text becomes part of a regular expression as it is. The dot in "3.5" matches itself, but
    // a new case with a character such as + or ( would need escaping.
    EXPECT_EXIT(StringToInteger(text), ::testing::ExitedWithCode(kFatalExitStatus),
                "Error: StringToInteger called on illegal number " + text + "\n")
        << text;
  }
}

TEST(StringToReal, AcceptsAndRejects) {
  EXPECT_EQ(StringToReal("2"), 2.0);
  EXPECT_EQ(StringToReal("-0.5"), -0.5);
  EXPECT_EQ(StringToReal(".5"), 0.5);
  EXPECT_EQ(StringToReal("1e3"), 1000.0);
  EXPECT_EQ(StringToReal("2.5E-3"), 2.5e-3);
  for (std::string text : {"1,5", "1e999", ""}) {
    EXPECT_EXIT(StringToReal(text), ::testing::ExitedWithCode(kFatalExitStatus),
                "Error: StringToReal called on illegal number " + text + "\n")
        << text;
  }
}

// Six significant digits: 1234567 is rounded to 1.23457e+06, and trailing zeros are dropped.
TEST(FormatNumbers, StreamDefaults) {
  EXPECT_EQ(FormatInteger(0), "0");
  EXPECT_EQ(FormatInteger(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(FormatInteger(1234), "1234");
  EXPECT_EQ(FormatReal(2.5), "2.5");
  EXPECT_EQ(FormatReal(100.0), "100");
  EXPECT_EQ(FormatReal(0.1), "0.1");
  EXPECT_EQ(FormatReal(std::numbers::pi), "3.14159");
  EXPECT_EQ(FormatReal(1234567.0), "1.23457e+06");
  EXPECT_EQ(FormatReal(0.00001), "1e-05");
}

TEST(CaseMapping, OnlyAsciiLettersChange) {
  EXPECT_EQ(MakeUpperCase("Abc-9z"), "ABC-9Z");
  EXPECT_EQ(MakeLowerCase("Abc-9Z"), "abc-9z");
  // In Latin-1 the first two bytes are one letter in both cases, yet they must stay as they are.
  const std::string high = "\xC4\xE4\xFF";
  EXPECT_EQ(MakeUpperCase(high), high);
  EXPECT_EQ(MakeLowerCase(high), high);
}
