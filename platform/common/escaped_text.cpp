/*
 * Makes control bytes visible as text, leaving newlines and tabs alone.
 */
#include "platform/escaped_text.h"

namespace platform {

std::string EscapeControlBytes(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (char c : text) {
    // Were char signed, UTF-8 bytes from 0x80 up would compare below 0x20.
    const unsigned char byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\n' && c != '\t') || byte == 0x7F) {
      constexpr char kHex[] = "0123456789abcdef";
      // ESC (0x1B) becomes \x1b.
      shown += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace platform
