// The compactor as a command: its options, what each run leaves in the
// folder, its messages and exit statuses.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "compactor_run.h"

using namespace compactor_test;

namespace {

// abc and its compressed form, as the menu writes it.
const std::string kAbc = "abc";
const std::string kAbcCompressed = std::string("SE97=1|98=1|99=1|-1=") + '\x9C';
#ifdef _WIN32
const std::string kNoStandardOutput = "standard output cannot be written by this program here; use -o";
#endif

// A folder with "in" (abc), "in.huf" (its compressed form), "empty" (no
// bytes) and "junk.huf" (no table).
class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work.write("in", kAbc);
    work.write("packed.huf", kAbcCompressed);
    work.write("empty", "");
    work.write("junk.huf", "not compressed");
  }
  WorkFolder work;
};

}  // namespace

TEST_F(CommandLineTest, OptionsGiveTheirFilesMessagesAndStatuses) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::map<std::string, std::string> files;  // what must be in the folder afterwards ("" : absent)
    std::string out;                           // all of standard output
    std::string errorPart;                     // a part of standard error ("": it stays empty)
    bool standardOutput = false;               // writes standard output
  };
  const Case cases[] = {
      {{"in"}, 0, {{"in", kAbc}, {"in.huf", kAbcCompressed}}, "", ""},
      {{"-k", "--keep", "in"}, 0, {{"in", kAbc}, {"in.huf", kAbcCompressed}}, "", ""},
      {{"-d", "packed.huf"}, 0, {{"packed", kAbc}, {"packed.huf", kAbcCompressed}}, "", ""},
      {{"--decompress", "-o", "restored", "packed.huf"}, 0, {{"restored", kAbc}}, "", ""},
      {{"-drestored", "packed.huf"}, 2, {{"restored", ""}, {"estored", ""}}, "", "unknown option -r"},
      {{"-d", "-orestored", "packed.huf"}, 0, {{"restored", kAbc}}, "", ""},
      {{"--output=out.huf", "in"}, 0, {{"out.huf", kAbcCompressed}, {"in.huf", ""}}, "", ""},
      {{"-c", "in"}, 0, {{"in.huf", ""}}, kAbcCompressed, "", true},
      // Standard output is a file here: the second follows the first.
      {{"-c", "in", "in"}, 0, {}, kAbcCompressed + kAbcCompressed, "", true},
      {{"-dc", "packed.huf"}, 0, {{"packed", ""}}, kAbc, "", true},
      {{"-t", "packed.huf"}, 0, {{"packed", ""}}, "", ""},
      {{"-v", "in"}, 0, {}, "", "in: 3 bytes compressed to 21 bytes (700% of original size). (in.huf)\n"},
      {{"-q", "in"}, 0, {{"in.huf", kAbcCompressed}}, "", ""},
      {{"--", "-in"}, 1, {}, "", "compactor: -in: cannot be opened"},
      // Refused, with the others done: status 1 for several files.
      {{"in", "packed.huf"},
       1,
       {{"in.huf", kAbcCompressed}, {"packed.huf.huf", ""}},
       "",
       "already ends in .huf"},
      {{"-d", "in"}, 1, {}, "", "compactor: in: does not end in .huf"},
      {{"missing"}, 1, {{"missing.huf", ""}}, "", "compactor: missing: cannot be opened (No such file"},
      {{"-d", "-o", "in", "packed.huf"}, 1, {{"in", kAbc}}, "", "in already exists; not overwritten (-f"},
      {{"-f", "-d", "-o", "in", "packed.huf"}, 0, {{"in", kAbc}}, "", ""},
      {{"-f", "-o", "./in", "in"}, 1, {{"in", kAbc}}, "", "the output ./in is the input"},
      {{"-f", "packed.huf"}, 0, {{"packed.huf", kAbcCompressed}}, "", ""},
      // A fatal error of the coding: the file's output goes, the others go on.
      {{"empty"},
       255,
       {{"empty.huf", ""}},
       "",
       "compactor: empty: Encoding failed. File contains less than 2"},
      {{"-d", "junk.huf"}, 255, {{"junk", ""}}, "", "compactor: junk.huf: Decoding failed."},
      {{"-t", "junk.huf"}, 255, {}, "", "compactor: junk.huf: Decoding failed."},
      {{"empty", "in", "missing"},
       1,
       {{"empty.huf", ""}, {"in.huf", kAbcCompressed}},
       "",
       "Encoding failed."},
      // Usage errors: nothing is done.
      {{"-x", "in"}, 2, {{"in.huf", ""}}, "", "compactor: unknown option -x\nUsage: compactor"},
      {{"--bogus"}, 2, {}, "", "unknown option --bogus"},
      // A name's control bytes reach the terminal escaped.
      {{"--\x1b[2J"}, 2, {}, "", "compactor: unknown option --\\x1b[2J\n"},
      {{"mi\x1bss"}, 1, {}, "", "compactor: mi\\x1bss: cannot be opened"},
      {{"--keep=yes", "in"}, 2, {{"in.huf", ""}}, "", "option --keep takes no value"},
      {{"in", "-o"}, 2, {{"in.huf", ""}}, "", "option -o needs a file name"},
      {{"-o", "out", "in", "empty"}, 2, {{"out", ""}}, "", "-o names the output of one FILE only"},
      {{"-c", "-o", "out", "in"}, 2, {{"out", ""}}, "", "-o and -c both name the output"},
      {{"-t", "-c", "packed.huf"}, 2, {}, "", "-t writes no output"},
      {{"-q", "-v", "in"}, 2, {{"in.huf", ""}}, "", "-q and -v contradict each other"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& argument : c.arguments) shown += argument + " ";
    SCOPED_TRACE(shown);
    WorkFolder folder;
    for (const char* name : {"in", "packed.huf", "empty", "junk.huf"}) folder.write(name, work.read(name));
    RunResult result = folder.command(c.arguments);
#ifdef _WIN32
    if (c.standardOutput) {
      // The streams reach no standard stream by a name on Windows: refused.
      EXPECT_EQ(result.status, 1);
      EXPECT_NE(result.err.find(kNoStandardOutput), std::string::npos) << result.err;
      continue;
    }
#endif
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, c.out);
    if (c.errorPart.empty()) {
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_NE(result.err.find(c.errorPart), std::string::npos) << result.err;
    }
    for (const auto& [name, bytes] : c.files) {
      if (bytes.empty()) {
        EXPECT_FALSE(folder.exists(name)) << name;
      } else {
        EXPECT_EQ(folder.read(name), bytes) << name;
      }
    }
  }
}

