/*
 * Checks the drawing surface from the bottom up: colour values, rectangle arithmetic, bitmap
 * copies, then fills and masks drawn through a DrawingContext onto a Bitmap. Small results are
 * compared as text rows or single pixels, and many cases reach past the edges to exercise
 * clipping.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "raster/drawing_context.h"
#include "raster_testing.h"

namespace raster {
namespace {

using testing::Art;

TEST(Rgb, HoldsTheSystemsColourValue) {
  const Rgb c = Rgb::FromBytes(0x12, 0x34, 0x56);
  // Red sits in the low byte and blue in the third: 0x12 + (0x34 << 8) + (0x56 << 16).
  EXPECT_EQ(c.value, 0x563412u);
  EXPECT_EQ(c.r(), 0x12);
  EXPECT_EQ(c.g(), 0x34);
  EXPECT_EQ(c.b(), 0x56);
  EXPECT_EQ(Rgb(0xFF123456u).value, 0x123456u);  // the top byte is not a colour
}

TEST(Rect, UniteAndIntersect) {
  const Rect a{0, 0, 4, 4}, b{2, 3, 6, 8};
  EXPECT_EQ(Unite(a, b), (Rect{0, 0, 6, 8}));
  EXPECT_EQ(Intersect(a, b), (Rect{2, 3, 4, 4}));
  EXPECT_TRUE(Intersect(a, Rect{4, 0, 8, 4}).empty());  // edges touch, no pixel shared
  EXPECT_EQ(Unite(a, Rect{16000, 16000, 0, 0}), a);     // an empty operand adds nothing
  // The width is 2^32 - 1, which a 32-bit int cannot hold, so it must be computed in a wider type.
  EXPECT_EQ((Rect{INT_MIN, 0, INT_MAX, 1}.width()), 4294967295LL);
}

TEST(Bitmap, BlitAndCopyClipToBothBitmaps) {
  Bitmap source(4, 3);
  // Each pixel gets its own value, y * 16 + x, so a misplaced copy shows: (3, 2) holds 35.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) source.SetPixel(x, y, Rgb(static_cast<std::uint32_t>(y * 16 + x)));
  Bitmap target(5, 5, kBlack);
  Blit(target, Point{-1, 3}, source, Rect{0, 0, 4, 3});
  // Source column 1.. lands on target column 0..; rows 0 and 1 on rows 3 and 4.
  EXPECT_EQ(target.PixelAt(0, 3), Rgb(1));
  EXPECT_EQ(target.PixelAt(2, 4), Rgb(16 + 3));
  EXPECT_EQ(target.PixelAt(3, 3), kBlack);
  EXPECT_EQ(target.PixelAt(0, 2), kBlack);
  Blit(target, Point{INT_MAX, INT_MAX}, source, source.bounds());  // nothing lands
  // The source's pixel (0, 0) lies 2^31 pixels from the corner of `from`.
  Blit(target, Point{0, 0}, source, Rect{INT_MIN, INT_MIN, INT_MAX, INT_MAX});
  // Still black, so the far offset did not wrap round to the origin; the plain blit below does
  // write 35 here.
  EXPECT_EQ(target.PixelAt(3, 2), kBlack);
  Blit(target, Point{0, 0}, source, source.bounds());
  EXPECT_EQ(target.PixelAt(3, 2), Rgb(35));

  // A copy out of a rectangle partly outside the source: white there.
  const Bitmap copy = CopyOf(source, Rect{2, -1, 6, 2});
  ASSERT_EQ(copy.width(), 4);
  ASSERT_EQ(copy.height(), 3);
  EXPECT_EQ(copy.PixelAt(0, 0), kWhite);
  EXPECT_EQ(copy.PixelAt(0, 1), Rgb(2));
  // Copy pixel (x, y) comes from source (x + 2, y - 1), here (3, 1).
  EXPECT_EQ(copy.PixelAt(1, 2), Rgb(16 + 3));
  EXPECT_EQ(copy.PixelAt(2, 1), kWhite);
}

TEST(Bitmap, CheckedAccessOutsideIsHarmless) {
  Bitmap b(2, 2);
  b.SetPixel(-1, 0, kBlack);
  b.SetPixel(0, 2, kBlack);
  EXPECT_EQ(testing::Inked(b).size(), 0u);
  EXPECT_EQ(b.PixelAt(INT_MIN, INT_MAX), kWhite);
  EXPECT_TRUE(Bitmap(-3, 5).empty());
}

TEST(DrawingContext, FillRectIgnoresBrushAndMixModeAndClips) {
  Bitmap b(8, 2);
  DrawingContext dc(b);
  dc.SetBrush(Brush::Patterned(Pattern{{0x55, 0xAA}}, kBlack));
  dc.SetMixMode(MixMode::NotXorPen);
  // Only columns 6 and 7 of row 1 lie in the bitmap. The alternating pattern would ink just one of
  // them.
  dc.FillRect(Rect{6, 1, 100, 100}, kBlack);
  EXPECT_EQ(Art(b), (std::vector<std::string>{"........", "......##"}));
  // Mixed by not-xor, white over black would stay black, so an empty result shows the mode is
  // ignored here too.
  dc.FillWhite();
  EXPECT_TRUE(testing::Inked(b).empty());
}

TEST(DrawMask, PaintsInkInBothFormatsClipped) {
  const std::uint8_t bytes[] = {1, 0,   1,  //
                                0, 255, 0};
  // The leftmost pixel is the top bit: 0xA0 is 1010 0000, giving ink, gap, ink. In the byte form
  // both 1 and 255 count as ink.
  const std::uint8_t packed[] = {0xA0, 0x40};  // the same ink, one bit a pixel
  for (const MaskView& mask : {MaskView{3, 2, bytes, 3, MaskView::Format::Bytes},
                               MaskView{3, 2, packed, 1, MaskView::Format::PackedBits}}) {
    Bitmap b(4, 3);
    DrawingContext dc(b);
    dc.DrawMask(2, 1, mask, kBlack, MixMode::CopyPen);
    EXPECT_EQ(Art(b), (std::vector<std::string>{"....", "..#.", "...#"}));
    // Only the mask's pixel (1, 1) is inked and still inside, landing on (0, 0); the earlier ink
    // stays.
    dc.DrawMask(-1, -1, mask, kBlack, MixMode::CopyPen);
    EXPECT_EQ(Art(b), (std::vector<std::string>{"#...", "..#.", "...#"}));
  }
}

TEST(DrawMask, NotXorTwiceRestores) {
  std::vector<std::uint8_t> ink(10 * 6);
  // Multiples of 3 get 200, other multiples of 5 get 90, the rest 0.
  for (std::size_t i = 0; i < ink.size(); ++i) ink[i] = (i * 7) % 3 == 0 ? 200 : (i % 5 ? 0 : 90);
  const MaskView mask{10, 6, ink.data(), 10};
  Bitmap b = testing::Speckled(12, 8);
  const Bitmap before = b;
  DrawingContext dc(b);
  dc.DrawMask(1, 1, mask, Rgb(0x445566), MixMode::NotXorPen);
  // Without this check, a draw that did nothing would pass the restore test below.
  EXPECT_NE(b, before);
  dc.DrawMask(1, 1, mask, Rgb(0x445566), MixMode::NotXorPen);
  EXPECT_EQ(b, before);
}

}  // namespace
}  // namespace raster
