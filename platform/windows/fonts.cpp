// Fonts on Windows, for now: the build has no font renderer yet, so every
// face counts as missing and Font::Open returns nullptr, as for a face the
// system lacks. No Font is ever made; the members below exist for the link.
#include "platform/fonts.h"

#include "platform/glyph_ink_store.h"

namespace platform {

class FontFace {};

struct Font::GlyphMetrics {};

Font::Font() = default;
Font::~Font() = default;

std::unique_ptr<Font> Font::Open(const FontRequest&) { return nullptr; }

std::size_t Font::GlyphInkBytes() { return 0; }

bool Font::LoadGlyph(unsigned char) const { return false; }

const Font::GlyphMetrics& Font::MetricsFor(unsigned char byte) const { return glyphs_.at(byte); }

const GlyphInk* Font::InkFor(unsigned char) const { return nullptr; }

long long Font::TextWidth(std::string_view) const { return 0; }

TextExtent Font::Extent(std::string_view) const { return {}; }

TextMask Font::RenderMask(std::string_view, long long, int, int, int) const { return {}; }

TextMask Font::RenderMask(std::string_view) const { return {}; }

void KeepFontconfigOpenAtExit() {}

}  // namespace platform
