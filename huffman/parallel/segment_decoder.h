// SegmentDecoder: decodes bit data held in memory from any bit position on,
// into a bounded output buffer. Fast because four table lookups of up to
// three bytes each share one unaligned 64-bit load, and no bit is read one
// at a time except within the last 16 bytes of the data.
//
// Invariants: `pos` is always a code boundary of this decoder's own walk
// (the position it started at, or right after a code it decoded); a code
// that would run past `bytes` is never taken; nothing is stored at or past
// `outEnd`. Codes are at most 56 bits long (the caller checks the tree).
#pragma once

#include <cstddef>
#include <cstdint>

#include "huffman/decode_tables.h"

class SegmentDecoder {
 public:
  enum class Outcome { reached, outputFull, endSymbol, dataEnd };

  SegmentDecoder(const DecodeTables& decodeTables, const unsigned char* input, size_t bytes, uint64_t start,
                 unsigned char* output, unsigned char* outputEnd)
      : pos(start),
        out(output),
        outEnd(outputEnd),
        tables(decodeTables),
        child(decodeTables.child.data()),
        data(input),
        bits(uint64_t{bytes} * 8) {}

  // One code exactly: its symbol (END_SYMBOL included), or -1 if the data
  // ends within it (pos unchanged).
  int next() {
    if (pos + 64 <= bits) {
      uint64_t word = LoadWord(data + (pos >> 3)) >> (pos & 7);
      uint16_t entry = tables.single[word & kLookupMask];
      if (SingleLength(entry) != 0) {
        pos += SingleLength(entry);
        return SingleSymbol(entry);
      }
      int32_t node = 0;
      do {
        node = child[node][word & 1];
        word >>= 1;
        pos++;
      } while (node >= 0);
      return ~node;
    }
    uint64_t at = pos;
    int32_t node = 0;
    do {
      if (at >= bits) return -1;
      node = child[node][(data[at >> 3] >> (at & 7)) & 1];
      at++;
    } while (node >= 0);
    pos = at;
    return ~node;
  }

  // Decodes until pos reaches `limit` (it may pass it by a few codes), the
  // output is full, the end symbol has been decoded (pos right after it) or
  // the data ends within a code.
  Outcome run(uint64_t limit) {
    const uint32_t* lookup = tables.multi.data();
    // The fast loop reads at most 16 bytes from pos/8 on and stores at most
    // 16 bytes from out on.
    uint64_t p = pos;
    unsigned char* o = out;
    while (p < limit && p + 128 <= bits && outEnd - o >= 16) {
      uint64_t word = LoadWord(data + (p >> 3)) >> (p & 7);
      // An entry that decodes nothing uses no bits, so the lookups after it
      // find it again and add nothing: one test after the four finds it.
      uint32_t a = lookup[word & kLookupMask];
      Put(o, a);
      word >>= BitsUsed(a);
      uint32_t b = lookup[word & kLookupMask];
      Put(o, b);
      word >>= BitsUsed(b);
      uint32_t c = lookup[word & kLookupMask];
      Put(o, c);
      word >>= BitsUsed(c);
      uint32_t d = lookup[word & kLookupMask];
      Put(o, d);
      p += BitsUsed(a) + BitsUsed(b) + BitsUsed(c) + BitsUsed(d);
      if (BytesDecoded(d) != 0) continue;
      // A code longer than the window, or the end symbol.
      word = LoadWord(data + (p >> 3)) >> (p & 7);
      int32_t node = 0;
      do {
        node = child[node][word & 1];
        word >>= 1;
        p++;
      } while (node >= 0);
      if (~node == END_SYMBOL) {
        pos = p;
        out = o;
        return Outcome::endSymbol;
      }
      *o++ = static_cast<unsigned char>(~node);
    }
    pos = p;
    out = o;
    while (pos < limit) {
      if (out == outEnd) return Outcome::outputFull;
      int symbol = next();
      if (symbol < 0) return Outcome::dataEnd;
      if (symbol == END_SYMBOL) return Outcome::endSymbol;
      *out++ = static_cast<unsigned char>(symbol);
    }
    return Outcome::reached;
  }

  uint64_t pos;        // the next bit to decode, counted from data[0]'s bit 0
  unsigned char* out;  // where the next byte goes
  unsigned char* outEnd;

 private:
  static inline void Put(unsigned char*& o, uint32_t entry) {
    uint32_t bytes = entry >> 8;
    std::memcpy(o, &bytes, sizeof bytes);
    o += BytesDecoded(entry);
  }

  const DecodeTables& tables;
  const std::array<int32_t, 2>* child;
  const unsigned char* data;
  uint64_t bits;
};
