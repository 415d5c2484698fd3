// Text for a terminal, a pipe or a message box: a message that quotes a
// caller's string (a colour name, a file name, a script line) must never
// send the terminal a control sequence of its own.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// `text` with every control byte (below 0x20, and 0x7F) other than line
// feed and tab written as \xHH in lower-case hex. Printable bytes and the
// bytes 0x80 to 0xFF (code page 1252 text) stay as they are; escaping an
// escaped text again changes nothing.
std::string EscapeControlBytes(std::string_view text);

}  // namespace platform
