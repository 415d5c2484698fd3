// vxdraw as a program: each test runs it in a folder of its own, without a
// controlling terminal, and looks at its outputs, status and saved bitmap.
//
// VX_UPDATE_GOLDEN=1 rewrites the golden bitmaps from the current build.
#include <gtest/gtest.h>
#include <algorithm>

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "font_tolerances.h"
#include "picture_formats.h"
#include "pictures/pictures.h"
#include "test_files.h"
#include "test_paths.h"
#if defined(_WIN32)
#include "windows_picture_check.h"
#include "windows_program_run.h"
#endif

namespace {

namespace fs = std::filesystem;

// Set up once for the test program and used for paths into the source tree: the sample pictures,
// the drawing scripts and the golden bitmaps. The golden test can write below it, while other
// files go to the test's own folder.
const fs::path kSource = SourceTree();

// The Linux command changes folder before it starts the program, so this path has to be absolute;
// a relative one would be looked up inside the test's folder.
fs::path VxdrawPath() { return BuiltProgram("vxdraw"); }

#if !defined(_WIN32)
// One word for the shell, in single quotes.
std::string Quoted(const std::string& word) {
  // Inside single quotes the shell takes each character literally, and a single quote cannot be
  // escaped there. So a quote closes the word, adds an escaped quote and opens the word again:
  // it's becomes 'it'\''s'. An empty word becomes '' and still counts as an argument.
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}
#endif

// What one run left behind. The tests tell two failures apart by the status: 2 when vxdraw refuses
// its arguments or a script line, 255 when the library ends the program with a fatal error.
struct RunResult {
  int status = -1;  // exit status, or -1 when it did not exit normally
  std::string out;
  std::string err;
};

// Gives each test its folder and the means to run vxdraw in it. Run waits for the program to end,
// so a test can read the files it saved straight afterwards. Runs within one test share the
// folder: what an earlier run saved is still there for the next, which is why some tests delete a
// picture before they run again.
class VxdrawRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = FreshTestFolder("vxdraw");
    // The library looks for the pictures that ShowPicture names in a folder "pictures" below the
    // one the program runs in, so the samples are copied there instead of being used from the
    // source tree.
    fs::create_directories(dir_ / "pictures");
    for (const char* name : {"grid.png", "grid.gif"})
      fs::copy_file(kSource / "tests/pictures/samples" / name, dir_ / "pictures" / name);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs vxdraw with `arguments` in the test's folder, `input` on its
  // standard input and `environment` ("NAME=value") added to its own.
  RunResult Run(const std::vector<std::string>& arguments, const std::string& input = "",
                const std::vector<std::string>& environment = {}) {
    RunResult result;
#if defined(_WIN32)
    windows_run::ProgramLaunch launch;
    launch.program = VxdrawPath();
    launch.arguments = arguments;
    launch.input = input;
    launch.folder = dir_;
    launch.environment = environment;
    const windows_run::ProgramOutcome outcome = windows_run::RunProgram(launch);
    EXPECT_TRUE(outcome.finished) << outcome.failure;
    // exit(-1) is the code 0xFFFFFFFF here; its low byte is what Linux reports.
    if (outcome.finished) result.status = static_cast<int>(outcome.exitCode & 0xFF);
    result.out = outcome.out;
    result.err = outcome.err;
#else
    // The input goes through a file even when it is empty. The program then meets the end of its
    // input at once and does not wait on whatever standard input the test program has.
    WriteFile(dir_ / "stdin.txt", input);
    std::string settings;
    for (const std::string& setting : environment) {
      // Only the value is quoted, as the shell would not take a quoted NAME= for an assignment. An
      // entry must therefore contain '=' and have a plain variable name. The trailing blank keeps
      // the settings apart from each other and from the env command they precede.
      const std::size_t equals = setting.find('=');
      settings += setting.substr(0, equals) + "=" + Quoted(setting.substr(equals + 1)) + " ";
    }
    std::string words;
    for (const std::string& argument : arguments) words.append(" ").append(Quoted(argument));
    // No display: the window is off-screen even on a developer's desktop.
    const std::string command = "cd " + Quoted(dir_.string()) + " && " + settings +
                                "env -u DISPLAY setsid -w " + Quoted(VxdrawPath().string()) + words +
                                " < stdin.txt > stdout.txt 2> stderr.txt";
    // The shell hands on the exit status of its last command, and setsid -w waits for vxdraw and
    // passes its status through; without -w, a setsid that has to fork would return before the
    // program had finished. The value is a wait status, so the exit code has to be taken out of
    // it: exit(-1) arrives as 255.
    const int raw = std::system(command.c_str());
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = ReadFile(dir_ / "stdout.txt");
    result.err = ReadFile(dir_ / "stderr.txt");
#endif
    return result;
  }
  // The words of `line`, split at blanks.
  RunResult Run(const std::string& line, const std::string& input = "") {
    // Quotes have no meaning here, so an argument with a blank in it needs the overload that takes
    // a vector. An empty line gives no words at all, which runs the program without arguments.
    std::istringstream split(line);
    std::vector<std::string> words;
    for (std::string word; split >> word;) words.push_back(word);
    return Run(words, input);
  }

