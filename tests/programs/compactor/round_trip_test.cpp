// Whole runs over varied files: compress, decompress and match in one
// dialogue; damaged compressed files; failing output; the input size limit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "compactor_run.h"
#include "sample_data.h"

using namespace compactor_test;
namespace fs = std::filesystem;
using sample_data::EnglishLikeText;
using sample_data::EveryByteValue;
using sample_data::FibonacciBytes;
using sample_data::RandomBytes;
using sample_data::SkewedBytes;

namespace {

const std::string kCompressing = "Compressing (this may take a while)...";
const std::string kDecompressing = "Decompressing (this may take a while)....";
const std::string kTableFormat =
    "Decoding failed. Can't read encoding table. File header is not in expected format.";
const std::string kLeftoverBits =
    "Decompression failed. Leftover bits at end of file have no match in encoding table.";
const std::string kTooFewSymbols = "Encoding failed. File contains less than 2 distinct characters.\n";

int64_t FileSize(const WorkFolder& work, const std::string& name) {
  return static_cast<int64_t>(fs::file_size(work.path(name)));
}

// Compresses "in" to "in.huf", decompresses that to "out" and matches the
// two, all in one run, and checks the whole transcript.
void ExpectRoundTrip(const std::string& content) {
  WorkFolder work;
  work.write("in", content);
  RunResult result = work.run("c\nin\nin.huf\nd\nin.huf\nout\nm\nin\nout\nq\n");
  ASSERT_TRUE(work.exists("in.huf"));
  const int64_t compressedSize = FileSize(work, "in.huf");
  const int64_t size = static_cast<int64_t>(content.size());
  ExpectRun(result,
            Welcome() + Menu() + kCompressPrompts + kCompressing + " done.\n" +
                CompressStatistics(size, compressedSize) + Menu() + kDecompressPrompts + kDecompressing +
                " done.\n" + DecompressStatistics(compressedSize, size) + Menu() + kMatchPrompts +
                "Comparing the two files... contents match in all positions!\n\n" + Menu() + GoodBye(),
            "", 0);
  EXPECT_TRUE(work.read("out") == content) << "decompressed file differs from the original";
}

// Decompresses `compressed` and expects the run to end with `message`.
void ExpectDecompressFailure(const std::string& compressed, const std::string& message,
                             const std::string& restored) {
  WorkFolder work;
  work.write("in.huf", compressed);
  ExpectRun(work.run("d\nin.huf\nout\nq\n"), Welcome() + Menu() + kDecompressPrompts + kDecompressing,
            message, 255);
  EXPECT_EQ(work.read("out"), restored);
}

}  // namespace

