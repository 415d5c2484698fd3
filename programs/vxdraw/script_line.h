// One line of a drawing script: splitting it into words, converting the
// words to argument values, and printing result values.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vxdraw {

enum class ArgumentKind { Real, Integer, Bool, String };

// A value of one of the four kinds, in the order of ArgumentKind.
using Value = std::variant<double, int, bool, std::string>;

struct Word {
  std::string text;     // a quoted word without its quotes, escapes resolved
  bool quoted = false;  // written in double quotes
};

// Splits a line into words separated by blanks and tabs. A blank line or a
// comment line ('#' as the first non-blank character) gives no words.
// Returns what is wrong when the line does not split.
std::optional<std::string> SplitLine(std::string_view line, std::vector<Word>& words);

// Converts one word to a value of the given kind; returns what is wrong when
// it cannot ("a number", "an integer"...).
std::optional<std::string> ConvertWord(const Word& word, ArgumentKind kind, Value& value);

// How a kind is named in messages: "number", "integer", "bool", "string".
const char* KindName(ArgumentKind kind);

// A result as the results line shows it: a double with %.17g, an int in
// decimal, a bool as true or false, a string quoted and escaped.
std::string FormatValue(const Value& value);

// A string in double quotes, with \" for a quote and \\ for a backslash.
std::string QuoteString(std::string_view text);

// The line without a UTF-8 byte-order mark at its start (an editor's mark
// on a script's first line).
std::string_view WithoutByteOrderMark(std::string_view line);

}  // namespace vxdraw