  RunResult RunScript(const std::string& script) {
    // Each call replaces the same file, and it stays after the run, so a test can run the last
    // script again with other options by naming script.vxdraw.
    WriteFile(dir_ / "script.vxdraw", script);
    return Run("script.vxdraw");
  }

  // The working folder of the program, so relative names in scripts and arguments, such as
  // out.bmp, are found here. It also holds the harness's own stdin.txt, stdout.txt and stderr.txt
  // on Linux, names a script should not save to.
  fs::path dir_;
};

// A script as a trace shows it, its control bytes escaped.
std::string EscapedForTrace(const std::string& script) {
  std::string shown;
  for (char c : script) {
    // A plain char may be signed: the byte 0xEF would be negative and, widened to int, print as
    // ffffffef, too long for the buffer. As an unsigned char it gives \xef.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F) {
      // Room for the backslash, the x, two hex digits and the closing zero.
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      shown += escape;
    } else {
      shown += c;
    }
  }
  return shown;
}

// The output is exactly `lines`, apart from blank lines the console host
// writes at the end.
void ExpectOutput(const std::string& out, const std::string& lines) {
  // A failed ASSERT returns from this helper only; the calling test goes on with its next check.
  ASSERT_GE(out.size(), lines.size()) << out;
  EXPECT_EQ(out.substr(0, lines.size()), lines);
  // The search starts behind the expected text and finds nothing when only line ends, or nothing
  // at all, follow. One further result line fails here, so the check is stricter than a comparison
  // of the beginning.
  EXPECT_EQ(out.find_first_not_of("\n", lines.size()), std::string::npos) << out;
}

