// CodePacker: packs code words LSB-first into memory through a 64-bit bit
// buffer. Fast because a code word never goes bit by bit: it is or-ed into
// the buffer and the whole bytes go out with one 8-byte store; on large
// inputs a table of byte pairs gives two code words in one lookup, and for
// short codes four pairs go into the buffer per store.
//
// Invariants between code words: count < 8, the low `count` bits of `bits`
// are the byte in progress and every higher bit is 0; `to` is where that
// byte goes. A store may write up to 8 bytes from `to` on (the bytes past
// the whole ones are scratch, overwritten later), so the destination needs
// 8 bytes of room after the last byte.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// A code word stored bit-reversed: the code's first bit is bit 0, so that
// `bits |= word << count` appends it LSB-first.
struct CodeWord {
  uint64_t bits;
  uint32_t length;  // 0: the symbol has no code
};

inline CodeWord CodeWordFor(const std::string& pattern) {
  CodeWord word{0, static_cast<uint32_t>(pattern.size())};
  if (pattern.size() > 64) return word;
  for (size_t i = 0; i < pattern.size(); i++) {
    if (pattern[i] == '1') word.bits |= uint64_t{1} << i;
  }
  return word;
}

// How the code words go into the bit buffer.
enum class EncodeWay {
  single,             // one code word per store
  paired,             // two code words of up to 28 bits per store
  twoPairsPerFlush,   // by the pair table, two pairs per store
  fourPairsPerFlush,  // by the pair table, four pairs per store where they fit
};

// The code words of one file and the way to pack them.
struct CodeTable {
  CodeWord codes[256];
  CodeWord end;
  unsigned longest = 0;  // of the byte values' codes
  EncodeWay way = EncodeWay::single;
  std::vector<uint32_t> pairs;  // the pair table, for the ways that use it

  // From the bit patterns and counts of a built encoding.
  CodeTable(const std::string* bitpatterns, const int* frequencies);
};

class CodePacker {
 public:
  // The bit buffer takes a code word of up to this many bits on top of the
  // fewer than 8 bits of the byte in progress.
  static constexpr unsigned kLongestCode = 56;

  CodePacker(unsigned char* start, uint64_t startBits, unsigned startCount)
      : bits(startBits), count(startCount), to(start) {}

  // Encodes data[0..length); returns the number of bytes encoded, less than
  // length only at a byte that has no code. Writes at most 8 * length + 8
  // bytes from `to` on.
  size_t encode(const unsigned char* data, size_t length, const CodeTable& table);

  void put(const CodeWord& word) {
    bits |= word.bits << count;
    count += word.length;
    Flush(bits, count, to);
  }

  uint64_t bits;
  unsigned count;
  unsigned char* to;

 private:
  // Writes the whole bytes of the buffer (8 bytes stored, `at` moved by the
  // whole ones) and keeps the byte in progress.
  static inline void Flush(uint64_t& buffer, unsigned& used, unsigned char*& at) {
    std::memcpy(at, &buffer, sizeof buffer);
    at += used >> 3;
    buffer >>= used & 56;
    used &= 7;
  }

  size_t encodeSingle(const unsigned char* data, size_t length, const CodeWord* codes);
  size_t encodePaired(const unsigned char* data, size_t length, const CodeWord* codes);
  template <bool kFourPerFlush>
  size_t encodeByPairs(const unsigned char* data, size_t length, const CodeWord* codes,
                       const uint32_t* pairs);
  static inline bool putTwoPairs(uint32_t first, uint32_t second, const unsigned char* bytes,
                                 const CodeWord* codes, uint64_t& buffer, unsigned& used, unsigned char*& at);
  static bool putPairsOrBytes(uint32_t first, uint32_t second, const unsigned char* bytes,
                              const CodeWord* codes, uint64_t& buffer, unsigned& used, unsigned char*& at);
  static bool putPairOrBytes(uint32_t entry, const unsigned char* bytes, const CodeWord* codes,
                             uint64_t& buffer, unsigned& used, unsigned char*& at);
};
