/*
 * Decodes each byte to a code point, by table or by its own value, and re-encodes that as one to
 * three bytes of UTF-8, keeping no state between calls.
 */
#include "text/windows1252.h"

namespace platform {

namespace {

// Bytes 0x80-0x9F; the others are the code point of the same value.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

}  // namespace

char32_t Windows1252CodePoint(unsigned char byte) {
  // The range check keeps the index within 0-31; 0x93, for example, reads entry 19, 0x201C.
  return (byte >= 0x80 && byte <= 0x9F) ? kHighControls[byte - 0x80] : char32_t{byte};
}

std::string Windows1252ToUtf8(std::string_view text) {
  std::string utf8;
  // A lower bound only: bytes from 0x80 up grow to two or three.
  utf8.reserve(text.size());
  for (char each : text) {
    const char32_t c = Windows1252CodePoint(static_cast<unsigned char>(each));
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else if (c < 0x800) {
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // Three bytes suffice, as no table entry exceeds 0xFFFF: 0x20AC becomes E2 82 AC.
      utf8 += static_cast<char>(0xE0 | (c >> 12));
      utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return utf8;
}

}  // namespace platform
