// The font cache of the text operations. Its entries live until the
// process exits: the client thread may still draw text while the window
// closes on the window thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/fonts.h"

namespace graphics {

// One font made for the surface; owned by the cache, never removed, so an
// index into fontCache stays valid for the life of the process.
struct FontEntry {
  std::string key;        // the requested face name in lower case
  int requestedSize = 0;  // the size it was asked for with
  int style = 0;          // the style bits it was asked for with
  int emHeight = 0;       // character height in pixels
  int ascent = 0;
  int descent = 0;
  int lineHeight = 0;     // cell height plus external leading
  std::unique_ptr<platform::Font> font;
};

// True when, for every position below the prefix's length, both strings
// hold the same character after conversion to lower case.
bool StartsWithIgnoringCase(std::string_view prefix, std::string_view text);

// The first cache index whose key, requested size and style are exactly
// these; -1 when there is none.
int FindCachedFont(const std::string& key, int size, int style);

}  // namespace graphics
