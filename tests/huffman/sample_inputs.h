// Inputs for the codec suites: generated text, random, skewed and chained
// (Fibonacci) byte files, and an in-memory per-bit packer to check the
// compressed bytes against.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include "huffman/encoding.h"

namespace huffman_test::samples {

inline std::string Repeat(const std::string& piece, size_t times) {
  std::string all;
  for (size_t i = 0; i < times; i++) all += piece;
  return all;
}

inline std::string RandomBytes(size_t length, uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(length, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// Few values often, many values rarely: codes from 1 bit to well past 12.
inline std::string SkewedBytes(size_t length, uint32_t seed, double p) {
  std::mt19937 random(seed);
  std::geometric_distribution<int> skew(p);
  std::string bytes(length, '\0');
  for (char& c : bytes) c = static_cast<char>(skew(random) % 256);
  return bytes;
}

inline std::string TextLike(size_t length, uint32_t seed) {
  static const char* const words[] = {"the", "of", "and", "compression", "a", "to", "in", "is", "bits", "table",
                                      "Huffman", "stream", "that", "for", "it", "with", "as", "was", "on", "X"};
  std::mt19937 random(seed);
  std::string text;
  while (text.size() < length) {
    text += words[random() % 20];
    unsigned r = random() % 40;
    text += r == 0 ? ".\n" : r == 1 ? ", " : r == 2 ? "\r\n" : " ";
  }
  text.resize(length);
  return text;
}

inline std::string EveryByteValue(size_t copies) {
  std::string bytes;
  for (size_t i = 0; i < copies; i++) {
    for (int v = 0; v < 256; v++) bytes += static_cast<char>(v);
  }
  return bytes;
}

// Counts 1, 2, 3, 5, 8, ... for `symbols` byte values, shuffled: with the
// end symbol's 1 in front they are the Fibonacci numbers, the tree is a
// chain, and the two rarest codes are `symbols` bits long.
inline std::string FibonacciBytes(int symbols, uint32_t seed) {
  std::string bytes;
  uint64_t a = 1, b = 2;
  for (int s = 0; s < symbols; s++) {
    bytes.append(a, static_cast<char>(s));
    uint64_t next = a + b;
    a = b;
    b = next;
  }
  std::mt19937 random(seed);
  std::shuffle(bytes.begin(), bytes.end(), random);
  return bytes;
}

// Packs the codes in memory, one bit at a time, LSB first.
inline std::string PackedInMemory(const std::string& bytes) {
  std::istringstream in(bytes);
  Encoding encoding;
  encoding.buildFromStream(in);
  std::ostringstream table;
  encoding.writeEncodingTable(table);
  std::string codes[NUM_SYMBOLS];
  for (int s = 0; s < NUM_SYMBOLS; s++) codes[s] = encoding.bitpatternForChar(s);
  std::string data;
  size_t bits = 0;
  auto append = [&](const std::string& code) {
    for (char bit : code) {
      if (bits % 8 == 0) data += '\0';
      if (bit == '1') data.back() = static_cast<char>(data.back() | (1 << (bits % 8)));
      bits++;
    }
  };
  for (char c : bytes) append(codes[static_cast<unsigned char>(c)]);
  append(codes[END_SYMBOL]);
  return table.str() + data;
}

}  // namespace huffman_test::samples
