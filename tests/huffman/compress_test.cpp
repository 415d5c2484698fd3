/*
 * Runs Encoding's compress and decompress over files of the HuffmanFiles fixture and checks the
 * bytes that come out. Expected values are literal outputs, the files that ReferenceCompress and
 * ReferenceDecompress produce, or the input itself after a round trip. Data goes from "plain" to
 * "packed" to "restored", with the reference result in "reference"; a stream on a file has to be
 * gone or closed before contents() reads that file. Runs that end the program happen in a
 * death-test child, and the files it wrote are then read by the parent. The tests are
 * parameterized and run through the instantiation at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "fatal_exit.h"
#include "huffman/encoding.h"
#include "huffman_test_support.h"
#include "sample_data.h"
#include "vx/support.h"

namespace {

using huffman_test::ErrorLine;
using huffman_test::HuffmanFiles;
using huffman_test::PackedInMemory;
using huffman_test::ReferenceCompress;
using huffman_test::ReferenceDecompress;
using sample_data::EnglishLikeText;
using sample_data::EveryByteValue;
using sample_data::FibonacciBytes;
using sample_data::RandomBytes;
using sample_data::SkewedBytes;

// Serves twice: as the error line expected from decompress, and as the text the reference branch
// passes to FatalError itself, so that both ways end alike.
const char* const kLeftoverMessage =
    "Decompression failed. Leftover bits at end of file have no match in encoding table.";

std::string Repeat(const std::string& piece, size_t times) {
  std::string all;
  for (size_t i = 0; i < times; i++) all += piece;
  return all;
}

// The name only labels failure messages; it need not be unique, and the short samples share one.
struct Sample {
  const char* name;
  std::string bytes;
};

std::vector<Sample> VariedInputs() {
  std::vector<Sample> samples = {
      {"one byte", "x"},
      {"two bytes", "\xFF\x00"},
      {"repeated byte", std::string(5000, 'q')},
      {"every byte value", EveryByteValue(1)},
      {"every byte value, 40 times", EveryByteValue(40)},
      {"random", RandomBytes(70000, 1)},
      {"random, short", RandomBytes(37, 2)},
      {"skewed", SkewedBytes(100000, 3, 0.3)},
      {"very skewed", SkewedBytes(50000, 4, 0.9)},
      {"flat and skewed mixed", SkewedBytes(30000, 5, 0.02)},
      {"text", EnglishLikeText(120000, 6)},
      {"ab repeated", Repeat("ab", 500)},
  };
  // Short inputs make the end symbol's code finish at varying bit positions of the last byte. The
  // second argument runs from 101 to 140, clear of the 1 to 6 used above.
  for (size_t length = 1; length <= 40; length++) {
    samples.push_back({"short skewed", SkewedBytes(length, 100 + length, 0.4)});
  }
  return samples;
}

// ---------------------------------------------------------------- examples

TEST_P(HuffmanFiles, CompressedExamplesAreExact) {
  // The codes are a 00, b 11, c 10 and end 01, so the bits in order are 00111001. The first bit
  // goes into the lowest bit of the byte, which gives binary 10011100, or 9C.
  EXPECT_EQ(compressed("abc"), "SE97=1|98=1|99=1|-1=\x9C");
  // Here a is 1 and the end symbol 0: the bits 11110 fill the low five places and the unused high
  // ones stay 0, giving 0F.
  EXPECT_EQ(compressed("aaaa"), "SE97=4|-1=\x0F");
  EXPECT_EQ(compressed("a"), "SE97=1|-1=\x02");
  // a 0, b 110, r 111, c 1010, d 1011, end 100: 23 + 4 + 4 + 3 bits.
  std::string abracadabra = compressed("abracadabra");
  // The table takes 32 characters. The codes take 5 bits for a, 6 for b, 6 for r, 4 for c, 4 for d
  // and 3 for the end, 28 in all, so four bytes follow and the top half of the last one is
  // padding.
  EXPECT_EQ(abracadabra.size(), 36u);
  EXPECT_EQ(abracadabra, std::string("SE97=5|98=2|99=1|100=1|114=2|-1=") + "\x76\xA5\xED\x02");
  std::string ab = compressed(Repeat("ab", 500));
  // The table is 19 characters. With counts 500, 500 and 1, one letter gets a one-bit code, the
  // other letter and the end symbol two bits: 500 + 1000 + 2 = 1502 bits, or 188 bytes. The prefix
  // compared next is the table and the first data byte.
  EXPECT_EQ(ab.size(), 207u);
  EXPECT_EQ(ab.substr(0, 20), "SE97=500|98=500|-1=\xDB");
}

TEST_P(HuffmanFiles, ExamplesDecompressBack) {
  for (const char* text : {"abc", "aaaa", "a", "abracadabra"}) {
    EXPECT_EQ(decompressed(compressed(text)), text);
  }
  // Bytes after the end symbol's code are never looked at.
  EXPECT_EQ(decompressed(std::string("SE97=1|98=1|99=1|-1=\x9C") + "appended"), "abc");
  // The fifth bit of 0F is the end symbol's 0, so neither that byte's upper three bits nor the two
  // FF bytes may add to the output.
  EXPECT_EQ(decompressed(std::string("SE97=4|-1=\x0F\xFF\xFF")), "aaaa");
}

// ------------------------------------------------------ against the per-bit way

TEST_P(HuffmanFiles, CompressWritesTheBytesOfThePerBitWay) {
  for (const Sample& sample : VariedInputs()) {
    write("plain", sample.bytes);
    {
      // The inner scope destroys both streams before the files are compared; output still held in
      // a buffer would otherwise be missing from "reference".
      ibitstream in;
      obitstream out;
      in.open(path("plain").c_str());
      out.open(path("reference").c_str());
      ReferenceCompress(in, out);
    }
    compressFile("plain", "packed");
    ASSERT_EQ(contents("packed"), contents("reference"))
        << sample.name << ", " << sample.bytes.size() << " bytes";
  }
}

TEST_P(HuffmanFiles, DecompressGivesTheBytesOfThePerBitWay) {
  for (const Sample& sample : VariedInputs()) {
    write("plain", sample.bytes);
    compressFile("plain", "packed");
    {
      ibitstream in;
      obitstream out;
      in.open(path("packed").c_str());
      out.open(path("reference").c_str());
      ASSERT_TRUE(ReferenceDecompress(in, out)) << sample.name;
    }
    decompressFile("packed", "restored");
    // The reference is checked against the input first, so a failure here points at the packed
    // file or the reference decoder rather than at decompress.
    ASSERT_EQ(contents("reference"), sample.bytes) << sample.name;
    ASSERT_EQ(contents("restored"), sample.bytes) << sample.name;
  }
}

TEST_P(HuffmanFiles, StreamsAfterwardsStandWhereThePerBitWayLeavesThem) {
  // Bits written after compress, and read after decompress, go on exactly
  // as with writebit and readbit all along.
  for (const Sample& sample : VariedInputs()) {
    write("plain", sample.bytes);
    for (const char* name : {"packed", "reference"}) {
      ibitstream in;
      obitstream out;
      in.open(path("plain").c_str());
      out.open(path(name).c_str());
      if (std::string(name) == "packed") {
        Encoding().compress(in, out);
      } else {
        ReferenceCompress(in, out);
      }
      // Counting and encoding must leave the input read to its end with both flags set, as a loop
      // that reads until failure does.
      EXPECT_TRUE(in.eof() && in.fail()) << sample.name;
      // Ten bits cross a byte boundary wherever the end symbol's code stopped, so a wrong bit
      // position left by compress shows in the file. The text and the last bit then test the
      // switch between whole characters and single bits.
      for (int bit : {1, 0, 1, 1, 0, 0, 0, 0, 1, 1}) out.writebit(bit);
      out << "|";
      out.writebit(1);
    }
    ASSERT_EQ(contents("packed"), contents("reference")) << sample.name;

    // The file now holds bits and text after the end symbol's code.
    std::vector<int> after[2];
    // The stream position is compared besides the bits, because a decoder that reads ahead in
    // blocks must also put the file position back.
    std::streampos position[2];
    for (int way = 0; way < 2; way++) {
      ibitstream in;
      obitstream out;
      in.open(path("packed").c_str());
      out.open(path("restored").c_str());
      if (way == 0) {
        Encoding().decompress(in, out);
      } else {
        ASSERT_TRUE(ReferenceDecompress(in, out));
      }
      // Twelve bits use up the rest of the current byte and go on into the next, so both the
      // leftover bits and the following read are covered.
      for (int i = 0; i < 12; i++) after[way].push_back(in.readbit());
      position[way] = in.tellg();
    }
    EXPECT_EQ(after[0], after[1]) << sample.name;
    EXPECT_EQ(position[0], position[1]) << sample.name;
  }
}

// ------------------------------------------------------------- round trips

TEST_P(HuffmanFiles, LargeInputsRoundTrip) {
  const Sample samples[] = {
      {"text over 4 MB", EnglishLikeText(4500000, 7)},
      {"random over 4 MB", RandomBytes(4300000, 8)},
      {"skewed over 4 MB", SkewedBytes(4200000, 9, 0.15)},
      {"text and random over 1 MB",
       EnglishLikeText(700000, 14) + RandomBytes(400000, 15) + EnglishLikeText(300000, 16)},
  };
  for (const Sample& sample : samples) {
    std::string packed = compressed(sample.bytes);
    // Allows about 1% growth, since random bytes hardly shrink and the table comes on top.
    // Dividing first keeps it in integers: 4300000 bytes may become at most 4342999.
    EXPECT_LT(packed.size(), sample.bytes.size() / 100 * 101) << sample.name;
    ASSERT_EQ(packed, PackedInMemory(sample.bytes)) << sample.name;
    ASSERT_EQ(decompressed(packed), sample.bytes) << sample.name;
  }
}

// An input that cannot seek and gives a few bytes a read, as a pipe does
// whose writer is slow.
class Trickle : public std::streambuf {
 public:
  // The step must be at least 1: with 0, underflow would set an empty get area and then read a
  // character from it.
  Trickle(std::string bytes, size_t step) : data(std::move(bytes)), readSize(step) {}

 protected:
  // Called when the get area is used up; it exposes the next readSize bytes of data, or fewer at
  // the end. Ten bytes with a step of 3 come as 3, 3, 3 and 1, then end of file. to_int_type keeps
  // a byte FF apart from the end-of-file value. Seeking fails because the base class's seek
  // functions are not overridden.
  int_type underflow() override {
    if (given == data.size()) return traits_type::eof();
    const size_t length = std::min(readSize, data.size() - given);
    setg(data.data() + given, data.data() + given, data.data() + given + length);
    given += length;
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string data;
  size_t readSize;
  size_t given = 0;
};

// The decoder takes what each read gives and stops before a code that runs
// past it: every cut of a code between reads must decode as the whole file.
TEST_P(HuffmanFiles, AnInputThatComesAFewBytesAtATimeDecodesTheSame) {
  const Sample samples[] = {
      {"text", EnglishLikeText(200000, 21)},
      {"skewed", SkewedBytes(30000, 22, 0.15)},
      {"every byte value", EveryByteValue(20)},
  };
  for (const Sample& sample : samples) {
    const std::string packed = compressed(sample.bytes);
    for (size_t step : {1u, 3u, 8u, 15u, 17u, 4096u, 65536u}) {
      // Made anew for each step because a pass uses it up, and declared outside the block so that
      // it outlives the stream that points to it.
      Trickle trickle(packed, step);
      {
        ibitstream in;
        obitstream out;
        in.open(path("plain").c_str());
        out.open(path("restored").c_str());
        // Opening "plain" only puts the stream into its open state; from here its characters come
        // from the trickle. The qualified name reaches the rdbuf that takes a buffer, which also
        // clears the error flags and returns the old buffer.
        std::streambuf* own = in.std::istream::rdbuf(&trickle);
        Encoding().decompress(in, out);
        // The stream gets its own buffer back before it is destroyed, so it does not end up
        // pointing at the trickle.
        in.std::istream::rdbuf(own);
      }
      ASSERT_EQ(contents("restored"), sample.bytes) << sample.name << ", " << step << " bytes a read";
    }
  }
}

TEST_P(HuffmanFiles, CodesLongerThan32BitsRoundTrip) {
  std::string bytes = FibonacciBytes(33, 10);  // about 15 MB
  std::string packed = compressed(bytes);
  Encoding encoding;
  {
    ibitstream in;
    // compressed() has left its result in "packed"; reading the table there gives the codes
    // without counting the large input again.
    in.open(path("packed").c_str());
    encoding.readEncodingTable(in);
  }
  // Makes sure the input really yields a code beyond 32 bits; without this the round trip could
  // pass and test nothing special.
  EXPECT_EQ(encoding.bitpatternForChar(0).size(), 33u);
  ASSERT_EQ(packed, PackedInMemory(bytes));
  ASSERT_EQ(decompressed(packed), bytes);
}

TEST_P(HuffmanFiles, CodesOfMoreThan40BitsDecode) {
  // The counts of a table near the limit: 1, 2, 3, 5, ... for 43 byte
  // values and the end symbol's 1 sum to 1836311902. The bit data need not
  // match the counts.
  std::string table = "SE";
  // Fibonacci counts make the tree a chain: each merge joins the tree so far with the next count,
  // so byte 0 and the end symbol lie 43 levels deep. A 44th count, 1134903170, would push the sum
  // past 2^31 - 1 and the table would be refused.
  uint64_t a = 1, b = 2;
  for (int s = 0; s < 43; s++) {
    table += std::to_string(s) + "=" + std::to_string(a) + "|";
    uint64_t next = a + b;
    a = b;
    b = next;
  }
  table += "-1=";
  std::string message;
  // 7 and 43 have no common factor, so any 43 rounds in a row visit each of the 43 byte values
  // once.
  for (int round = 0; round < 300; round++) message += static_cast<char>((round * 7) % 43);
  // The explicit length keeps the zero bytes. These five symbols have the longest codes, 43, 42,
  // 43, 42 and 41 bits, one right after another.
  message += std::string("\0\1\0\1\2", 5);

  write("packed", table);
  {
    std::istringstream in(table);
    Encoding encoding;
    encoding.readEncodingTable(in);
    EXPECT_EQ(encoding.bitpatternForChar(0).size(), 43u);
    obitstream out;
    out.open(path("packed").c_str());
    out << table;
    // The bits are written one at a time with the codes of this table; compress would count the
    // message itself and build shorter codes.
    for (char c : message) {
      for (char bit : encoding.bitpatternForChar(static_cast<unsigned char>(c))) out.writebit(bit - '0');
    }
    for (char bit : encoding.bitpatternForChar(END_SYMBOL)) out.writebit(bit - '0');
  }
  decompressFile("packed", "restored");
  EXPECT_EQ(contents("restored"), message);
}

// --------------------------------------------------------------- failures

TEST_P(HuffmanFiles, TruncatedDataKeepsWhatWasDecoded) {
  std::string bytes = EnglishLikeText(300000, 11);
  std::string packed = compressed(bytes);
  // Before the terminator the table holds only digits, = and |, so the first match is the
  // terminator whatever the bit data contains.
  size_t tableLength = packed.find("-1=") + 3;
  for (size_t cut : {tableLength, tableLength + 1, tableLength + 9, tableLength + 20, packed.size() / 2,
                     packed.size() - 1}) {
    write("cut", packed.substr(0, cut));
    for (const char* name : {"restored", "reference"}) {
      EXPECT_EXIT(
          {
            ibitstream in;
            obitstream out;
            in.open(path("cut").c_str());
            out.open(path(name).c_str());
            if (std::string(name) == "restored") {
              Encoding().decompress(in, out);
            } else if (!ReferenceDecompress(in, out)) {
              // FatalError ends the process without destroying the local streams, so decoded bytes
              // still in the buffer have to be flushed first.
              out.flush();
              FatalError(kLeftoverMessage);
            }
          },
          ::testing::ExitedWithCode(kFatalExitStatus), ErrorLine(kLeftoverMessage))
          << cut;
    }
    std::string restored = contents("restored");
    EXPECT_EQ(restored, contents("reference")) << cut;
    // What was decoded must be a prefix of the input: a cut may shorten the output but not alter
    // it.
    EXPECT_EQ(restored, bytes.substr(0, restored.size())) << cut;
    if (cut == tableLength) {
      EXPECT_EQ(restored, "");
    }
    // Holds only for the two largest cuts, where about half or nearly all of the 300000 bytes must
    // come out.
    if (cut > packed.size() / 3) {
      EXPECT_GT(restored.size(), 100000u) << cut;
    }
  }
}

TEST_P(HuffmanFiles, AnEmptyInputIsRefusedBeforeAnythingIsWritten) {
  write("plain", "");
  EXPECT_EXIT(compressFile("plain", "packed"), ::testing::ExitedWithCode(kFatalExitStatus),
              ErrorLine("Encoding failed. File contains less than 2 distinct characters.\n"));
  EXPECT_EQ(contents("packed"), "");
}

TEST_P(HuffmanFiles, AnInputAtTheLimitIsRefusedBeforeAnythingIsWritten) {
  { std::ofstream(path("huge"), std::ios::binary); }
  // One byte above the largest accepted size: with the end symbol's 1 the root weight would be
  // 2^31, which no longer fits a 32-bit int.
  huffman_test::fs::resize_file(path("huge"), 2147483647);  // sparse: nothing is read
  EXPECT_EXIT(compressFile("huge", "packed"), ::testing::ExitedWithCode(kFatalExitStatus),
              ErrorLine("Compression failed. The input file holds 2147483647 bytes or more; the limit is "
                        "2147483646 bytes."));
  EXPECT_EQ(contents("packed"), "");
}

TEST_P(HuffmanFiles, AFailingWriteIsReported) {
  // The short input may stay in a buffer until a flush, while the long one fails in the middle of
  // writing; both have to be noticed. On /dev/full every write fails for lack of space.
  for (const std::string& bytes : {std::string("abc"), EnglishLikeText(2000000, 12)}) {
    write("plain", bytes);
    EXPECT_EXIT(
        {
          ibitstream in;
          obitstream out;
          in.open(path("plain").c_str());
          out.open("/dev/full");
          Encoding().compress(in, out);
        },
        ::testing::ExitedWithCode(kFatalExitStatus),
        ErrorLine("Compression failed. Cannot write the compressed file."));
    compressFile("plain", "packed");
    EXPECT_EXIT(
        {
          ibitstream in;
          obitstream out;
          in.open(path("packed").c_str());
          out.open("/dev/full");
          Encoding().decompress(in, out);
        },
        ::testing::ExitedWithCode(kFatalExitStatus),
        ErrorLine("Decompression failed. Cannot write the uncompressed file."));
  }
}

TEST_P(HuffmanFiles, AMalformedTableEndsDecompression) {
  // The | before -1 is missing, so the reader meets a minus sign where the separator must stand.
  write("packed", "SE97=1|98=1|99=1-1=\x9C");
  EXPECT_EXIT(
      decompressFile("packed", "restored"), ::testing::ExitedWithCode(kFatalExitStatus),
      ErrorLine("Decoding failed. Can't read encoding table. File header is not in expected format."));
}

}  // namespace

namespace {

// ------------------------------------ a bit stream left in the middle of a byte

TEST_P(HuffmanFiles, CompressGoesOnWithAByteInProgressAsWritebitDoes) {
  // 19 bytes and one bit, then back to the start: the 20-byte table of abc
  // ends exactly where that bit was written, so writebit goes on with it.
  write("plain", "abc");
  for (const char* name : {"packed", "reference"}) {
    ibitstream in;
    obitstream out;
    in.open(path("plain").c_str());
    out.open(path(name).c_str());
    out << std::string(19, '#');
    out.writebit(1);
    out.seekp(0);
    if (std::string(name) == "packed") {
      Encoding().compress(in, out);
    } else {
      ReferenceCompress(in, out);
    }
  }
  EXPECT_EQ(contents("packed"), contents("reference"));
  // Twenty table bytes and one more. Starting a fresh byte for the bits would give this size as
  // well, so it is the comparison above that shows whether the old byte was continued.
  EXPECT_EQ(contents("packed").size(), 21u);
}

TEST_P(HuffmanFiles, DecompressGoesOnWithAByteInProgressAsReadbitDoes) {
  // A bit read from the table's last byte, then back to the start: after the
  // table, readbit goes on with the rest of that byte before the bit data.
  const std::string samples[] = {EnglishLikeText(5000, 13), Repeat("ab", 300), "abracadabra"};
  for (const std::string& bytes : samples) {
    std::string packed = compressed(bytes);
    std::streamoff tableLength = static_cast<std::streamoff>(packed.find("-1=") + 3);
    for (const char* name : {"restored", "reference"}) {
      EXPECT_EXIT(
          {
            ibitstream in;
            obitstream out;
            in.open(path("packed").c_str());
            out.open(path(name).c_str());
            in.seekg(tableLength - 1);
            in.readbit();
            in.seekg(0);
            bool finished = true;
            if (std::string(name) == "restored") {
              // The stray bits may leave the data without a proper end, and then this call ends
              // the child itself. That is why the exit check accepts any status and any error
              // text.
              Encoding().decompress(in, out);
            } else {
              finished = ReferenceDecompress(in, out);
            }
            out.close();
            std::exit(finished ? 0 : 255);
          },
          [](int) { return true; }, "");
    }
    // The leftover bits of the = come before the real codes, so the output differs from the input
    // in general and the reference is the measure, not the sample.
    EXPECT_EQ(contents("restored"), contents("reference"));
    EXPECT_FALSE(contents("restored").empty());
  }
}

}  // namespace

namespace {
// GoogleTest runs TEST_P cases only for an instantiated fixture, so the tests above depend on this
// line.
INSTANTIATE_FOR_THREAD_COUNTS(HuffmanFiles);
}  // namespace
