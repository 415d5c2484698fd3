/*
 * Checks the table of named colours through the public calls and through the pixels they produce.
 * Most tests start the library, define or choose a colour, then draw a line and read one pixel
 * back, so both the stored entry and its conversion to bytes are covered. The expected table sizes
 * build on the 14 standard colours, to which each test adds its own. Calls that must end the
 * program run in a child process, which leaves the test process unharmed.
 */
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <fstream>
#include <string>

#include "core_test_support.h"

using coretest::Start;
using coretest::Surface;

namespace {

// Reads the current colour by drawing with it. At 72 pixels per inch in the drawing 4 inches high,
// the point (1, 1) is column 72 and row (4 - 1) x 72 = 216, the line's first pixel. Another height
// in Start would move that row. Repeated calls draw over the same pixels.
raster::Rgb ColourOfALine() {
  PositionPen(1, 1);
  StrokeLine(1, 0);
  return Surface().PixelAt(72, 216);
}

}  // namespace

TEST(Colors, StandardColoursInTheirOrderWithTheirBytes) {
  Start();
  struct Standard {
    const char* name;
    std::uint8_t r, g, b;
  };
  const Standard standard[] = {
      {"Black", 0, 0, 0},       {"Dark Gray", 89, 89, 89},
      {"Gray", 153, 153, 153},  {"Light Gray", 191, 191, 191},
      {"White", 255, 255, 255}, {"Brown", 89, 51, 12},
      {"Red", 255, 0, 0},       {"Orange", 255, 102, 25},
      {"Yellow", 255, 255, 0},  {"Green", 0, 255, 0},
      {"Blue", 0, 0, 255},      {"Violet", 238, 127, 238},
      {"Magenta", 255, 0, 255}, {"Cyan", 0, 255, 255},
  };
  const std::vector<std::string> names = graphics::testing::ColorNames();
  // Has to stop the test on a mismatch, because the loop below uses the index of `names` in
  // `standard` and a longer list would read past its end.
  ASSERT_EQ(names.size(), std::size(standard));
  EXPECT_EQ(CurrentColorName(), "Black");
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(names[i], standard[i].name);
    UseColor(standard[i].name);
    EXPECT_EQ(ColourOfALine(), raster::Rgb::FromBytes(standard[i].r, standard[i].g, standard[i].b))
        << standard[i].name;
  }
}

// A factor of exactly 256 would turn 0.5 into 128 and 1 into 256, which no byte holds. 0.3 comes
// to about 76.8 and is cut to 76, not rounded to 77.
TEST(Colors, IntensitiesConvertByTruncatingJustBelowTheMultipleOf256) {
  const std::pair<double, std::uint8_t> cases[] = {{0, 0}, {1, 255}, {0.5, 127}, {0.25, 63}, {0.3, 76}};
  for (auto [intensity, byte] : cases) {
    // Green and blue stay fixed at different values, so channels in the wrong order would show.
    graphics::ColorEntry entry{"x", intensity, 0, 1};
    EXPECT_EQ(graphics::ColorToRGBValue(entry), raster::Rgb::FromBytes(byte, 0, 255)) << intensity;
  }
}

TEST(Colors, NamesMatchIgnoringCaseAndKeepTheStoredSpelling) {
  Start();
  for (const char* spelling : {"red", "RED", "Red", "rEd"}) {
    // Going back to Black first makes each spelling prove itself; otherwise Red from the round
    // before would hide a failed match.
    UseColor("Black");
    UseColor(spelling);
    EXPECT_EQ(CurrentColorName(), "Red");
  }
  EXPECT_EQ(ColourOfALine(), raster::Rgb::FromBytes(255, 0, 0));
  // The length of 17 takes in the zero byte and the text after it; the lookup must stop at the
  // zero byte.
  UseColor(std::string("dark gray\0ignored", 17));
  EXPECT_EQ(CurrentColorName(), "Dark Gray");
  // Only A to Z have another case: other bytes, and blanks, tell names apart.
  DefineColor("\xC4rger", 0, 0, 1);
  // In Latin-1 these first bytes are the two cases of one letter, yet they must make two entries:
  // 14 standard colours and three new ones give 17.
  DefineColor("\xE4rger", 0, 1, 0);
  DefineColor("DarkGray", 1, 1, 0);
  EXPECT_EQ(graphics::testing::ColorNames().size(), 17u);
  UseColor("\xC4RGER");
  EXPECT_EQ(CurrentColorName(), "\xC4rger");
}

