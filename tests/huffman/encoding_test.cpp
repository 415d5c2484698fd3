/*
 * Checks the code tree inside Encoding without any files: which code each symbol gets, how the
 * lookups in both directions answer, and how bad arguments or inputs end the program. Most tests
 * feed a string stream to buildFromStream and then query bitpatternForChar or charForBitpattern.
 * An Encoding that was never built is used on purpose for the error cases. The input limit is
 * tested with a stream buffer that produces its bytes on demand.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <string>

#include "fatal_exit.h"
#include "huffman/encoding.h"
#include "huffman_test_support.h"

namespace {

using huffman_test::ErrorLine;

// Every symbol's code after counting `input`.
std::map<int, std::string> CodesOf(const std::string& input) {
  std::istringstream in(input);
  Encoding encoding;
  encoding.buildFromStream(in);
  std::map<int, std::string> codes;
  // An unused symbol has an empty pattern and is left out, so the map's size is the number of
  // leaves.
  for (int s = 0; s < NUM_SYMBOLS; s++) {
    std::string pattern = encoding.bitpatternForChar(s);
    if (!pattern.empty()) codes[s] = pattern;
  }
  return codes;
}

TEST(EncodingTree, CodesOfTheExamples) {
  struct Case {
    std::string input;
    std::map<int, std::string> codes;
  };
  // Equal counts allow several equally short codes, and these values pin down which one is chosen.
  // A packed file stores only counts, so a change in how ties are broken would make existing files
  // decode wrongly. For "aaaa" the lighter end symbol takes 0; for "a" the counts tie and a takes
  // 0.
  const Case cases[] = {
      {"abc", {{97, "00"}, {98, "11"}, {99, "10"}, {END_SYMBOL, "01"}}},
      {"aaaa", {{97, "1"}, {END_SYMBOL, "0"}}},
      {"a", {{97, "0"}, {END_SYMBOL, "1"}}},
      {"abracadabra",
       {{97, "0"}, {98, "110"}, {99, "1010"}, {100, "1011"}, {114, "111"}, {END_SYMBOL, "100"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(CodesOf(c.input), c.codes) << c.input;
}

TEST(EncodingTree, CountingLeavesTheStreamAtItsEnd) {
  std::istringstream in("xyz");
  Encoding encoding;
  encoding.countFrequencies(in);
  EXPECT_TRUE(in.eof());
  EXPECT_TRUE(in.fail());
}

TEST(EncodingTree, CodesAreAPrefixFreeSetForRandomCounts) {
  std::mt19937 random(12345);
  for (int round = 0; round < 20; round++) {
    std::string input;
    // The parameter grows from 0.05 to 0.81, from many different bytes to a few very uneven ones.
    // Values above 255 wrap round in the next line.
    std::geometric_distribution<int> skew(0.05 + 0.04 * round);
    for (int i = 0; i < 5000; i++) input += static_cast<char>(skew(random) % 256);
    std::map<int, std::string> codes = CodesOf(input);
    std::map<int, int> counts;
    for (char c : input) counts[static_cast<unsigned char>(c)]++;
    ASSERT_EQ(codes.size(), counts.size() + 1);  // every byte that occurs, and the end symbol
    for (const auto& [symbol, code] : codes) {
      for (const auto& [other, otherCode] : codes) {
        if (symbol != other) {
          // If otherCode is the shorter one, compare sees fewer characters and reports a
          // difference, so only a true prefix or an equal code fails. Both orders of a pair are
          // visited.
          EXPECT_NE(otherCode.compare(0, code.size(), code), 0) << code << " is a prefix of " << otherCode;
        }
      }
    }
  }
}

TEST(EncodingLookups, CharForBitpatternWalksTheTree) {
  std::istringstream in("abc");
  Encoding encoding;
  encoding.buildFromStream(in);
  // "0" and "1" stop at inner nodes and "000" and "0111" run on past a leaf; both cases give -1.
  // "01" is the end symbol, 256.
  const std::pair<std::string, int> cases[] = {
      {"0", -1}, {"00", 97}, {"000", -1}, {"01", 256}, {"11", 98}, {"10", 99}, {"1", -1}, {"0111", -1},
  };
  for (const auto& [pattern, symbol] : cases)
    EXPECT_EQ(encoding.charForBitpattern(pattern), symbol) << pattern;
  EXPECT_EQ(encoding.bitpatternForChar(100), "");  // a byte with count 0
}

TEST(EncodingLookupsDeath, BadPatternsAndStatesEndTheProgram) {
  Encoding empty;
  EXPECT_EXIT(empty.bitpatternForChar(97), ::testing::ExitedWithCode(kFatalExitStatus),
              ErrorLine("Encoding failed. No bitpattern for char. Encoding is empty!"));
  EXPECT_EXIT(empty.charForBitpattern("01"), ::testing::ExitedWithCode(kFatalExitStatus),
              ErrorLine("Decoding failed. No char for bitpattern. Encoding is empty!"));
  // The pattern is checked before the state.
  EXPECT_EXIT(empty.charForBitpattern(""), ::testing::ExitedWithCode(kFatalExitStatus),
              ErrorLine("Decoding failed. No char for bitpattern of empty string!"));
  EXPECT_EXIT(
      empty.charForBitpattern("012"), ::testing::ExitedWithCode(kFatalExitStatus),
      ErrorLine(
          "Decoding failed. No char for bitpattern \"012\" which contains characters other than 0 and 1."));

  std::istringstream in("abc");
  Encoding built;
  built.buildFromStream(in);
  // The char is byte 1, a control byte: the error line shows it escaped.
  EXPECT_EXIT(built.bitpatternForChar(257), ::testing::ExitedWithCode(kFatalExitStatus),
              ErrorLine("Encoding failed. No bitpattern for char. Char \\x01 is out of range!"));
  // The message shows the argument cut down to a char: -191 + 256 = 65, which is A.
  EXPECT_EXIT(built.bitpatternForChar(-191), ::testing::ExitedWithCode(kFatalExitStatus),
              ErrorLine("Encoding failed. No bitpattern for char. Char A is out of range!"));
}

TEST(EncodingTreeDeath, AnEmptyInputHasTooFewSymbols) {
  std::istringstream in("");
  Encoding encoding;
  EXPECT_EXIT(encoding.buildFromStream(in), ::testing::ExitedWithCode(kFatalExitStatus),
              ErrorLine("Encoding failed. File contains less than 2 distinct characters.\n"));
}

// Hands out `length` bytes without holding them.
class EndlessZeros : public std::streambuf {
 public:
  explicit EndlessZeros(uint64_t length) : left(length) {}

 protected:
  // Serves block reads: it gives the smaller of what is left and what was asked for, and 0 once
  // used up, which the stream takes as end of file.
  std::streamsize xsgetn(char* data, std::streamsize count) override {
    std::streamsize given =
        static_cast<std::streamsize>(std::min<uint64_t>(left, static_cast<uint64_t>(count)));
    left -= static_cast<uint64_t>(given);
    (void)data;  // the caller's block holds zeros already
    return given;
  }
  // Reading single characters finds an immediate end of file, so the bytes reach only code that
  // reads in blocks.
  int_type underflow() override { return traits_type::eof(); }

 private:
  uint64_t left;
};

// The length is one above the limit. With the end symbol's 1 it would make 2^31, too much for the
// root weight, and the buffer supplies it without 2 GB of memory.
TEST(EncodingTreeDeath, CountingStopsAtTheInputLimit) {
  EXPECT_EXIT(
      {
        EndlessZeros zeros(2147483647);
        std::istream in(&zeros);
        Encoding().countFrequencies(in);
      },
      ::testing::ExitedWithCode(kFatalExitStatus),
      ErrorLine(
          "Encoding failed. The input file holds 2147483647 bytes or more; the limit is 2147483646 bytes."));
}

}  // namespace
