// The menu and the prompting openers, seen from outside: exact transcripts of
// the program run with piped answers.
#include <gtest/gtest.h>

#include <filesystem>

#include "compactor_run.h"
#include "test_files.h"

using namespace compactor_test;
namespace fs = std::filesystem;

namespace {

const std::string kInvalidChoice = "That was not a valid choice. Please try again.\n\n";
const std::string kCompressAbc = std::string(kCompressPrompts) +
                                 "Compressing (this may take a while)... done.\n" +
                                 "3 bytes compressed to 21 bytes (700% of original size).\n\n";

// A folder holding the three-byte file "in" (abc) and a folder "sub".
class DialogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work.write("in", "abc");
    fs::create_directory(work.path("sub"));
  }
  WorkFolder work;
};

}  // namespace

TEST_F(DialogueTest, QuickQuitWritesWelcomeMenuAndGoodBye) {
  for (const char* answer : {"q\n", "Q\n", "quit\n", "q and anything after it\n"}) {
    SCOPED_TRACE(answer);
    ExpectRun(work.run(answer), Welcome() + Menu() + GoodBye(), "", 0);
  }
}

TEST_F(DialogueTest, FirstByteOfTheAnswerPicksTheCommand) {
  // Input ends right after the choice, so the command's first opener gives up
  // after its prompt: that shows which command ran.
  struct Case {
    const char* answer;
    const char* prompt;
    const char* opener;
  };
  const Case cases[] = {
      {"c", "Please enter the filename to compress: ", "OpenInputFile"},
      {"C", "Please enter the filename to compress: ", "OpenInputFile"},
      {"compress", "Please enter the filename to compress: ", "OpenInputFile"},
      {"Cat", "Please enter the filename to compress: ", "OpenInputFile"},
      {"d", "Please enter the filename of the compressed file: ", "OpenInputFile"},
      {"D", "Please enter the filename of the compressed file: ", "OpenInputFile"},
      {"m", "Please enter the first filename: ", "OpenInputFile"},
      {"M", "Please enter the first filename: ", "OpenInputFile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    ExpectRun(work.run(std::string(c.answer) + "\n"), Welcome() + Menu() + c.prompt,
              std::string(c.opener) + " failed. Console input ended before a file could be opened.", 255);
  }
}

TEST_F(DialogueTest, InvalidChoiceShowsTheMessageAndTheWholeMenuAgain) {
  // The first byte counts as it is: no blank is skipped, and only a to z are
  // upper-cased (0xE3 is not a letter here, whatever the locale says).
  for (const char* answer : {" c", "   ", "x", "\tc", "1", "\xE3", "\xE7", "-q"}) {
    SCOPED_TRACE(testing::PrintToString(answer));
    ExpectRun(work.run(std::string(answer) + "\nq\n"),
              Welcome() + Menu() + kInvalidChoice + Menu() + GoodBye(), "", 0);
  }
}

TEST_F(DialogueTest, EmptyLineRepeatsOnlyThePrompt) {
  ExpectRun(work.run("\n\nq\n"), Welcome() + Menu() + "Enter choice: Enter choice: " + GoodBye(), "", 0);
  ExpectRun(work.run("\nx\n\nq\n"),
            Welcome() + Menu() + "Enter choice: " + kInvalidChoice + Menu() + "Enter choice: " + GoodBye(),
            "", 0);
}

TEST_F(DialogueTest, EndOfInputAtTheMenuQuits) {
  ExpectRun(work.run(""), Welcome() + Menu() + GoodBye(), "", 0);
  ExpectRun(work.run("\n\n"), Welcome() + Menu() + "Enter choice: Enter choice: " + GoodBye(), "", 0);
  // A last line without its line feed is still an answer.
  ExpectRun(work.run("x"), Welcome() + Menu() + kInvalidChoice + Menu() + GoodBye(), "", 0);
  ExpectRun(work.run("c\nin\nout\n"), Welcome() + Menu() + kCompressAbc + Menu() + GoodBye(), "", 0);
}

TEST_F(DialogueTest, EndOfInputAtAnOpenerEndsThroughFatalError) {
  const std::string inputGaveUp = "OpenInputFile failed. Console input ended before a file could be opened.";
  const std::string outputGaveUp =
      "OpenOutputFile failed. Console input ended before a file could be opened.";
  ExpectRun(work.run("c\nin\n"), Welcome() + Menu() + kCompressPrompts, outputGaveUp, 255);
  ExpectRun(work.run("c\nmissing\n"),
            Welcome() + Menu() + "Please enter the filename to compress: " + CannotOpen("missing") +
                "Please enter the filename to compress: ",
            inputGaveUp, 255);
  ExpectRun(work.run("m\nin\nin"),
            Welcome() + Menu() + kMatchPrompts + CannotOpen("in") + "Please enter the second filename: ",
            inputGaveUp, 255);
  EXPECT_FALSE(work.exists("out"));
}

