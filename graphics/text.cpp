// Text and fonts: the font cache, font selection, measuring and drawing
// text into the surface.
#include "graphics/text.h"

#include <limits>
#include <string>
#include <utility>

#include "graphics/graphics_state.h"
#include "platform/raster/mask.h"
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

// The entry selected into the surface, or null when no font could ever be
// selected (the system has no face for the default).
const FontEntry* SelectedEntry() {
  GraphicsState& s = State();
  const int index = s.currentFontIndex;
  if (index < 0 || static_cast<std::size_t>(index) >= s.fontCache.size()) return nullptr;
  const FontEntry* entry = s.fontCache[static_cast<std::size_t>(index)].get();
  return (entry && entry->font) ? entry : nullptr;
}

// Text needs a font: without one the program cannot go on as it asked.
const FontEntry& RequireSelectedFont() {
  const FontEntry* entry = SelectedEntry();
  if (!entry) FatalError("Internal error: No font is available for text");
  return *entry;
}

void SelectEntry(int index, const std::string& name, int style) {
  GraphicsState& s = State();
  s.currentFontIndex = index;
  s.currentTypeface = UpToFirstZero(name);
  s.currentTextSize = s.fontCache[static_cast<std::size_t>(index)]->emHeight;
  s.currentTextStyle = style;
}

// The text's box at (x, y) in the selected font, y downward: the baseline is
// row RowOf(y), the box reaches `descent` below it and is one cell high.
raster::Rect TextBounds(const FontEntry& entry, double x, double y, const std::string& text) {
  const long long width = entry.font->TextWidth(text);
  const int left = ColumnOf(x);
  const int base = RowOf(y);
  const long long right = static_cast<long long>(left) + width;
  const long long bottom = static_cast<long long>(base) + entry.descent;
  const long long top = bottom - entry.font->Metrics().cellHeight;
  constexpr long long kIntMax = std::numeric_limits<int>::max();
  constexpr long long kIntMin = std::numeric_limits<int>::min();
  if (right > kIntMax || bottom > kIntMax || top < kIntMin)
    FatalError("Internal error: Text size calculation failed");
  return raster::Rect{left, static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
}

// Draws the text with its baseline at (x, y) without moving the current
// point. Glyph pixels take the stroke colour (white in erase mode); in XOR
// mode they become ~(colour ^ pixel), so drawing the same text twice puts
// every pixel back. Pixels of the box between the glyphs are not touched.
void RenderText(double x, double y, const std::string& text) {
  PrepareStroke();
  GraphicsState& s = State();
  const FontEntry& entry = RequireSelectedFont();
  const raster::Rect box = TextBounds(entry, x, y, text);
  const raster::Rgb colour = s.eraseMode ? s.eraseRGB : s.currentRGB;
  const raster::MixMode mode = s.xorMode ? raster::MixMode::NotXorPen : raster::MixMode::CopyPen;

  // Only the columns that can show are rendered, so a text far wider than
  // the surface costs no more than one as wide as the surface.
  const raster::Rect visible = raster::Intersect(box, raster::Rect{0, 0, s.surfaceWidth, s.surfaceHeight});
  if (!visible.empty()) {
    const platform::TextMask mask =
        entry.font->RenderMask(text, static_cast<long long>(visible.left) - box.left,
                               static_cast<int>(visible.width()));
    raster::MaskView view;
    view.width = mask.width;
    view.height = mask.height;
    view.data = mask.bits.data();
    view.stride = mask.width;
    view.format = raster::MaskView::Format::Bytes;
    SurfaceAccess access;
    s.surfaceDC.DrawMask(visible.left, box.top, view, colour, mode);
  }
  MarkChanged(box);
}

}  // namespace

bool StartsWithIgnoringCase(std::string_view prefix, std::string_view text) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (LowerAscii(prefix[i]) != LowerAscii(text[i])) return false;
  return true;
}

int FindCachedFont(const std::string& key, int size, int style) {
  const auto& cache = State().fontCache;
  for (std::size_t i = 0; i < cache.size(); ++i) {
    const FontEntry& entry = *cache[i];
    if (entry.key == key && entry.requestedSize == size && entry.style == style) return static_cast<int>(i);
  }
  return -1;
}

void ApplyFont(const std::string& name, int size, int style) {
  const std::string key = LowerCaseKey(name);
  if (const int index = FindCachedFont(key, size, style); index >= 0) {
    SelectEntry(index, name, style);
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
  GraphicsState& s = State();
  s.fontCache.push_back(std::move(entry));
  SelectEntry(static_cast<int>(s.fontCache.size() - 1), name, style);
}

}  // namespace graphics

using graphics::State;

void SelectTypeface(std::string name) {
  graphics::LibraryAccess access;
  graphics::RequireGraphics();
  graphics::ApplyFont(name, State().currentTextSize, State().currentTextStyle);
}

void SelectTextSize(int size) {
  graphics::LibraryAccess access;
  graphics::RequireGraphics();
  graphics::ApplyFont(State().currentTypeface, size, State().currentTextStyle);
}

void SelectTextStyle(int style) {
  graphics::LibraryAccess access;
  graphics::RequireGraphics();
  graphics::ApplyFont(State().currentTypeface, State().currentTextSize, style);
}

std::string CurrentTypeface() {
  graphics::LibraryAccess access;
  graphics::RequireGraphics();
  return State().currentTypeface;
}

int CurrentTextSize() {
  graphics::LibraryAccess access;
  graphics::RequireGraphics();
  return State().currentTextSize;
}

int CurrentTextStyle() {
  graphics::LibraryAccess access;
  graphics::RequireGraphics();
  return State().currentTextStyle;
}

double TypefaceAscent() {
  graphics::LibraryAccess access;
  graphics::RequireGraphics();
  return graphics::RequireSelectedFont().ascent / State().pixelsPerInchY;
}

double TypefaceDescent() {
  graphics::LibraryAccess access;
  graphics::RequireGraphics();
  return graphics::RequireSelectedFont().descent / State().pixelsPerInchY;
}

double TypefaceLineHeight() {
  graphics::LibraryAccess access;
  graphics::RequireGraphics();
  return graphics::RequireSelectedFont().lineHeight / State().pixelsPerInchY;
}

double MeasureText(std::string text) {
  graphics::LibraryAccess access;
  graphics::RequireGraphics();
  text = graphics::UpToFirstZero(std::move(text));
  const raster::Rect box =
      graphics::TextBounds(graphics::RequireSelectedFont(), State().penX, State().penY, text);
  return box.width() / State().pixelsPerInchX;
}

void PutText(std::string text) {
  graphics::LibraryAccess access;
  graphics::RequireGraphics();
  if (State().regionState != graphics::NoRegion) FatalError("Text strings are illegal inside a region");
  text = graphics::UpToFirstZero(std::move(text));
  graphics::RenderText(State().penX, State().penY, text);
  State().penX += MeasureText(text);
}
