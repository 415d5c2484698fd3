// Sizes shared by the Huffman units: the input limit that keeps every count
// and sum a 32-bit signed integer, and the block sizes of the bulk paths.
#pragma once

#include <cstdint>
#include <ios>
#include <string>

// Counts and their sum (with the end symbol's 1) must fit a 32-bit signed
// integer, so an input holds at most 2^31 - 2 bytes.
constexpr uint64_t kInputLimit = 2147483647;  // the first length refused

inline std::string InputTooLargeMessage(const std::string& failure) {
  return failure + " The input file holds 2147483647 bytes or more; the limit is 2147483646 bytes.";
}

class ibitstream;

// True if `input` is a file whose length, known beforehand, reaches the
// limit: compression refuses it before it reads a byte.
bool ReachesTheInputLimit(ibitstream& input);

constexpr std::streamsize kCountBlockSize = 64 * 1024;
