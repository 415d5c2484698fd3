// Text and fonts: selection, the cache, metrics, measuring and drawing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "font_tolerances.h"
#include "graphics/text.h"
#include "graphics_test_support.h"
#include "platform/fonts.h"

namespace {

using graphicstest::PixelsPerInchX;
using graphicstest::PixelsPerInchY;
using graphicstest::Snapshot;

// Starts graphics anew before each test, so each begins with the default font selected. The
// helpers read the library's test hooks, which tell whether a selection reused a cached font or
// made another, something the public calls do not show.
class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    graphicstest::StartGraphics();
  }

  static std::size_t CacheSize() { return graphics::testing::FontCacheSize(); }
  static graphics::testing::SelectedFont Selected() { return graphics::testing::CurrentFont(); }
  // Serves only for comparison: two selections with equal pointers share one cache entry.
  static const void* SelectedEntry() { return Selected().identity; }
};

// The families that may serve Arial.
bool ServesArial(const std::string& family) {
#if defined(_WIN32)
  // The file's own family name is compared exactly, case included. Windows may have Arial itself
  // or a substitute, while elsewhere only Liberation Sans is accepted.
  return family == "Arial" || family == "Liberation Sans" || family == "Arimo";
#else
  return family == "Liberation Sans";
#endif
}

// Pixels that differ between two snapshots of the same size.
int ChangedPixels(const raster::Bitmap& a, const raster::Bitmap& b) {
  // The loop runs over the pixels of a, so b must have at least as many. Each comparison adds 0 or
  // 1.
  int changed = 0;
  for (std::size_t i = 0; i < a.pixels().size(); ++i) changed += a.pixels()[i] != b.pixels()[i];
  return changed;
}

TEST_F(TextTest, DefaultFontIsArialTwelvePixelsHigh) {
  EXPECT_EQ(CurrentTypeface(), "Arial");
  EXPECT_EQ(CurrentTextSize(), 12);
  EXPECT_EQ(CurrentTextStyle(), 0);
  // With no slack the metrics must match to the pixel: 11 above the baseline and 3 below make a
  // line of 14. Otherwise they are turned back into pixels, so that the slack counts in pixels
  // too.
  if (kMetricSlack == 0) {
    EXPECT_DOUBLE_EQ(TypefaceAscent(), 11 / PixelsPerInchY());
    EXPECT_DOUBLE_EQ(TypefaceDescent(), 3 / PixelsPerInchY());
    EXPECT_DOUBLE_EQ(TypefaceLineHeight(), 14 / PixelsPerInchY());
  } else {
    EXPECT_NEAR(TypefaceAscent() * PixelsPerInchY(), 11, kMetricSlack);
    EXPECT_NEAR(TypefaceDescent() * PixelsPerInchY(), 3, kMetricSlack);
    EXPECT_NEAR(TypefaceLineHeight() * PixelsPerInchY(), 14, kMetricSlack);
  }
  EXPECT_LE(TypefaceAscent() + TypefaceDescent(), TypefaceLineHeight());
  // The cache key is in lower case, while CurrentTypeface() gives the name as it was written.
  EXPECT_EQ(Selected().key, "arial");
  EXPECT_TRUE(ServesArial(Selected().fileFamily)) << Selected().fileFamily;
}

TEST_F(TextTest, SameNameSizeAndStyleInAnyCaseReuseTheCachedFont) {
  const int size = CurrentTextSize();
  const std::size_t before = CacheSize();
  const void* defaultFont = SelectedEntry();
  // Finds the entry made for "Arial" through the lower-case key. Only the reported name takes on
  // the new spelling.
  SelectTypeface("ARIAL");
  EXPECT_EQ(CacheSize(), before);
  EXPECT_EQ(SelectedEntry(), defaultFont);
  EXPECT_EQ(CurrentTypeface(), "ARIAL");

  // Style 4 asks for a plain font but is kept apart from style 0.
  SelectTextStyle(4);
  EXPECT_EQ(CurrentTextStyle(), 4);
  EXPECT_EQ(CurrentTextSize(), size);
  EXPECT_EQ(size, 12);
  const std::size_t withStyle4 = CacheSize();
  // At most one more: a style 4 font already in the cache, or an older font given up for it,
  // leaves the count as it was.
  EXPECT_LE(withStyle4, before + 1);
  EXPECT_NE(SelectedEntry(), defaultFont);
  SelectTextStyle(0);
  EXPECT_EQ(SelectedEntry(), defaultFont);
  // Both fonts are cached by now, so going back and forth once more must add nothing.
  SelectTextStyle(4);
  SelectTextStyle(0);
  EXPECT_EQ(CacheSize(), withStyle4);
}

