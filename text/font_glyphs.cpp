// The layout of a text from its glyphs' metrics and ink: the same for every
// font backend, which only loads and renders the glyphs (LoadGlyph).
#include "text/font_glyphs.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform {
namespace font_glyphs {

bool SameFaceName(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](char x, char y) { return lower(x) == lower(y); });
}

std::unique_ptr<GlyphInk> CopyInk(const unsigned char* firstRow, std::ptrdiff_t rowPitch, int width,
                                  int rows) {
  auto ink = std::make_unique<GlyphInk>();
  ink->pitch = (width + 7) / 8;
  ink->rows = rows;
  ink->bits.resize(static_cast<std::size_t>(ink->pitch) * static_cast<std::size_t>(rows));
  for (int y = 0; y < rows; ++y)
    std::memcpy(ink->bits.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(ink->pitch),
                firstRow + static_cast<std::ptrdiff_t>(y) * rowPitch, static_cast<std::size_t>(ink->pitch));
  return ink;
}

// The lock and the store are never destroyed: the process may end (main
// returning, a fatal error on another thread) while a thread is still
// drawing text, and the exit's destructors would free them under it.
std::recursive_mutex& LibraryLock() {
  static auto* lock = new std::recursive_mutex;
  return *lock;
}

GlyphInkStore& InkStore() {
  static auto* store = new GlyphInkStore(kGlyphInkBudget);
  return *store;
}

}  // namespace font_glyphs

using font_glyphs::InkStore;
using font_glyphs::LibraryLock;

std::size_t Font::GlyphInkBytes() {
  std::lock_guard<std::recursive_mutex> guard(LibraryLock());
  return InkStore().bytes();
}

const Font::GlyphMetrics& Font::MetricsFor(unsigned char byte) const {
  const GlyphMetrics& glyph = glyphs_[byte];
  if (!glyph.known) LoadGlyph(byte);
  return glyph;
}

const GlyphInk* Font::InkFor(unsigned char byte) const {
  const GlyphMetrics& glyph = MetricsFor(byte);
  if (glyph.width == 0 || glyph.rows == 0) return nullptr;
  if (!ink_[byte]) LoadGlyph(byte);  // given up for the budget: rendered again
  GlyphInk* ink = ink_[byte].get();
  if (ink) InkStore().Touch(*ink);
  return ink;
}

long long Font::TextWidth(std::string_view text) const {
  std::lock_guard<std::recursive_mutex> guard(LibraryLock());
  long long width = 0;
  for (char c : text) width += MetricsFor(static_cast<unsigned char>(c)).advance;
  return width;
}

TextExtent Font::Extent(std::string_view text) const {
  std::lock_guard<std::recursive_mutex> guard(LibraryLock());
  TextExtent extent;
  bool anyInk = false;
  // Invariant: penX is the box column where the next glyph's origin lies.
  long long penX = 0;
  for (char byte : text) {
    const unsigned char c = static_cast<unsigned char>(byte);
    const GlyphMetrics& glyph = MetricsFor(c);
    if (glyph.width > 0 && glyph.rows > 0) {
      const long long left = penX + glyph.left;
      const int top = metrics_.ascent - glyph.top;
      if (!anyInk) {
        extent.inkLeft = left, extent.inkRight = left + glyph.width;
        extent.inkTop = top, extent.inkBottom = top + glyph.rows;
        anyInk = true;
      } else {
        extent.inkLeft = std::min(extent.inkLeft, left);
        extent.inkRight = std::max(extent.inkRight, left + glyph.width);
        extent.inkTop = std::min(extent.inkTop, top);
        extent.inkBottom = std::max(extent.inkBottom, top + glyph.rows);
      }
    }
    penX += glyph.advance;
  }
  extent.width = penX;
  return extent;
}

TextMask Font::RenderMask(std::string_view text, long long firstColumn, int columns, int firstRow,
                          int rows) const {
  std::lock_guard<std::recursive_mutex> guard(LibraryLock());
  TextMask mask;
  mask.left = firstColumn;
  mask.top = firstRow;
  mask.width = std::max(0, columns);
  mask.height = std::max(0, rows);
  mask.bits.assign(static_cast<std::size_t>(mask.width) * static_cast<std::size_t>(mask.height), 0);
  const long long windowRight = firstColumn + mask.width;
  const int windowBottom = firstRow + mask.height;
  long long penX = 0;
  for (char byte : text) {
    const unsigned char c = static_cast<unsigned char>(byte);
    const GlyphMetrics& glyph = MetricsFor(c);
    const long long glyphLeft = penX + glyph.left;
    penX += glyph.advance;
    const int glyphTop = metrics_.ascent - glyph.top;
    if (glyphLeft >= windowRight || glyphLeft + glyph.width <= firstColumn) continue;
    if (glyphTop >= windowBottom || glyphTop + glyph.rows <= firstRow) continue;
    const GlyphInk* ink = InkFor(c);
    if (!ink) continue;
    // Only the part of the glyph inside the window is set.
    const int x0 = static_cast<int>(std::max(0LL, firstColumn - glyphLeft));
    const int x1 = static_cast<int>(std::min<long long>(glyph.width, windowRight - glyphLeft));
    const int y0 = std::max(0, firstRow - glyphTop), y1 = std::min(glyph.rows, windowBottom - glyphTop);
    for (int y = y0; y < y1; ++y) {
      const std::uint8_t* in =
          ink->bits.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(ink->pitch);
      std::uint8_t* out = mask.bits.data() + static_cast<std::size_t>(glyphTop + y - firstRow) *
                                                 static_cast<std::size_t>(mask.width);
      // The mask column of the glyph's column 0; it lies left of the mask
      // when the glyph starts before the window, so it is added to x (which
      // starts at x0) and never to the pointer alone.
      const long long shift = glyphLeft - firstColumn;
      for (int x = x0; x < x1; ++x)
        out[shift + x] |= static_cast<std::uint8_t>((in[x >> 3] >> (7 - (x & 7))) & 1);
    }
  }
  return mask;
}

TextMask Font::RenderMask(std::string_view text) const {
  const TextExtent e = Extent(text);
  const int top = e.DrawnTop();
  return RenderMask(text, e.DrawnLeft(), static_cast<int>(e.DrawnRight() - e.DrawnLeft()), top,
                    e.DrawnBottom(metrics_.cellHeight) - top);
}

}  // namespace platform
