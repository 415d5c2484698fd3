// The three commands on small known files: the exact compressed bytes, the
// statistics lines and the comparison results.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "compactor_run.h"

using namespace compactor_test;

namespace {

// Bits given as '0'/'1' characters packed the way the bit streams pack them:
// each byte fills from its least significant bit, the last one padded with 0.
std::string PackBits(const std::string& bits) {
  // Rounds the bit count up to whole bytes: 28 bits give (28 + 7) / 8 = 4 bytes, of which the last
  // four bits stay 0, and no bits give no bytes.
  std::string bytes((bits.size() + 7) / 8, '\0');
  // Bit i goes into byte i / 8 with the weight 2^(i % 8): "01101110" sets bits 1, 2, 4, 5 and 6,
  // so its byte is 2 + 4 + 16 + 32 + 64 = 0x76.
  for (size_t i = 0; i < bits.size(); ++i)
    if (bits[i] == '1') bytes[i / 8] = static_cast<char>(bytes[i / 8] | (1 << (i % 8)));
  return bytes;
}

std::string Repeat(const std::string& piece, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += piece;
  return all;
}

}  // namespace

TEST(CompressCommand, KnownFilesGiveTheirExactBytesAndStatistics) {
  struct Case {
    std::string name;
    std::string input;
    std::string compressed;  // empty: only the size is checked
    size_t compressedSize;
    std::string statistics;
  };
  // Each size is the table's characters plus the code bits rounded up to bytes. For abc, 20
  // characters and four 2-bit codes (the end symbol has one too) make 21. For ab x500, 19
  // characters and 500 * 1 + 500 * 2 + 2 = 1502 bits, or 188 bytes, make 207. The percentage is
  // cut, not rounded: 20.7 shows as 20.
  const Case cases[] = {
      {"abc", "abc", std::string("SE97=1|98=1|99=1|-1=\x9C"), 21,
       "3 bytes compressed to 21 bytes (700% of original size)."},
      {"a", "a", std::string("SE97=1|-1=\x02"), 11,
       "1 bytes compressed to 11 bytes (1100% of original size)."},
      {"aaaa", "aaaa", std::string("SE97=4|-1=\x0F"), 11,
       "4 bytes compressed to 11 bytes (275% of original size)."},
      // a 0, b 110, r 111, c 1010, d 1011, end 100
      {"abracadabra", "abracadabra",
       "SE97=5|98=2|99=1|100=1|114=2|-1=" + PackBits("0110111010100101101101110100"), 36,
       "11 bytes compressed to 36 bytes (327% of original size)."},
      {"ab x500", Repeat("ab", 500), "", 207, "1000 bytes compressed to 207 bytes (20% of original size)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A folder for each case, so that an "out" left by one case cannot pass for the result of the
    // next.
    WorkFolder work;
    work.write("in", c.input);
    // The answers come through a pipe and are not echoed, so the expected text runs straight from
    // one prompt into the next.
    ExpectRun(work.run("c\nin\nout\nq\n"),
              Welcome() + Menu() + kCompressPrompts + "Compressing (this may take a while)... done.\n" +
                  c.statistics + "\n\n" + Menu() + GoodBye(),
              "", 0);
    const std::string written = work.read("out");
    EXPECT_EQ(written.size(), c.compressedSize);
    if (!c.compressed.empty()) {
      EXPECT_EQ(written, c.compressed);
    }
  }
}

TEST(DecompressCommand, TwentyOneBytesInflateToThree) {
  WorkFolder work;
  work.write("abc.huf", std::string("SE97=1|98=1|99=1|-1=\x9C"));
  ExpectRun(work.run("d\nabc.huf\nout\nq\n"),
            Welcome() + Menu() + kDecompressPrompts + "Decompressing (this may take a while).... done.\n" +
                "21 bytes inflated to 3 bytes.\n\n" + Menu() + GoodBye(),
            "", 0);
  EXPECT_EQ(work.read("out"), "abc");
}

TEST(DecompressCommand, BytesAfterTheEndSymbolAreIgnoredButCounted) {
  WorkFolder work;
  // The 13 extra bytes count as input, 21 + 13 = 34, while decoding stops at the end symbol and
  // still gives 3 bytes.
  work.write("abc.huf", std::string("SE97=1|98=1|99=1|-1=\x9C") + "trailing junk");
  ExpectRun(work.run("d\nabc.huf\nout\nq\n"),
            Welcome() + Menu() + kDecompressPrompts + "Decompressing (this may take a while).... done.\n" +
                "34 bytes inflated to 3 bytes.\n\n" + Menu() + GoodBye(),
            "", 0);
  EXPECT_EQ(work.read("out"), "abc");
}

TEST(DecompressCommand, CompressedFilePastTwoGigabytesReportsItsTrueSize) {
  // Sparse zeros after the end symbol's code: never decoded, but counted.
  WorkFolder work;
  work.write("abc.huf", std::string("SE97=1|98=1|99=1|-1=\x9C"));
  // Growing the file fills it with zeros. The size is above 2^31 - 1 = 2147483647, so a signed
  // 32-bit count would show 3000000000 - 2^32 = -1294967296 instead.
  std::filesystem::resize_file(work.path("abc.huf"), 3000000000);
  ExpectRun(work.run("d\nabc.huf\nout\nq\n"),
            Welcome() + Menu() + kDecompressPrompts + "Decompressing (this may take a while).... done.\n" +
                "3000000000 bytes inflated to 3 bytes.\n\n" + Menu() + GoodBye(),
            "", 0);
  EXPECT_EQ(work.read("out"), "abc");
}

TEST(MatchCommand, PositionPastTwoGigabytesIsReportedInFull) {
  // Two sparse files equal up to 2^31 + 5 bytes: a 32-bit counter would wrap.
  WorkFolder work;
  work.write("first", "");
  work.write("second", "");
  // Both files are 2^31 + 10 bytes long, so the difference must be found in the content and not in
  // the lengths.
  std::filesystem::resize_file(work.path("first"), 2147483658);
  std::filesystem::resize_file(work.path("second"), 2147483658);
  {
    // Opening with in and out together keeps the content, where out alone would empty the file.
    // The inner block closes the stream, so the byte is in the file before the run starts.
    std::fstream second(work.path("second"), std::ios::in | std::ios::out | std::ios::binary);
    second.seekp(2147483653);
    second.put('x');
  }
  ExpectRun(work.run("m\nfirst\nsecond\nq\n"),
            Welcome() + Menu() + kMatchPrompts +
                "Comparing the two files... contents differ starting at position 2147483653.\n\n" + Menu() +
                GoodBye(),
            "", 0);
}

TEST(MatchCommand, ReportsMatchOrTheFirstDifferingPosition) {
  const std::string block(1 << 20, 'x');  // the size the comparison reads at a time
  std::string late = block + block + "tail";
  // Expected position: 1048576 + 123 = 1048699, inside the second block.
  late[(1 << 20) + 123] = 'y';
  std::string edge = block + "z";
  edge[(1 << 20) - 1] = 'y';
  struct Case {
    std::string name, first, second, result;
  };
  // Where one file is the beginning of the other, the position is the shorter one's length: abc
  // against abcd gives 3, and an empty file against any other gives 0. The strings with a NUL
  // state their length, or they would end at it.
  const Case cases[] = {
      {"identical", "hello\nworld\n", "hello\nworld\n", " contents match in all positions!"},
      {"both empty", "", "", " contents match in all positions!"},
      {"abc abd", "abc", "abd", " contents differ starting at position 2."},
      {"abc abcd", "abc", "abcd", " contents differ starting at position 3."},
      {"abcd abc", "abcd", "abc", " contents differ starting at position 3."},
      {"empty first", "", "abc", " contents differ starting at position 0."},
      {"empty second", "x", "", " contents differ starting at position 0."},
      {"line ends", "one\ntwo\n", "one\r\ntwo\r\n", " contents differ starting at position 3."},
      {"nul and 0xFF bytes", std::string("a\0\xFF", 3), std::string("a\0\xFE", 3),
       " contents differ starting at position 2."},
      {"two identical blocks", block + block, block + block, " contents match in all positions!"},
      {"differ in the second block", block + block + "tail", late,
       " contents differ starting at position 1048699."},
      {"differ at a block's last byte", block + "z", edge, " contents differ starting at position 1048575."},
      {"one block longer", block, block + "z", " contents differ starting at position 1048576."},
      {"one block shorter", block + block, block, " contents differ starting at position 1048576."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkFolder work;
    work.write("first", c.first);
    work.write("second", c.second);
    ExpectRun(work.run("m\nfirst\nsecond\nq\n"),
              Welcome() + Menu() + kMatchPrompts + "Comparing the two files..." + c.result + "\n\n" + Menu() +
                  GoodBye(),
              "", 0);
  }
}