TEST_F(TextTest, EachStyleAndSizeIsAFontOfItsOwn) {
  SelectTextStyle(3);
  EXPECT_EQ(CurrentTextStyle(), 3);
  const void* boldItalic = SelectedEntry();
  SelectTextStyle(BoldStyle);
  const void* bold = SelectedEntry();
  // Changes the size alone: the style read back below is still 1, for bold.
  SelectTextSize(30);
  EXPECT_EQ(CurrentTextSize(), 30);
  EXPECT_EQ(Selected().requestedSize, 30);
  EXPECT_EQ(Selected().style, 1);
  EXPECT_NE(boldItalic, bold);
  EXPECT_NE(SelectedEntry(), bold);
  // Bold is wider than plain for the same text.
  const double boldWidth = MeasureText("Hamburgefonts");
  // The size stays 30, so the two widths differ by style only.
  SelectTextStyle(0);
  EXPECT_GT(boldWidth, MeasureText("Hamburgefonts"));
}

// Each selection asks again for the present size: a size read back other
// than asked for would drift with every change of face or style.
TEST_F(TextTest, ChangingFaceAndStyleKeepsTheSizeAskedFor) {
  // The size is set once and then has to survive twelve changes of style across three faces, so
  // even a drift of one pixel per change would show. Style 0 comes last so that the next face
  // starts out plain.
  for (int size : {12, 7, 25, 64}) {
    SelectTextSize(size);
    for (const char* face : {"Times New Roman", "Courier New", "Arial"}) {
      SelectTypeface(face);
      for (int style : {BoldStyle, ItalicStyle, BoldStyle | ItalicStyle, 0}) {
        SelectTextStyle(style);
        ASSERT_EQ(CurrentTextSize(), size) << face << " style " << style;
      }
    }
  }
}

// A positive size is the height of the characters, a negative one that of the whole cell, ascent
// plus descent. The default size 12 has a cell of 11 + 3 = 14, so a cell of 30 must give
// characters smaller than 30.
TEST_F(TextTest, NegativeSizeAsksForACellOfThatHeight) {
  SelectTextSize(-30);
  EXPECT_LT(CurrentTextSize(), 30);
  EXPECT_GT(CurrentTextSize(), 20);
  EXPECT_DOUBLE_EQ(TypefaceAscent() + TypefaceDescent(), 30 / PixelsPerInchY());
}

TEST_F(TextTest, RefusedSelectionsChangeNothing) {
  SelectTypeface("Courier New");
  SelectTextSize(20);
  SelectTextStyle(2);
  const std::size_t cache = CacheSize();
  const void* selected = SelectedEntry();
  const std::string tooLong(50, 'x');
  // "Ari" and "Courier Ne" are beginnings of real names, so a match on the prefix alone must not
  // be enough. c_str() keeps all the list's elements of one type, without which the braced list
  // would not compile.
  for (const std::string name : {"No Such Face", "Ari", "Courier Ne", tooLong.c_str()}) {
    SelectTypeface(name);
    EXPECT_EQ(CurrentTypeface(), "Courier New") << name;
  }
  // Refused as a whole: size, style, cache entry and cache count must all be what they were before
  // the bad names.
  SelectTextSize(100000);
  EXPECT_EQ(CurrentTextSize(), 20);
  EXPECT_EQ(CurrentTextStyle(), 2);
  EXPECT_EQ(SelectedEntry(), selected);
  EXPECT_EQ(CacheSize(), cache);
}

TEST_F(TextTest, EmptyNameTakesTheSystemsFace) {
  SelectTypeface("");
  EXPECT_EQ(CurrentTypeface(), "");
  EXPECT_EQ(Selected().key, "");
  // Only a positive width can be asked for, since the face is the system's choice.
  EXPECT_GT(MeasureText("text"), 0);
}

