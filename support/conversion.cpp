/*
 * Converts between numbers and text and changes the case of ASCII letters. Both text-to-number
 * functions go through one strict parser, which reports refused text with FatalError.
 */
#include <sstream>
#include <string>

#include "vx/support.h"

namespace {

// The whole text, white space around it aside, must be one number.
template <typename Number>
Number ConvertWholeText(const std::string& text, const char* failure) {
  std::istringstream in(text.c_str());  // parsing stops at the first NUL byte
  Number value{};
  char extra;
  // The second read skips white space and succeeds only if more text follows, so " 42 " gives 42,
  // while "42x", an empty text and an out-of-range number are refused.
  if (!(in >> value) || (in >> extra)) FatalError(failure + text);
  return value;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

int StringToInteger(std::string text) {
  return ConvertWholeText<int>(text, "StringToInteger called on illegal number ");
}

double StringToReal(std::string text) {
  return ConvertWholeText<double>(text, "StringToReal called on illegal number ");
}

std::string FormatInteger(int value) { return std::to_string(value); }

std::string FormatReal(double value) {
  // The stream's default precision keeps six significant digits: 3.14159265 gives 3.14159.
  std::ostringstream out;
  out << value;
  return out.str();
}

std::string MakeLowerCase(std::string text) {
  for (char& c : text) c = AsciiLower(c);
  return text;
}

std::string MakeUpperCase(std::string text) {
  for (char& c : text) c = AsciiUpper(c);
  return text;
}
