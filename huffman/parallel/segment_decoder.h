// SegmentDecoder: decodes bit data held in memory from any bit position on,
// into a bounded output buffer. Fast because four table lookups of up to
// three bytes each share one unaligned 64-bit load, no bit is read one at a
// time except within the last 16 bytes of the data, and several decoders run
// in one loop (RunTogether): one decoder's lookups form a chain in which
// each waits for the one before, but the chains of different decoders do not
// wait for each other, so the processor overlaps them.
//
// Invariants: `pos` is always a code boundary of this decoder's own walk
// (the position it started at, or right after a code it decoded); a code
// that would run past `bytes` is never taken; nothing is stored at or past
// `outEnd`. Codes are at most 56 bits long (the caller checks the tree).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "huffman/decode_tables.h"

// The loops over the decoders and over a step's lookups are unrolled whole,
// so that every decoder's state stays in registers.
#define VX_DO_PRAGMA(text) _Pragma(#text)
#define VX_UNROLL VX_DO_PRAGMA(GCC unroll 8)
#define VX_INLINE inline __attribute__((always_inline))

class SegmentDecoder {
 public:
  enum class Outcome { reached, outputFull, endSymbol, dataEnd };

  // An end symbol a noting decoder met: where it began, the bytes decoded
  // before it, and where it ended.
  struct EndMet {
    uint64_t at;
    size_t produced;
    uint64_t after;
  };
  // Where a decoder notes what it meets: bit k of `marks` stands for bit
  // begin + k of the data, set where a code other than the end symbol ends
  // (`marks` has room for the bits up to the decoder's limit and 64 more);
  // the end symbols go to `endsMet`, which the decoder then goes on past.
  struct Notes {
    uint64_t* marks = nullptr;
    uint64_t begin = 0;
    const unsigned char* outStart = nullptr;
    std::vector<EndMet>* endsMet = nullptr;
  };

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
      uint32_t length;
      int symbol = DecodeCode(tables, LoadWord(data + (pos >> 3)) >> (pos & 7), length);
      pos += length;
      return symbol;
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
    SegmentDecoder* self[1] = {this};
    const uint64_t limits[1] = {limit};
    RunLanes<false>(self, limits, nullptr, 1);
    while (pos < limit) {
      if (out == outEnd) return Outcome::outputFull;
      int symbol = next();
      if (symbol < 0) return Outcome::dataEnd;
      if (symbol == END_SYMBOL) return Outcome::endSymbol;
      *out++ = static_cast<unsigned char>(symbol);
    }
    return Outcome::reached;
  }

  // The bulk of run() for N decoders over the same data at once, each to its
  // own limit; with kNote, each also notes what it meets in its Notes.
  // Returns when one of them comes within a few codes of its limit, of the
  // data's end or of its output's end, or (not noting) stands before the end
  // symbol: bit i of the result is set for each decoder that did. The
  // rest of such a decoder's work is run()'s (or its caller's) code by code.
  template <size_t N, bool kNote, int kByteCodes>
  static unsigned RunTogether(SegmentDecoder* const* lanes, const uint64_t* limits, const Notes* notes) {
    const SegmentDecoder& first = *lanes[0];
    const uint32_t* lookup = first.tables.multi.data();
    const uint16_t* ends = first.tables.ends.data();
    const uint16_t* codes = first.tables.byteCodes.data();
    const unsigned char* data = first.data;
    // A step reads at most 16 bytes from p/8 on, and stores at most 16 bytes
    // from o on, of which it keeps at most 13.
    const uint64_t dataLimit = first.bits >= 128 ? first.bits - 127 : 0;
    uint64_t p[N];
    unsigned char* o[N];
    VX_UNROLL
    for (size_t i = 0; i < N; i++) {
      p[i] = lanes[i]->pos;
      o[i] = lanes[i]->out;
    }
    unsigned left = 0;
    for (;;) {
      // Steps that every decoder can take before it may come near an end:
      // the loop below then needs no test of its own.
      uint64_t steps = UINT64_MAX;
      VX_UNROLL
      for (size_t i = 0; i < N; i++) {
        const uint64_t limit = std::min(limits[i], dataLimit);
        const std::ptrdiff_t room = lanes[i]->outEnd - o[i];
        const uint64_t mine = p[i] >= limit || room < 16
                                  ? 0
                                  : 1 + std::min((limit - p[i] - 1) / kMostStepBits,
                                                 static_cast<uint64_t>(room - 16) / kMostStepBytes);
        if (mine == 0) left |= 1u << i;
        steps = std::min(steps, mine);
      }
      if (left != 0) break;
      for (; steps > 0; steps--) {
        if constexpr (kByteCodes > 0) {
          VX_UNROLL
          for (size_t i = 0; i < N; i++)
            if (!ByteStep<kNote, kByteCodes>(first.tables, codes, data, p[i], o[i],
                                             kNote ? notes + i : nullptr))
              left |= 1u << i;
        } else {
          uint32_t last[N];
          VX_UNROLL
          for (size_t i = 0; i < N; i++)
            last[i] = Step<kNote>(data, lookup, ends, p[i], o[i], kNote ? notes + i : nullptr);
          VX_UNROLL
          for (size_t i = 0; i < N; i++) {
            if (BytesDecoded(last[i]) == 0 &&
                !LongCode<kNote>(first.tables, data, p[i], o[i], kNote ? notes + i : nullptr))
              left |= 1u << i;
          }
        }
        if (left != 0) break;
      }
      if (left != 0) break;
    }
    VX_UNROLL
    for (size_t i = 0; i < N; i++) {
      lanes[i]->pos = p[i];
      lanes[i]->out = o[i];
    }
    return left;
  }

  // The most bits and bytes one step of RunTogether takes and gives: four
  // lookups of up to 12 bits and 3 bytes, and one long code.
  static constexpr uint64_t kMostStepBits = 4 * kLookupBits + 56;
  static constexpr uint64_t kMostStepBytes = 4 * 3 + 1;

  // RunTogether for up to kMostLanes decoders until each has left: as one
  // leaves, the others go on together.
  static constexpr int kMostLanes = 4;
  template <bool kNote>
  static void RunLanes(SegmentDecoder* const* lanes, const uint64_t* limits, const Notes* notes, int count) {
    SegmentDecoder* live[kMostLanes];
    uint64_t liveLimits[kMostLanes];
    Notes liveNotes[kMostLanes];
    int n = 0;
    for (int i = 0; i < count; i++) {
      live[n] = lanes[i];
      liveLimits[n] = limits[i];
      if (kNote) liveNotes[n] = notes[i];
      n++;
    }
    while (n > 0) {
      // Byte codes five to a load where five fit in the 57 bits it gives.
      const DecodeTables& tables = live[0]->tables;
      unsigned left = !tables.oneCodePerWindow       ? RunSome<kNote, 0>(live, liveLimits, liveNotes, n)
                      : tables.longestByteCode <= 11 ? RunSome<kNote, 5>(live, liveLimits, liveNotes, n)
                                                     : RunSome<kNote, 4>(live, liveLimits, liveNotes, n);
      int kept = 0;
      for (int i = 0; i < n; i++) {
        if ((left >> i) & 1) continue;
        live[kept] = live[i];
        liveLimits[kept] = liveLimits[i];
        liveNotes[kept] = liveNotes[i];
        kept++;
      }
      n = kept;
    }
  }

  template <bool kNote, int kByteCodes>
  static unsigned RunSome(SegmentDecoder* const* lanes, const uint64_t* limits, const Notes* notes, int n) {
    return n == 4   ? RunTogether<4, kNote, kByteCodes>(lanes, limits, notes)
           : n == 3 ? RunTogether<3, kNote, kByteCodes>(lanes, limits, notes)
           : n == 2 ? RunTogether<2, kNote, kByteCodes>(lanes, limits, notes)
                    : RunTogether<1, kNote, kByteCodes>(lanes, limits, notes);
  }

  uint64_t pos;        // the next bit to decode, counted from data[0]'s bit 0
  unsigned char* out;  // where the next byte goes
  unsigned char* outEnd;

 private:
  // Four lookups from one load: stores their bytes at o, moves p past their
  // bits, and returns the last entry (one that decodes nothing uses no bits,
  // so the lookups after it find it again and add nothing).
  template <bool kNote>
  static VX_INLINE uint32_t Step(const unsigned char* data, const uint32_t* lookup, const uint16_t* ends,
                                 uint64_t& p, unsigned char*& o, const Notes* notes) {
    uint64_t word = LoadWord(data + (p >> 3)) >> (p & 7);
    uint32_t entry = 0;
    // The step's code ends, from p on: noted once, not per lookup.
    uint64_t stepEnds = 0;
    uint32_t used = 0;
    VX_UNROLL
    for (int k = 0; k < 4; k++) {
      uint32_t window = static_cast<uint32_t>(word & kLookupMask);
      entry = lookup[window];
      if constexpr (kNote) stepEnds |= uint64_t{ends[window]} << used;
      uint32_t bytes = entry >> 8;
      std::memcpy(o, &bytes, sizeof bytes);
      o += BytesDecoded(entry);
      word >>= BitsUsed(entry);
      used += BitsUsed(entry);
    }
    if constexpr (kNote) Mark(*notes, p, stepEnds);
    p += used;
    return entry;
  }

  // kCodes byte codes from one load, stored at o whether or not all are byte
  // codes; if one is not, the step is taken again code by code up to
  // and with the long code (or the end symbol) that stopped it. False if it
  // stopped before the end symbol (see LongCode).
  template <bool kNote, int kCodes>
  static VX_INLINE bool ByteStep(const DecodeTables& tables, const uint16_t* codes, const unsigned char* data,
                                 uint64_t& p, unsigned char*& o, const Notes* notes) {
    uint64_t word = LoadWord(data + (p >> 3)) >> (p & 7);
    uint32_t used = 0;
    uint64_t stepEnds = 0;  // as in Step
    uint16_t entry = 0;
    VX_UNROLL
    for (int k = 0; k < kCodes; k++) {
      entry = codes[word & kLookupMask];
      o[k] = ByteCodeByte(entry);
      word >>= entry & 63;
      used += ByteCodeLength(entry);
      if constexpr (kNote) stepEnds |= uint64_t{1} << used;
    }
    if (ByteCodeLength(entry) != 0) {
      if constexpr (kNote) Mark(*notes, p, stepEnds >> 1);
      p += used;
      o += kCodes;
      return true;
    }
    for (;;) {
      entry = codes[(LoadWord(data + (p >> 3)) >> (p & 7)) & kLookupMask];
      if (ByteCodeLength(entry) == 0) return LongCode<kNote>(tables, data, p, o, notes);
      *o++ = ByteCodeByte(entry);
      if constexpr (kNote) Mark(*notes, p, 1u << (ByteCodeLength(entry) - 1));
      p += ByteCodeLength(entry);
    }
  }

  // A code longer than the window, or the end symbol, at p: false if it is
  // the end symbol and the decoder, not noting, stops before it.
  template <bool kNote>
  static VX_INLINE bool LongCode(const DecodeTables& tables, const unsigned char* data, uint64_t& p,
                                 unsigned char*& o, const Notes* notes) {
    uint32_t length;
    int symbol = DecodeCode(tables, LoadWord(data + (p >> 3)) >> (p & 7), length);
    if (symbol == END_SYMBOL) {
      if constexpr (!kNote) return false;
      notes->endsMet->push_back({p, static_cast<size_t>(o - notes->outStart), p + length});
      p += length;
      return true;
    }
    p += length;
    *o++ = static_cast<unsigned char>(symbol);
    if constexpr (kNote) Mark(*notes, p - 1, 1);
    return true;
  }

  // Notes code ends at the bits `at` + 1 + k for each bit k of `ends`
  // (k below 63).
  static VX_INLINE void Mark(const Notes& notes, uint64_t at, uint64_t ends) {
    uint64_t k = at - notes.begin;
    uint64_t shifted = ends << 1;
    unsigned s = static_cast<unsigned>(k & 63);
    notes.marks[k >> 6] |= shifted << s;
    notes.marks[(k >> 6) + 1] |= (shifted >> 1) >> (63 - s);
  }

  const DecodeTables& tables;
  const std::array<int32_t, 2>* child;
  const unsigned char* data;
  uint64_t bits;
};
