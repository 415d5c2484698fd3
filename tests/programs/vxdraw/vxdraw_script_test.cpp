// The script parser and runner, on a table of recording operations.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "programs/vxdraw/graphics_operations.h"
#include "programs/vxdraw/script_runner.h"
#include "test_paths.h"

namespace {

using vxdraw::Operation;
using vxdraw::ScriptRunner;

// The log that the recording functions below append to, one entry per call, so that a test sees
// which function ran and what its arguments became after conversion. It is shared by the whole
// test program, so the fixture's SetUp empties it; otherwise entries from one test would still be
// there in the next.
std::vector<std::string> calls;

// std::to_string writes a double with six decimals, so 2.5e-3 is logged as 0.002500. The expected
// strings in the tables rely on this.
void Move(double x, double y) { calls.push_back("Move " + std::to_string(x) + " " + std::to_string(y)); }
void Size(int size) { calls.push_back("Size " + std::to_string(size)); }
void Xor(bool on) { calls.push_back(on ? "Xor on" : "Xor off"); }
void Text(std::string text) { calls.push_back("Text [" + text + "]"); }
void Color(std::string name, double r, double g, double b) {
  calls.push_back("Color [" + name + "] " + std::to_string(r) + " " + std::to_string(g) + " " +
                  std::to_string(b));
}
void Nothing() { calls.push_back("Nothing"); }
// Neither 0.1 nor 1/3 is exact in binary, so these two results show how many digits a result line
// prints.
double Width() { return 0.1; }
double Third() { return 1.0 / 3.0; }
int Count() { return -42; }
bool Flag() { return true; }
// Holds both characters that need escaping in a script string, the double quote and the backslash.
std::string Name() { return "say \"hi\" \\o/"; }

ScriptRunner Runner() {
  return ScriptRunner({vxdraw::Bind("Move", &Move), vxdraw::Bind("Size", &Size), vxdraw::Bind("Xor", &Xor),
                       vxdraw::Bind("Text", &Text), vxdraw::Bind("Color", &Color),
                       vxdraw::Bind("Nothing", &Nothing), vxdraw::Bind("Width", &Width),
                       vxdraw::Bind("Third", &Third), vxdraw::Bind("Count", &Count),
                       vxdraw::Bind("Flag", &Flag), vxdraw::Bind("Name", &Name)});
}

class ScriptRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override { calls.clear(); }

  // Runs the line; returns the error or "" and leaves results in `out`.
  std::string Run(const std::string& line) {
    auto error = runner.RunLine(line, out);
    return error ? *error : "";
  }

  ScriptRunner runner = Runner();
  // Nothing empties this between Run calls, so it gathers the results of all lines a test runs, in
  // order.
  std::ostringstream out;
};

TEST_F(ScriptRunnerTest, CallsWithEachKindOfArgument) {
  // Each line passes through two layers of escapes. The C++ text pictures\\x.png reaches the
  // parser as pictures\x.png, and there a backslash before anything but a quote or a backslash
  // stands for itself.
  const struct {
    const char* line;
    const char* call;
  } cases[] = {
      {"Move 1 -0.5", "Move 1.000000 -0.500000"},
      {"Move\t2.5e-3   +4", "Move 0.002500 4.000000"},
      {"  Move .5 5.  ", "Move 0.500000 5.000000"},
      {"Size 12", "Size 12"},
      {"Size -3", "Size -3"},
      {"Size +7", "Size 7"},
      {"Xor 1", "Xor on"},
      {"Xor true", "Xor on"},
      {"Xor 0", "Xor off"},
      {"Xor false", "Xor off"},
      {"Text \"Hello, world\"", "Text [Hello, world]"},
      {"Text \"\"", "Text []"},
      {"Text \"a \\\"quote\\\" and \\\\ backslash\"", "Text [a \"quote\" and \\ backslash]"},
      {"Text \"pictures\\x.png\"", "Text [pictures\\x.png]"},
      {"Text \"tab\there # not a comment\"", "Text [tab\there # not a comment]"},
      {"Color \"Sky\" 0.5 0.7 1", "Color [Sky] 0.500000 0.700000 1.000000"},
      {"Nothing", "Nothing"},
      {"Nothing\r", "Nothing"},
  };
  for (const auto& c : cases) {
    calls.clear();
    EXPECT_EQ(Run(c.line), "") << c.line;
    // Exactly one call per line, which is why the log is emptied in each round. This must be an
    // ASSERT, since calls[0] below may not be read from an empty log.
    ASSERT_EQ(calls.size(), 1u) << c.line;
    EXPECT_EQ(calls[0], c.call) << c.line;
  }
  // Operations that return void write no result line.
  EXPECT_EQ(out.str(), "");
}

