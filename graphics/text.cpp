// Text and fonts: the font cache, font selection, measuring and drawing
// text into the surface.
#include "graphics/text.h"

#include <limits>
#include <string>
#include <utility>

#include "graphics/graphics_state.h"
#include "raster/mask.h"
#include "vx/graphics.h"
#include "vx/support.h"

namespace graphics {

namespace {

// A public operation works on its argument up to the first zero byte.
std::string UpToFirstZero(std::string text) {
  const std::size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  return text;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerCaseKey(const std::string& name) {
  std::string key = UpToFirstZero(name);
  for (char& c : key) c = LowerAscii(c);
  return key;
}

// Text needs a font: without one the program cannot go on as it asked.
// The entry is shared, so that it outlives its place in the cache.
std::shared_ptr<const FontEntry> RequireSelectedFont() {
  std::shared_ptr<const FontEntry> entry = State().fontCache.Selected();
  if (!entry || !entry->font) FatalError("Internal error: No font is available for text");
  return entry;
}

// The text state of a font just selected in the cache.
void NoteSelection(int emHeight, const std::string& name, int style) {
  GraphicsState& s = State();
  s.currentTypeface = UpToFirstZero(name);
  s.currentTextSize = emHeight;
  s.currentTextStyle = style;
}

// Pixel coordinates of a text's box or drawn area, ended with the text
// size message when they pass what an int holds.
int PixelEdge(long long value) {
  if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
    FatalError("Internal error: Text size calculation failed");
  return static_cast<int>(value);
}

// The text's box at (x, y) in the selected font, y downward: the baseline is
// row RowOf(y), the box reaches `descent` below it and is one cell high.
raster::Rect TextBounds(const FontEntry& entry, double x, double y, long long width) {
  const int left = ColumnOf(x);
  const int base = RowOf(y);
  const long long bottom = static_cast<long long>(base) + entry.descent;
  const long long top = bottom - entry.font->Metrics().cellHeight;
  return raster::Rect{left, PixelEdge(top), PixelEdge(left + width), PixelEdge(bottom)};
}

// Draws the text with its baseline at (x, y) without moving the current
// point: every glyph whole, also where its ink reaches past the text's box
// (an italic f past its advance, the tail of a j left of the start). Glyph
// pixels take the stroke colour (white in erase mode); in XOR mode they
// become ~(colour ^ pixel), so drawing the same text twice puts every pixel
// back. Pixels between the glyphs are not touched. The changed rectangle
// covers the box and the ink. Returns the box, as TextBounds gives it.
raster::Rect RenderText(double x, double y, const std::string& text) {
  PrepareStroke();
  GraphicsState& s = State();
  const std::shared_ptr<const FontEntry> entry = RequireSelectedFont();
  const platform::Font& font = *entry->font;
  const platform::TextExtent extent = font.Extent(text);
  const raster::Rect box = TextBounds(*entry, x, y, extent.width);
  const raster::Rect drawn{
      PixelEdge(box.left + extent.DrawnLeft()), PixelEdge(box.top + extent.DrawnTop()),
      PixelEdge(box.left + extent.DrawnRight()),
      PixelEdge(static_cast<long long>(box.top) + extent.DrawnBottom(font.Metrics().cellHeight))};
  const raster::Rgb colour = s.eraseMode ? s.eraseRGB : s.currentRGB;
  const raster::MixMode mode = s.xorMode ? raster::MixMode::NotXorPen : raster::MixMode::CopyPen;

  // Only the columns that can show are rendered, so a text far wider than
  // the surface costs no more than one as wide as the surface.
  const raster::Rect visible = raster::Intersect(drawn, raster::Rect{0, 0, s.surfaceWidth, s.surfaceHeight});
  if (!visible.empty()) {
    const platform::TextMask mask = font.RenderMask(text, static_cast<long long>(visible.left) - box.left,
                                                    static_cast<int>(visible.width()), visible.top - box.top,
                                                    static_cast<int>(visible.height()));
    raster::MaskView view;
    view.width = mask.width;
    view.height = mask.height;
    view.data = mask.bits.data();
    view.stride = mask.width;
    view.format = raster::MaskView::Format::Bytes;
    SurfaceAccess access;
    s.surfaceDC.DrawMask(visible.left, visible.top, view, colour, mode);
  }
  MarkChanged(drawn);
  return box;
}

}  // namespace

bool StartsWithIgnoringCase(std::string_view prefix, std::string_view text) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (LowerAscii(prefix[i]) != LowerAscii(text[i])) return false;
  return true;
}

void ApplyFont(const std::string& name, int size, int style) {
  const std::string key = LowerCaseKey(name);
  GraphicsState& s = State();
  if (int emHeight = 0; s.fontCache.FindAndSelect(key, size, style, emHeight)) {
    NoteSelection(emHeight, name, style);
    return;
  }

  platform::FontRequest request;
  request.faceName = key;
  request.size = size;
  request.bold = (style & BoldStyle) != 0;
  request.italic = (style & ItalicStyle) != 0;
  std::unique_ptr<platform::Font> font = platform::Font::Open(request);
  if (!font) return;  // the system lacks the face: nothing changes
  // The chosen face as the system names it, in the 50-byte buffer it is
  // read into.
  const std::string chosen = font->FaceName().substr(0, platform::kMaxFaceNameLength);
  if (!StartsWithIgnoringCase(key, chosen)) return;

  const platform::FontMetrics& m = font->Metrics();
  auto entry = std::make_shared<FontEntry>();
  entry->key = key;
  entry->requestedSize = size;
  entry->style = style;
  entry->emHeight = m.cellHeight - m.internalLeading;
  entry->ascent = m.ascent;
  entry->descent = m.descent;
  entry->lineHeight = m.cellHeight + m.externalLeading;
  entry->font = std::move(font);
  const std::shared_ptr<const FontEntry> added = s.fontCache.Add(std::move(entry));
  s.fontCache.Select(added);
  NoteSelection(added->emHeight, name, style);
}

}  // namespace graphics

