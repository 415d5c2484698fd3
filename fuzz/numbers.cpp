// The number readers and conversions on any text. StringToInteger is
// checked against an independent parse (optional sign, decimal digits, the
// 32-bit range, nothing but white space around), StringToReal against
// strtod on texts of number characters only; the console readers against
// the conversions, line by line, on an input that ends; the formatters
// against the parsers; the case mappings byte by byte.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/refusal.h"
#include "vx/support.h"

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The text up to its first NUL, without the white space around it.
std::string Trimmed(const std::string& text) {
  std::string t = text.substr(0, text.find('\0'));
  std::size_t first = 0, last = t.size();
  while (first < last && IsSpace(t[first])) ++first;
  while (last > first && IsSpace(t[last - 1])) --last;
  return t.substr(first, last - first);
}

template <typename Number>
std::optional<Number> ReferenceInteger(const std::string& text) {
  std::string t = Trimmed(text);
  // One sign at most, and a digit right after it.
  const std::size_t digits = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
  if (t.size() <= digits || t[digits] < '0' || t[digits] > '9') return std::nullopt;
  if (t[0] == '+') t.erase(0, 1);
  Number value{};
  auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (error != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return value;
}

// Only for texts made of digits, signs, points and exponent letters (the
// library reads no "inf", "nan" or hexadecimal form): whole text taken by
// strtod, and finite.
std::optional<std::optional<double>> ReferenceReal(const std::string& text) {
  const std::string t = Trimmed(text);
  for (char c : t)
    if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E'))
      return std::nullopt;  // no reference
  if (t.empty()) return std::optional<double>();
  char* end = nullptr;
  const double value = std::strtod(t.c_str(), &end);
  if (end != t.c_str() + t.size() || std::isinf(value)) return std::optional<double>();
  return std::optional<double>(value);
}

template <typename Call>
auto Refused(Call call) -> std::optional<decltype(call())> {
  try {
    return call();
  } catch (const fuzz::Refusal&) {
    return std::nullopt;
  }
}

// The lines ReadLine gives for `input`: every line a line feed ends, with
// a carriage return before it dropped, then the rest read at the end.
std::vector<std::string> ConsoleLines(const std::string& input) {
  std::vector<std::string> lines;
  std::size_t start = 0, feed;
  while ((feed = input.find('\n', start)) != std::string::npos) {
    std::string line = input.substr(start, feed - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = feed + 1;
  }
  lines.push_back(input.substr(start));
  return lines;
}

// Runs `read` with standard input holding `input`; what it printed goes to
// `printed`.
template <typename Read>
auto WithConsole(const std::string& input, std::string& printed, Read read) {
  std::istringstream in(input);
  std::ostringstream out;
  std::streambuf* oldIn = std::cin.rdbuf(in.rdbuf());
  std::streambuf* oldOut = std::cout.rdbuf(out.rdbuf());
  std::cin.clear();
  auto result = Refused(read);
  std::cin.rdbuf(oldIn);
  std::cout.rdbuf(oldOut);
  std::cin.clear();
  printed = out.str();
  return result;
}

std::size_t Count(const std::string& text, const std::string& word) {
  std::size_t n = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

// A number reader takes the first line that the conversion takes, after
// one "Retry: " for each line before it; without one it ends the program.
template <typename Number, typename Convert>
void CheckReader(const std::string& input, Number (*reader)(), Convert convert) {
  const std::vector<std::string> lines = ConsoleLines(input);
  std::optional<Number> expected;
  std::size_t rejected = 0;
  for (const std::string& line : lines) {
    if ((expected = convert(line))) break;
    ++rejected;
  }
  std::string printed;
  const std::optional<Number> got = WithConsole(input, printed, reader);
  fuzz::Require(got.has_value() == expected.has_value(), "a reader takes a line when its conversion does");
  if (got) {
    fuzz::Require(*got == *expected || (std::isnan(double(*got)) && std::isnan(double(*expected))),
                  "a reader gives the conversion's value");
    fuzz::Require(Count(printed, "Retry: ") == rejected, "one Retry for each rejected line");
  } else {
    fuzz::Require(Count(printed, "Retry: ") == lines.size() - 1,
                  "a Retry after each rejected line but the last");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::CatchRefusals();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  const std::optional<int> integer = Refused([&] { return StringToInteger(text); });
  fuzz::Require(integer == ReferenceInteger<int>(text), "StringToInteger reads what the reference reads");
  if (integer)
    fuzz::Require(StringToInteger(FormatInteger(*integer)) == *integer, "FormatInteger reads back");

  const std::optional<double> real = Refused([&] { return StringToReal(text); });
  if (real) {
    fuzz::Require(std::isfinite(*real), "StringToReal gives a finite number");
    fuzz::Require(Refused([&] { return StringToReal(FormatReal(*real)); }).has_value(),
                  "FormatReal reads back");
  }
  if (const auto reference = ReferenceReal(text))
    fuzz::Require(real == *reference, "StringToReal reads what strtod reads");

  const std::string lower = MakeLowerCase(text), upper = MakeUpperCase(text);
  fuzz::Require(lower.size() == size && upper.size() == size, "case mapping keeps the length");
  for (std::size_t i = 0; i < size; ++i) {
    const char c = text[i];
    const bool isUpper = c >= 'A' && c <= 'Z', isLower = c >= 'a' && c <= 'z';
    fuzz::Require(lower[i] == (isUpper ? c + 32 : c) && upper[i] == (isLower ? c - 32 : c),
                  "only ASCII letters change case");
  }

  CheckReader<int>(text, ReadInteger, [](const std::string& l) { return ReferenceInteger<int>(l); });
  CheckReader<long>(text, ReadLong, [](const std::string& l) { return ReferenceInteger<long>(l); });
  CheckReader<double>(text, ReadReal,
                      [](const std::string& l) { return Refused([&] { return StringToReal(l); }); });

  std::string printed;
  const std::vector<std::string> lines = ConsoleLines(text);
  const auto readLines = WithConsole(text, printed, [&] {
    std::vector<std::string> got;
    for (std::size_t i = 0; i < lines.size() + 1; ++i) got.push_back(ReadLine());
    return got;
  });
  fuzz::Require(readLines.has_value() && readLines->back().empty() &&
                    std::vector<std::string>(readLines->begin(), readLines->end() - 1) == lines,
                "ReadLine gives the lines, then empty strings");
  return 0;
}
