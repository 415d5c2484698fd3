// ParallelEncoder: the two passes of compression on many threads. The count
// pass sums per-thread histograms of slices of the input. The encode pass
// takes the input in batches of slices: a slice's histogram and the code
// lengths give the exact number of bits it produces, so every slice knows
// its bit offset before any bit is written, and each thread packs its slice
// straight into a buffer of its own at that offset's position within a
// byte. The byte where two slices meet is joined in order, and one writer
// takes the buffers to the file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "huffman/code_packer.h"
#include "huffman/piece_writer.h"

class WorkerPool;

// Input bytes per slice.
constexpr size_t kSliceBytes = 512 * 1024;

// Adds the byte counts of everything `source` gives to `counts`; returns the
// number of bytes, or stops with `tooLong` at the first block that reaches
// `limit` bytes.
uint64_t CountInParallel(const ByteSource& source, WorkerPool& pool, uint64_t counts[256], uint64_t limit,
                         bool& tooLong);

struct EncodeResult {
  bool complete = true;     // false: a byte without a code was met
  unsigned char badByte = 0;
  // The byte in progress after the last code (count bits in `bits`), and the
  // last byte handed to the sink.
  uint64_t bits = 0;
  unsigned count = 0;
  unsigned char lastByte = 0;
  uint64_t bytesOut = 0;  // bytes handed to the sink
};

class ParallelEncoder {
 public:
  ParallelEncoder(const CodeTable& table, WorkerPool& pool) : table(table), pool(pool) {}

  // Encodes everything `source` gives, up to a byte without a code, starting
  // on a fresh byte. The sink gets the whole bytes; the byte in progress is
  // left in the result, for the end code to follow.
  EncodeResult encode(const ByteSource& source, const PieceSink& sink);

 private:
  const CodeTable& table;
  WorkerPool& pool;
};