TEST_F(DialogueTest, CarriageReturnLineFeedAnswersWorkLikeLineFeeds) {
  ExpectRun(work.run("c\r\nin\r\nout\r\nq\r\n"), Welcome() + Menu() + kCompressAbc + Menu() + GoodBye(), "",
            0);
  EXPECT_EQ(work.read("out").size(), 21u);
  EXPECT_FALSE(work.exists("out\r"));
}

TEST_F(DialogueTest, InputOpenerRefusesNamesThatDoNotOpen) {
  // Names are used exactly as typed: "in " and "\"in\"" are other names.
  // (Windows drops the blanks at the end of a name: there "in " is "in".)
  std::vector<std::string> names = {"", "missing", "sub", "sub/", "\"in\"", "nodir/in"};
#if !defined(_WIN32)
  names.push_back("in ");
#endif
  for (const std::string& bad : names) {
    SCOPED_TRACE(testing::PrintToString(bad));
    ExpectRun(work.run("c\n" + std::string(bad) + "\nin\nout\nq\n"),
              Welcome() + Menu() + "Please enter the filename to compress: " + CannotOpen(bad) +
                  kCompressAbc + Menu() + GoodBye(),
              "", 0);
  }
  // Several refusals in a row, each answered the same way.
  ExpectRun(work.run("c\n\nsub\nin\nout\nq\n"),
            Welcome() + Menu() + "Please enter the filename to compress: " + CannotOpen("") +
                "Please enter the filename to compress: " + CannotOpen("sub") + kCompressAbc + Menu() +
                GoodBye(),
            "", 0);
}

TEST_F(DialogueTest, OutputOpenerRefusesEveryNameOfTheInputFile) {
  fs::create_hard_link(work.path("in"), work.path("hardlink"));
  // Symbolic links need a privilege on Windows, and Wine has none to give.
  std::error_code noLinks;
  fs::create_symlink("in", work.path("symlink"), noLinks);
  if (!noLinks) fs::create_symlink(work.path("in"), work.path("sub/deep-link"), noLinks);
  const std::string absolute = work.path("in").string();
  std::vector<std::string> names = {"in", "./in", absolute, "sub/../in", "hardlink", "", "sub", "nodir/out"};
  if (!noLinks) names.insert(names.end(), {"symlink", "sub/deep-link"});
#if defined(_WIN32)
  // Names differ there in more ways than the file: letter case, a blank or
  // a full stop at the end, the other slash.
  names.insert(names.end(), {"IN", "in ", "in.", "sub\\..\\in"});
#endif
  for (const std::string& bad : names) {
    SCOPED_TRACE(bad);
    ExpectRun(work.run("c\nin\n" + bad + "\nout\nq\n"),
              Welcome() + Menu() + kCompressPrompts + CannotOpen(bad) +
                  "Please enter the filename to write the compressed results: " +
                  "Compressing (this may take a while)... done.\n" +
                  "3 bytes compressed to 21 bytes (700% of original size).\n\n" + Menu() + GoodBye(),
              "", 0);
    EXPECT_EQ(work.read("in"), "abc");
  }
  // The same holds when the input was itself given through a link.
  if (noLinks) return;
  ExpectRun(work.run("c\nsymlink\nin\nout\nq\n"),
            Welcome() + Menu() + kCompressPrompts + CannotOpen("in") +
                "Please enter the filename to write the compressed results: " +
                "Compressing (this may take a while)... done.\n" +
                "3 bytes compressed to 21 bytes (700% of original size).\n\n" + Menu() + GoodBye(),
            "", 0);
  EXPECT_EQ(work.read("in"), "abc");
}

