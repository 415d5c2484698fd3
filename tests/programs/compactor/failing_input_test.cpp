// Inputs that misbehave: read errors (injected by the preloaded read-failure
// shim), inputs that cannot be read twice, files whose size is not known
// beforehand, inputs that change between the two passes of compression, and
// an output whose folder is removed while it is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compactor_run.h"
#include "sample_data.h"

using namespace compactor_test;
namespace fs = std::filesystem;

namespace {

// Checks how the compactor copes with files that fail, change, cannot seek or vanish while it
// works. Each test sets up a WorkFolder, runs the program with piped answers and compares the
// whole dialogue, the error line and the exit status through ExpectRun, then looks at the output
// where there is one. The expected compressed bytes mostly come from Compressed, which runs the
// same program on an ordinary file. Tests that need FIFOs or the read-failure shim ask first
// whether the system has them and skip if not. FIFO helpers have to be in place before the run
// starts.
const std::string kCompressing = "Compressing (this may take a while)...";
// Both progress texts stop short of " done.", since a failed command leaves standard output at
// that point. Tests of success append the rest themselves.
const std::string kDecompressing = "Decompressing (this may take a while)....";
const std::string kCannotReadInput = "Compression failed. Cannot read the input file.";
const std::string kCannotReadCompressed = "Decompression failed. Cannot read the compressed file.";
const std::string kInputChanged = "Compression failed. The input file changed while it was read.";

// English-like text: it compresses, and it holds no zero byte.
std::string Text(size_t size) { return sample_data::EnglishLikeText(size); }

// Works in a folder of its own, so its "in" and "in.huf" cannot mix with the files of the calling
// test. The result is what this program makes of a regular file: comparing with it shows that two
// ways of running agree, not that the format is right.
std::string Compressed(const std::string& content) {
  WorkFolder work;
  work.write("in", content);
  EXPECT_EQ(work.run("c\nin\nin.huf\nq\n").status, 0);
  return work.read("in.huf");
}

// Reads to the end of the stream rather than asking for a size, because some of the files read
// here report a wrong one. A file that does not open gives an empty string, which the caller takes
// as a sign to pass over it.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

// Places one read error per row and expects the command to stop there with status 255. The "q"
// left in the answers is not reached, so no second menu or good-bye shows up in the expected
// dialogue.
TEST(ReadErrors, EndEveryCommandWithAnErrorAndKeepWhatWasDone) {
  if (!ReadFaultsUnavailable().empty()) GTEST_SKIP() << ReadFaultsUnavailable();
  const std::string text = Text(3 << 20);
  const std::string compressed = Compressed(text);
  // The row that fails in the bit data breaks off after 1 << 20 bytes of the compressed file; a
  // smaller file would end before the fault came.
  ASSERT_GT(compressed.size(), 1u << 20);
  const long long textSize = static_cast<long long>(text.size());
  struct Case {
    const char* name;
    const char* answers;
    std::vector<std::string> failing;
    // Bytes read before the fault, counted on through both passes of compression. With 3145728
    // bytes of text, textSize + (1 << 20) is 4194304: the counting pass completes and the error
    // comes 1048576 bytes into the encoding pass.
    long long failAfter;
    std::string dialogue, message;
    bool someOutput;  // the output holds a part of the result
  };
  // In the first match row both files fail at the same place, and the first one must be named. In
  // the second only "copy" fails, at 3 << 19 = 1572864 bytes, halfway through the text.
  const Case cases[] = {
      {"compress, at the first byte",
       "c\ntext\nout\nq\n",
       {"text"},
       0,
       kCompressPrompts + kCompressing,
       kCannotReadInput,
       false},
      {"compress, while counting",
       "c\ntext\nout\nq\n",
       {"text"},
       1 << 20,
       kCompressPrompts + kCompressing,
       kCannotReadInput,
       false},
      {"compress, while encoding",
       "c\ntext\nout\nq\n",
       {"text"},
       textSize + (1 << 20),
       kCompressPrompts + kCompressing,
       kCannotReadInput,
       true},
      {"decompress, in the table",
       "d\ntext.huf\nout\nq\n",
       {"text.huf"},
       5,
       kDecompressPrompts + kDecompressing,
       kCannotReadCompressed,
       false},
      {"decompress, in the bit data",
       "d\ntext.huf\nout\nq\n",
       {"text.huf"},
       1 << 20,
       kDecompressPrompts + kDecompressing,
       kCannotReadCompressed,
       true},
      {"match, both files at the same place",
       "m\ntext\ncopy\nq\n",
       {"text", "copy"},
       1000,
       kMatchPrompts + std::string("Comparing the two files..."),
       "Match failed. Cannot read the first file.",
       false},
      {"match, the second file",
       "m\ntext\ncopy\nq\n",
       {"copy"},
       3 << 19,
       kMatchPrompts + std::string("Comparing the two files..."),
       "Match failed. Cannot read the second file.",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkFolder work;
    work.write("text", text);
    work.write("copy", text);
    work.write("text.huf", compressed);
    ExpectRun(work.run(c.answers, ReadFaults(work, c.failing, c.failAfter)), Welcome() + Menu() + c.dialogue,
              c.message, 255);
    // The match rows name no output, so there is nothing more to look at.
    if (!work.exists("out")) continue;
    const std::string out = work.read("out");
    // The limit of 1000 bytes works both ways: rows without a partial result may leave an empty or
    // very short file, while the others must have kept a substantial part.
    EXPECT_EQ(out.size() > 1000, c.someOutput) << out.size() << " bytes in the output";
    if (c.someOutput && c.answers[0] == 'c') {
      EXPECT_EQ(out.compare(0, 20, compressed, 0, 20), 0);
    }
    if (c.someOutput && c.answers[0] == 'd') {
      // Comparing inside EXPECT_TRUE keeps megabytes of text out of the failure message. An output
      // longer than the text would fail here too, as compare then sets the whole text against it.
      EXPECT_TRUE(text.compare(0, out.size(), out) == 0) << "the output is not the text's beginning";
      EXPECT_LT(out.size(), text.size());
    }
  }
}

// Compression needs two passes, one to count and one to encode, but a FIFO gives its bytes only
// once. The output must still equal that of a file with the same content, for three bytes as for 3
// MB.
TEST(InputsThatCannotBeReadTwice, AreCompressedLikeTheSameBytesInAFile) {
  if (!FifosUnavailable().empty()) GTEST_SKIP() << FifosUnavailable();
  struct Case {
    const char* name;
    std::string content;
  };
  const Case cases[] = {{"abc", "abc"}, {"3 MB of text", Text(3 << 20)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string expected = Compressed(c.content);
    WorkFolder work;
    // Declared after the folder, so it is destroyed before the folder it works in.
    FifoWriter writer(work, "fifo", c.content);
    const long long size = static_cast<long long>(c.content.size());
    const long long compressedSize = static_cast<long long>(expected.size());
    ExpectRun(work.run("c\nfifo\nout\nq\n"),
              Welcome() + Menu() + kCompressPrompts + kCompressing + " done.\n" +
                  CompressStatistics(size, compressedSize) + Menu() + GoodBye(),
              "", 0);
    EXPECT_TRUE(work.read("out") == expected) << "the compressed bytes differ from those of a file";
  }
  // And decompression from a FIFO reports the true size of its input.
  WorkFolder work;
  // The valid part is 21 bytes long and "junk" adds 4, hence the 25 in the statistics. The
  // trailing bytes count as input but decode to nothing: the output stays at 3 bytes.
  const std::string compressed = std::string("SE97=1|98=1|99=1|-1=\x9C") + "junk";
  FifoWriter writer(work, "fifo", compressed);
  ExpectRun(work.run("d\nfifo\nout\nq\n"),
            Welcome() + Menu() + kDecompressPrompts + kDecompressing + " done.\n" +
                DecompressStatistics(25, 3) + Menu() + GoodBye(),
            "", 0);
  EXPECT_EQ(work.read("out"), "abc");
}

// A FIFO has no size to ask for and no position to return to, so the statistics must come from
// counting what was written. Each block has its own folder and reader.
TEST(OutputsThatCannotSeek, GetTheBytesOfAFileAndTrueStatistics) {
  if (!FifosUnavailable().empty()) GTEST_SKIP() << FifosUnavailable();
  const std::string text = Text(3 << 20);
  const std::string compressed = Compressed(text);
  const long long textSize = static_cast<long long>(text.size());
  const long long compressedSize = static_cast<long long>(compressed.size());
  {
    SCOPED_TRACE("compress into a FIFO");
    WorkFolder work;
    work.write("text", text);
    // Has to exist before the run: opening a FIFO for writing normally waits until some process
    // opens it for reading.
    FifoReader reader(work, "fifo", "received");
    ExpectRun(work.run("c\ntext\nfifo\nq\n"),
              Welcome() + Menu() + kCompressPrompts + kCompressing + " done.\n" +
                  CompressStatistics(textSize, compressedSize) + Menu() + GoodBye(),
              "", 0);
    EXPECT_TRUE(reader.received() == compressed) << "the bytes differ from those of a file";
  }
  {
    SCOPED_TRACE("decompress into a FIFO");
    WorkFolder work;
    work.write("text.huf", compressed);
    FifoReader reader(work, "fifo", "received");
    ExpectRun(work.run("d\ntext.huf\nfifo\nq\n"),
              Welcome() + Menu() + kDecompressPrompts + kDecompressing + " done.\n" +
                  DecompressStatistics(compressedSize, textSize) + Menu() + GoodBye(),
              "", 0);
    EXPECT_TRUE(reader.received() == text) << "the decompressed bytes differ";
  }
  {
    SCOPED_TRACE("decompress a damaged file into a FIFO");
    WorkFolder work;
    // Half of the file keeps the table but loses the end of the bit data, so decoding gets well
    // under way before it fails.
    work.write("text.huf", compressed.substr(0, compressed.size() / 2));
    FifoReader reader(work, "fifo", "received");
    ExpectRun(work.run("d\ntext.huf\nfifo\nq\n"), Welcome() + Menu() + kDecompressPrompts + kDecompressing,
              "Decompression failed. Leftover bits at end of file have no match in encoding table.", 255);
    // What was decoded before the failure reaches the FIFO all the same.
    const std::string received = reader.received();
    // Half of the compressed bytes should give roughly half of the text; asking for a third leaves
    // room for the table and for uneven code lengths.
    EXPECT_GT(received.size(), text.size() / 3);
    EXPECT_TRUE(text.compare(0, received.size(), received) == 0) << "not the text's beginning";
  }
}

// A program that held its output back until the end of input would wait forever here, since the
// input is ended only after output was seen.
TEST(OutputsThatCannotSeek, GetTheirBytesWhileTheInputStillComes) {
  if (!FifosUnavailable().empty()) GTEST_SKIP() << FifosUnavailable();
  // Decompression from a FIFO into a FIFO: the input ends only once the
  // reader of the output has had bytes, so neither side may be held back
  // until the end.
  const std::string text = Text(8 << 20);
  const std::string compressed = Compressed(text);
  WorkFolder work;
  // The last argument keeps the FIFO open after the content has been written, until end is called.
  FifoWriter writer(work, "in.fifo", compressed, "", true);
  FifoReader reader(work, "out.fifo", "received");
  // Once all of the input is in the FIFO and some output came out, the
  // input ends.
  auto outputWhileInputOpen = [&] {
    // file_size returns the largest value, not 0, when the file is not there yet, so the error
    // code has to be tested as well as the size.
    std::error_code missing;
    if (!work.exists("in.fifo.written")) return false;
    if (fs::file_size(work.path("received"), missing) == 0 || missing) return false;
    writer.end();
    return true;
  };
  // Signal 0 is no signal in POSIX; the call is used for its condition, which is tried while the
  // program runs. The run then ends normally, as the full transcript below requires.
  RunResult result =
      work.runInterrupted("d\nin.fifo\nout.fifo\nq\n", 0, outputWhileInputOpen, {"VX_THREADS=1"});
  ExpectRun(result,
            Welcome() + Menu() + kDecompressPrompts + kDecompressing + " done.\n" +
                DecompressStatistics(static_cast<long long>(compressed.size()),
                                     static_cast<long long>(text.size())) +
                Menu() + GoodBye(),
            "", 0);
  EXPECT_TRUE(reader.received() == text) << "the decompressed bytes differ";
}

// The null device keeps nothing, so a size taken from it afterwards could not give these numbers.
// Both commands run in one session, which also shows that the second count starts afresh.
TEST(OutputsThatCannotSeek, TheNullDeviceGetsTrueStatistics) {
#if defined(_WIN32)
  const std::string nullDevice = "NUL";
#else
  const std::string nullDevice = "/dev/null";
#endif
  const std::string text = Text(3 << 20);
  const std::string compressed = Compressed(text);
  const long long textSize = static_cast<long long>(text.size());
  const long long compressedSize = static_cast<long long>(compressed.size());
  WorkFolder work;
  work.write("text", text);
  work.write("text.huf", compressed);
  ExpectRun(work.run("c\ntext\n" + nullDevice + "\nd\ntext.huf\n" + nullDevice + "\nq\n"),
            Welcome() + Menu() + kCompressPrompts + kCompressing + " done.\n" +
                CompressStatistics(textSize, compressedSize) + Menu() + kDecompressPrompts + kDecompressing +
                " done.\n" + DecompressStatistics(compressedSize, textSize) + Menu() + GoodBye(),
            "", 0);
}

TEST(Statistics, CountTheBytesOfFilesWhoseSizeIsNotKnownBeforehand) {
  // procfs gives no size; sysfs gives a page for a few bytes.
  for (const char* file : {"/proc/version", "/sys/devices/system/cpu/possible"}) {
    SCOPED_TRACE(file);
    const std::string content = ReadAll(file);
    if (content.empty()) continue;  // not there in this system
    WorkFolder work;
    RunResult result = work.run(std::string("c\n") + file + "\nout\nq\n");
    // Must stop the test here, because file_size throws on a missing file and would hide the
    // transcript that explains it.
    ASSERT_TRUE(work.exists("out"));
    const long long compressedSize = static_cast<long long>(fs::file_size(work.path("out")));
    ExpectRun(result,
              Welcome() + Menu() + kCompressPrompts + kCompressing + " done.\n" +
                  CompressStatistics(static_cast<long long>(content.size()), compressedSize) + Menu() +
                  GoodBye(),
              "", 0);
  }
}

// Every change has to be noticed while encoding, by one of two routes: the amount or mix of bytes
// no longer fits the counts, or a byte turns up that has no code.
TEST(InputChangedBetweenThePasses, EndsInAClearErrorNeverACrash) {
  if (!ReadFaultsUnavailable().empty()) GTEST_SKIP() << ReadFaultsUnavailable();
  // The shim cuts or extends the file when it is taken back to its start
  // after the counting pass.
  struct Case {
    const char* name;
    std::string content;
    long long resizeTo;
    std::string message;
  };
  // The length 10 is needed, as the literal would otherwise end at its NUL. With that NUL counted,
  // the zeros that extend 5010 bytes to 20000 all have a code, so only the changed size gives them
  // away. Plain Text has no NUL, so its extension from 5000 to 6000 bytes meets a byte without a
  // code.
  const std::string withZero = std::string("zero\0bytes", 10) + Text(5000);
  const Case cases[] = {
      {"cut to nothing", Text(5000), 0, kInputChanged},
      {"cut short", Text(5000), 1234, kInputChanged},
      {"cut short, large", Text(3 << 20), 1 << 20, kInputChanged},
      {"extended by bytes that were counted", withZero, 20000, kInputChanged},
      {"extended by bytes never counted", Text(5000), 6000,
       // The byte is a NUL: the error line shows it escaped.
       "Compression failed. Char \\x00 from input stream doesn't have bitpattern in the encoding!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkFolder work;
    work.write("in", c.content);
    // A failure point of -1 asks for no read error, leaving the resize as the only disturbance.
    ExpectRun(work.run("c\nin\nout\nq\n", ReadFaults(work, {"in"}, -1, c.resizeTo)),
              Welcome() + Menu() + kCompressPrompts + kCompressing, c.message, 255);
  }
}

// On Linux an open file can still be written after its name is gone, so the writes themselves
// succeed. The program must notice the removal in another way and not report success for a file
// nobody can find.
TEST(OutputRemoved, WhileItIsWrittenIsAnErrorNotSuccess) {
  if (!FifosUnavailable().empty()) GTEST_SKIP() << FifosUnavailable();
  struct Case {
    const char* answers;
    std::string content, dialogue, message;
  };
  const Case cases[] = {
      {"c\nfifo\nsub/out\nq\n", Text(100000), kCompressPrompts + kCompressing,
       "Compression failed. The compressed file was removed while it was written."},
      {"d\nfifo\nsub/out\nq\n", Compressed(Text(100000)), kDecompressPrompts + kDecompressing,
       "Decompression failed. The uncompressed file was removed while it was written."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    WorkFolder work;
    fs::create_directory(work.path("sub"));
    // The input comes once the output is open and its folder is gone.
    FifoWriter writer(work, "fifo", c.content, "sub/out");
    ExpectRun(work.run(c.answers), Welcome() + Menu() + c.dialogue, c.message, 255);
    // Confirms that the folder really was removed and that the program did not create it again.
    EXPECT_FALSE(work.exists("sub"));
  }
}