TEST_F(TextTest, ArgumentsEndAtTheirFirstZeroByte) {
  // 11 characters, the zero byte and 4 more make 16. The key checked below shows that "Bold"
  // reached neither the name nor the lookup.
  SelectTypeface(std::string("Courier New\0Bold", 16));
  EXPECT_EQ(CurrentTypeface(), "Courier New");
  EXPECT_EQ(Selected().key, "courier new");
  EXPECT_DOUBLE_EQ(MeasureText(std::string("ab\0cdef", 7)), MeasureText("ab"));
}

TEST_F(TextTest, SuccessiveTextsContinueOneLine) {
  PositionPen(0.5, 2);
  PutText("Hello");
  const double afterFirst = PenX();
  PutText(", world");
  const raster::Bitmap inPieces = Snapshot();
  EXPECT_DOUBLE_EQ(PenY(), 2);
  const double end = PenX();

  // A clean surface, so that the text drawn whole can be compared with the two pieces pixel by
  // pixel.
  graphicstest::StartGraphics();
  PositionPen(0.5, 2);
  // The pen moves by exactly the measured width. That is what lets the second piece start where
  // the whole text has its comma.
  EXPECT_DOUBLE_EQ(afterFirst, 0.5 + MeasureText("Hello"));
  EXPECT_DOUBLE_EQ(end, afterFirst + MeasureText(", world"));
  PutText("Hello, world");
  EXPECT_EQ(Snapshot(), inPieces);
}

TEST_F(TextTest, InkLiesInTheMeasuredBoxOnTheBaseline) {
  SelectTextSize(24);
  const std::string text = "Wavy jig";
  PositionPen(1, 2);
  const double width = MeasureText(text);
  const raster::Bitmap before = Snapshot();
  PutText(text);
  EXPECT_DOUBLE_EQ(PenX(), 1 + width);
  const raster::Bitmap after = Snapshot();

  // Adding 0.5 before the cast rounds to the nearest pixel: a width of 57.6 pixels counts as 58.
  const int left = graphics::ColumnOf(1), right = left + static_cast<int>(width * PixelsPerInchX() + 0.5);
  const int base = graphics::RowOf(2);
  // Rows grow downwards, so the ascent is subtracted and the descent added. The box includes top
  // and left but not bottom and right.
  const int top = base - Selected().ascent, bottom = base + Selected().descent;
  // The limits start out crossed, so the first changed pixel sets all four. If nothing were drawn,
  // inkRight would stay -1 and the check that the box is filled would fail.
  int inkLeft = after.width(), inkRight = -1, inkTop = after.height(), inkBottom = -1;
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x)
      if (after.PixelAt(x, y) != before.PixelAt(x, y)) {
        inkLeft = std::min(inkLeft, x);
        inkRight = std::max(inkRight, x);
        inkTop = std::min(inkTop, y);
        inkBottom = std::max(inkBottom, y);
      }
  EXPECT_GE(inkLeft, left);
  EXPECT_LT(inkRight, right);
  EXPECT_GT(inkRight, right - 4);  // the text fills its box to near its end
  EXPECT_GE(inkTop, top);
  EXPECT_LT(inkBottom, bottom);
  EXPECT_GT(inkBottom, base);  // "y" and "j" reach below the baseline
}

// True when every pixel that differs between the snapshots lies in the
// pending region.
bool PendingRegionCovers(const raster::Bitmap& before, const raster::Bitmap& after) {
  // Rectangles include their left and top edges and exclude the right and bottom ones. The region
  // may be larger than the ink, as only changed pixels are looked up. Two equal snapshots give
  // true even with nothing pending, so callers should also check that something was drawn.
  const std::vector<raster::Rect> pending = graphics::testing::PendingArea();
  auto covered = [&](int x, int y) {
    for (const raster::Rect& r : pending)
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
  };
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x)
      if (after.PixelAt(x, y) != before.PixelAt(x, y) && !covered(x, y)) return false;
  return true;
}