TEST_F(VxdrawRun, ResultsLinesForEachKind) {
  // Covers the result kinds by their spelling: integers bare, doubles with up to 17 significant
  // digits (0.1 shows as 0.10000000000000001), bools as words, strings in quotes with quotes and
  // backslashes escaped again. Operations without a result, comments and blank lines print
  // nothing, and blanks before an operation are ignored.
  const RunResult r = RunScript(
      "NominalResolution\n"
      "RequestWindowSize 2 1\n"
      "InitGraphics\n"
      "# a comment, then a blank line\n"
      "\n"
      "  PositionPen 0.1 0.25\n"
      "PenX\n"
      "PenY\n"
      "DrawingWidth\n"
      "CurrentTextSize\n"
      "IsXORModeEnabled\n"
      "EnableEraseMode true\n"
      "IsEraseModeEnabled\n"
      "SetGraphicsTitle \"say \\\"hi\\\" \\\\ o\"\n"
      "GraphicsTitle\n"
      "CurrentTypeface\n"
      "DesktopWidthInches\n");
  EXPECT_EQ(r.status, 0) << r.err;
  ExpectOutput(r.out,
               "NominalResolution = 72\n"
               "PenX = 0.10000000000000001\n"
               "PenY = 0.25\n"
               "DrawingWidth = 2\n"
               "CurrentTextSize = 12\n"
               "IsXORModeEnabled = false\n"
               "IsEraseModeEnabled = true\n"
               "GraphicsTitle = \"say \\\"hi\\\" \\\\ o\"\n"
               "CurrentTypeface = \"Arial\"\n"
               "DesktopWidthInches = 26.666666666666664\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(VxdrawRun, ALineThatDoesNotParseEndsTheRunBeforeItIsDone) {
  // One bad line for each kind of mistake: an unknown name, a name wrong only in its case, a wrong
  // count of arguments, and arguments of the wrong type or form. The ones that name late.bmp would
  // leave that file behind if the line were carried out in spite of its error.
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"Frobnicate", "unknown operation Frobnicate"},
      {"savepicture \"late.bmp\"", "unknown operation savepicture (did you mean SavePicture?)"},
      {"SavePicture \"late.bmp\" 1", "SavePicture takes 1 argument (string), not 2"},
      {"SavePicture late.bmp", "argument 1 of SavePicture: expected a string in double quotes, not late.bmp"},
      {"SavePicture \"late.bmp", "unterminated string"},
      {"SelectTextSize 12.5", "argument 1 of SelectTextSize: expected an integer, not 12.5"},
      {"EnableXORMode yes", "argument 1 of EnableXORMode: expected a bool (0, 1, false or true), not yes"},
  };
  for (const auto& c : cases) {
    // The cases share one folder, so without this the picture of the case before would satisfy the
    // check that early.bmp exists.
    fs::remove(dir_ / "early.bmp");
    // The bad line is the sixth: the blank line counts too. PenX and early.bmp show that the lines
    // before it were carried out, and the missing PenY result shows that nothing after it was.
    const RunResult r = RunScript(std::string("RequestWindowSize 1 1\nInitGraphics\nPenX\n\n") +
                                  "SavePicture \"early.bmp\"\n" + c.line + "\nPenY\n");
    EXPECT_EQ(r.status, 2) << c.line;
    EXPECT_EQ(r.err, std::string("vxdraw: line 6: ") + c.message + "\n") << c.line;
    EXPECT_EQ(r.out, "PenX = 0\n") << c.line;
    EXPECT_TRUE(fs::exists(dir_ / "early.bmp")) << c.line;
    EXPECT_FALSE(fs::exists(dir_ / "late.bmp")) << c.line;
  }
}

TEST_F(VxdrawRun, ScriptFromStandardInput) {
  const RunResult r = Run("-", "InitGraphics\r\nStrokeLine 1 0.5\nPenX\nPenY\nBad line\nPenX\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "PenX = 1\nPenY = 0.5\n");
  EXPECT_EQ(r.err, "vxdraw: line 5: unknown operation Bad\n");

  const RunResult last = Run("-", "InitGraphics\nPenX");  // no line end at the end
  EXPECT_EQ(last.status, 0) << last.err;
  ExpectOutput(last.out, "PenX = 0\n");
}

TEST_F(VxdrawRun, FatalErrorsOfTheLibraryEndTheRunAsUsual) {
  // These lines parse, so the script reader has no complaint; it is the library that rejects them
  // when they are carried out. Hence the status 255 and a message without vxdraw's line number.
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"PenX\n", "Error: InitGraphics has not been called\n"},
      {"InitGraphics\nUseColor \"No Colour\"\n", "Error: Undefined color: No Colour\n"},
      {"InitGraphics\nShowPicture \"missing.png\"\n",
       "Error: The picture pictures\\missing.png could not be loaded.\n"},
      {"InitGraphics\nStartFilledRegion 0.5\nPutText \"x\"\n",
       "Error: Text strings are illegal inside a region\n"},
      // The library's message quotes the script: no raw escape reaches the terminal.
      {"InitGraphics\nUseColor \"a\x1b[2Jb\"\n", "Error: Undefined color: a\\x1b[2Jb\n"},
  };
  for (const auto& c : cases) {
    const RunResult r = RunScript(c.script);
    EXPECT_EQ(r.status, 255) << EscapedForTrace(c.script);
    // Looks for the message within the error output, not for equality, so other text around it
    // does not fail the test.
    EXPECT_NE(r.err.find(c.error), std::string::npos) << EscapedForTrace(c.script) << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << EscapedForTrace(r.err);
  }
}

