#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/fonts.h"

namespace {

using platform::Font;
using platform::FontRequest;

std::unique_ptr<Font> OpenFace(const std::string& name, int size, bool bold = false, bool italic = false) {
  return Font::Open(FontRequest{name, size, bold, italic});
}

int InkCount(const platform::TextMask& mask) {
  int count = 0;
  for (auto bit : mask.bits) count += bit;
  return count;
}

TEST(Fonts, TwelvePixelCharactersOfTheDefaultFace) {
  auto font = OpenFace("Arial", 12);
  ASSERT_NE(font, nullptr);
  const auto& m = font->Metrics();
  EXPECT_EQ(m.ascent, 11);
  EXPECT_EQ(m.descent, 3);
  EXPECT_EQ(m.cellHeight, 14);
  EXPECT_EQ(m.cellHeight - m.internalLeading, 12);
  EXPECT_EQ(m.externalLeading, 0);
  EXPECT_EQ(font->FaceName(), "Arial");
  EXPECT_EQ(font->FileFamily(), "Liberation Sans");
}

TEST(Fonts, CharacterHeightFollowsThePositiveSize) {
  for (int size : {8, 12, 20, 36, 72}) {
    auto font = OpenFace("Liberation Serif", size);
    ASSERT_NE(font, nullptr) << size;
    const auto& m = font->Metrics();
    EXPECT_EQ(m.cellHeight - m.internalLeading, size) << size;
    EXPECT_EQ(m.cellHeight, m.ascent + m.descent) << size;
    EXPECT_GE(m.internalLeading, 0) << size;
  }
}

TEST(Fonts, NegativeSizeAsksForTheCellHeight) {
  for (int cell : {14, 23, 40}) {
    auto font = OpenFace("Arial", -cell);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Metrics().cellHeight, cell);
    EXPECT_EQ(font->Metrics().ascent + font->Metrics().descent, cell);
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
      {"Arial", "Liberation Sans"},          {"ARIAL", "Liberation Sans"},
      {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"},
      {"liberation sans", "Liberation Sans"}, {"DejaVu Sans Mono", "DejaVu Sans Mono"},
  };
  for (const auto& c : cases) {
    auto font = OpenFace(c.request, 12);
    ASSERT_NE(font, nullptr) << c.request;
    EXPECT_EQ(font->FaceName(), c.request);
    EXPECT_EQ(font->FileFamily(), c.family) << c.request;
  }
}

TEST(Fonts, FacesTheSystemLacksAreRefused) {
  for (const char* name : {"No Such Face Anywhere", "Ari", "Liberation", "sans-serif x", "Wingdings"}) {
    EXPECT_EQ(OpenFace(name, 12), nullptr) << name;
  }
  EXPECT_EQ(OpenFace(std::string(platform::kMaxFaceNameLength + 1, 'a'), 12), nullptr);
  EXPECT_EQ(OpenFace("Arial", platform::kMaxFontPixelSize + 1), nullptr);
  EXPECT_EQ(OpenFace("Arial", -platform::kMaxFontPixelSize - 1), nullptr);
  EXPECT_EQ(OpenFace("Arial", INT_MIN), nullptr);
}

TEST(Fonts, EmptyNameTakesTheSystemsChoice) {
  auto font = OpenFace("", 12);
  ASSERT_NE(font, nullptr);
  EXPECT_FALSE(font->FaceName().empty());
  EXPECT_EQ(font->FaceName(), font->FileFamily());
}

TEST(Fonts, MaskIsTheAdvanceWideAndTheCellHigh) {
  auto font = OpenFace("Arial", 12);
  ASSERT_NE(font, nullptr);
  for (std::string text : {"", "i", "Hello, world", "WWW", "\xe9t\xe9"}) {
    const auto mask = font->RenderMask(text);
    EXPECT_EQ(mask.width, font->TextWidth(text)) << text;
    EXPECT_EQ(mask.height, 14);
    EXPECT_EQ(mask.bits.size(), static_cast<std::size_t>(mask.width) * mask.height);
  }
  EXPECT_EQ(font->TextWidth(""), 0);
  EXPECT_EQ(font->TextWidth("ab"), font->TextWidth("a") + font->TextWidth("b"));
  EXPECT_GT(font->TextWidth("W"), font->TextWidth("i"));
}

TEST(Fonts, AWindowOfTheMaskIsTheSameSliceOfTheWholeMask) {
  auto font = OpenFace("Arial", 16, false, true);
  ASSERT_NE(font, nullptr);
  const std::string text = "Vivid WAVY text";
  const auto whole = font->RenderMask(text);
  const struct {
    long long first;
    int columns;
  } windows[] = {{0, whole.width}, {5, 20}, {-7, 12}, {whole.width - 3, 10}, {whole.width + 4, 6}};
  for (const auto& w : windows) {
    const auto part = font->RenderMask(text, w.first, w.columns);
    ASSERT_EQ(part.width, w.columns);
    ASSERT_EQ(part.height, whole.height);
    for (int y = 0; y < part.height; ++y)
      for (int x = 0; x < part.width; ++x) {
        const long long column = w.first + x;
        const bool expected = column >= 0 && column < whole.width && whole.InkAt(static_cast<int>(column), y);
        ASSERT_EQ(part.InkAt(x, y), expected) << w.first << " " << x << "," << y;
      }
  }
}

TEST(Fonts, WidthOfAVeryLongTextIsExact) {
  auto font = OpenFace("Arial", 12);
  ASSERT_NE(font, nullptr);
  const std::string text(3'000'000, 'W');
  EXPECT_EQ(font->TextWidth(text), 3'000'000LL * font->TextWidth("W"));
  EXPECT_EQ(font->RenderMask(text, 1'000'000, 40).width, 40);
}

TEST(Fonts, GlyphsSitOnTheBaseline) {
  auto font = OpenFace("Arial", 24);
  ASSERT_NE(font, nullptr);
  const int ascent = font->Metrics().ascent;
  // "x" has no descender and no ascender: ink only in the x-height band
  // ending on the row just above the baseline row.
  const auto mask = font->RenderMask("x");
  int lowest = -1, highest = mask.height;
  for (int y = 0; y < mask.height; ++y)
    for (int x = 0; x < mask.width; ++x)
      if (mask.InkAt(x, y)) {
        lowest = std::max(lowest, y);
        highest = std::min(highest, y);
      }
  EXPECT_EQ(lowest, ascent - 1);
  EXPECT_GT(highest, 2);
  // "p" reaches below the baseline.
  const auto p = font->RenderMask("p");
  bool below = false;
  for (int x = 0; x < p.width; ++x) below = below || p.InkAt(x, ascent + 2);
  EXPECT_TRUE(below);
}

TEST(Fonts, BoldAndItalicChangeTheGlyphs) {
  auto plain = OpenFace("Arial", 20);
  auto bold = OpenFace("Arial", 20, true);
  auto italic = OpenFace("Arial", 20, false, true);
  ASSERT_TRUE(plain && bold && italic);
  const std::string text = "Hamburg";
  EXPECT_GT(InkCount(bold->RenderMask(text)), InkCount(plain->RenderMask(text)));
  EXPECT_NE(italic->RenderMask(text).bits, plain->RenderMask(text).bits);
  EXPECT_EQ(bold->FileFamily(), "Liberation Sans");
}

TEST(Fonts, SyntheticBoldForAFaceWithoutOne) {
  // Liberation Sans Narrow ships a bold; DejaVu Math TeX Gyre has only a
  // regular face, so bold is made from it.
  auto plain = OpenFace("DejaVu Math TeX Gyre", 20);
  auto bold = OpenFace("DejaVu Math TeX Gyre", 20, true);
  if (!plain || !bold) GTEST_SKIP() << "face not installed";
  EXPECT_GT(InkCount(bold->RenderMask("Hamburg")), InkCount(plain->RenderMask("Hamburg")));
}

}  // namespace
