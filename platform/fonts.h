// Fonts of the system: finding a face by name, its metrics in pixels, and
// the glyphs of a text as a one-bit mask.
//
// Text is a byte string in the platform's single-byte character set, which
// here is Latin-1 (ISO 8859-1): byte b stands for the character U+00b.
// Glyphs are rendered monochrome and hinted, and a text is measured with the
// very glyphs it is drawn with, so a measured width always equals the
// advance that drawing the text covers.
#pragma once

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

// A text rendered as one bit per pixel: `width` x `height` pixels, one byte
// per pixel (1 = glyph ink, 0 = nothing), rows top first. The text's box is
// as wide as its advance and as high as the font's cell; the baseline is
// row `ascent`. Ink that a glyph would put outside the box is clipped, and
// where glyphs overlap their ink is set once.
struct TextMask {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bits;

  bool InkAt(int x, int y) const { return bits[static_cast<std::size_t>(y) * width + x] != 0; }
};

class FontFace;

// One font: a face at one size and style. Cheap to move, not copyable.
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
  // The text's glyphs in its box of TextWidth(text) x Metrics().cellHeight
  // pixels, or only the columns [firstColumn, firstColumn + columns) of it
  // (columns < 0: to the box's right edge), so that a text far wider than
  // the surface costs no more than the part that shows.
  TextMask RenderMask(std::string_view text, long long firstColumn = 0, int columns = -1) const;

 private:
  struct Glyph;
  Font();
  const Glyph& GlyphFor(unsigned char byte) const;

  std::string faceName_;
  std::string fileFamily_;
  FontMetrics metrics_;
  std::unique_ptr<FontFace> face_;
  // Glyphs are rendered on first use; one slot for each byte value.
  mutable std::vector<std::unique_ptr<Glyph>> glyphs_;
};

// Face names are held in buffers of 50 bytes with their terminating zero.
inline constexpr std::size_t kMaxFaceNameLength = 49;

// Another part of the process (the on-screen window's toolkit) uses
// fontconfig too and may still hold its data at exit: fontconfig is then
// left open at exit instead of being closed under that user.
void KeepFontconfigOpenAtExit();

}  // namespace platform