TEST_F(VxdrawRun, WithoutAnyFontTextEndsTheProgramClearly) {
#if defined(_WIN32)
  GTEST_SKIP() << "the system's fonts cannot be taken away from a Windows program";
#endif
  // A font configuration that knows no fonts at all: not even the default
  // face can be selected.
  WriteFile(dir_ / "fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
  const std::vector<std::string> setting = {"FONTCONFIG_FILE=" + (dir_ / "fonts.conf").string()};
  // Selecting a face and drawing a line still work without a font. The run ends only at
  // MeasureText, where text has to be measured, so both results before it are expected in the
  // output.
  WriteFile(dir_ / "script.vxdraw",
            "InitGraphics\nSelectTypeface \"Arial\"\nCurrentTypeface\nCurrentTextSize\nStrokeLine 1 1\n"
            "MeasureText \"x\"\n");
  RunResult r = Run(std::vector<std::string>{"script.vxdraw"}, "", setting);
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, "CurrentTypeface = \"\"\nCurrentTextSize = 12\n");
  EXPECT_NE(r.err.find("Error: Internal error: No font is available for text\n"), std::string::npos) << r.err;
  // Each of these needs a font by itself, so each gets a fresh run: the first fatal error ends the
  // program and would hide the others.
  for (const char* operation : {"PutText \"x\"", "TypefaceAscent", "TypefaceDescent", "TypefaceLineHeight"}) {
    WriteFile(dir_ / "script.vxdraw", std::string("InitGraphics\n") + operation + "\n");
    r = Run(std::vector<std::string>{"script.vxdraw"}, "", setting);
    EXPECT_EQ(r.status, 255) << operation;
    EXPECT_NE(r.err.find("Error: Internal error: No font is available for text\n"), std::string::npos)
        << operation << r.err;
  }
}

TEST_F(VxdrawRun, ProgramArgumentsAndScriptFiles) {
  // No arguments and two scripts are both refused as wrong usage. A missing script gets a message
  // of its own, while for a folder in place of a script only the status and the empty output are
  // fixed.
  RunResult r = Run("");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "vxdraw: usage: vxdraw [--watch] [-o OUT.png|OUT.bmp] SCRIPT (or - for standard input)\n");
  r = Run("one two");
  EXPECT_EQ(r.status, 2);
  r = Run("no-such-script.vxdraw");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "vxdraw: cannot open the script no-such-script.vxdraw\n");
  fs::create_directories(dir_ / "folder");
  r = Run("folder");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
}

