// Deterministic inputs for the codec's tests and benchmarks: the same seed
// gives the same bytes on every run and every machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sample_data {

// Uniformly random bytes: every value, codes of about 8 bits.
std::string RandomBytes(std::size_t length, std::uint64_t seed);

// Few values often, many rarely: value v about (1 - p) times as often as
// v - 1 (geometric, wrapped at 256), so with p = 0.5 each value turns up
// about twice as often as the next and the rare ones get long codes.
std::string SkewedBytes(std::size_t length, std::uint64_t seed, double p = 0.5);

// Words built from English letter frequencies, drawn with a Zipf-like law,
// with punctuation and line breaks: its byte statistics resemble those of
// English prose. The codec benchmarks' input.
std::string EnglishLikeText(std::size_t length, std::uint32_t seed = 2024);

// Counts 1, 2, 3, 5, 8, ... for `symbols` byte values, shuffled: with the end
// symbol's 1 in front they are the Fibonacci numbers, the tree is a chain,
// and the two rarest codes are `symbols` bits long.
std::string FibonacciBytes(int symbols, std::uint64_t seed);

// The values 0 to 255 in order, `copies` times.
std::string EveryByteValue(std::size_t copies);

}  // namespace sample_data
