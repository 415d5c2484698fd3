// The system refusing what the program asks of it: threads that cannot be
// started (injected by the preloaded thread-start injector), memory that
// runs out (the memory-request injector), a start-up that fails, a file
// size limit.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "compactor_run.h"
#include "sample_data.h"

using namespace compactor_test;

namespace {

const std::string kCompressing = "Compressing (this may take a while)...";
const std::string kDecompressing = "Decompressing (this may take a while)....";

// Long enough for the threaded paths of both directions.
std::string Text() { return sample_data::EnglishLikeText(3 << 20, 19); }

std::string Compressed(const std::string& content) {
  WorkFolder work;
  work.write("in", content);
  EXPECT_EQ(work.run("c\nin\nin.huf\nq\n").status, 0);
  return work.read("in.huf");
}

}  // namespace

// Only the first threads of the process start (the host's own comes first):
// the codec works with those that did, down to none, and writes the same
// files as always, at every thread count.
TEST(ThreadsThatCannotStart, LeaveTheWorkToThoseThatDid) {
  if (!ThreadFaultsUnavailable().empty()) GTEST_SKIP() << ThreadFaultsUnavailable();
  const std::string text = Text();
  const std::string compressed = Compressed(text);
  for (int starts : {1, 2, 3, 5}) {
    for (const char* threads : {"VX_THREADS=1", "VX_THREADS=8"}) {
      SCOPED_TRACE(std::to_string(starts) + " threads start, " + threads);
      WorkFolder work;
      work.write("in", text);
      std::vector<std::string> environment = ThreadStartFaults(starts);
      environment.push_back(threads);
      RunResult result = work.run("c\nin\nout.huf\nd\nout.huf\nback\nq\n", environment);
      ExpectRun(result,
                Welcome() + Menu() + kCompressPrompts + kCompressing + " done.\n" +
                    CompressStatistics(static_cast<std::int64_t>(text.size()),
                                       static_cast<std::int64_t>(compressed.size())) +
                    Menu() + kDecompressPrompts + kDecompressing + " done.\n" +
                    DecompressStatistics(static_cast<std::int64_t>(compressed.size()),
                                         static_cast<std::int64_t>(text.size())) +
                    Menu() + GoodBye(),
                "", 0);
      EXPECT_TRUE(work.read("out.huf") == compressed);
      EXPECT_TRUE(work.read("back") == text);
    }
  }
}

// Memory refused in the middle of the work ends it with the command's error
// line and status 255, and what reached the output before stays, as with
// the other failures.
TEST(MemoryThatRunsOut, EndsTheCommandWithAnErrorLine) {
  if (!MemoryFaultsUnavailable().empty()) GTEST_SKIP() << MemoryFaultsUnavailable();
  const std::string text = Text();
  const std::string compressed = Compressed(text);
  struct Case {
    const char* answers;
    const char* threads;
    long long failFrom;
    std::string dialogue, message;
  };
  const Case cases[] = {
      {"c\nin\nout\nq\n", "VX_THREADS=1", 256 << 10, kCompressPrompts + kCompressing,
       "Compression failed. Not enough memory."},
      {"c\nin\nout\nq\n", "VX_THREADS=8", 256 << 10, kCompressPrompts + kCompressing,
       "Compression failed. Not enough memory."},
      {"d\nin.huf\nout\nq\n", "VX_THREADS=1", 256 << 10, kDecompressPrompts + kDecompressing,
       "Decompression failed. Not enough memory."},
      {"d\nin.huf\nout\nq\n", "VX_THREADS=8", 256 << 10, kDecompressPrompts + kDecompressing,
       "Decompression failed. Not enough memory."},
      {"m\nin\nin.huf\nq\n", "VX_THREADS=1", 256 << 10,
       kMatchPrompts + std::string("Comparing the two files..."), "The compactor failed. Not enough memory."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.answers) + ", " + c.threads);
    WorkFolder work;
    work.write("in", text);
    work.write("in.huf", compressed);
    std::vector<std::string> environment = MemoryFaults(c.failFrom);
    environment.push_back(c.threads);
    ExpectRun(work.run(c.answers, environment), Welcome() + Menu() + c.dialogue, c.message, 255);
    if (!work.exists("out")) continue;
    const std::string& whole = c.answers[0] == 'c' ? compressed : text;
    const std::string out = work.read("out");
    EXPECT_TRUE(whole.compare(0, out.size(), out) == 0) << "the output is not the result's beginning";
  }
}

