/*
 * Exercises the bit-level input and output streams on real files. Output tests write bits and
 * compare the bytes that land on disk, while input tests put known bytes down with write() and
 * read them back bit by bit. The fixture gives each test a scratch folder that SetUp makes and
 * TearDown removes. Throughout, bit 0 is the lowest bit of a byte, -1 means end of file, and
 * byte-level reads or text written in between push later bits into a fresh byte. The death test
 * opens no file, so it does without the fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bitstream/ibitstream.h"
#include "bitstream/obitstream.h"
#include "bitstream/test_bit_streams.h"
#include "fatal_exit.h"
#include "test_paths.h"

namespace {

namespace fs = std::filesystem;

// Each test works in a folder of its own (the suites run in parallel).
class BitStreams : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // TestRunTag() is inherited by child processes, so a child that runs the same test arrives at
    // the same folder name.
    dir = fs::temp_directory_path() / ("vx240_bits_" + std::string(info->name()) + "_" + TestRunTag());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string path(const std::string& name) { return (dir / name).string(); }

  std::string contents(const std::string& name) {
    // Binary mode keeps the bytes exact on Windows, where text mode would translate line endings.
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  void write(const std::string& name, const std::string& bytes) {
    std::ofstream out(path(name), std::ios::binary);
    out << bytes;
  }

  // Stops at the first -1, which is not stored. The stream is then left in its end-of-file state,
  // which the rewind and size tests start from.
  std::vector<int> readAllBits(ibitstream& in) {
    std::vector<int> bits;
    int bit;
    while ((bit = in.readbit()) != -1) bits.push_back(bit);
    return bits;
  }

  fs::path dir;
};

TEST_F(BitStreams, BitsFillEachByteFromItsLowestBit) {
  obitstream out;
  out.open(path("f").c_str());
  for (int bit : {1, 0, 1, 1}) out.writebit(bit);
  out.close();
  // Bits 1, 0, 1, 1 from the lowest up are 1 + 4 + 8 = 13, or 0x0D.
  EXPECT_EQ(contents("f"), "\x0D");

  ibitstream in;
  in.open(path("f").c_str());
  // The file holds whole bytes, so the four bits never written come back as zeros.
  EXPECT_EQ(readAllBits(in), (std::vector<int>{1, 0, 1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(in.readbit(), -1);
}

TEST_F(BitStreams, EveryBitWrittenIsInTheFileAtOnce) {
  obitstream out;
  out.open(path("f").c_str());
  out.writebit(0);
  EXPECT_EQ(out.size(), 1);  // a single 0 bit already occupies a byte
  for (int i = 1; i < 8; i++) out.writebit(1);
  EXPECT_EQ(out.size(), 1);
  out.writebit(0);  // the ninth bit starts a second byte
  EXPECT_EQ(out.size(), 2);
  out.flush();
  // A 0 followed by seven 1s is 0xFE. The explicit length is needed because a plain literal would
  // be cut at its zero byte.
  EXPECT_EQ(contents("f"), std::string("\xFE\x00", 2));
  // The tenth bit is bit 1 of the second byte, turning 0x00 into 0x02: flush() must not end the
  // byte in progress.
  out.writebit(1);
  out.close();
  EXPECT_EQ(contents("f"), std::string("\xFE\x02", 2));
}

TEST_F(BitStreams, OnlyZeroBitsStillExtendTheFile) {
  obitstream out;
  out.open(path("f").c_str());
  out.writebit(0);
  out.close();
  // The length 1 makes this one zero byte; without it the expected string would be empty.
  EXPECT_EQ(contents("f"), std::string("\0", 1));
}

TEST_F(BitStreams, ReadbitOnAnEmptyFileKeepsReturningEndOfFile) {
  write("empty", "");
  ibitstream in;
  in.open(path("empty").c_str());
  // Must hold before the reads, because readbit on a stream that is not open ends the program.
  ASSERT_TRUE(in.is_open());
  EXPECT_EQ(in.readbit(), -1);
  EXPECT_EQ(in.readbit(), -1);
  EXPECT_TRUE(in.eof());
  EXPECT_TRUE(in.fail());
}

TEST_F(BitStreams, RewindStartsAgainAtTheFirstBit) {
  write("f", "\x35\xC1");
  ibitstream in;
  in.open(path("f").c_str());
  std::vector<int> all = readAllBits(in);
  // 0x35 is 00110101 and 0xC1 is 11000001, each listed here from its lowest bit.
  EXPECT_EQ(all, (std::vector<int>{1, 0, 1, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1}));
  // rewind has to clear the end state as well as move back, or the next readbit would return -1 at
  // once.
  in.rewind();  // after the end of the file
  EXPECT_EQ(readAllBits(in), all);
  in.rewind();
  for (int i = 0; i < 3; i++) in.readbit();
  in.rewind();  // in the middle of a byte
  EXPECT_EQ(readAllBits(in), all);
  in.rewind();
  EXPECT_EQ(in.get(), 0x35);  // byte-level reads start at the first byte too
}

TEST_F(BitStreams, SizeOfAnInputAtItsEndClearsTheEndState) {
  write("f", "abc");
  ibitstream in;
  in.open(path("f").c_str());
  readAllBits(in);
  ASSERT_TRUE(in.fail());
  // Measuring has to work from the failed state that readAllBits left, and the stream is usable
  // again afterwards.
  EXPECT_EQ(in.size(), 3);
  EXPECT_TRUE(in.good());
}

TEST_F(BitStreams, SizeInTheMiddleOfAnInputByteKeepsTheBitsInProgress) {
  write("f", "\x0F\xF0");
  ibitstream in;
  in.open(path("f").c_str());
  EXPECT_EQ(in.readbit(), 1);
  EXPECT_EQ(in.size(), 2);
  // One bit of 0x0F was read before size(), so 15 remain: three 1s and four 0s, then 0xF0 as four
  // 0s and four 1s. A size() that lost the place would change this list.
  EXPECT_EQ(readAllBits(in), (std::vector<int>{1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}));
}

TEST_F(BitStreams, SizeOfAnOutputCountsTheByteInProgressWhichGoesOn) {
  obitstream out;
  out.open(path("f").c_str());
  out << "xy";
  out.writebit(1);
  out.writebit(0);
  EXPECT_EQ(out.size(), 3);
  out.writebit(1);  // continues the same byte
  out.close();
  // Bits 1, 0, 1 make 1 + 4 = 5. Had size() closed the byte in progress, the last bit would stand
  // in a fourth byte.
  EXPECT_EQ(contents("f"), "xy\x05");
}

TEST_F(BitStreams, AByteReadBetweenBitsSkipsTheRestOfTheCurrentByte) {
  write("f", "\x01Z\x02");
  ibitstream in;
  in.open(path("f").c_str());
  EXPECT_EQ(in.readbit(), 1);
  // The seven unread bits of the first byte are dropped; get() returns the next whole byte, not a
  // mix of bits from two.
  EXPECT_EQ(in.get(), 'Z');
  EXPECT_EQ(in.readbit(), 0);  // bit 0 of the byte after Z
  EXPECT_EQ(in.readbit(), 1);
}

TEST_F(BitStreams, TextAfterBitsLeavesThemInTheirOwnByte) {
  obitstream out;
  out.open(path("f").c_str());
  for (int bit : {1, 1, 0}) out.writebit(bit);
  out << "text";
  out.writebit(1);
  out.close();
  // The first three bits make 0x03 with the rest of that byte zero, and the bit after the text
  // starts again at bit 0 of a new byte.
  EXPECT_EQ(contents("f"), "\x03text\x01");
}

TEST_F(BitStreams, ASeekBackToTheRecordedPositionResumesTheOutputByte) {
  obitstream out;
  out.open(path("f").c_str());
  out.writebit(1);
  // Taken while the first byte has one bit in it. After the seek the second bit joins that byte,
  // 0x01 becoming 0x03, instead of overwriting the Q.
  std::streampos after = out.tellp();
  out << "Q";
  out.seekp(after);
  out.writebit(1);  // the byte in progress goes on, so the Q stays
  out.close();
  EXPECT_EQ(contents("f"), "\x03Q");
}

TEST_F(BitStreams, OpenFailsLikeTheBaseClassOnMissingFilesAndDirectories) {
  ibitstream missing;
  missing.open(path("nothing-here").c_str());
  EXPECT_TRUE(missing.fail());
  EXPECT_FALSE(missing.is_open());

  ibitstream directory;
  directory.open(dir.string().c_str());
  EXPECT_TRUE(directory.fail());
  EXPECT_FALSE(directory.is_open());

  obitstream outDirectory;
  outDirectory.open(dir.string().c_str());
  EXPECT_TRUE(outDirectory.fail());
  EXPECT_FALSE(outDirectory.is_open());
}

TEST_F(BitStreams, OpenOutputTruncatesAnExistingFile) {
  write("f", "old contents");
  obitstream out;
  out.open(path("f").c_str());
  EXPECT_TRUE(out.good());
  // Checked before anything is written, so it is open itself that empties the file.
  EXPECT_EQ(out.size(), 0);
}

// EXPECT_EXIT runs each statement in a child process, so the two streams stay as they were here
// and serve every check. The patterns are anchored at both ends, so the message has to be all that
// the child writes to standard error.
TEST(BitStreamsDeath, BitOperationsOnAClosedStreamEndTheProgram) {
  ibitstream in;
  obitstream out;
  EXPECT_EXIT(in.readbit(), ::testing::ExitedWithCode(kFatalExitStatus),
              "^Error: Cannot readbit from stream which is not open.\n$");
  EXPECT_EXIT(in.rewind(), ::testing::ExitedWithCode(kFatalExitStatus),
              "^Error: Cannot rewind stream which is not open.\n$");
  EXPECT_EXIT(in.size(), ::testing::ExitedWithCode(kFatalExitStatus),
              "^Error: Cannot get size of stream which is not open.\n$");
  EXPECT_EXIT(out.size(), ::testing::ExitedWithCode(kFatalExitStatus),
              "^Error: Cannot get size of stream which is not open.\n$");
  EXPECT_EXIT(out.writebit(1), ::testing::ExitedWithCode(kFatalExitStatus),
              "^Error: Cannot writebit to stream which is not open.\n$");
  // The argument is checked before the state.
  EXPECT_EXIT(out.writebit(2), ::testing::ExitedWithCode(kFatalExitStatus),
              "^Error: writebit expects argument which can be only 0 or 1.\n$");
  EXPECT_EXIT(out.writebit(-1), ::testing::ExitedWithCode(kFatalExitStatus),
              "^Error: writebit expects argument which can be only 0 or 1.\n$");
}

TEST_F(BitStreams, SelfTestPrintsItsFourLinesAndLeavesItsFile) {
  fs::path previous = fs::current_path();
  // The self test puts its file in the current folder, so that is moved to the scratch folder for
  // the call. It is put back before TearDown, since Windows does not remove a folder that is some
  // process's current one.
  fs::current_path(dir);
  ::testing::internal::CaptureStdout();
  TestBitStreams();
  std::string printed = ::testing::internal::GetCapturedStdout();
  fs::current_path(previous);

  EXPECT_EQ(printed, "\nTenAlternate: 0101010101\nZero 0\nOne 1\nToEOF 01010000-1\n");
  // The ten alternating bits fill 0xAA and the two low bits of 0x02. 0x0A read from its lowest bit
  // is 01010000, the ToEOF line above, where -1 then marks the end. The length 34 carries the
  // string past its zero byte.
  EXPECT_EQ(contents("binarytestfile"), std::string("TenAlternate: \xAA\x02Zero \x00One \x01ToEOF \x0A", 34));
}

}  // namespace
