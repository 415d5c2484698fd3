// ParallelEncoder: the two passes of compression on many threads, each
// thread reading its own slices of the input at their offsets. The count
// pass sums histograms of slices of the input, taken by the threads as they
// come free. The encode pass is one stream of slices, taken in order by (at
// most eight of) the threads as they come free: each packs a slice from the
// first bit of a buffer of its own, which gives the exact number of bits it
// produces; the slices are then placed in order, each one's bits moved up
// to their place within the byte where the slice before it ends (mostly by
// the thread that packed it, while its output is still in that thread's
// cache), and the caller's thread writes them in order. No thread waits for
// a round of the others to end; a ring of a few slices per thread bounds
// the memory. No slice is counted twice.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "huffman/code_packer.h"
#include "huffman/parallel/piece_writer.h"

class WorkerPool;

// Input bytes per slice, and the slices of output per thread that the encode
// pass keeps: the writer holds up to half of them while the threads pack
// the others.
constexpr size_t kSliceBytes = 128 * 1024;
constexpr size_t kSlicesPerThread = 4;

// Reads up to `length` bytes from `offset` on into `to`: fewer only at the
// end of the input; -1 at a read error. Called on many threads at once.
using OffsetSource = std::function<long(uint64_t offset, unsigned char* to, size_t length)>;

struct CountResult {
  uint64_t bytes = 0;       // bytes counted
  bool tooLong = false;     // `limit` bytes or more
  bool readFailed = false;  // counted up to the first slice that failed
};

// Adds the byte counts of the input to `counts`: the `expected` bytes the
// input held when it was opened, and whatever follows them.
CountResult CountInParallel(const OffsetSource& source, uint64_t expected, WorkerPool& pool,
                            uint64_t counts[256], uint64_t limit);

struct EncodeResult {
  bool complete = true;  // false: a byte without a code was met
  unsigned char badByte = 0;
  // The byte in progress after the last code (count bits in `bits`), and the
  // last byte handed to the sink.
  uint64_t bits = 0;
  unsigned count = 0;
  unsigned char lastByte = 0;
  uint64_t bytesOut = 0;    // bytes handed to the sink
  uint64_t bytesRead = 0;   // input bytes read, one more if the input grew past `length`
  bool readFailed = false;  // stopped at a slice that could not be read
};

class ParallelEncoder {
 public:
  // `sliceBytes`: input bytes per slice of the encode pass (tests and
  // fuzzing take a few, so that a short input is split many times).
  ParallelEncoder(const CodeTable& codes, WorkerPool& workers, size_t bytesPerSlice = kSliceBytes)
      : table(codes), pool(workers), sliceBytes(std::max<size_t>(1, bytesPerSlice)) {}

  // Encodes the first `length` bytes of the input, up to a byte without a
  // code or a read error, starting on a fresh byte. The sink gets the whole
  // bytes, in order, on the caller's thread, and is done with them when it
  // returns; the byte in progress is left in the result, for the end code.
  EncodeResult encode(const OffsetSource& source, uint64_t length, const PieceSink& sink);

 private:
  struct Pipeline;  // the state of one encode pass

  const CodeTable& table;
  WorkerPool& pool;
  const size_t sliceBytes;
};
