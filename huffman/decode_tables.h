// The code tree as an array and the lookup tables that the bulk decoders
// use, built once per file from the tree of an Encoding.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "huffman/encoding.h"

constexpr int kLookupBits = 12;
constexpr uint64_t kLookupMask = (uint64_t{1} << kLookupBits) - 1;

// A multi-symbol entry: bits 0-5 the bits used, bits 6-7 the number of bytes
// decoded (0: take the walk down the tree), bits 8-31 up to three bytes,
// first byte lowest. The bits-used field comes lowest so that a shift by the
// entry shifts by exactly that field.
inline uint32_t BitsUsed(uint32_t entry) { return entry & 63; }
inline uint32_t BytesDecoded(uint32_t entry) { return (entry >> 6) & 3; }

// A single-symbol entry: bits 0-3 the code's length (0: longer than the
// window), bits 4-12 the symbol, the end symbol included.
inline uint32_t SingleLength(uint16_t entry) { return entry & 15; }
inline int SingleSymbol(uint16_t entry) { return entry >> 4; }

struct DecodeTables {
  // child[node][bit] is an inner node's index, or for a leaf ~symbol
  // (negative). The root is node 0.
  std::vector<std::array<int32_t, 2>> child;
  int depth = 0;                 // the longest code
  int shortest = 0;              // the shortest code
  std::vector<uint32_t> multi;   // up to three whole byte codes per 12-bit window
  std::vector<uint16_t> single;  // the first code of each 12-bit window
};

// Tables for the tree at `root` (a built encoding's).
DecodeTables BuildDecodeTables(const EncodingNode* root);

inline uint64_t LoadWord(const unsigned char* at) {
  uint64_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}