TEST(Colors, RedefiningReplacesInPlaceAndChangesLaterDrawing) {
  Start();
  UseColor("Red");
  // Red is the current colour here, and the line below changes without another UseColor. The entry
  // also takes over the new spelling.
  DefineColor("RED", 0.5, 0, 0);
  EXPECT_EQ(graphics::testing::ColorNames().size(), 14u);
  EXPECT_EQ(CurrentColorName(), "RED");
  EXPECT_EQ(ColourOfALine(), raster::Rgb::FromBytes(127, 0, 0));

  DefineColor("Sky", 0.5, 0.7, 1);
  EXPECT_EQ(graphics::testing::ColorNames().size(), 15u);
  // Index 14 is the place right after the standard colours: new names go to the end.
  EXPECT_EQ(graphics::testing::ColorNames()[14], "Sky");
  DefineColor("Edge", 0, 1, 0);  // the bounds themselves are accepted
  DefineColor("Edge", 1, 0, 1);
  EXPECT_EQ(graphics::testing::ColorNames().size(), 16u);
}

TEST(Colors, CustomColourIsOneEntryRedefinedInPlace) {
  Start();
  UseCustomColor(0.25, 0.5, 1);
  EXPECT_EQ(CurrentColorName(), "__CUSTOM__");
  EXPECT_EQ(ColourOfALine(), raster::Rgb::FromBytes(63, 127, 255));
  UseCustomColor(1, 0, 0);
  // Still 14 + 1: the second custom colour replaced the values of the first.
  EXPECT_EQ(graphics::testing::ColorNames().size(), 15u);
  UseColor("Black");
  UseColor("__custom__");
  EXPECT_EQ(ColourOfALine(), raster::Rgb::FromBytes(255, 0, 0));
}

TEST(Colors, BadNamesAndIntensitiesEndTheProgram) {
  coretest::UseThreadSafeDeathTests();
  EXPECT_EXIT(
      {
        Start();
        UseColor("DarkGray");
      },
      testing::ExitedWithCode(kFatalExitStatus), "^Error: Undefined color: DarkGray\n$");
  EXPECT_EXIT(
      {
        Start();
        UseColor("Dark  Gray");
      },
      testing::ExitedWithCode(kFatalExitStatus), "^Error: Undefined color: Dark  Gray\n$");
  // Each row breaks the range in another channel, two of them only just, so a check that skips a
  // channel or allows a tolerance is caught.
  const double bad[][3] = {{1.0000001, 0, 0}, {0, -0.0001, 0}, {0, 0, 2}};
  for (const auto& rgb : bad) {
    EXPECT_EXIT(
        {
          Start();
          DefineColor("x", rgb[0], rgb[1], rgb[2]);
        },
        testing::ExitedWithCode(kFatalExitStatus),
        "^Error: DefineColor: All color intensities must be between 0 and 1\n$");
    // The message names DefineColor for this call as well.
    EXPECT_EXIT(
        {
          Start();
          UseCustomColor(rgb[0], rgb[1], rgb[2]);
        },
        testing::ExitedWithCode(kFatalExitStatus),
        "^Error: DefineColor: All color intensities must be between 0 and 1\n$");
  }
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#if !defined(_WIN32)
// Running out of memory inside the library ends the program with the
// library's message. The address space is limited to a little more than the
// test uses, so the library's copy of a long colour name cannot be made.
// (The sanitizers reserve address space of their own and are left out.)
void DefineAColourNameTooLongToCopy() {
  // The library must be running before the memory is measured, so that what it takes to start is
  // not charged to the margin.
  Start();
  std::ifstream statm("/proc/self/statm");
  unsigned long pages = 0;
  statm >> pages;
  const rlim_t used = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
  // Of the 96 MiB left, the name takes 64, so about 32 remain and a second 64 MiB block cannot be
  // had.
  const rlim_t limit = used + (96u << 20);
  const rlimit address{limit, limit};
  // Lowers the hard limit too, which an ordinary process cannot raise again, so this function may
  // run only in the child of a death test.
  setrlimit(RLIMIT_AS, &address);
  std::string name(64u << 20, 'x');
  DefineColor(std::move(name), 0, 0, 0);
}
#endif

TEST(Colors, RunningOutOfMemoryEndsWithTheLibrarysMessage) {
#if defined(_WIN32)
  GTEST_SKIP() << "the test limits the address space with setrlimit, which Windows has not";
#else
  EXPECT_EXIT(DefineAColourNameTooLongToCopy(), testing::ExitedWithCode(kFatalExitStatus),
              "^Error: Internal error: Out of memory\n$");
#endif
}
#endif
