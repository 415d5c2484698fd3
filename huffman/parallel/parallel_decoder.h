// ParallelDecoder: decodes one stream of bit data from many points at once,
// on one thread or many.
//
// The data is taken in rounds. A round splits the bytes at hand into
// segments, four per thread, and the segments into groups of four, which the
// threads take in order as they come free. A thread decodes the four
// segments of its group at once (SegmentDecoder::RunLanes: four independent
// chains of lookups keep the processor busy where one chain waits on each
// lookup). Each segment's decoder starts at the segment's first bit, notes
// in a bitmap the code boundaries it meets in its window (its first bits),
// and the decoder before it runs on past its own segment's end until it
// stands on one of them: from there both walk the same codes, so the
// segment's output from that point on is right. The window adapts: several
// times the farthest meeting of the round before (tens of bits on text,
// thousands on random bytes). A decoder that reaches the end of its group
// before any thread has taken the next group takes that group itself and
// goes on from the true boundary (one thread thus decodes the whole round).
// Where a decoder does not meet the next one within its window, the next
// segment is decoded again from the true boundary when the round's chain is
// followed, so correctness never rests on meeting. The chain of meetings,
// followed from the round's first segment (whose start is known), gives the
// round's output in order, and where the next round starts.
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
  // Segments per thread in a round: the ones a thread decodes at once.
  static constexpr int kSegmentsPerThread = 4;
  // The output of a round on average, which sets the output a segment gives
  // (from kSegmentOutput / 4 with many threads to 4 * kSegmentOutput with
  // one): rounds of a few megabytes keep the writer busy from the start and
  // let it finish soon after the last round, while with few threads long
  // segments spread what a segment costs at its ends (its window, the walk
  // to the next segment's boundaries) over more bytes.
  static constexpr size_t kRoundOutput = 2 * 1024 * 1024;
  static constexpr size_t kSegmentOutput = 128 * 1024;

  // meanCodeBits (the mean code length by the table's counts) sizes the
  // segments so that each gives about segmentOutput bytes (0: as
  // kRoundOutput sets it).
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