TEST_F(TextTest, GlyphsAreDrawnWholeWhereTheyPassTheTextsBox) {
  // Alone, an italic f reaching past its advance or a j whose tail reaches
  // left of the start must look as it does between two spaces.
  const struct {
    const char* face;
    int style;
    int size;
    const char* text;
  } cases[] = {{"Arial", ItalicStyle, 20, "f"},
               {"Arial", ItalicStyle, 120, "f"},
               {"Times New Roman", 0, 60, "j"},
               {"Times New Roman", ItalicStyle, 60, "jf"},
               {"Courier New", BoldStyle | ItalicStyle, 40, "f"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.size) + " " + c.text);
    SelectTypeface(c.face);
    SelectTextSize(c.size);
    SelectTextStyle(c.style);
    PositionPen(1, 1.5);
    // The spaces widen the text's box on both sides, so a glyph that leans out of its own advance
    // still has room. This drawing is the model for the one below.
    PutText(std::string(" ") + c.text + " ");
    const raster::Bitmap spaced = Snapshot();

    graphicstest::StartGraphics();
    SelectTypeface(c.face);
    SelectTextSize(c.size);
    SelectTextStyle(c.style);
    PositionPen(1, 1.5);
    const double space = MeasureText(" ");
    // Moves the pen past the width of the leading space, so that the lone text starts where it
    // stood between the spaces.
    PositionPen(1 + space, 1.5);
    const raster::Bitmap before = Snapshot();
    PutText(c.text);
    const raster::Bitmap alone = Snapshot();
    // Keeps the two checks below from passing on a blank drawing.
    EXPECT_GT(ChangedPixels(before, alone), 20);
    EXPECT_EQ(ChangedPixels(spaced, alone), 0);
    // Ink outside the text's advance must be marked as pending too, not just drawn.
    EXPECT_TRUE(PendingRegionCovers(before, alone));
    // The next case draws its spaced text straight away and needs an empty surface for it.
    graphicstest::StartGraphics();
  }
}

TEST_F(TextTest, BytesAreDrawnAndMeasuredAsCodePage1252) {
  // The euro sign is a figure wide in this face, the em dash as wide as
  // the characters are high; the curly quotes are glyphs of their own,
  // unlike the undefined byte 0x81.
  EXPECT_DOUBLE_EQ(MeasureText("\x80"), MeasureText("0"));
  // The default font is 12 pixels high, so the dash is 12 pixels wide.
  EXPECT_DOUBLE_EQ(MeasureText("\x97"), 12 / PixelsPerInchX());
  PositionPen(1, 1);
  // A hex escape takes in every hex digit that follows it. The "q" ends this one, whereas a text
  // starting with a letter from a to f would become part of the escape.
  PutText("\x93quoted\x94");
  const raster::Bitmap quoted = Snapshot();
  graphicstest::StartGraphics();
  PositionPen(1, 1);
  PutText("\x81quoted\x81");
  EXPECT_GT(ChangedPixels(quoted, Snapshot()), 10);
}

TEST_F(TextTest, FontsAndGlyphsStayBoundedWhateverSizesAreAsked) {
  const void* defaultFont = SelectedEntry();
  // A zoom through many sizes, the default font used between them: it stays
  // the most recently used and is never given up.
  for (int size = 1; size <= 400; size += 3) {
    SelectTextSize(size);
    PositionPen(0.1, 2);
    PutText("Zoom \x80");
    EXPECT_LE(CacheSize(), graphics::FontCache::kMaxFonts);
    EXPECT_LE(platform::Font::GlyphInkBytes(), platform::kGlyphInkBudget);
    // Selecting the default again renews its place as most recently used. The next new size must
    // then push out some other font.
    SelectTextSize(12);
    ASSERT_EQ(SelectedEntry(), defaultFont) << size;
  }
  // The bound is reached exactly: the zoom asks for more fonts than the cache may hold.
  EXPECT_EQ(CacheSize(), graphics::FontCache::kMaxFonts);
  // A size given up long ago is made again when asked for.
  SelectTextSize(1);
  EXPECT_GT(CurrentTextSize(), 0);
  EXPECT_GT(MeasureText("Zoom"), 0);
}