using graphics::State;

void SelectTypeface(std::string name) {
  graphics::LibraryAccess library;
  graphics::RequireGraphics();
  graphics::ApplyFont(name, State().currentTextSize, State().currentTextStyle);
}

void SelectTextSize(int size) {
  graphics::LibraryAccess library;
  graphics::RequireGraphics();
  graphics::ApplyFont(State().currentTypeface, size, State().currentTextStyle);
}

void SelectTextStyle(int style) {
  graphics::LibraryAccess library;
  graphics::RequireGraphics();
  graphics::ApplyFont(State().currentTypeface, State().currentTextSize, style);
}

std::string CurrentTypeface() {
  graphics::LibraryAccess library;
  graphics::RequireGraphics();
  return State().currentTypeface;
}

int CurrentTextSize() {
  graphics::LibraryAccess library;
  graphics::RequireGraphics();
  return State().currentTextSize;
}

int CurrentTextStyle() {
  graphics::LibraryAccess library;
  graphics::RequireGraphics();
  return State().currentTextStyle;
}

double TypefaceAscent() {
  graphics::LibraryAccess library;
  graphics::RequireGraphics();
  return graphics::RequireSelectedFont()->ascent / State().pixelsPerInchY;
}

double TypefaceDescent() {
  graphics::LibraryAccess library;
  graphics::RequireGraphics();
  return graphics::RequireSelectedFont()->descent / State().pixelsPerInchY;
}

double TypefaceLineHeight() {
  graphics::LibraryAccess library;
  graphics::RequireGraphics();
  return graphics::RequireSelectedFont()->lineHeight / State().pixelsPerInchY;
}

double MeasureText(std::string text) {
  graphics::LibraryAccess library;
  graphics::RequireGraphics();
  text = graphics::UpToFirstZero(std::move(text));
  const auto entry = graphics::RequireSelectedFont();
  const raster::Rect box =
      graphics::TextBounds(*entry, State().penX, State().penY, entry->font->TextWidth(text));
  return static_cast<double>(box.width()) / State().pixelsPerInchX;
}

void PutText(std::string text) {
  graphics::LibraryAccess library;
  graphics::RequireGraphics();
  if (State().regionState != graphics::NoRegion) FatalError("Text strings are illegal inside a region");
  text = graphics::UpToFirstZero(std::move(text));
  // The box drawn is the one MeasureText gives at the same point.
  const raster::Rect box = graphics::RenderText(State().penX, State().penY, text);
  State().penX += static_cast<double>(box.width()) / State().pixelsPerInchX;
}
