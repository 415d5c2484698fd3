// The fonts of the text operations. The cache (graphics/font_cache.h) holds
// the most recently used ones; an entry lives while the cache or a text
// being drawn in it holds it, so a window closing on the window thread never
// takes a font from under a text drawn on another thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "graphics/font_cache.h"
#include "platform/fonts.h"

namespace graphics {

// One font made for the surface; never changed once made.
struct FontEntry {
  std::string key;        // the requested face name in lower case
  int requestedSize = 0;  // the size it was asked for with
  int style = 0;          // the style bits it was asked for with
  int emHeight = 0;       // character height in pixels
  int ascent = 0;
  int descent = 0;
  int lineHeight = 0;  // cell height plus external leading
  std::unique_ptr<platform::Font> font;
};

// True when, for every position below the prefix's length, both strings
// hold the same character after conversion to lower case.
bool StartsWithIgnoringCase(std::string_view prefix, std::string_view text);

}  // namespace graphics