TEST_F(ScriptRunnerTest, BlankAndCommentLinesDoNothing) {
  // The lone carriage return is what a blank line of a file with CRLF line ends leaves once it is
  // split at the newline.
  for (const char* line : {"", "   ", "\t", "# a comment", "   # Move 1 2", "\r"})
    EXPECT_EQ(Run(line), "") << line;
  EXPECT_TRUE(calls.empty());
}

TEST_F(ScriptRunnerTest, ResultsLines) {
  for (const char* line : {"Width", "Third", "Count", "Flag", "Name"}) EXPECT_EQ(Run(line), "");
  // Numbers come out with 17 significant digits, enough to read back the same double, and strings
  // come out quoted and escaped as a script would write them.
  EXPECT_EQ(out.str(),
            "Width = 0.10000000000000001\n"
            "Third = 0.33333333333333331\n"
            "Count = -42\n"
            "Flag = true\n"
            "Name = \"say \\\"hi\\\" \\\\o/\"\n");
}

TEST_F(ScriptRunnerTest, LinesThatDoNotParseDoNothing) {
  // A # starts a comment only as the first thing on a line. In the last case it is an ordinary
  // word, so the arguments are 1, 2, #, trailing and comment: five.
  const struct {
    const char* line;
    const char* error;
  } cases[] = {
      {"Frobnicate 1", "unknown operation Frobnicate"},
      {"move 1 2", "unknown operation move (did you mean Move?)"},
      {"\"Move\" 1 2", "an operation name is written without quotes: \"Move\""},
      {"Move 1", "Move takes 2 arguments (number, number), not 1"},
      {"Move 1 2 3", "Move takes 2 arguments (number, number), not 3"},
      {"Nothing 1", "Nothing takes no arguments, not 1"},
      {"Size", "Size takes 1 argument (integer), not 0"},
      {"Move 1 x", "argument 2 of Move: expected a number, not x"},
      {"Move 1 2.5.1", "argument 2 of Move: expected a number, not 2.5.1"},
      {"Move 1 0x10", "argument 2 of Move: expected a number, not 0x10"},
      {"Move inf 1", "argument 1 of Move: expected a number, not inf"},
      {"Move nan 1", "argument 1 of Move: expected a number, not nan"},
      {"Move 1e999 1", "argument 1 of Move: number out of range: 1e999"},
      {"Move \"1\" 2", "argument 1 of Move: expected a number, not the string \"1\""},
      {"Size 2.0", "argument 1 of Size: expected an integer, not 2.0"},
      {"Size 1e3", "argument 1 of Size: expected an integer, not 1e3"},
      {"Size 99999999999", "argument 1 of Size: integer out of range: 99999999999"},
      {"Xor yes", "argument 1 of Xor: expected a bool (0, 1, false or true), not yes"},
      {"Xor 2", "argument 1 of Xor: expected a bool (0, 1, false or true), not 2"},
      {"Xor True", "argument 1 of Xor: expected a bool (0, 1, false or true), not True"},
      {"Text hello", "argument 1 of Text: expected a string in double quotes, not hello"},
      {"Text \"unterminated", "unterminated string"},
      {"Text \"ends in an escaped quote\\\"", "unterminated string"},
      {"Text \"a\"b", "a blank must follow the string \"a\""},
      {"Text a\"b\"", "a string must start a word: a\"b\""},
      {"Color \"Sky\" 0.5 0.7", "Color takes 4 arguments (string, number, number, number), not 3"},
      {"Move 1 2 # trailing comment", "Move takes 2 arguments (number, number), not 5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.line), c.error) << c.line;
  }
  // The log is not emptied inside the loop, so one check here covers every case.
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(out.str(), "");
}

TEST_F(ScriptRunnerTest, ABadLaterArgumentStopsTheWholeCall) {
  // The first three arguments are good and only the fourth fails, so all arguments must be
  // converted before the operation is called.
  EXPECT_NE(Run("Color \"Sky\" 0.5 0.7 blue"), "");
  EXPECT_TRUE(calls.empty());
}

TEST(ScriptValues, QuotingRoundTrips) {
  std::vector<vxdraw::Word> words;
  // A text that ends in a backslash is the delicate case: left single, that backslash would escape
  // the closing quote and the string would be unterminated.
  for (std::string text : {"", "plain", "a \"b\" c", "back\\slash\\", "\\\"", "tab\tand # hash"}) {
    const std::string quoted = vxdraw::QuoteString(text);
    ASSERT_FALSE(vxdraw::SplitLine(quoted, words)) << quoted;
    // The same vector serves every round, so this also requires SplitLine to replace its old
    // contents, not append to them.
    ASSERT_EQ(words.size(), 1u) << quoted;
    EXPECT_TRUE(words[0].quoted);
    EXPECT_EQ(words[0].text, text);
  }
}

// Every operation the public header declares can be called from a script.
TEST(GraphicsOperations, CoverThePublicHeader) {
  std::ifstream header(SourceTree() / "include/vx/graphics.h");
  ASSERT_TRUE(header);
  // Matches a declaration that starts its line: an optional [[noreturn]], a return type without
  // blanks, then a capitalised name of letters only before the parenthesis. From "void
  // StrokeLine(" it captures StrokeLine. Declarations of another form are not checked.
  const std::regex declaration(R"(^(?:\[\[noreturn\]\]\s*)?[A-Za-z:_<>]+\s+([A-Z][A-Za-z]*)\()");
  std::set<std::string> declared;
  for (std::string line; std::getline(header, line);) {
    std::smatch match;
    if (std::regex_search(line, match, declaration)) declared.insert(match[1]);
  }
  // Guards against an expression that no longer fits the header: with few or no names found, the
  // loop below would pass while checking almost nothing.
  EXPECT_GT(declared.size(), 40u);
  std::set<std::string> table;
  for (const vxdraw::Operation& operation : vxdraw::GraphicsOperations()) table.insert(operation.name);
  for (const std::string& name : declared)
    EXPECT_TRUE(table.count(name)) << name << " is not in vxdraw's table";
  // The loop above goes only from header to table, so this name is asked for on its own.
  EXPECT_TRUE(table.count("SavePicture"));
}

// The shell's completion offers exactly the operations of the table.
TEST(GraphicsOperations, AreTheNamesTheCompletionOffers) {
  std::ifstream completion(SourceTree() / "programs/vxdraw/vxdraw.bash");
  ASSERT_TRUE(completion);
  std::stringstream text;
  text << completion.rdbuf();
  const std::string all = text.str();
  const std::string start = "_vxdraw_operations='";
  const size_t from = all.find(start);
  ASSERT_NE(from, std::string::npos);
  // The search starts behind the marker, because the marker itself ends in a quote that would
  // otherwise be taken for the closing one.
  const size_t to = all.find('\'', from + start.size());
  std::istringstream words(all.substr(from + start.size(), to - from - start.size()));
  std::set<std::string> offered;
  for (std::string word; words >> word;) offered.insert(word);
  std::set<std::string> table;
  for (const vxdraw::Operation& operation : vxdraw::GraphicsOperations()) table.insert(operation.name);
  // Comparing sets ignores order and repeats, but fails on a name missing from either side.
  EXPECT_EQ(offered, table);
}

}  // namespace