TEST_F(TextTest, SeveralThreadsMeasureWithTheSameGlyphs) {
  SelectTextSize(37);  // a font whose glyphs nobody has asked for yet
  std::string every;
  // An int counter, because an unsigned char could never pass 0xFF and the loop would not end. The
  // string holds 224 characters, from the space upwards.
  for (int byte = 0x20; byte <= 0xFF; ++byte) every += static_cast<char>(byte);
  std::vector<double> widths(8);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < widths.size(); ++t)
    threads.emplace_back([&, t] {
      // Each thread starts 7 characters further on, the last at 49, so they ask for different new
      // glyphs at the same moment and still share most of them. Each writes only its own element
      // of a vector that is not resized.
      for (int round = 0; round < 20; ++round) widths[t] = MeasureText(every.substr(t * 7));
    });
  for (auto& thread : threads) thread.join();
  // Measured again on one thread after all have joined, as the reference for what the threads
  // found.
  for (std::size_t t = 0; t < widths.size(); ++t)
    EXPECT_DOUBLE_EQ(widths[t], MeasureText(every.substr(t * 7)));
}

TEST_F(TextTest, GlyphsTakeTheCurrentColourOrWhiteInEraseMode) {
  graphicstest::FillBox("Black", 0.5, 0.5, 3, 1);
  const raster::Bitmap black = Snapshot();
  UseColor("Red");
  PositionPen(0.6, 1.5);
  PutText("Red text");
  // White text would not show on a white surface, so the erased text is drawn over the black box.
  EnableEraseMode(true);
  PositionPen(0.6, 0.8);
  PutText("erased text");
  EnableEraseMode(false);
  const raster::Bitmap after = Snapshot();
  int red = 0, white = 0;
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x) {
      const raster::Rgb pixel = after.PixelAt(x, y);
      // What is left after this are the changed pixels. Each must be pure red, or white where it
      // was black, so a blended shade at a glyph's edge would fail.
      if (pixel == black.PixelAt(x, y)) continue;
      if (pixel == raster::Rgb::FromBytes(255, 0, 0)) {
        ++red;
      } else {
        EXPECT_EQ(pixel, raster::kWhite) << x << "," << y;
        EXPECT_EQ(black.PixelAt(x, y), raster::kBlack) << x << "," << y;
        ++white;
      }
    }
  EXPECT_GT(red, 50);
  EXPECT_GT(white, 50);
}

TEST_F(TextTest, XorTextTwiceRestoresTheSurface) {
  graphicstest::FillBox("Cyan", 0.2, 0.2, 2, 1.5);
  graphicstest::FillBox("Orange", 1.5, 1, 2, 1.5);
  UseColor("Blue");
  PositionPen(0.2, 3);
  StrokeLine(4, -2.5);
  // The overlapping boxes and the line give the text several colours to cross, so the XOR rule is
  // tested on more than white.
  const raster::Bitmap original = Snapshot();

  EnableXORMode(true);
  const struct {
    const char* color;
    int style;
    int size;
  } cases[] = {{"Blue", 0, 20}, {"Black", 2, 28}, {"Violet", 3, 16}};
  for (const auto& c : cases) {
    UseColor(c.color);
    SelectTextStyle(c.style);
    SelectTextSize(c.size);
    PositionPen(0.3, 1.2);
    PutText("ffi XOR Wave");
    const raster::Bitmap once = Snapshot();
    EXPECT_GT(ChangedPixels(original, once), 40) << c.color;
    // Glyph pixels end as ~(colour ^ pixel).
    const raster::Rgb colour = graphics::testing::CurrentColorValue();
    for (std::size_t i = 0; i < once.pixels().size(); ++i) {
      // With this rule a glyph pixel keeps its value only when the text colour is white. None of
      // the three colours is, so every glyph pixel gets checked.
      if (once.pixels()[i] != original.pixels()[i]) {
        // Black on white: 0 ^ 0xFFFFFF is 0xFFFFFF, inverted and masked 0, so it shows black. The
        // second time 0 ^ 0 is 0, which inverts to 0xFFFFFF, white again. The mask drops the bits
        // above the 24 of the colour, which the inversion also sets.
        ASSERT_EQ(once.pixels()[i], ~(colour.value ^ original.pixels()[i]) & 0xFFFFFFu);
      }
    }
    // Drawing moved the pen, so it goes back: only the same text in the same place cancels itself.
    // The next case relies on the surface being restored.
    PositionPen(0.3, 1.2);
    PutText("ffi XOR Wave");
    EXPECT_EQ(Snapshot(), original) << c.color;
  }
}

