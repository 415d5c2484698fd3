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

// A single-symbol entry: bits 0-3 the code's length, bits 4-12 the symbol,
// the end symbol included; for a code longer than the window, length 0 and
// the inner node that the window's bits lead to.
inline uint32_t SingleLength(uint16_t entry) { return entry & 15; }
inline int SingleSymbol(uint16_t entry) { return entry >> 4; }

// A byte-code entry: bits 0-7 the code's length (0 for the end symbol and
// for codes longer than the window), bits 8-15 the byte. The length comes
// lowest so that a shift by the entry shifts by exactly the length.
inline uint32_t ByteCodeLength(uint16_t entry) { return entry & 0xFF; }
inline unsigned char ByteCodeByte(uint16_t entry) { return static_cast<unsigned char>(entry >> 8); }

struct DecodeTables {
  // child[node][bit] is an inner node's index, or for a leaf ~symbol
  // (negative). The root is node 0.
  std::vector<std::array<int32_t, 2>> child;
  int depth = 0;                // the longest code
  int shortest = 0;             // the shortest code
  int longestByteCode = 0;      // the longest code of a byte (not the end symbol)
  std::vector<uint32_t> multi;  // up to three whole byte codes per 12-bit window
  // For each multi entry, where its codes end: bit k set when a code ends
  // with bit k of the window.
  std::vector<uint16_t> ends;
  std::vector<uint16_t> single;     // the first code of each 12-bit window
  std::vector<uint16_t> byteCodes;  // the first byte code of each 12-bit window
  // No window holds two codes: every multi entry would decode one byte, so
  // the decoders take byteCodes, whose steps are shorter.
  bool oneCodePerWindow = false;
};

// Tables for the tree at `root` (a built encoding's).
DecodeTables BuildDecodeTables(const EncodingNode* root);

inline uint64_t LoadWord(const unsigned char* at) {
  uint64_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// The code at the low bits of `word`, which holds at least the longest code:
// its symbol (END_SYMBOL included); `length` gets its bits.
inline int DecodeCode(const DecodeTables& tables, uint64_t word, uint32_t& length) {
  uint16_t entry = tables.single[word & kLookupMask];
  if (SingleLength(entry) != 0) {
    length = SingleLength(entry);
    return SingleSymbol(entry);
  }
  int32_t node = SingleSymbol(entry);
  uint32_t bits = kLookupBits;
  word >>= kLookupBits;
  do {
    node = tables.child[static_cast<size_t>(node)][word & 1];
    word >>= 1;
    bits++;
  } while (node >= 0);
  length = bits;
  return ~node;
}