TEST(RoundTrip, VariedFilesComeBackUnchanged) {
  struct Case {
    const char* name;
    std::string content;
  };
  const Case cases[] = {
      {"one zero byte", std::string(1, '\0')},
      {"one 0xFF byte", std::string(1, '\xFF')},
      {"two distinct bytes", "ab"},
      {"text with CR LF line ends", "first line\r\nsecond line\r\n\r\nend"},
      {"every byte value once", EveryByteValue(1)},
      {"every byte value 4097 times", EveryByteValue(4097)},
      {"one byte value 4 MB + 1 times", std::string((4 << 20) + 1, 'q')},
      {"skewed 5 MB", SkewedBytes(5 << 20, 11)},
      {"English-like text 6 MB", EnglishLikeText(6 << 20, 12)},
      // 24 MB of random bytes compress to a little more than their size, so
      // the output size times 100 passes 2^31: the percentage needs 64 bits.
      {"random 24 MB", RandomBytes(24 << 20, 13)},
      {"codes longer than 32 bits", FibonacciBytes(33, 7)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRoundTrip(c.content);
  }
}

TEST(RoundTrip, EmptyInputEndsCompressionBeforeAnythingIsWritten) {
  WorkFolder work;
  work.write("in", "");
  ExpectRun(work.run("c\nin\nout\nq\n"), Welcome() + Menu() + kCompressPrompts + kCompressing, kTooFewSymbols,
            255);
  EXPECT_TRUE(work.exists("out"));
  EXPECT_EQ(work.read("out"), "");
}

TEST(DamagedInput, MalformedTablesEndDecompressionWithTheFormatMessage) {
  const char* const tables[] = {
      "", "S", "SX", "XE97=1|-1=", "se97=1|-1=", "SE", "SE97", "SE97=", "SE97=1", "SE97=1|",
      "SE97 =1|-1=", "SE97=1 |-1=", "SE300=1|-1=", "SE257=1|-1=", "SE-2=1|-1=", "SE97=-2|-1=", "SE97=1;-1=",
      "SEa=1|-1=", "SE97=x|-1=", "SE99999999999=1|-1=", "SE97=99999999999|-1=", "SE97=1|-1", "SE97=1|-1|",
      // Counts whose sum with the end symbol's 1 passes 2^31 - 1.
      "SE97=2147483647|-1=", "SE97=2147483646|98=1|-1=", "SE97=1073741824|98=1073741824|-1="};
  for (const char* table : tables) {
    SCOPED_TRACE(table);
    ExpectDecompressFailure(table, kTableFormat, "");
  }
}

TEST(DamagedInput, TablesWithoutAByteEndInTheEncodingMessage) {
  for (const char* table : {"SE-1=", "SE97=0|-1=", "SE97=0|98=0|-1=\x9C"}) {
    SCOPED_TRACE(table);
    ExpectDecompressFailure(table, kTooFewSymbols, "");
  }
}

TEST(DamagedInput, MissingBitDataEndsWithLeftoverBitsAndKeepsWhatWasDecoded) {
  struct Case {
    std::string name, compressed, restored;
  };
  const Case cases[] = {
      {"table only", "SE97=1|98=1|99=1|-1=", ""},
      {"white space before numbers, no bit data", "SE 97=1|\n98=+1|-1=", ""},
      {"largest total the table allows, no bit data", "SE97=2147483645|98=1|-1=", ""},
      // abracadabra's 28 bits cut to the first 24: the last a and the end
      // symbol are missing, the ten bytes before them decode.
      {"abracadabra without its last byte", std::string("SE97=5|98=2|99=1|100=1|114=2|-1=") + "\x76\xA5\xED",
       "abracadabr"},
      // a 0, b 110, r 111, then a lone 1 bit that begins no complete code
      // (every bit after it is padding that never reaches a leaf).
      {"abracadabra table, bits that stop inside a code",
       std::string("SE97=5|98=2|99=1|100=1|114=2|-1=") + "\xF6", "abr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectDecompressFailure(c.compressed, kLeftoverBits, c.restored);
  }
}

TEST(DamagedInput, TruncatedLargeFileKeepsTheDecodedBeginning) {
  const std::string original = EnglishLikeText(5 << 20, 21);
  WorkFolder work;
  work.write("in", original);
  ASSERT_EQ(work.run("c\nin\nin.huf\nq\n").status, 0);
  const std::string compressed = work.read("in.huf");
  ASSERT_GT(compressed.size(), 1000u);

  WorkFolder damaged;
  damaged.write("in.huf", compressed.substr(0, compressed.size() / 2));
  ExpectRun(damaged.run("d\nin.huf\nout\nq\n"), Welcome() + Menu() + kDecompressPrompts + kDecompressing,
            kLeftoverBits, 255);
  const std::string restored = damaged.read("out");
  // Half the bit data holds about half the text; all of it must be there.
  EXPECT_GT(restored.size(), original.size() * 2 / 5);
  EXPECT_LT(restored.size(), original.size());
  EXPECT_TRUE(original.compare(0, restored.size(), restored) == 0)
      << "the restored bytes are not the beginning of the original";
}

TEST(FailingOutput, FullDeviceEndsWithAnErrorAndNoStatistics) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const std::string cannotCompress = "Compression failed. Cannot write the compressed file.";
  const std::string cannotDecompress = "Decompression failed. Cannot write the uncompressed file.";
  WorkFolder work;
  work.write("small", "abc");
  work.write("large", EnglishLikeText(3 << 20, 31));
  work.write("small.huf", std::string("SE97=1|98=1|99=1|-1=\x9C"));
  ASSERT_EQ(work.run("c\nlarge\nlarge.huf\nq\n").status, 0);
  struct Case {
    const char* answers;
    std::string dialogue, message;
  };
  const Case cases[] = {
      {"c\nsmall\n/dev/full\nq\n", kCompressPrompts + kCompressing, cannotCompress},
      {"c\nlarge\n/dev/full\nq\n", kCompressPrompts + kCompressing, cannotCompress},
      {"d\nsmall.huf\n/dev/full\nq\n", kDecompressPrompts + kDecompressing, cannotDecompress},
      {"d\nlarge.huf\n/dev/full\nq\n", kDecompressPrompts + kDecompressing, cannotDecompress},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    ExpectRun(work.run(c.answers), Welcome() + Menu() + c.dialogue, c.message, 255);
  }
}

TEST(InputLimit, AnExistingOutputIsKeptWhenTheInputIsRefused) {
  // The refusal comes before the output is cut, in the menu and on the
  // command line (where -f allows the output to be overwritten).
  const std::string message =
      "Compression failed. The input file holds 2147483647 bytes or more; the limit is 2147483646 bytes.";
  WorkFolder work;
  work.write("huge", "");
  fs::resize_file(work.path("huge"), 2147483647);
  work.write("out", "an older file");
  ExpectRun(work.run("c\nhuge\nout\nq\n"), Welcome() + Menu() + kCompressPrompts + kCompressing, message,
            255);
  EXPECT_EQ(work.read("out"), "an older file");
  RunResult result = work.command({"-f", "-o", "out", "huge"});
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(result.err, "compactor: huge: " + message + "\n");
  EXPECT_EQ(work.read("out"), "an older file");
}

TEST(InputLimit, FileOfTwoGigabytesIsRefusedBeforeAnythingIsWritten) {
  // A sparse file: no disk space, and the size check comes before the reading.
  WorkFolder work;
  work.write("huge", "");
  fs::resize_file(work.path("huge"), 2147483647);
  ExpectRun(work.run("c\nhuge\nout\nq\n"), Welcome() + Menu() + kCompressPrompts + kCompressing,
            "Compression failed. The input file holds 2147483647 bytes or more; the limit is "
            "2147483646 bytes.",
            255);
  EXPECT_EQ(work.read("out"), "");
}