TEST_F(DialogueTest, OpenersRefuseANameHoldingANulByte) {
  // The system would take such a name only up to its NUL: "in\0zzz" would
  // open "in", "out\0.huf" would write "out" and "in\0" would cut the input.
  using namespace std::string_literals;
  const std::string inputPrompt = "Please enter the filename to compress: ";
  const std::string outputPrompt = "Please enter the filename to write the compressed results: ";
  const std::string compressed =
      "Compressing (this may take a while)... done.\n3 bytes compressed to 21 bytes (700% of original "
      "size).\n\n";
  struct Case {
    std::string answers, refused, dialogue;
  };
  const Case cases[] = {
      {"c\nin\0zzz\nin\nout\nq\n"s, "in\0zzz"s, inputPrompt + CannotOpen("in\0zzz"s) + kCompressAbc},
      {"c\nin\nout\0.huf\nout\nq\n"s, "out\0.huf"s,
       inputPrompt + outputPrompt + CannotOpen("out\0.huf"s) + outputPrompt + compressed},
      {"c\nin\nin\0\nout\nq\n"s, "in\0"s,
       inputPrompt + outputPrompt + CannotOpen("in\0"s) + outputPrompt + compressed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.refused));
    fs::remove(work.path("out"));
    ExpectRun(work.run(c.answers), Welcome() + Menu() + c.dialogue + Menu() + GoodBye(), "", 0);
    EXPECT_EQ(work.read("in"), "abc");
    EXPECT_EQ(work.read("out").size(), 21u);
  }
  // The refused output name wrote nothing under its first part.
  fs::remove(work.path("out"));
  ExpectRun(work.run("c\nin\nout\0.huf\nother\nq\n"s),
            Welcome() + Menu() + inputPrompt + outputPrompt + CannotOpen("out\0.huf"s) + outputPrompt +
                compressed + Menu() + GoodBye(),
            "", 0);
  EXPECT_FALSE(work.exists("out"));
}

TEST_F(DialogueTest, DecompressOutputOpenerRefusesTheInputUnderAnotherName) {
  work.write("in.huf", std::string("SE97=1|98=1|99=1|-1=\x9C"));
  ExpectRun(work.run("d\nin.huf\n./in.huf\nout\nq\n"),
            Welcome() + Menu() + kDecompressPrompts + CannotOpen("./in.huf") +
                "Please enter the filename to write the uncompressed results: " +
                "Decompressing (this may take a while).... done.\n" + "21 bytes inflated to 3 bytes.\n\n" +
                Menu() + GoodBye(),
            "", 0);
  EXPECT_EQ(work.read("out"), "abc");
}

// Names are bytes in UTF-8 on both systems: typed or piped, a name outside
// ASCII opens the file of that name, and a refusal shows it as it came.
TEST_F(DialogueTest, NamesOutsideAsciiOpenTheFilesOfThoseNames) {
  for (const std::u8string name : {u8"Gr\u00fc\u00dfe.txt", u8"\u65e5\u672c\u8a9e.txt", u8"\u00e9t\u00e9"}) {
    const std::string typed(name.begin(), name.end());
    SCOPED_TRACE(typed);
    WriteFile(work.files() / fs::path(name), "abc");
    ExpectRun(work.run("c\n" + typed + "\n" + typed + ".huf\nq\n"),
              Welcome() + Menu() + kCompressAbc + Menu() + GoodBye(), "", 0);
    EXPECT_EQ(ReadWholeFile(work.files() / fs::path(name + u8".huf")),
              std::string("SE97=1|98=1|99=1|-1=\x9C"));
  }
  const std::string missing = reinterpret_cast<const char*>(u8"\u00dcbel.txt");
  ExpectRun(work.run("c\n" + missing + "\nin\nout\nq\n"),
            Welcome() + Menu() + "Please enter the filename to compress: " + CannotOpen(missing) +
                kCompressAbc + Menu() + GoodBye(),
            "", 0);
}

TEST_F(DialogueTest, OutputOpenerCutsAnExistingOtherFile) {
  work.write("out", std::string(10000, 'z'));
  ExpectRun(work.run("c\nin\nout\nq\n"), Welcome() + Menu() + kCompressAbc + Menu() + GoodBye(), "", 0);
  EXPECT_EQ(work.read("out"), std::string("SE97=1|98=1|99=1|-1=\x9C"));
}

TEST_F(DialogueTest, MatchRefusesOnlyTheSameStringNotAnotherNameOfTheFile) {
  const std::string match = "Comparing the two files... contents match in all positions!\n\n";
  ExpectRun(work.run("m\nin\n./in\nq\n"), Welcome() + Menu() + kMatchPrompts + match + Menu() + GoodBye(), "",
            0);
  ExpectRun(work.run("m\nin\nin\n./in\nq\n"),
            Welcome() + Menu() + kMatchPrompts + CannotOpen("in") +
                "Please enter the second filename: " + match + Menu() + GoodBye(),
            "", 0);
}
