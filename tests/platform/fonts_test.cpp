/*
 * Tests the font layer from opening a face to the pixels it draws: sizes, names, widths, masks and
 * the memory kept for glyph ink. A request goes through OpenFace, and the tests compare the font's
 * metrics, advances and masks with each other more than with stored pictures, so they hold for
 * different font files. Positions are relative to the text's box, whose origin is the top left of
 * the first character cell; ink may lie outside it. Glyph ink is counted across fonts, so the two
 * budget tests also measure what other open fonts hold.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "font_tolerances.h"
#include "platform/fonts.h"

namespace {

using platform::Font;
using platform::FontRequest;

// A positive size asks for the character height, a negative one for the cell height and 0 for the
// default height. A refused request gives null, which the tests check before using the font.
std::unique_ptr<Font> OpenFace(const std::string& name, int size, bool bold = false, bool italic = false) {
  return Font::Open(FontRequest{name, size, bold, italic});
}

// The families that may serve a face asked for by its Windows name: here
// the project's metric-compatible faces; on Windows also the face itself and
// the other compatible families the system may have.
bool ServedBy(const std::string& family, const std::string& expected) {
#if defined(_WIN32)
  const struct {
    const char* linuxFamily;
    std::vector<std::string> windowsFamilies;
  } equivalents[] = {{"Liberation Sans", {"Arial", "Liberation Sans", "Arimo"}},
                     {"Liberation Serif", {"Times New Roman", "Liberation Serif", "Tinos"}},
                     {"Liberation Mono", {"Courier New", "Liberation Mono", "Cousine"}}};
  // An expected family that is not in the table, such as DejaVu Sans Mono, falls through to the
  // exact comparison below.
  for (const auto& e : equivalents)
    if (expected == e.linuxFamily)
      return std::find(e.windowsFamilies.begin(), e.windowsFamilies.end(), family) != e.windowsFamilies.end();
#endif
  return family == expected;
}

// Adds up the mask's entries, which counts the inked pixels as long as each entry is 0 or 1.
int InkCount(const platform::TextMask& mask) {
  int count = 0;
  for (auto bit : mask.bits) count += bit;
  return count;
}

TEST(Fonts, TwelvePixelCharactersOfTheDefaultFace) {
  auto font = OpenFace("Arial", 12);
  ASSERT_NE(font, nullptr);
  const auto& m = font->Metrics();
  EXPECT_NEAR(m.ascent, 11, kMetricSlack);
  EXPECT_NEAR(m.descent, 3, kMetricSlack);
  EXPECT_NEAR(m.cellHeight, 14, kMetricSlack);
  // The heights above may differ by the slack between font files, but this difference is exact: a
  // cell of 14 with an internal leading of 2 leaves the 12 asked for.
  EXPECT_EQ(m.cellHeight - m.internalLeading, 12);
  EXPECT_EQ(m.externalLeading, 0);
  // FaceName repeats the name asked for, while FileFamily tells which family really serves it.
  EXPECT_EQ(font->FaceName(), "Arial");
  EXPECT_TRUE(ServedBy(font->FileFamily(), "Liberation Sans")) << font->FileFamily();
}

TEST(Fonts, CharacterHeightFollowsThePositiveSize) {
  for (int size : {8, 12, 20, 36, 72}) {
    auto font = OpenFace("Liberation Serif", size);
    ASSERT_NE(font, nullptr) << size;
    const auto& m = font->Metrics();
    EXPECT_EQ(m.cellHeight - m.internalLeading, size) << size;
    EXPECT_EQ(m.cellHeight, m.ascent + m.descent) << size;
    // A negative leading would mean a cell lower than the characters in it.
    EXPECT_GE(m.internalLeading, 0) << size;
  }
}

TEST(Fonts, NegativeSizeAsksForTheCellHeight) {
  for (int cell : {14, 23, 40}) {
    auto font = OpenFace("Arial", -cell);
    ASSERT_NE(font, nullptr);
    EXPECT_NEAR(font->Metrics().cellHeight, cell, kMetricSlack);
    // The cell may miss the request by the slack, yet its two parts must still add up: whatever
    // height comes out for -23, ascent and descent share it without a rounding gap.
    EXPECT_EQ(font->Metrics().ascent + font->Metrics().descent, font->Metrics().cellHeight);
  }
}

TEST(Fonts, ZeroSizeGivesTheDefaultCharacterHeight) {
  auto font = OpenFace("Arial", 0);
  ASSERT_NE(font, nullptr);
  const auto& m = font->Metrics();
  EXPECT_EQ(m.cellHeight - m.internalLeading, platform::kDefaultCharacterHeight);
}

TEST(Fonts, MetricAliasesAndOwnNamesInAnyCaseAreAccepted) {
  const struct {
    const char* request;
    const char* family;
  } cases[] = {
      {"Arial", "Liberation Sans"},
      {"ARIAL", "Liberation Sans"},
      {"Times New Roman", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},
      {"liberation sans", "Liberation Sans"},
      {"DejaVu Sans Mono", "DejaVu Sans Mono"},
  };
  for (const auto& c : cases) {
    auto font = OpenFace(c.request, 12);
    ASSERT_NE(font, nullptr) << c.request;
    // The name comes back in the caller's own spelling, so "ARIAL" stays in capitals although the
    // match ignores case.
    EXPECT_EQ(font->FaceName(), c.request);
    EXPECT_TRUE(ServedBy(font->FileFamily(), c.family)) << c.request << " served by " << font->FileFamily();
  }
}

TEST(Fonts, FacesTheSystemLacksAreRefused) {
  // "Ari" and "Liberation" are beginnings of real names: a partial match must not count, nor may a
  // near substitute be handed out for an unknown name.
  for (const char* name : {
         "No Such Face Anywhere", "Ari", "Liberation", "sans-serif x",
#if !defined(_WIN32)  // Windows has it
             "Wingdings"
#endif
       }) {
    EXPECT_EQ(OpenFace(name, 12), nullptr) << name;
  }
  // The names and sizes from here on lie one past their limits, so an off-by-one in a check shows.
  EXPECT_EQ(OpenFace(std::string(platform::kMaxFaceNameLength + 1, 'a'), 12), nullptr);
  EXPECT_EQ(OpenFace("Arial", platform::kMaxFontPixelSize + 1), nullptr);
  EXPECT_EQ(OpenFace("Arial", -platform::kMaxFontPixelSize - 1), nullptr);
  // INT_MIN has no positive counterpart in an int, so a range check that negates the size first
  // would overflow.
  EXPECT_EQ(OpenFace("Arial", INT_MIN), nullptr);
}

TEST(Fonts, EmptyNameTakesTheSystemsChoice) {
  auto font = OpenFace("", 12);
  ASSERT_NE(font, nullptr);
  EXPECT_FALSE(font->FaceName().empty());
  // Elsewhere FaceName echoes the request; here it must name the family that was chosen, so that
  // the caller can learn what it got.
  EXPECT_EQ(font->FaceName(), font->FileFamily());
}

TEST(Fonts, MaskOfUprightTextIsTheAdvanceWideAndTheCellHigh) {
  auto font = OpenFace("Arial", 12);
  ASSERT_NE(font, nullptr);
  // The last text is three bytes, with 0xE9 standing for an accented e in code page 1252. The
  // texts are chosen to keep their ink inside the box, so left and top stay 0 and the mask is
  // exactly the advance wide.
  for (std::string text : {"", "i", "Hello, world", "WWW", "\xe9t\xe9"}) {
    const auto mask = font->RenderMask(text);
    EXPECT_EQ(mask.left, 0) << text;
    EXPECT_EQ(mask.top, 0) << text;
    EXPECT_EQ(mask.width, font->TextWidth(text)) << text;
    EXPECT_EQ(mask.height, font->Metrics().cellHeight);
    EXPECT_NEAR(mask.height, 14, kMetricSlack);
    EXPECT_EQ(mask.bits.size(), static_cast<std::size_t>(mask.width) * static_cast<std::size_t>(mask.height));
  }
  EXPECT_EQ(font->TextWidth(""), 0);
  // Widths are plain sums of whole advances; kerning between a pair or rounding over the whole
  // text could break this.
  EXPECT_EQ(font->TextWidth("ab"), font->TextWidth("a") + font->TextWidth("b"));
  EXPECT_GT(font->TextWidth("W"), font->TextWidth("i"));
}

// Ink of `mask` at column x and row y of the text's box; none outside the mask.
bool InkAtBox(const platform::TextMask& mask, long long x, int y) {
  // With mask.left at -3, box column -1 is mask column 2. The subtraction is done in long long and
  // the range is checked before the cast to int, so a far-off x cannot wrap into the mask.
  const long long column = x - mask.left;
  const int row = y - mask.top;
  return column >= 0 && column < mask.width && row >= 0 && row < mask.height &&
         mask.InkAt(static_cast<int>(column), row);
}

TEST(Fonts, InkOutsideTheBoxIsDrawnWhole) {
  // An italic f reaches past its advance, a j's tail left of its origin: the
  // text alone must show the same ink as with a space on either side, where
  // its box leaves room for all of it.
  const struct {
    const char* face;
    int size;
    bool italic;
    const char* glyph;
  } cases[] = {{"Arial", 20, true, "f"},
               {"Arial", 120, true, "f"},
               {"Times New Roman", 60, false, "j"},
               {"Times New Roman", 60, true, "j"},
               {"Arial", 40, true, "fff"}};
  for (const auto& c : cases) {
    auto font = OpenFace(c.face, c.size, false, c.italic);
    ASSERT_NE(font, nullptr) << c.face;
    const std::string alone = c.glyph;
    const std::string spaced = " " + alone + " ";
    // In the spaced text the glyph starts one space further right: with a space of 5 pixels,
    // column 7 there is column 2 of the text alone.
    const long long shift = font->TextWidth(" ");
    const auto mask = font->RenderMask(alone);
    const auto roomy = font->RenderMask(spaced);
    const platform::TextExtent extent = font->Extent(alone);
    // Makes sure that the case is worth testing: a glyph that stayed inside its box would pass the
    // comparison below without proving anything.
    EXPECT_TRUE(extent.inkLeft < 0 || extent.inkRight > extent.width)
        << c.face << " " << c.size << " " << c.glyph;
    int ink = 0, roomyInk = 0;
    // The margin of 2 on each side also catches ink that the lone mask has just outside the roomy
    // one, where InkAtBox reports none for the latter.
    for (int y = roomy.top - 2; y < roomy.top + roomy.height + 2; ++y)
      for (long long x = roomy.left - 2; x < roomy.left + roomy.width + 2; ++x) {
        roomyInk += InkAtBox(roomy, x, y);
        ink += InkAtBox(mask, x - shift, y);
        ASSERT_EQ(InkAtBox(mask, x - shift, y), InkAtBox(roomy, x, y))
            << c.face << " " << c.size << " " << x << "," << y;
      }
    // Two blank masks would agree at every pixel, so some ink is required.
    EXPECT_GT(ink, 0);
    EXPECT_EQ(ink, roomyInk);
    // The mask reaches exactly the ink's extent where that passes the box.
    EXPECT_EQ(mask.left, std::min(0LL, extent.inkLeft));
    // The right edge is the further of advance and ink: an advance of 6 with ink up to 8 ends the
    // mask at 8.
    EXPECT_EQ(mask.left + mask.width, std::max(extent.width, extent.inkRight));
  }
}

TEST(Fonts, BytesAreCharactersOfCodePage1252) {
  auto font = OpenFace("Arial", 24);
  ASSERT_NE(font, nullptr);
  // 0x81 is undefined in the code page: it stands for a control character,
  // drawn as the face's missing-glyph box.
  const auto missing = font->RenderMask("\x81");
  const std::string undefined = "\x81\x8d\x8f\x90\x9d";
  // The counter is an int because an unsigned char would wrap from 0xFF to 0 and the loop would
  // not end.
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const std::string text(1, static_cast<char>(byte));
    // Besides the undefined bytes, the no-break space (0xA0) and the soft hyphen (0xAD) are left
    // out, as neither is an ordinary visible character.
    if (undefined.find(text) != std::string::npos || byte == 0xA0 || byte == 0xAD) continue;
    EXPECT_NE(font->RenderMask(text).bits, missing.bits) << std::hex << byte;
  }
  // The curly quotes are two glyphs, each narrower than the box; the euro
  // sign is as wide as a figure in this face.
  EXPECT_NE(font->RenderMask("\x93").bits, font->RenderMask("\x94").bits);
  EXPECT_LT(font->TextWidth("\x93"), font->TextWidth("\x81"));
  EXPECT_EQ(font->TextWidth("\x80"), font->TextWidth("0"));
}

TEST(Fonts, AWindowOfTheMaskIsTheSameSliceOfTheWholeMask) {
  auto font = OpenFace("Arial", 16, false, true);
  ASSERT_NE(font, nullptr);
  const std::string text = "Vivid WAVY text f";
  const auto whole = font->RenderMask(text);
  // The windows are, in order: the whole mask, a slice from inside, one starting 7 columns left of
  // the origin, one with the last 3 columns and 7 beyond them from 2 rows above the box, and one
  // that lies wholly past the right edge.
  const struct {
    long long first;
    int columns;
    int firstRow;
    int rows;
  } windows[] = {{whole.left, whole.width, whole.top, whole.height},
                 {5, 20, 0, whole.height},
                 {-7, 12, 3, 6},
                 {whole.left + whole.width - 3, 10, -2, 30},
                 {whole.left + whole.width + 4, 6, 0, 4}};
  for (const auto& w : windows) {
    const auto part = font->RenderMask(text, w.first, w.columns, w.firstRow, w.rows);
    // A window has the size asked for even where it passes the mask; those pixels must be blank,
    // as InkAtBox reports for the whole mask.
    ASSERT_EQ(part.width, w.columns);
    ASSERT_EQ(part.height, w.rows);
    for (int y = 0; y < part.height; ++y)
      for (int x = 0; x < part.width; ++x)
        ASSERT_EQ(part.InkAt(x, y), InkAtBox(whole, w.first + x, w.firstRow + y))
            << w.first << " " << x << "," << y;
  }
}

TEST(Fonts, WidthOfAVeryLongTextIsExact) {
  auto font = OpenFace("Arial", 12);
  ASSERT_NE(font, nullptr);
  const std::string text(3'000'000, 'W');
  EXPECT_EQ(font->TextWidth(text), 3'000'000LL * font->TextWidth("W"));
  // Only the 40 columns asked for are held. Were a W 11 pixels wide, the whole mask would need
  // 33,000,000 columns by 14 rows, or 462 million entries.
  EXPECT_EQ(font->RenderMask(text, 1'000'000, 40, 0, 14).width, 40);
}

TEST(Fonts, GlyphInkStaysWithinItsBudgetAndIsRenderedAgainWhenNeeded) {
  // This font stays open while the large ones compete for the budget, so its ink may be discarded
  // and have to be made again.
  auto keep = OpenFace("Arial", 48, false, true);
  ASSERT_NE(keep, nullptr);
  const std::string text = "Hamburgefonstiv \x80\x93\x94";
  const auto before = keep->RenderMask(text);
  // Many large fonts, all kept open: their glyphs far pass the budget.
  std::vector<std::unique_ptr<Font>> fonts;
  std::size_t most = 0;
  for (int size = 1000; size <= 4000; size += 500) {
    fonts.push_back(OpenFace("Times New Roman", size, size % 100 == 0, false));
    ASSERT_NE(fonts.back(), nullptr);
    fonts.back()->RenderMask(text, 0, 400, 0, 400);
    EXPECT_GT(fonts.back()->TextWidth(text), 0);
    // Checked after each font rather than once at the end, since the limit holds at every step
    // while all the fonts stay open.
    EXPECT_LE(Font::GlyphInkBytes(), platform::kGlyphInkBudget) << size;
    most = std::max(most, Font::GlyphInkBytes());
  }
  // Shows that the budget came under real load; with little ink in use the limit above would hold
  // by itself.
  EXPECT_GT(most, platform::kGlyphInkBudget / 2);
  EXPECT_EQ(keep->RenderMask(text).bits, before.bits);
  fonts.clear();
  keep.reset();
  // Closing fonts gives their ink back: from a peak above half the budget, the count must fall
  // below an eighth.
  EXPECT_LT(Font::GlyphInkBytes(), platform::kGlyphInkBudget / 8);
}

TEST(Fonts, SeveralThreadsShareFontsAndTheInkBudget) {
  const std::string text = "Threads \x93share\x94 fonts jf";
  std::vector<std::unique_ptr<Font>> shared;
  for (int size : {14, 30, 90}) shared.push_back(OpenFace("Arial", size, false, true));
  std::vector<std::vector<std::uint8_t>> expected;
  // Rendered before any thread starts, so these masks are the undisturbed reference.
  for (const auto& font : shared) expected.push_back(font->RenderMask(text).bits);
  // The threads only count differences, hence the atomic; the verdict comes after all of them have
  // been joined.
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&, t] {
      // The size differs for every thread and round: thread 2 in round 3 opens 900 + 120 + 3 =
      // 1023. Each round therefore brings in glyphs that no other round has rendered at that size.
      for (int round = 0; round < 6; ++round) {
        // Fonts of its own, large enough to make the others' ink go.
        auto own = OpenFace("Times New Roman", 900 + 60 * t + round, false, false);
        if (own) own->RenderMask(text, 0, 300, 0, 300);
        for (std::size_t i = 0; i < shared.size(); ++i) {
          if (shared[i]->RenderMask(text).bits != expected[i]) ++mismatches;
          if (shared[i]->TextWidth(text) <= 0) ++mismatches;
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(mismatches.load(), 0);
  // The shared fonts are still open here, so their ink counts towards the limit.
  EXPECT_LE(Font::GlyphInkBytes(), platform::kGlyphInkBudget);
}

TEST(Fonts, GlyphsSitOnTheBaseline) {
  auto font = OpenFace("Arial", 24);
  ASSERT_NE(font, nullptr);
  const int ascent = font->Metrics().ascent;
  // "x" has no descender and no ascender: ink only in the x-height band
  // ending on the row just above the baseline row.
  const auto mask = font->RenderMask("x");
  // The starting values lie outside the mask, so a blank mask leaves lowest at -1 and fails the
  // baseline check.
  int lowest = -1, highest = mask.height;
  for (int y = 0; y < mask.height; ++y)
    for (int x = 0; x < mask.width; ++x)
      if (mask.InkAt(x, y)) {
        lowest = std::max(lowest, y);
        highest = std::min(highest, y);
      }
  // Rows count from the top of the cell, so rows 0 to ascent - 1 lie above the baseline: with an
  // ascent of 22 the x must end on row 21.
  EXPECT_EQ(lowest, ascent - 1);
  EXPECT_GT(highest, 2);
  // "p" reaches below the baseline.
  const auto p = font->RenderMask("p");
  bool below = false;
  // Row ascent is the first one below the baseline; looking two rows further down keeps a slight
  // overshoot of a round shape from passing as a descender.
  for (int x = 0; x < p.width; ++x) below = below || p.InkAt(x, ascent + 2);
  EXPECT_TRUE(below);
}

TEST(Fonts, BoldAndItalicChangeTheGlyphs) {
  auto plain = OpenFace("Arial", 20);
  auto bold = OpenFace("Arial", 20, true);
  auto italic = OpenFace("Arial", 20, false, true);
  ASSERT_TRUE(plain && bold && italic);
  const std::string text = "Hamburg";
  // Bold must add ink at the same size, whereas a slant need not change the amount, so italic is
  // only required to differ.
  EXPECT_GT(InkCount(bold->RenderMask(text)), InkCount(plain->RenderMask(text)));
  EXPECT_NE(italic->RenderMask(text).bits, plain->RenderMask(text).bits);
  EXPECT_TRUE(ServedBy(bold->FileFamily(), "Liberation Sans")) << bold->FileFamily();
}

TEST(Fonts, SyntheticBoldForAFaceWithoutOne) {
  // Liberation Sans Narrow ships a bold; DejaVu Math TeX Gyre has only a
  // regular face, so bold is made from it.
  auto plain = OpenFace("DejaVu Math TeX Gyre", 20);
  auto bold = OpenFace("DejaVu Math TeX Gyre", 20, true);
  // This face is optional on a test machine, so its absence skips the test instead of failing it.
  if (!plain || !bold) GTEST_SKIP() << "face not installed";
  EXPECT_GT(InkCount(bold->RenderMask("Hamburg")), InkCount(plain->RenderMask("Hamburg")));
}

}  // namespace
