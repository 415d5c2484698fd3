/*
 * Checks the conversion of code page 1252 bytes, first one byte to its code point, then whole
 * strings to UTF-8. Both tests run a table of input and expected output through one loop.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/windows1252.h"

namespace {

TEST(Windows1252, BytesBecomeTheirCharacters) {
  // Bytes below 0x80 and from 0xA0 up keep their number as code point; those between are where the
  // code page differs, such as 0x80 becoming U+20AC.
  const struct {
    unsigned char byte;
    char32_t codePoint;
  } cases[] = {
      {0x00, 0x0000},
      {'A', 'A'},
      {0x7F, 0x007F},
      {0x80, 0x20AC},
      {0x82, 0x201A},
      {0x85, 0x2026},
      {0x8A, 0x0160},
      {0x91, 0x2018},
      {0x92, 0x2019},
      {0x93, 0x201C},
      {0x94, 0x201D},
      {0x96, 0x2013},
      {0x97, 0x2014},
      {0x99, 0x2122},
      {0x9F, 0x0178},
      {0xA0, 0x00A0},
      {0xE9, 0x00E9},
      {0xFF, 0x00FF},
      // The five bytes the code page leaves undefined: their control characters.
      {0x81, 0x0081},
      {0x8D, 0x008D},
      {0x8F, 0x008F},
      {0x90, 0x0090},
      {0x9D, 0x009D},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::Windows1252CodePoint(c.byte), c.codePoint) << std::hex << int{c.byte};
}

TEST(Windows1252, TextBecomesValidUtf8) {
  const struct {
    // A std::string keeps its length, so the case with a zero byte inside is compared whole.
    std::string text;
    std::string utf8;
  } cases[] = {
      {"", ""},
      {"Graphics Window", "Graphics Window"},
      {"Caf\xe9", "Caf\xc3\xa9"},
      {"\x80 5", "\xe2\x82\xac 5"},
      {"\x93quoted\x94", "\xe2\x80\x9cquoted\xe2\x80\x9d"},
      {"\x81\xff", "\xc2\x81\xc3\xbf"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::Windows1252ToUtf8(c.text), c.utf8) << c.text;
}

}  // namespace