// Memory refused on the coder's threads alone (the host's thread is the
// first), from their first request on: the calling thread does the work,
// and the files are those of one thread.
TEST(MemoryThatRunsOut, OnTheCodersThreadsLeavesTheWorkToTheCaller) {
  if (!MemoryFaultsUnavailable().empty()) GTEST_SKIP() << MemoryFaultsUnavailable();
  const std::string text = Text();
  const std::string compressed = Compressed(text);
  std::vector<std::string> environment = MemoryFaults(std::numeric_limits<long long>::max());
  environment.insert(environment.end(), {"VX_MEMORY_FAIL_ON_THREADS=1", "VX_THREADS=8"});
  WorkFolder work;
  work.write("in", text);
  RunResult result = work.run("c\nin\nout.huf\nd\nout.huf\nback\nq\n", environment);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(work.read("out.huf") == compressed);
  EXPECT_TRUE(work.read("back") == text);
}

// An address space too small for the stacks, memory pools and buffers of
// many threads: the codec works with what fits, down to one thread, and a
// command that succeeds on one thread succeeds on many, byte for byte.
TEST(MemoryThatRunsOut, CostsTheThreadsNotTheResult) {
  if (!AddressSpaceLimitsUnavailable().empty()) GTEST_SKIP() << AddressSpaceLimitsUnavailable();
  const std::string text = sample_data::EnglishLikeText(10 << 20, 23);
  const std::string compressed = Compressed(text);
  struct Direction {
    const char* answers;
    std::string dialogue;
    const std::string& result;
  };
  const Direction directions[] = {
      {"c\nin\nout\nq\n", kCompressPrompts + kCompressing + " done.\n", compressed},
      {"d\nin.huf\nout\nq\n", kDecompressPrompts + kDecompressing + " done.\n", text},
  };
  // In KB, as ulimit -v takes them: from what the program itself needs to
  // a few times what 15 threads' default stacks and memory pools take.
  for (long long limit : {20000, 30000, 50000, 80000, 160000, 400000, 800000}) {
    for (const Direction& direction : directions) {
      SCOPED_TRACE(std::to_string(limit) + " KB, " + direction.answers);
      WorkFolder work;
      work.write("in", text);
      work.write("in.huf", compressed);
      RunResult alone = work.runWithAddressSpaceLimit(direction.answers, {"VX_THREADS=1"}, limit << 10);
      // Below some limit one thread cannot do the work either.
      if (limit >= 80000) {
        EXPECT_EQ(alone.status, 0) << alone.err;
      }
      if (alone.status != 0) continue;
      EXPECT_TRUE(work.read("out") == direction.result);
      RunResult many = work.runWithAddressSpaceLimit(direction.answers, {"VX_THREADS=15"}, limit << 10);
      EXPECT_EQ(many.status, 0) << many.err;
      EXPECT_EQ(many.err, "");
      EXPECT_NE(many.out.find(direction.dialogue), std::string::npos) << many.out;
      EXPECT_TRUE(work.read("out") == direction.result) << "the output differs from one thread's";
    }
  }
}

// A host that cannot start (no thread for its console) says so and ends
// with a status that is not success, before the program runs.
TEST(StartUpFailure, EndsWithAStatusThatIsNotSuccess) {
  if (!ThreadFaultsUnavailable().empty()) GTEST_SKIP() << ThreadFaultsUnavailable();
  WorkFolder work;
  RunResult result = work.run("q\n", ThreadStartFaults(0));
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("ZIZar environment cannot initialize properly.  The program cannot run."),
            std::string::npos)
      << result.err;
}

// A file size limit (ulimit -f) is a write that fails, as on a full disk:
// the command's error line and status 255, not an end by SIGXFSZ; what fits
// under the limit stays in the output.
TEST(FileSizeLimit, IsReportedLikeAFullDisk) {
  if (!FileSizeLimitsUnavailable().empty()) GTEST_SKIP() << FileSizeLimitsUnavailable();
  const std::string text = Text();
  const std::string compressed = Compressed(text);
  constexpr long long kLimit = 300000;
  struct Case {
    const char* answers;
    std::string dialogue, message;
    const std::string& whole;
  };
  const Case cases[] = {
      {"c\nin\nout\nq\n", kCompressPrompts + kCompressing,
       "Compression failed. Cannot write the compressed file.", compressed},
      {"d\nin.huf\nout\nq\n", kDecompressPrompts + kDecompressing,
       "Decompression failed. Cannot write the uncompressed file.", text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    WorkFolder work;
    work.write("in", text);
    work.write("in.huf", compressed);
    ExpectRun(work.runWithFileSizeLimit(c.answers, kLimit), Welcome() + Menu() + c.dialogue, c.message, 255);
    const std::string out = work.read("out");
    EXPECT_LE(out.size(), static_cast<size_t>(kLimit));
    EXPECT_TRUE(c.whole.compare(0, out.size(), out) == 0) << "the output is not the result's beginning";
  }
}
