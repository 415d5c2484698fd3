// AddHistogram: the byte counts of a block of memory. Fast because it takes
// 64-bit loads into eight interleaved histograms of 32-bit counts, so that an
// increment seldom waits for the one before it on the same counter, even in
// long runs of one byte value; the next step's words are loaded before this
// step's are counted. A block must be shorter than 2^32 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

inline uint64_t LoadHistogramWord(const unsigned char* at) {
  uint64_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// Eight interleaved histograms of 32-bit counts (a block is far shorter than
// 2^32 bytes): an increment seldom waits for the one before it on the same
// counter, even in long runs of one byte value.
using PartialCounts = uint32_t[8][256];

// Counts the eight bytes of `word` into histograms `first` to `first + 3`,
// two bytes to each.
inline void CountWord(PartialCounts& partial, uint64_t word, int first) {
  partial[first][word & 0xFF]++;
  partial[first + 1][(word >> 8) & 0xFF]++;
  partial[first + 2][(word >> 16) & 0xFF]++;
  partial[first + 3][(word >> 24) & 0xFF]++;
  partial[first][(word >> 32) & 0xFF]++;
  partial[first + 1][(word >> 40) & 0xFF]++;
  partial[first + 2][(word >> 48) & 0xFF]++;
  partial[first + 3][word >> 56]++;
}

// Adds the byte counts of data[0..length) to counts. Sixteen bytes per step
// as two 64-bit words, the next step's words loaded before this step's are
// counted, so the loads never wait behind the increments.
inline void AddHistogram(const unsigned char* data, size_t length, uint64_t counts[256]) {
  PartialCounts partial = {};
  size_t i = 0;
  if (length >= 32) {
    uint64_t low = LoadHistogramWord(data), high = LoadHistogramWord(data + 8);
    // Invariant: low and high are the bytes at i and i + 8, i + 32 <= length.
    for (; i + 32 <= length; i += 16) {
      uint64_t nextLow = LoadHistogramWord(data + i + 16), nextHigh = LoadHistogramWord(data + i + 24);
      CountWord(partial, low, 0);
      CountWord(partial, high, 4);
      low = nextLow;
      high = nextHigh;
    }
  }
  for (; i < length; i++) partial[0][data[i]]++;
  for (int v = 0; v < 256; v++) {
    uint64_t sum = 0;
    for (const auto& histogram : partial) sum += histogram[v];
    counts[v] += sum;
  }
}
