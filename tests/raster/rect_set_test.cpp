/*
 * Pins down how RectSet gathers rectangles and how RepaintRects turns named rectangles into the
 * ones to repaint within a whole. Fixed cases compare exact rectangles, while the random run
 * checks only the length limit and coverage, so extra covered pixels pass there.
 */
#include <gtest/gtest.h>

#include <random>

#include "raster/rect_set.h"

namespace raster {
namespace {

TEST(RectSet, AddsMergesAndClears) {
  RectSet set;
  EXPECT_TRUE(set.empty());
  EXPECT_EQ(set.bounds(), Rect{});
  set.Add(Rect{16000, 16000, 0, 0});  // empty: nothing
  EXPECT_TRUE(set.empty());

  set.Add(Rect{0, 0, 4, 4});
  set.Add(Rect{1, 1, 3, 3});  // inside: nothing new
  EXPECT_EQ(set.size(), 1u);
  set.Add(Rect{4, 0, 8, 4});  // side by side: one rectangle
  EXPECT_EQ(set.rects(), (std::vector<Rect>{{0, 0, 8, 4}}));
  set.Add(Rect{20, 20, 22, 22});  // far away: kept apart
  EXPECT_EQ(set.size(), 2u);
  EXPECT_EQ(set.bounds(), (Rect{0, 0, 22, 22}));
  set.Add(Rect{-1, -1, 30, 30});  // covers both
  EXPECT_EQ(set.rects(), (std::vector<Rect>{{-1, -1, 30, 30}}));
  set.Clear();
  EXPECT_TRUE(set.empty());
}

TEST(RectSet, StaysShortAndNeverLosesAPixel) {
  std::mt19937 random(3);
  std::uniform_int_distribution<int> position(0, 200), size(1, 12);
  RectSet set;
  std::vector<Rect> added;
  for (int k = 0; k < 400; ++k) {
    const int x = position(random), y = position(random);
    const Rect r{x, y, x + size(random), y + size(random)};
    set.Add(r);
    added.push_back(r);
    ASSERT_LE(set.size(), RectSet::kMaxRects);
  }
  // Coverage is checked after the last Add, so a pixel dropped by a later merge is caught too.
  for (const Rect& r : added)
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) ASSERT_TRUE(set.Contains(Point{x, y}));

  // A line of small changes along a stroke stays one rectangle.
  RectSet stroke;
  for (int x = 0; x < 100; ++x) stroke.Add(Rect{x, 7, x + 1, 8});
  EXPECT_EQ(stroke.rects(), (std::vector<Rect>{{0, 7, 100, 8}}));
}

TEST(RepaintRects, ClipsEachRectangleAndMergesMany) {
  const Rect whole{0, 0, 100, 50};
  EXPECT_EQ(RepaintRects({}, whole), (std::vector<Rect>{whole}));  // nothing named: all of it
  EXPECT_EQ(RepaintRects({}, Rect{}), (std::vector<Rect>{}));
  // The second rectangle starts at column 200, past the right edge at 100, and drops out; the
  // third loses 20 columns and 10 rows.
  EXPECT_EQ(RepaintRects({{-5, -5, 10, 10}, {200, 0, 300, 10}, {90, 40, 120, 60}}, whole),
            (std::vector<Rect>{{0, 0, 10, 10}, {90, 40, 100, 50}}));
  std::vector<Rect> many;
  // Makes one square more than the limit, 33 in all. They meet only at corners, yet one over the
  // limit they become their common bounds; with 32 each stays separate.
  for (int i = 0; i <= static_cast<int>(kMaxSeparateRepaints); ++i) many.push_back({i, i, i + 1, i + 1});
  EXPECT_EQ(RepaintRects(many, whole), (std::vector<Rect>{{0, 0, 33, 33}}));
  many.pop_back();
  EXPECT_EQ(RepaintRects(many, whole).size(), kMaxSeparateRepaints);
}

}  // namespace
}  // namespace raster