TEST_F(CommandLineTest, HelpAndVersionGoToStandardOutput) {
  for (const char* option : {"-h", "--help"}) {
    RunResult result = work.command({option, "in"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.rfind("Usage: compactor ", 0), 0u) << result.out;
    EXPECT_NE(result.out.find("The input is never removed."), std::string::npos);
    EXPECT_EQ(result.err, "");
  }
  for (const char* option : {"-V", "--version"}) {
    RunResult result = work.command({option});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.rfind("compactor (VX240 Compactor) ", 0), 0u) << result.out;
    EXPECT_EQ(result.err, "");
  }
  EXPECT_FALSE(work.exists("in.huf")) << "help does nothing else";
}

TEST_F(CommandLineTest, StandardInputGoesToStandardOutput) {
#ifdef _WIN32
  RunResult refused = work.command({"-c", "in"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find(kNoStandardOutput), std::string::npos) << refused.err;
  GTEST_SKIP() << "the streams reach no standard stream by a name on Windows: -c and - are refused there";
#endif
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"-"}, {"-c"}, {"-c", "-"}}) {
    RunResult result = work.command(arguments, kAbc);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, kAbcCompressed);
    EXPECT_EQ(result.err, "");
  }
  RunResult restored = work.command({"-d"}, kAbcCompressed);
  EXPECT_EQ(restored.status, 0);
  EXPECT_EQ(restored.out, kAbc);
  RunResult named = work.command({"-d", "-o", "fromPipe", "-"}, kAbcCompressed);
  EXPECT_EQ(named.status, 0);
  EXPECT_EQ(work.read("fromPipe"), kAbc);
}

TEST_F(CommandLineTest, FilesAreTheMenusBytes) {
  // Every byte value, in uneven counts, so that the code has long and short
  // words and the bit data does not end on a byte boundary.
  std::string varied;
  for (long i = 0; i < 200000; ++i) varied += static_cast<char>((i * i + i / 7) % 251);
  work.write("varied", varied);
  ASSERT_EQ(work.run("c\nvaried\nvaried.menu\nq\n").status, 0);
  ASSERT_EQ(work.command({"varied"}).status, 0);
  EXPECT_EQ(work.read("varied.huf"), work.read("varied.menu"));
  ASSERT_EQ(work.command({"-d", "-o", "varied.back", "varied.menu"}).status, 0);
  EXPECT_EQ(work.read("varied.back"), varied);
}

TEST_F(CommandLineTest, WholeLineSwitchesAndNoArgumentsKeepTheMenu) {
  // The menu's first prompt, and its end when the answers end.
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"/advanced"}}) {
    RunResult result = work.command(arguments, "q\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, ExpectedStdout(Welcome() + Menu() + GoodBye(), 0));
  }
}

TEST_F(CommandLineTest, OutputsKeepTheInputsPermissionsAndTime) {
  namespace fs = std::filesystem;
  // Owner-only, and a time well in the past.
  const fs::perms privateFile = fs::perms::owner_read | fs::perms::owner_write;
  fs::permissions(work.path("in"), privateFile);
  const fs::file_time_type past = fs::last_write_time(work.path("in")) - std::chrono::hours(24 * 400);
  fs::last_write_time(work.path("in"), past);

  ASSERT_EQ(work.command({"in"}).status, 0);
  ASSERT_EQ(work.command({"-d", "-o", "back", "in.huf"}).status, 0);
  for (const char* output : {"in.huf", "back"}) {
    SCOPED_TRACE(output);
#ifndef _WIN32
    // Windows keeps only a read-only flag.
    EXPECT_EQ(fs::status(work.path(output)).permissions() & fs::perms::all, privateFile);
#endif
    EXPECT_EQ(fs::last_write_time(work.path(output)), past);
  }
}
