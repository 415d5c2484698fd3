// Signals that end the program while a command writes its output: the file
// that the command opened for writing goes (a partial file must not pass for
// a whole one); a FIFO output stays, as does an output that was finished.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "compactor_run.h"
#include "sample_data.h"

using namespace compactor_test;
namespace fs = std::filesystem;

namespace {

const std::string kCompressing = "Compressing (this may take a while)...";
const std::string kDecompressing = "Decompressing (this may take a while)....";

// The input of the command is a FIFO that is never closed: the command is
// still at work when the signal comes, with its output open.
bool OutputOpened(const WorkFolder& work, const std::string& name, std::uintmax_t atLeast) {
  std::error_code missing;
  return fs::exists(work.path(name), missing) && fs::file_size(work.path(name), missing) >= atLeast &&
         !missing;
}

}  // namespace

TEST(Interrupted, CommandRemovesTheOutputItOpened) {
  if (!FifosUnavailable().empty()) GTEST_SKIP() << FifosUnavailable();
  const std::string text = sample_data::EnglishLikeText(1 << 20, 5);
  std::string compressed;
  {
    WorkFolder work;
    work.write("in", text);
    ASSERT_EQ(work.run("c\nin\nin.huf\nq\n").status, 0);
    compressed = work.read("in.huf");
  }
  struct Case {
    const char* name;
    int signal;
    const char* answers;
    std::string inputBytes;  // held open after them
    bool outputExisted;
    std::string dialogue;
  };
  const Case cases[] = {
    {"compress, SIGINT", SIGINT, "c\nfifo\nout\n", text, false, kCompressPrompts + kCompressing},
    {"compress, SIGTERM, over a file", SIGTERM, "c\nfifo\nout\n", text, true,
     kCompressPrompts + kCompressing},
#if !defined(_WIN32)  // Windows has no SIGHUP and SIGPIPE (nor FIFOs: the test skips there)
    {"decompress, SIGHUP", SIGHUP, "d\nfifo\nout\n", compressed.substr(0, compressed.size() / 2), false,
     kDecompressPrompts + kDecompressing},
    {"decompress, SIGPIPE, over a file", SIGPIPE, "d\nfifo\nout\n",
     compressed.substr(0, compressed.size() / 2), true, kDecompressPrompts + kDecompressing},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkFolder work;
    if (c.outputExisted) work.write("out", "an older file");
    FifoWriter writer(work, "fifo", c.inputBytes, "", true);
    // Once the input is all in the FIFO, the command is at its work: it
    // has spooled the input (compress) or decodes it (decompress).
    RunResult result = work.runInterrupted(c.answers, c.signal, [&] {
      return work.exists("fifo.written") && OutputOpened(work, "out", 0) &&
             (!c.outputExisted || work.read("out") != "an older file");
    });
    EXPECT_EQ(result.status, 128 + c.signal);
    // The clean-up's line feed ends the status line.
    EXPECT_EQ(result.out, Welcome() + Menu() + c.dialogue + "\n");
    EXPECT_EQ(result.err, "");
    EXPECT_FALSE(work.exists("out"));
  }
}

TEST(Interrupted, OutputsThatAreNoFileOfTheCommandStay) {
  if (!FifosUnavailable().empty()) GTEST_SKIP() << FifosUnavailable();
  const std::string text = sample_data::EnglishLikeText(1 << 20, 6);
  // A FIFO output: its reader has had bytes, and the FIFO stays.
  {
    WorkFolder work;
    FifoWriter writer(work, "fifo", text, "", true);
    FifoReader reader(work, "out", "copy");
    RunResult result =
        work.runInterrupted("c\nfifo\nout\n", SIGTERM, [&] { return OutputOpened(work, "copy", 0); });
    EXPECT_EQ(result.status, 128 + SIGTERM);
    EXPECT_TRUE(fs::is_fifo(work.path("out")));
  }
  // A finished output stays when the signal comes at the next prompt.
  {
    WorkFolder work;
    work.write("in", text);
    RunResult result = work.runInterrupted("c\nin\nout\n", SIGINT, [&] {
      return work.outputSoFar().find("Enter choice: ", Welcome().size() + Menu().size()) != std::string::npos;
    });
    EXPECT_EQ(result.status, 128 + SIGINT);
    EXPECT_NE(result.out.find(kCompressing + " done."), std::string::npos);
    EXPECT_TRUE(work.exists("out"));
  }
}
