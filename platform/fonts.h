// Fonts of the system: finding a face by name, its metrics in pixels, and
// the glyphs of a text as a one-bit mask.
//
// Text is a byte string in code page 1252 (text/windows1252.h): byte b
// stands for the character Windows1252CodePoint(b), for drawing and
// measuring alike. Glyphs are rendered monochrome and hinted, and a text is
// measured with the very glyphs it is drawn with, so a measured width always
// equals the advance that drawing the text covers.
//
// Memory is bounded whatever sizes a program asks for: each font keeps the
// metrics of the glyphs it has met (a few bytes each), while the glyphs'
// ink, which grows with the square of the size, lives in one process-wide
// store of at most kGlyphInkBudget bytes that gives up the least recently
// used glyphs first. All of it, and FreeType itself, is used under one lock:
// fonts may be used from several threads at once.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct FontRequest {
  // The face asked for. An empty name takes whatever face the system
  // chooses by default.
  std::string faceName;
  // Positive: characters `size` pixels high (the em height). Negative: a
  // character cell (ascent plus descent) of -size pixels. Zero: the default
  // character height, kDefaultCharacterHeight.
  int size = 0;
  bool bold = false;
  bool italic = false;
};

inline constexpr int kDefaultCharacterHeight = 12;
// Larger sizes, either way, are refused.
inline constexpr int kMaxFontPixelSize = 4096;

// Vertical metrics in pixels. cellHeight = ascent + descent; the character
// (em) height is cellHeight - internalLeading; a line of text takes
// cellHeight + externalLeading.
struct FontMetrics {
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int externalLeading = 0;
  int cellHeight = 0;
};

// Where a text's pixels lie, relative to its box: the box is TextWidth
// columns wide from column 0 and one cell high from row 0, the baseline at
// row `ascent`. Glyph ink may reach past the box on any side (an italic f
// past its advance, the tail of a j left of its origin, accents above the
// cell); [inkLeft, inkRight) x [inkTop, inkBottom) is the ink's extent,
// empty (all zero) when the text has no ink.
struct TextExtent {
  long long width = 0;
  long long inkLeft = 0;
  long long inkRight = 0;
  int inkTop = 0;
  int inkBottom = 0;

  // The columns and rows that drawing the text touches: the box and the ink.
  long long DrawnLeft() const { return std::min(0LL, inkLeft); }
  long long DrawnRight() const { return std::max(width, inkRight); }
  int DrawnTop() const { return std::min(0, inkTop); }
  int DrawnBottom(int cellHeight) const { return std::max(cellHeight, inkBottom); }
};

// A part of a text rendered as one bit per pixel: `width` x `height` pixels
// whose first column and row are column `left` and row `top` of the text's
// box (see TextExtent), one byte per pixel (1 = glyph ink, 0 = nothing),
// rows top first. Where glyphs overlap their ink is set once.
struct TextMask {
  long long left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bits;

  bool InkAt(int x, int y) const {
    return bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                static_cast<std::size_t>(x)] != 0;
  }
};

// The most bytes of glyph ink kept for all fonts together.
inline constexpr std::size_t kGlyphInkBudget = std::size_t{16} << 20;

class FontFace;
struct GlyphInk;

// One font: a face at one size and style. Not copyable; safe to use from
// several threads at once.
class Font {
 public:
  // Opens the font, or returns nullptr when the system lacks the face asked
  // for. A face counts as present when the font found for the request has a
  // family that equals the requested name, ignoring case, or one of the
  // name's metric-compatible equivalents (so "Arial" may be served by a
  // face with the same metrics under another name). A substitute chosen only
  // because it is a general fallback is refused. Also refused: names longer
  // than kMaxFaceNameLength bytes, sizes beyond kMaxFontPixelSize, and
  // fonts that cannot be loaded or sized.
  static std::unique_ptr<Font> Open(const FontRequest& request);

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The face the system chose, by the name it answers to: the requested name
  // as written when the face was found under it or one of its equivalents;
  // for an empty request, the chosen font's own family name.
  const std::string& FaceName() const { return faceName_; }
  // The family name the font file itself gives (for diagnostics).
  const std::string& FileFamily() const { return fileFamily_; }
  const FontMetrics& Metrics() const { return metrics_; }

  // Width of the text in pixels: the sum of the glyph advances (64 bits: a
  // long enough text is wider than an int).
  long long TextWidth(std::string_view text) const;
  // The text's width and the extent of its ink.
  TextExtent Extent(std::string_view text) const;
  // The text's glyphs in columns [firstColumn, firstColumn + columns) and
  // rows [firstRow, firstRow + rows) of its box's coordinates, so that a
  // text far wider than the surface costs no more than the part that shows.
  TextMask RenderMask(std::string_view text, long long firstColumn, int columns, int firstRow,
                      int rows) const;
  // All that drawing the text touches: the box and all of the ink.
  TextMask RenderMask(std::string_view text) const;

  // Bytes of glyph ink held for all fonts (at most kGlyphInkBudget).
  static std::size_t GlyphInkBytes();

 private:
  struct GlyphMetrics;
  Font();
  // Both need the lock held.
  const GlyphMetrics& MetricsFor(unsigned char byte) const;
  const GlyphInk* InkFor(unsigned char byte) const;
  // Loads and renders the glyph of a byte; false when FreeType cannot.
  bool LoadGlyph(unsigned char byte) const;

  std::string faceName_;
  std::string fileFamily_;
  FontMetrics metrics_;
  std::unique_ptr<FontFace> face_;
  // Metrics of the glyphs met so far, one slot for each byte value, kept
  // for the font's life; their ink comes and goes with the store's budget.
  mutable std::vector<GlyphMetrics> glyphs_;
  mutable std::array<std::unique_ptr<GlyphInk>, 256> ink_;
};

// Face names are held in buffers of 50 bytes with their terminating zero.
inline constexpr std::size_t kMaxFaceNameLength = 49;

// Another part of the process (the on-screen window's toolkit) uses
// fontconfig too and may still hold its data at exit: fontconfig is then
// left open at exit instead of being closed under that user.
void KeepFontconfigOpenAtExit();

}  // namespace platform
