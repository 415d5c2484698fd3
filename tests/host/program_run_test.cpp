// The host seen from outside: programs built on it run on pipes (no control
// sequence may appear; the transcript gains only the host's final line feed),
// the two switches, the exception and fatal-error paths, and the debug heap
// of "/advanced" as a developer under a debugger sees it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iostream>

#include "child_process.h"

namespace {

using hosttest::ChildResult;
using hosttest::ProgramPath;
using hosttest::RunOnPipes;

const std::string kProbe = ProgramPath("host_probe_program");
const std::string kCompactor = ProgramPath("compactor");

const std::string kSymbolNote =
    "ZIZAR: the \"no matching symbolic information\"messages\n"
    "       are normal and nothing to worry about.\n";
const std::string kLeakBox =
    "ZIZar application: Memory leaks detected!  View debugger output log for details.\n";

using hosttest::ExitedWith;

// Skips a test that runs its child under a tracer where there is none.
#define SKIP_WITHOUT_TRACER()                                                                      \
  do {                                                                                             \
    if (const std::string why = hosttest::TracingUnavailable(); !why.empty()) GTEST_SKIP() << why; \
  } while (false)

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(ProgramOnPipes, TranscriptIsExactAndEndsWithTheHostsLineFeed) {
  ChildResult run = RunOnPipes(kProbe, {}, "hello\nend\n");
  EXPECT_EQ(run.out, "ready\ngot hello\n\n");
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(ExitedWith(run, 0));
}

TEST(ProgramOnPipes, CompactorTranscriptGainsOnlyTheFinalLineFeed) {
  ChildResult run = RunOnPipes(kCompactor, {}, "q\n");
  EXPECT_EQ(run.out,
            "Welcome to VX240 Compactor(tm)!\n"
            "This program uses the Huffman coding algorithm for compression.\n"
            "Any file can be compressed by this method, often with substantial\n"
            "savings. Decompression will faithfully reproduce the original.\n"
            "\n"
            "Your options:\n"
            "\tC) Compress a file\n"
            "\tD) Decompress a file\n"
            "\tM) Match two files (for checking results)\n"
            "\tQ) Quit\n"
            "Enter choice: \n"
            "Good bye!\n"
            "\n");
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(ExitedWith(run, 0));
}

TEST(ProgramOnPipes, HostStateIsReadyWhenMainRuns) {
  ChildResult run = RunOnPipes(kProbe, {}, "instance\ntitle\nend\n");
  EXPECT_EQ(run.out, "ready\ninstance: set\ntitle: VX240 C++ Program\n\n");
}

TEST(ProgramOnPipes, ExitPromptReadsOneLineTypedAhead) {
  // main ends at "end"; the exit prompt takes "left over", so the program
  // ends although input stays open until then.
  ChildResult run = RunOnPipes(kProbe, {}, "end\nleft over\n");
  EXPECT_EQ(run.out, "ready\n\n");
  EXPECT_TRUE(ExitedWith(run, 0));
}

TEST(ProgramOnPipes, MainsResultIsTheExitStatusAfterTheExitPromptAndCleanUp) {
  for (int status : {0, 3, 255}) {
    SCOPED_TRACE(status);
    ChildResult run = RunOnPipes(kProbe, {}, "hooks\nstatus " + std::to_string(status) + "\nend\n");
    EXPECT_EQ(run.out, "ready\nhooks set\n[exit prompt hook: Press [Enter] to exit]\n[clean-up hook]");
    EXPECT_TRUE(ExitedWith(run, status)) << run.status;
  }
}

TEST(ProgramOnPipes, HooksRunInsideExitPromptAndCleanUp) {
  ChildResult run = RunOnPipes(kProbe, {}, "hooks\nend\n");
  // The exit-prompt hook sees the new title; the clean-up hook runs after
  // the line feed.
  EXPECT_EQ(run.out, "ready\nhooks set\n[exit prompt hook: Press [Enter] to exit]\n[clean-up hook]");
}

TEST(ProgramOnPipes, ExceptionOutOfMainPassesOnAfterTheCleanUp) {
  ChildResult run = RunOnPipes(kProbe, {}, "throw\n");
  EXPECT_EQ(run.out, "ready\n\n");
#if !defined(_WIN32)  // Windows's runtime tells of the exception in no standard stream
  EXPECT_NE(run.err.find("thrown out of main"), std::string::npos) << run.err;
#endif
  EXPECT_TRUE(hosttest::Aborted(run)) << run.status;
}

TEST(ProgramOnPipes, FatalErrorEndsWithoutExitPromptOrCleanUp) {
  SKIP_WITHOUT_TRACER();
  ChildResult run = RunOnPipes(kProbe, {"/advanced"}, "leak\nfatal\n", true);
  EXPECT_EQ(run.out, "ready\n");
  EXPECT_NE(run.err.find("Error: The probe gave up.\n"), std::string::npos) << run.err;
  // The program's frames never ended: their blocks are not reported as leaks.
  EXPECT_EQ(run.err.find("leak"), std::string::npos) << run.err;
  EXPECT_TRUE(ExitedWith(run, 255));
}

TEST(VersionSwitch, OnlyTheWholeCommandLineShowsTheInformationBox) {
  ChildResult run = RunOnPipes(kProbe, {"/version"}, "hello\n");
  EXPECT_EQ(run.out, "");  // no console, no main
  EXPECT_TRUE(ExitedWith(run, 0));
  // With standard error redirected the box's text goes there, with the same
  // line ends as all other redirected output on every system.
  ASSERT_EQ(run.err.rfind("VX Library info: VX Libraries for PCs running Microsoft Windows\n", 0), 0u)
      << run.err;
  EXPECT_NE(run.err.find("\n\nversion information:\nVX Libraries version 0.10cpp (internal)\n"
                         "VX Libraries compiled "),
            std::string::npos);
  EXPECT_EQ(run.err.find('\r'), std::string::npos) << run.err;

  const std::vector<std::vector<std::string>> notTheSwitch = {
      {"/version", "x"}, {"/VERSION"}, {" /version"}, {"/version "}, {"/advanced", "/version"}};
  for (const auto& arguments : notTheSwitch) {
    ChildResult normal = RunOnPipes(kProbe, arguments, "end\n");
    EXPECT_EQ(normal.out, "ready\n\n") << arguments[0];
    EXPECT_EQ(normal.err, "") << arguments[0];
  }
}

TEST(AdvancedSwitch, LeakReportNamesEachBlockAndShowsTheBoxOnce) {
  SKIP_WITHOUT_TRACER();
  ChildResult run = RunOnPipes(kProbe, {"/advanced"}, "leak twice\nend\n", true);
  EXPECT_EQ(run.out, "ready\n\n");
  EXPECT_TRUE(ExitedWith(run, 0));
  EXPECT_EQ(run.err.rfind(kSymbolNote, 0), 0u) << run.err;
  EXPECT_NE(run.err.find("ZIZAR: memory leaks detected: 2 blocks, 48 bytes.\n"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find(", 24 bytes at 0x"), std::string::npos);
  EXPECT_NE(run.err.find(": <first leak      > 66 69 72 73 74 20 6C 65 61 6B 00 CD"), std::string::npos);
  EXPECT_NE(run.err.find(": <second leak     > 73 65 63"), std::string::npos);
  EXPECT_EQ(Count(run.err, kLeakBox), 1u) << run.err;
  // The box follows the report's lines, not the other way round.
  EXPECT_LT(run.err.find("ZIZAR: end of the leak report.\n"), run.err.find(kLeakBox));
}

TEST(AdvancedSwitch, BoxShowsWithoutDebuggerButTheReportDoesNot) {
  ChildResult run = RunOnPipes(kProbe, {"/advanced"}, "leak\nend\n");
  EXPECT_EQ(run.err, kLeakBox);
}

TEST(AdvancedSwitch, NothingIsReportedForBalancedOrUncheckedRuns) {
  SKIP_WITHOUT_TRACER();
  struct Case {
    std::vector<std::string> arguments;
    std::string input;
  };
  const Case cases[] = {
      {{"/advanced"}, "balanced\nend\n"},   // every block released
      {{}, "leak\nend\n"},                  // leaks, but nobody asked
      {{"/advanced", "x"}, "leak\nend\n"},  // not the switch
  };
  for (const Case& c : cases) {
    ChildResult run = RunOnPipes(kProbe, c.arguments, c.input, true);
    EXPECT_EQ(run.err, kSymbolNote) << c.input;
    EXPECT_TRUE(ExitedWith(run, 0));
  }
}

TEST(AdvancedSwitch, BrokenGuardEndsTheProgramNamingTheFault) {
  struct Case {
    const char* command;
    const char* sentence;
  };
  const Case cases[] = {
      {"overrun\n", "Error: Heap check failed. Memory after the end of block "},
      {"underrun\n", "Error: Heap check failed. Memory before the start of block "},
  };
  for (const Case& c : cases) {
    ChildResult run = RunOnPipes(kProbe, {"/advanced"}, c.command);
    EXPECT_EQ(run.out, "ready\n");
    EXPECT_EQ(run.err.rfind(c.sentence, 0), 0u) << run.err;
    EXPECT_NE(run.err.find(" (8 bytes at 0x"), std::string::npos) << run.err;
    EXPECT_TRUE(ExitedWith(run, 255));
  }
  // The same programs without the switch run on, none the wiser.
  ChildResult unchecked = RunOnPipes(kProbe, {}, "overrun\nend\n");
  EXPECT_EQ(unchecked.out, "ready\n\n");
}

TEST(AdvancedSwitch, CompactorRunsLeakFreeAndByteForByteAsWithout) {
  SKIP_WITHOUT_TRACER();
  {
    std::ofstream original("advanced_original.txt", std::ios::binary);
    for (int i = 0; i < 20000; ++i) original << "line " << i % 97 << " of a file to compress\n";
  }
  std::remove("advanced_packed.huf");
  std::remove("advanced_back.txt");
  const std::string dialogue =
      "c\nadvanced_original.txt\nadvanced_packed.huf\n"
      "d\nadvanced_packed.huf\nadvanced_back.txt\n"
      "m\nadvanced_original.txt\nadvanced_back.txt\nq\n";
  ChildResult checked = RunOnPipes(kCompactor, {"/advanced"}, dialogue, true);
  std::remove("advanced_packed.huf");
  std::remove("advanced_back.txt");
  ChildResult plain = RunOnPipes(kCompactor, {}, dialogue);
  EXPECT_EQ(checked.out, plain.out);
  EXPECT_NE(plain.out.find("contents match in all positions!"), std::string::npos) << plain.out;
  EXPECT_EQ(checked.err, kSymbolNote);
  EXPECT_TRUE(ExitedWith(checked, 0));
}

}  // namespace
