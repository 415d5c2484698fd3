// The Windows "ANSI" code page 1252, in which programs of this library write
// their text: each byte stands for one Unicode character. Bytes 0x80-0x9F
// hold the euro sign, curly quotes, dashes and the like; the five bytes that
// the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for
// the C1 control character of the same value, as the platform maps them.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The Unicode code point of one byte of code page 1252.
char32_t Windows1252CodePoint(unsigned char byte);

// The text as UTF-8, byte by byte through the code page.
std::string Windows1252ToUtf8(std::string_view text);

}  // namespace platform
