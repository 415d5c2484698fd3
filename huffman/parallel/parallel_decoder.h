// ParallelDecoder: decodes one stream of bit data on many threads at once.
//
// The data is taken in rounds. A round splits the bytes at hand into a few
// segments per thread, which the threads take in order as they come free;
// each thread decodes its segment from the segment's first bit, noting in a
// bitmap the code boundaries it meets in the first kWindowBits, and then runs
// on past the segment's end until it stands on a boundary the next segment's
// decoder noted: from there both decoders walk the same codes, so the next
// segment's output from that point on is right. A decoder that reaches the
// end of its segment before any thread has taken the next one takes it
// itself and goes on from the true boundary (one thread thus decodes the
// whole round in one walk). Where a decoder does not meet the next one
// within its window, the next segment is decoded again from the true
// boundary when the round's chain is followed, so correctness never rests on
// meeting. The chain of meetings, followed from the
// round's first segment (whose start is known), gives the round's output in order, and where the next round
// starts.
//
// Memory stays bounded by the thread count: a segment's output room holds
// the most its bits can give (every code takes at least the shortest code's
// bits), so no segment stops for want of room on a run of short codes; a
// round never covers more than its segments; and while the bytes left over
// from a round fill a round of their own, no more are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "huffman/decode_tables.h"
#include "huffman/parallel/piece_writer.h"

struct ParallelDecodeResult {
  bool finished = false;   // the end symbol was decoded
  uint64_t endBit = 0;     // bits of data up to the end symbol's last one, when finished
  uint64_t bytesRead = 0;  // bytes taken from the source
  // What happened, for tests: segments whose decoder met the one before it,
  // segments decoded again by the decoder before them, segments taken by the
  // decoder before them because no thread had taken them yet, and the most
  // bytes held at once in a round's input against the bytes read for a round.
  uint64_t segmentsMet = 0;
  uint64_t segmentsTakenOver = 0;
  uint64_t segmentsContinued = 0;
  uint64_t largestInput = 0;
  uint64_t roundBytes = 0;
};

class WorkerPool;

class ParallelDecoder {
 public:
  // Bits of the window in which a segment's decoder notes its boundaries
  // (random bytes take some thousands of bits to meet).
  static constexpr uint64_t kWindowBits = 64 * 1024;
  // The window for a code of near-equal lengths (every window of the lookup
  // table holds one code at most, as on random bytes), which takes tens of
  // thousands of bits to meet.
  static constexpr uint64_t kWideWindowBits = 256 * 1024;
  // Output bytes a segment gives on average, and segments per thread in a
  // round: several, so that a thread the system holds back delays only its
  // own segment while the others take the rest.
  static constexpr size_t kSegmentOutput = 128 * 1024;
  // With few threads, segments are longer, up to this output in a round:
  // what a segment costs at its ends (its window, the walk to the next
  // segment's boundaries) is then spread over more bytes.
  static constexpr size_t kRoundOutput = 2 * 1024 * 1024;
  static constexpr int kSegmentsPerThread = 4;

  // meanCodeBits (the mean code length by the table's counts) sizes the
  // segments so that each gives about segmentOutput bytes (0: kSegmentOutput,
  // or more with few threads).
  ParallelDecoder(const DecodeTables& tables, WorkerPool& pool, double meanCodeBits,
                  size_t segmentOutput = 0);

  ParallelDecodeResult decode(const ByteSource& source, const PieceSink& sink);

  // Compressed bytes read for one round.
  size_t roundBytes() const { return segmentBytes * static_cast<size_t>(segmentsPerRound); }

 private:
  struct Run;  // the state of one decode

  const DecodeTables& tables;
  WorkerPool& pool;
  int segmentsPerRound;
  uint64_t windowBits;    // the longest window
  size_t segmentBytes;    // compressed bytes per segment
  size_t outputCapacity;  // output bytes one segment's decoder may give in a round
};
