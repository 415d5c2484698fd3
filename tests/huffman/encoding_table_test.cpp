#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fatal_exit.h"
#include "huffman/encoding.h"
#include "huffman_test_support.h"

namespace {

using huffman_test::ErrorLine;

const char* const kFormatMessage =
    "Decoding failed. Can't read encoding table. File header is not in expected format.";

std::string TableOf(const std::string& input) {
  std::istringstream in(input);
  Encoding encoding;
  encoding.buildFromStream(in);
  std::ostringstream out;
  encoding.writeEncodingTable(out);
  return out.str();
}

// All 257 codes after reading `table`, joined with blanks.
std::string CodesAfterReading(const std::string& table) {
  std::istringstream in(table);
  Encoding encoding;
  encoding.readEncodingTable(in);
  std::string codes;
  for (int s = 0; s < NUM_SYMBOLS; s++) codes += encoding.bitpatternForChar(s) + " ";
  return codes;
}

TEST(EncodingTable, WriterOutputIsExact) {
  EXPECT_EQ(TableOf("abc"), "SE97=1|98=1|99=1|-1=");
  EXPECT_EQ(TableOf(std::string(1, '\0') + std::string(300, 'x')), "SE0=1|120=300|-1=");

  std::string everyByte;
  std::string expected = "SE";
  for (int v = 0; v < 256; v++) {
    everyByte += static_cast<char>(v);
    expected += std::to_string(v) + "=1|";
  }
  EXPECT_EQ(TableOf(everyByte), expected + "-1=");
}

TEST(EncodingTable, ReaderAcceptsWhatTheFormatAllows) {
  const std::string abc = CodesAfterReading("SE97=1|98=1|99=1|-1=");
  // Each of these reads as the same code as abc's table.
  const char* const same[] = {
      "SE99=1|97=1|98=1|-1=",               // any order
      "SE 97=1|98=1|\n99=1|\t-1=",          // white space before numbers
      "SE+97=+1|98=01|099=1|-1=",           // signs and leading zeros
      "SE97=5|98=1|99=1|97=1|-1=",          // a later entry replaces an earlier one
      "SE97=1|98=1|100=0|99=1|-1=",         // a count of 0 gives no leaf
      "SE97=1|98=1|99=1|256=9|-1=",         // the end symbol's count is always 1
      "SE97=1|98=1|99=1|-1=trailing junk",  // nothing after the terminator is read
  };
  for (const char* table : same) EXPECT_EQ(CodesAfterReading(table), abc) << table;
}

TEST(EncodingTable, ReaderStopsRightAfterTheTerminator) {
  std::istringstream in(
      "SE97=1|98=1|99=1|-1=\x9C"
      "rest");
  Encoding encoding;
  encoding.readEncodingTable(in);
  EXPECT_EQ(in.get(), 0x9C);
  EXPECT_EQ(encoding.bitpatternForChar(98), "11");
}

TEST(EncodingTable, CountsThatFillTheWeightRangeAreAccepted) {
  // 2147483646 + the end symbol's 1 = 2^31 - 1, the largest root weight.
  std::istringstream in("SE0=2147483646|-1=");
  Encoding encoding;
  encoding.readEncodingTable(in);
  EXPECT_EQ(encoding.bitpatternForChar(0), "1");
  EXPECT_EQ(encoding.bitpatternForChar(END_SYMBOL), "0");
}

TEST(EncodingTableDeath, ReaderRejectsMalformedTables) {
  const char* const malformed[] = {
      "",
      "S",
      "XE97=1|-1=",
      "SE97 =1|-1=",  // white space before =
      "SE300=1|-1=",  // symbol out of range
      "SE257=1|-1=",
      "SE-2=1|-1=",
      "SE97=-2|-1=",  // negative count
      "SE97=1",       // end of file where | is expected
      "SE97=1|",      // the table ends before its terminator
      "SE97=1|-1",
      "SE97:1|-1=",
      "SE97=1;-1=",
      "SEx=1|-1=",
      "SE97=|-1=",
      "SE97=2147483648|-1=",  // a count beyond int
      "SE9999999999=1|-1=",   // a symbol beyond int
      "SE0=2147483647|-1=",   // with the end symbol more than 2^31 - 1
      "SE0=2147483646|1=1|-1=",
      "SE0=1073741824|1=1073741824|-1=",  // the 32-bit sum would wrap
  };
  for (const char* table : malformed) {
    EXPECT_EXIT(
        {
          std::istringstream in(table);
          Encoding().readEncodingTable(in);
        },
        ::testing::ExitedWithCode(kFatalExitStatus), ErrorLine(kFormatMessage))
        << table;
  }
}

TEST(EncodingTableDeath, ATableWithoutBytesHasTooFewSymbols) {
  for (const char* table : {"SE-1=", "SE97=0|-1="}) {
    EXPECT_EXIT(
        {
          std::istringstream in(table);
          Encoding().readEncodingTable(in);
        },
        ::testing::ExitedWithCode(kFatalExitStatus),
        ErrorLine("Encoding failed. File contains less than 2 distinct characters.\n"))
        << table;
  }
}

TEST(EncodingTableDeath, AnEncodingNeverBuiltHasNoTable) {
  std::ostringstream out;
  EXPECT_EXIT(Encoding().writeEncodingTable(out), ::testing::ExitedWithCode(kFatalExitStatus),
              ErrorLine("Encoding failed. Can't write encoding table. Encoding is empty!"));
}

}  // namespace
