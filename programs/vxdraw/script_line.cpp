/*
 * Turns the text of a script line into typed values, and values back into text. SplitLine cuts the
 * line into words and records which were quoted; ConvertWord checks that flag against the wanted
 * kind, so a quoted "1" is no number and a bare word is no string. QuoteString writes the same two
 * escapes that SplitLine resolves, so a printed string splits back to the same text.
 */
#include "programs/vxdraw/script_line.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace vxdraw {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A number word may carry a leading '+', as stream input allows; from_chars
// itself takes only '-'.
std::string_view WithoutPlus(std::string_view text) {
  // "+5" becomes "5", while "+", "+-5" and "++5" keep their plus and are then refused by
  // from_chars.
  if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
  return text;
}

std::string Shown(const Word& word) { return word.quoted ? QuoteString(word.text) : word.text; }

}  // namespace

std::optional<std::string> SplitLine(std::string_view line, std::vector<Word>& words) {
  // After an error, the words split before the fault are still in here, so the returned message
  // must be checked first.
  words.clear();
  // A script written with CR LF line ends reads the same.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  // Only the first non-blank character can start a comment; a '#' further along belongs to its
  // word.
  if (i == line.size() || line[i] == '#') return std::nullopt;

  // Invariant: line[0, i) has been split into `words`; i is at a blank or
  // at the start of the next word.
  while (true) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i == line.size()) return std::nullopt;
    Word word;
    if (line[i] == '"') {
      word.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        // A backslash before any other character stays as it is: "C:\pics" needs no doubling, but
        // in "C:\" the backslash takes the closing quote and the string counts as unterminated.
        if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
          word.text += line[i++];
          continue;
        }
        word.text += c;
      }
      if (!closed) return "unterminated string";
      if (i < line.size() && !IsBlank(line[i]))
        return "a blank must follow the string " + QuoteString(word.text);
    } else {
      const std::size_t start = i;
      while (i < line.size() && !IsBlank(line[i])) {
        if (line[i] == '"') return "a string must start a word: " + std::string(line.substr(start));
        ++i;
      }
      word.text = line.substr(start, i - start);
    }
    words.push_back(std::move(word));
  }
}

// `value` is assigned only on success; after an error it still holds what it held before.
std::optional<std::string> ConvertWord(const Word& word, ArgumentKind kind, Value& value) {
  if (kind == ArgumentKind::String) {
    if (!word.quoted) return "expected a string in double quotes, not " + word.text;
    value = word.text;
    return std::nullopt;
  }
  if (word.quoted)
    return std::string("expected ") + (kind == ArgumentKind::Integer ? "an " : "a ") + KindName(kind) +
           ", not the string " + Shown(word);
  const std::string_view text = word.text;
  switch (kind) {
    case ArgumentKind::Real: {
      const std::string_view digits = WithoutPlus(text);
      double parsed = 0;
      const auto [end, error] =
          std::from_chars(digits.data(), digits.data() + digits.size(), parsed, std::chars_format::general);
      if (error == std::errc::result_out_of_range) return "number out of range: " + word.text;
      // from_chars stops at the first character it cannot use, so "12abc" is caught by comparing
      // `end`. It also accepts "inf" and "nan", which the isfinite test turns down.
      if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(parsed))
        return "expected a number, not " + word.text;
      value = parsed;
      return std::nullopt;
    }
    case ArgumentKind::Integer: {
      const std::string_view digits = WithoutPlus(text);
      int parsed = 0;
      const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed, 10);
      if (error == std::errc::result_out_of_range) return "integer out of range: " + word.text;
      // "1.5" stops at the dot and is refused here rather than cut to 1.
      if (error != std::errc() || end != digits.data() + digits.size())
        return "expected an integer, not " + word.text;
      value = parsed;
      return std::nullopt;
    }
    case ArgumentKind::Bool:
      if (text == "1" || text == "true") {
        value = true;
        return std::nullopt;
      }
      if (text == "0" || text == "false") {
        value = false;
        return std::nullopt;
      }
      return "expected a bool (0, 1, false or true), not " + word.text;
    case ArgumentKind::String: break;
  }
  return "unknown argument kind";
}

const char* KindName(ArgumentKind kind) {
  switch (kind) {
    case ArgumentKind::Real: return "number";
    case ArgumentKind::Integer: return "integer";
    case ArgumentKind::Bool: return "bool";
    case ArgumentKind::String: return "string";
  }
  return "?";
}

std::string QuoteString(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string FormatValue(const Value& value) {
  // The case numbers are positions in the Value variant, so a change to its order must be made
  // here too.
  switch (value.index()) {
    case 0: {
      char buffer[40];
      // 17 significant digits bring back the same double when read again, at the price of 0.1
      // printing as 0.10000000000000001. The longest results, such as -1.7976931348623157e+308,
      // take 24 characters and fit the buffer.
      std::snprintf(buffer, sizeof buffer, "%.17g", std::get<double>(value));
      return buffer;
    }
    case 1: return std::to_string(std::get<int>(value));
    case 2: return std::get<bool>(value) ? "true" : "false";
    default: return QuoteString(std::get<std::string>(value));
  }
}

std::string_view WithoutByteOrderMark(std::string_view line) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  // On a line shorter than the mark, substr returns what there is and the comparison fails.
  if (line.substr(0, kMark.size()) == kMark) line.remove_prefix(kMark.size());
  return line;
}

}  // namespace vxdraw