// A script's bytes reach the terminal only escaped; an editor's byte-order
// mark at the start of a script is no part of its first line.
TEST_F(VxdrawRun, MessagesShowControlBytesEscapedAndAByteOrderMarkIsSkipped) {
  const struct {
    std::string script;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {"\x1b[31mRed\n", 2, "", "vxdraw: line 1: unknown operation \\x1b[31mRed\n"},
      {"NominalResolution\nSetGraphicsTitle \"bell\x07\n", 2, "NominalResolution = 72\n",
       "vxdraw: line 2: unterminated string\n"},
      {"StrokeLine 1 \x1b\x7f\n", 2, "",
       "vxdraw: line 1: argument 2 of StrokeLine: expected a number, not \\x1b\\x7f\n"},
      {std::string("Nominal\0Resolution\n", 19), 2, "",
       "vxdraw: line 1: unknown operation Nominal\\x00Resolution\n"},
      {"\xEF\xBB\xBFNominalResolution\n", 0, "NominalResolution = 72\n", ""},
      {"\xEF\xBB\xBF# a comment\nNominalResolution\n", 0, "NominalResolution = 72\n", ""},
      {"NominalResolution\n\xEF\xBB\xBFNominalResolution\n", 2, "NominalResolution = 72\n",
       "vxdraw: line 2: unknown operation \xEF\xBB\xBFNominalResolution\n"},
  };
  for (const auto& c : cases) {
    // Names the script in a failure, escaped, so that the test's own report does not send its
    // control bytes to the terminal.
    SCOPED_TRACE(EscapedForTrace(c.script));
    const RunResult r = RunScript(c.script);
    EXPECT_EQ(r.status, c.status);
    ExpectOutput(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

// Pixels of a bitmap file the library saved (24 bits, rows bottom-up),
// as red, green, blue, alpha with the top row first.
std::vector<std::uint8_t> BitmapFilePixels(const std::string& file) {
  auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(file[i]); };
  // Both sizes are stored low byte first, and two bytes of each are read: 300 is 44 | 1 << 8. That
  // is enough for pictures below 65536 pixels a side. The file must hold a whole header, as
  // nothing here checks its length.
  const int width = at(18) | at(19) << 8, height = at(22) | at(23) << 8;
  // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, and (15 + 3) / 4 * 4 gives
  // 16. The integer division must come before the multiplication.
  const std::size_t rowBytes = (3 * static_cast<std::size_t>(width) + 3) / 4 * 4;
  std::vector<std::uint8_t> rgba;
  for (int row = height - 1; row >= 0; --row)
    for (int column = 0; column < width; ++column) {
      // The pixels begin at byte 58 of these files. In a picture 144 wide a row takes 432 bytes,
      // so row 1, column 2 lies at 58 + 432 + 6 = 496.
      const std::size_t pixel =
          58 + static_cast<std::size_t>(row) * rowBytes + 3 * static_cast<std::size_t>(column);
      // The file stores blue, green, red. Turning them round and adding a full alpha gives the
      // layout of a decoded picture, so the two can be compared byte by byte.
      rgba.insert(rgba.end(), {at(pixel + 2), at(pixel + 1), at(pixel), 255});
    }
  return rgba;
}

TEST_F(VxdrawRun, OutputOptionWritesTheDrawingAtTheEndOfTheScript) {
  const std::string drawing =
      "RequestWindowSize 2 1\nInitGraphics\nUseColor \"Red\"\nPositionPen 0.2 0.2\nStrokeLine 1.5 0.6\n"
      "StartFilledRegion 0.5\nStrokeLine 0.5 0\nStrokeLine 0 0.5\nStrokeLine -0.5 0\nEndFilledRegion\n";
  // The library's own SavePicture at the end of the same drawing gives the picture that -o has to
  // match.
  ASSERT_EQ(RunScript(drawing + "SavePicture \"reference.bmp\"\n").status, 0);
  const std::string reference = ReadFile(dir_ / "reference.bmp");

  // The output file exists already, with other content: -o must replace it whole.
  WriteFile(dir_ / "out.bmp", "an older picture");
  RunResult r = Run("-o out.bmp script.vxdraw");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(ReadFile(dir_ / "out.bmp") == reference);

  // Skipping returns from the test, so without the picture formats the check for leftover files at
  // the end does not run either.
  if (const std::string missing = LibraryPictureFormatsMissing(); !missing.empty())
    GTEST_SKIP() << "the PNG half: " << missing;
  // The ending is accepted in capitals too, and this time the script comes from the standard
  // input.
  r = Run("-o Out.PNG -", drawing);
  EXPECT_EQ(r.status, 0) << r.err;
  platform::Picture png;
  std::string reason;
  ASSERT_TRUE(platform::DecodePicture(ReadFileBytes(dir_ / "Out.PNG"), png, reason)) << reason;
  // 2 by 1 inches at 72 pixels an inch.
  EXPECT_EQ(png.width, 144);
  EXPECT_EQ(png.height, 72);
  const std::vector<std::uint8_t> expected = BitmapFilePixels(reference);
  // With both ends of both ranges given, a difference in length counts as a mismatch and nothing
  // is read past the shorter one.
  EXPECT_TRUE(std::equal(png.rgba.begin(), png.rgba.end(), expected.begin(), expected.end()));
  // Files whose names extend the output's name, such as out.bmp.something, must not remain once
  // the picture is written.
  for (const auto& entry : fs::directory_iterator(dir_)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name.rfind("out.bmp.", 0) != 0 && name.rfind("Out.PNG.", 0) != 0) << "left behind: " << name;
  }
}

#if defined(_WIN32)
// A saved picture is a bitmap file Windows' own loader takes, and the library
// shows it again as it was drawn.
TEST_F(VxdrawRun, SavedPictureLoadsWithWindowsAndShowsAgain) {
  const std::string drawing =
      "RequestWindowSize 2.5 1.5\nInitGraphics\nUseColor \"Blue\"\nPositionPen 0.3 0.2\nStrokeLine 1.6 0.9\n"
      "UseColor \"Orange\"\nStartFilledRegion 0.8\nStrokeLine 0.6 0\nStrokeLine 0 0.6\nEndFilledRegion\n";
  // The first run saves the picture; the second shows it in a window of the same size and must
  // save an identical file.
  RunResult r = Run("-o drawn.bmp -", drawing);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(WindowsLoaderMismatch(dir_ / "drawn.bmp"), "");

  fs::create_directories(dir_ / "pictures");
  // ShowPicture looks in the folder "pictures", not beside the script, so the saved file has to be
  // copied there first.
  fs::copy_file(dir_ / "drawn.bmp", dir_ / "pictures" / "drawn.bmp");
  r = Run("-o again.bmp -", "RequestWindowSize 2.5 1.5\nInitGraphics\nShowPicture \"drawn.bmp\"\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(ReadFile(dir_ / "again.bmp") == ReadFile(dir_ / "drawn.bmp"));
}
#endif

TEST_F(VxdrawRun, OutputOptionRefusesWhatItCannotWrite) {
  // The drawing prints a result: a refusal comes before any line runs.
  WriteFile(dir_ / "drawing.vxdraw", "InitGraphics\nStrokeLine 1 1\nPenX\n");
  WriteFile(dir_ / "plain.vxdraw", "RequestWindowSize 1 1\n");
  WriteFile(dir_ / "broken.vxdraw", "InitGraphics\nStrokeLine 1\n");
  const struct {
    const char* arguments;
    const char* error;
  } cases[] = {
    {"-o out.jpg drawing.vxdraw", "vxdraw: -o out.jpg: the picture's name must end in .png or .bmp\n"},
    {"-o .png drawing.vxdraw", "vxdraw: -o .png: the picture's name must end in .png or .bmp\n"},
    {"-o out.png", "vxdraw: usage: vxdraw [--watch] [-o OUT.png|OUT.bmp] SCRIPT (or - for standard input)\n"},
    {"drawing.vxdraw -o out.png",
     "vxdraw: usage: vxdraw [--watch] [-o OUT.png|OUT.bmp] SCRIPT (or - for standard input)\n"},
    {"-o no/such/folder/out.png drawing.vxdraw",
     "vxdraw: cannot write no/such/folder/out.png: No such file or directory\n"},
    {"-o plain.vxdraw/out.png drawing.vxdraw",
     "vxdraw: cannot write plain.vxdraw/out.png: Not a directory\n"},
    {"-o out.png plain.vxdraw",
     "vxdraw: -o out.png: the script has no drawing (it never calls InitGraphics)\n"},
    {"-o out.png broken.vxdraw", "vxdraw: line 2: StrokeLine takes 2 arguments (number, number), not 1\n"},
    {"--watch -o out.png -", "vxdraw: --watch needs a script file to watch, not standard input\n"},
#if !defined(_WIN32)  // the reason is the system's own words
    {"-o out.png --watch no/such/folder/drawing.vxdraw",
     "vxdraw: --watch no/such/folder/drawing.vxdraw: cannot watch the folder no/such/folder: No such file or "
     "directory\n"},
#endif
    {"--watch -o no/such/folder/out.png drawing.vxdraw",
     "vxdraw: cannot write no/such/folder/out.png: No such file or directory\n"},
    {"--watch drawing.vxdraw --watch",
     "vxdraw: usage: vxdraw [--watch] [-o OUT.png|OUT.bmp] SCRIPT (or - for standard input)\n"},
  };
  // Each refusal must end the program by itself, the --watch ones included, since Run waits for
  // the end. The empty output shows that PenX in drawing.vxdraw was not carried out, and out.png
  // must not appear even as an empty file.
  for (const auto& c : cases) {
    const RunResult r = Run(c.arguments);
    EXPECT_EQ(r.status, 2) << c.arguments;
    EXPECT_EQ(r.err, c.error) << c.arguments;
    EXPECT_EQ(r.out, "") << c.arguments;
    EXPECT_FALSE(fs::exists(dir_ / "out.png")) << c.arguments;
  }
}

// Scripts of tests/programs/vxdraw/scripts against the bitmaps in tests/programs/vxdraw/golden.
TEST_F(VxdrawRun, ScriptsDrawTheirGoldenBitmaps) {
  // The variable only has to be set; its value does not matter, so VX_UPDATE_GOLDEN=0 rewrites the
  // bitmaps as well.
  const bool update = std::getenv("VX_UPDATE_GOLDEN") != nullptr;
  const std::string formatsMissing = LibraryPictureFormatsMissing();
  for (const char* name : {"lines_and_region", "text", "xor_text", "picture"}) {
    // Only this script is left out, with a note in the output; a GTEST_SKIP here would return from
    // the test and leave out the others too.
    if (name == std::string("picture") && !formatsMissing.empty()) {
      std::cout << "[ SKIPPED  ] the picture script: " << formatsMissing << "\n";
      continue;
    }
    // The scripts save to the same name. Without the removal, a script that saved nothing would be
    // compared by the picture of the one before.
    fs::remove(dir_ / "out.bmp");
    const fs::path script = kSource / "tests/programs/vxdraw/scripts" / (std::string(name) + ".vxdraw");
    // Passed as a vector because the path of the source tree may contain blanks, at which the
    // other overload would split it.
    const RunResult r = Run(std::vector<std::string>{script.string()});
    ASSERT_EQ(r.status, 0) << name << ": " << r.err;
    const std::string drawn = ReadFile(dir_ / "out.bmp");
    ASSERT_FALSE(drawn.empty()) << name;
    const fs::path golden = kSource / "tests/programs/vxdraw/golden" / (std::string(name) + ".bmp");
    // The copy comes before the golden is read, so an updating run compares the picture with
    // itself and passes.
    if (update) fs::copy_file(dir_ / "out.bmp", golden, fs::copy_options::overwrite_existing);
    const std::string expected = ReadFile(golden);
    const bool hasText = name == std::string("text") || name == std::string("xor_text");
    // The exact comparison applies to pictures without text and wherever no slack is allowed.
    // Files of different size take this way too and fail in it, so the pixel count below works on
    // files of equal length.
    if (!hasText || kTextPixelsSlack == 0 || drawn.size() != expected.size()) {
      EXPECT_TRUE(drawn == expected) << name << " differs from " << golden;
      continue;
    }
    // Where fonts differ from the Linux ones, a share of the pixels may too.
    const std::vector<std::uint8_t> ours = BitmapFilePixels(drawn), theirs = BitmapFilePixels(expected);
    std::size_t differing = 0;
    // Steps by whole pixels of four bytes: a pixel counts once, however many of its colours differ
    // and however far.
    for (std::size_t i = 0; i < ours.size(); i += 4)
      differing += !std::equal(ours.begin() + static_cast<std::ptrdiff_t>(i),
                               ours.begin() + static_cast<std::ptrdiff_t>(i + 4),
                               theirs.begin() + static_cast<std::ptrdiff_t>(i));
    const std::size_t pixels = ours.size() / 4;
    std::cout << name << ": " << differing << " of " << pixels << " pixels differ from the golden\n";
    // The slack is a share of all pixels: were it 0.01, a picture of 144 by 72, with 10368 pixels,
    // could differ in 103 of them.
    EXPECT_LE(static_cast<double>(differing), kTextPixelsSlack * static_cast<double>(pixels)) << name;
    // The slack is for pixels alone; the 58 bytes before them, which include the width and height,
    // must agree exactly.
    EXPECT_EQ(drawn.substr(0, 58), expected.substr(0, 58)) << name << ": the headers differ";
  }
}

}  // namespace