TEST_F(TextTest, EmptyTextDrawsNothingAndStays) {
  PositionPen(1, 1);
  const raster::Bitmap before = Snapshot();
  PutText("");
  EXPECT_EQ(Snapshot(), before);
  EXPECT_DOUBLE_EQ(PenX(), 1);
  EXPECT_DOUBLE_EQ(MeasureText(""), 0);
}

TEST_F(TextTest, TextPartlyOffTheSurfaceIsClipped) {
  const raster::Bitmap before = Snapshot();
  PositionPen(-1, 0.05);
  PutText(std::string(2000, 'W'));  // far past the right edge, and below the bottom
  PositionPen(6.8, 3.98);
  PutText("edge");
  EXPECT_NE(Snapshot(), before);
  // Clipping affects the pixels only. The pen still moves on by the text's width.
  EXPECT_GT(PenX(), 6.8);
}

TEST_F(TextTest, MeasuringWorksInsideARegionButDrawingEnds) {
  // The region is left open on purpose. The child of the death test repeats this call on its way
  // to PutText, and the next test's SetUp starts graphics afresh.
  StartFilledRegion(0.5);
  EXPECT_GT(MeasureText("inside"), 0);
  EXPECT_EXIT(PutText("inside"), ::testing::ExitedWithCode(kFatalExitStatus),
              "Error: Text strings are illegal inside a region");
}

// Without the TextTest fixture nothing starts graphics here. In the threadsafe style each
// statement also gets a new process, so graphics started by an earlier test cannot carry over into
// it.
TEST(TextBeforeInitGraphics, EveryOperationEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The pattern may match anywhere in the error output, so the start of the message is enough.
  const char* message = "Error: InitGraphics has not been called";
  EXPECT_EXIT(SelectTypeface("Arial"), ::testing::ExitedWithCode(kFatalExitStatus), message);
  EXPECT_EXIT(SelectTextSize(12), ::testing::ExitedWithCode(kFatalExitStatus), message);
  EXPECT_EXIT(SelectTextStyle(0), ::testing::ExitedWithCode(kFatalExitStatus), message);
  EXPECT_EXIT(CurrentTypeface(), ::testing::ExitedWithCode(kFatalExitStatus), message);
  EXPECT_EXIT(CurrentTextSize(), ::testing::ExitedWithCode(kFatalExitStatus), message);
  EXPECT_EXIT(CurrentTextStyle(), ::testing::ExitedWithCode(kFatalExitStatus), message);
  EXPECT_EXIT(TypefaceAscent(), ::testing::ExitedWithCode(kFatalExitStatus), message);
  EXPECT_EXIT(TypefaceDescent(), ::testing::ExitedWithCode(kFatalExitStatus), message);
  EXPECT_EXIT(TypefaceLineHeight(), ::testing::ExitedWithCode(kFatalExitStatus), message);
  EXPECT_EXIT(MeasureText("x"), ::testing::ExitedWithCode(kFatalExitStatus), message);
  EXPECT_EXIT(PutText("x"), ::testing::ExitedWithCode(kFatalExitStatus), message);
}

// The order of arguments matters: the prefix comes first. "arial" against "Ari" covers a text that
// ends before the prefix does, and "Aerial" one that differs at the second letter.
TEST(TextHelpers, StartsWithIgnoringCase) {
  const struct {
    const char* prefix;
    const char* text;
    bool result;
  } cases[] = {{"arial", "Arial", true},
               {"ARIAL", "arial black", true},
               {"", "anything", true},
               {"", "", true},
               {"arial", "Ari", false},
               {"arial", "Aerial", false},
               {"courier new", "Courier New", true},
               {"times", "Tim", false}};
  for (const auto& c : cases)
    EXPECT_EQ(graphics::StartsWithIgnoringCase(c.prefix, c.text), c.result) << c.prefix << " / " << c.text;
}

}  // namespace
