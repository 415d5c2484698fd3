// What the font backends share (FreeType and fontconfig here, GDI on
// Windows): the metrics held for each byte's glyph, the one lock over every
// font, the one glyph ink store, and the layout of a text from its glyphs,
// which is the same whoever rendered them.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/fonts.h"
#include "text/glyph_ink_store.h"

namespace platform {

struct Font::GlyphMetrics {
  bool known = false;
  int advance = 0;  // pixels
  int left = 0;     // ink's left edge relative to the pen
  int top = 0;      // ink's top row above the baseline
  int width = 0;
  int rows = 0;
};

namespace font_glyphs {

// Every call that touches a font, or what the backend shares among fonts,
// runs under this lock (recursive: a font given up half made is closed under
// it).
std::recursive_mutex& LibraryLock();
// The glyph ink of all fonts, within kGlyphInkBudget.
GlyphInkStore& InkStore();
// Face names are the same whatever the case of their ASCII letters ("arial"
// is "Arial"); other bytes compare as they are.
bool SameFaceName(std::string_view a, std::string_view b);
// A rendered one-bit glyph as the store keeps it: `rows` rows of `width`
// pixels, each row `rowPitch` bytes after the one before in the renderer's
// buffer, the leftmost pixel in the top bit.
std::unique_ptr<GlyphInk> CopyInk(const unsigned char* firstRow, std::ptrdiff_t rowPitch, int width,
                                  int rows);

}  // namespace font_glyphs
}  // namespace platform
