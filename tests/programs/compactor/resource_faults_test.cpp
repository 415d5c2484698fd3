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
  // Memory refused on the coder's threads alone (the host's thread is the
  // first): their first request, whatever its size, must not end the process.
  constexpr long long kOnTheCodersThreads = -1;
  struct Case {
    const char* answers;
    const char* threads;
    long long failFrom;
    std::string dialogue, message;
  };
  const Case cases[] = {
      {"c\nin\nout\nq\n", "VX_THREADS=8", kOnTheCodersThreads, kCompressPrompts + kCompressing,
       "Compression failed. Not enough memory."},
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
    std::vector<std::string> environment =
        MemoryFaults(c.failFrom == kOnTheCodersThreads ? std::numeric_limits<long long>::max() : c.failFrom);
    if (c.failFrom == kOnTheCodersThreads) environment.push_back("VX_MEMORY_FAIL_ON_THREADS=1");
    environment.push_back(c.threads);
    ExpectRun(work.run(c.answers, environment), Welcome() + Menu() + c.dialogue, c.message, 255);
    if (!work.exists("out")) continue;
    const std::string& whole = c.answers[0] == 'c' ? compressed : text;
    const std::string out = work.read("out");
    EXPECT_TRUE(whole.compare(0, out.size(), out) == 0) << "the output is not the result's beginning";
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
