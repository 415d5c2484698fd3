#include "huffman/parallel/parallel_decoder.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>

#include "huffman/parallel/segment_decoder.h"
#include "huffman/parallel/worker_pool.h"

namespace {

// Bytes after the data that are always readable (and zero).
constexpr size_t kPadding = 16;
// Bytes kept free in front of a round's new data for the undecoded tail of
// the round before.
constexpr size_t kTailRoom = 64 * 1024;
// The last segment of a round that is not the data's end stops this many
// bytes before the bytes at hand end, so that its last code is complete.
constexpr size_t kOverlap = 16;
// The output room of a segment is made for at most this many bytes: a code
// table with short codes gets shorter segments.
constexpr size_t kMostSegmentOutput = 256 * 1024;
// The shortest window a round gives its segments.
constexpr uint64_t kLeastWindowBits = 1024;
// Segments decoded together by one thread.
constexpr int kLanes = SegmentDecoder::kMostLanes;
// Bits a decoder may take past the next segment's window: the code that
// crosses the window's end and the codes right after it.
constexpr uint64_t kPastWindowBits = 4 * 64;

// missed: the walk passed the next segment's window without meeting it.
enum class How { met, missed, stopped, ended, dataEnded };
// How a decoder went on into the next segment, for How::met: it met that
// segment's decoder within its window, or it took the segment that no thread
// had taken yet.
enum class Link { window, continued };

struct Segment {
  uint64_t begin = 0;  // first bit, in the round's data
  uint64_t end = 0;    // where the next segment begins (or the round's limit)
  unsigned char* out = nullptr;
  size_t produced = 0;
  // Boundaries met from `begin` on: bit k for begin + k, up to windowEnd.
  std::vector<uint64_t> marks;
  uint64_t windowEnd = 0;
  std::atomic<uint64_t> windowRound{0};  // the round whose window is complete
  // End symbols met within the window. A decoder that does not yet stand on
  // the true boundaries meets spurious ones (random data: about one in 512
  // codes); it goes on past them, and the first one after the point where
  // the decoder before meets this one is the true end.
  using EndInWindow = SegmentDecoder::EndMet;
  std::vector<EndInWindow> endsInWindow;
  How how = How::stopped;
  uint64_t pos = 0;  // where decoding stopped, or the meeting point
  int met = -1;      // the segment met, for How::met
  Link link = Link::window;

  bool marked(uint64_t at) const {
    uint64_t k = at - begin;
    return (marks[k >> 6] >> (k & 63)) & 1;
  }
  // Codes decoded from begin up to the boundary `at`.
  size_t codesBefore(uint64_t at) const {
    uint64_t k = at - begin;  // bits 1 .. k count
    size_t count = 0;
    uint64_t word = 0;
    for (; word < (k >> 6); word++) count += static_cast<size_t>(std::popcount(marks[word]));
    uint64_t last = marks[word] & ((k & 63) == 63 ? ~uint64_t{0} : (uint64_t{2} << (k & 63)) - 1);
    count += static_cast<size_t>(std::popcount(last));
    return count - 1;  // bit 0, the start, is no code
  }
  void finish(How outcome, const SegmentDecoder& decoder) {
    how = outcome;
    pos = decoder.pos;
    produced = static_cast<size_t>(decoder.out - out);
  }
};

struct InputBuffer {
  std::vector<unsigned char> memory;
  size_t begin = 0;   // the data starts at memory[begin]
  size_t length = 0;  // bytes of data
  const unsigned char* data() const { return memory.data() + begin; }
};

// What the chain of meetings gives: the round's output in order, the
// segment where it stopped, and the true end symbol if one segment's window
// holds it.
struct Chain {
  std::vector<Piece> pieces;
  int last = 0;
  const Segment::EndInWindow* trueEnd = nullptr;
};

}  // namespace

ParallelDecoder::ParallelDecoder(const DecodeTables& decodeTables, WorkerPool& workers, double meanCodeBits,
                                 size_t segmentOutput)
    : tables(decodeTables),
      pool(workers),
      segmentsPerRound(std::max(1, workers.size()) * kSegmentsPerThread),
      windowBits(decodeTables.oneCodePerWindow ? kWideWindowBits : kWindowBits) {
  if (segmentOutput == 0) {
    segmentOutput = std::clamp(kRoundOutput / static_cast<size_t>(segmentsPerRound), kSegmentOutput / 4,
                               4 * kSegmentOutput);
  }
  double bits = std::clamp(meanCodeBits, 1.0, 56.0);
  size_t bytes = static_cast<size_t>(std::ceil(static_cast<double>(segmentOutput) * bits / 8));
  // Every code takes at least `shortest` bits: that bounds what a segment
  // gives, and a run of the shortest code gives the most.
  size_t shortest = static_cast<size_t>(std::max(1, tables.shortest));
  bytes = std::min(bytes, kMostSegmentOutput * shortest / 8);
  // A segment shorter than the window has its whole length as window (tests
  // and fuzzing ask for segments of a few bytes).
  segmentBytes = std::clamp<size_t>(bytes, kOverlap, 1 << 20);
  // The segment's own bits, the next segment's window and a few codes past it.
  outputCapacity =
      static_cast<size_t>((uint64_t{segmentBytes} * 8 + windowBits + kPastWindowBits) / shortest);
}

struct ParallelDecoder::Run {
  Run(const ParallelDecoder& decoder, const ByteSource& bytes)
      : owner(decoder), source(bytes), segments(static_cast<size_t>(decoder.segmentsPerRound)) {
    // Left uninitialised: only the pages that output reaches are touched.
    for (auto& output : outputs) output.reset(new unsigned char[owner.outputCapacity * segments.size()]);
    for (Segment& segment : segments) segment.marks.assign(owner.windowBits / 64 + 2, 0);
  }

  ParallelDecodeResult decode(const PieceSink& sink) {
    PiecesInUse inUse(sink);
    const size_t roundRead = owner.roundBytes();
    result.roundBytes = roundRead;
    final = read(buffers[0]) < roundRead;
    for (;;) {
      round++;
      layOut();
      const int groups = (count + kLanes - 1) / kLanes;
      owner.pool.start(groups, [this](int group) { decodeGroup(group * kLanes); });
      // Meanwhile the next round's bytes come in, unless the bytes this
      // round leaves over fill a round of their own.
      InputBuffer& ahead = buffers[current ^ 1];
      size_t aheadLength = 0;
      bool aheadFinal = final;
      if (!final && coversBuffer) {
        try {
          aheadLength = read(ahead);
        } catch (...) {
          owner.pool.drain();  // the segments use this run's memory
          throw;
        }
        aheadFinal = aheadLength < roundRead;
      }
      owner.pool.wait();

      Chain chain = followChain();
      adaptWindow();
      const Segment& last = segments[static_cast<size_t>(chain.last)];
      sink(std::move(chain.pieces));
      if (chain.trueEnd != nullptr || last.how == How::ended || last.how == How::dataEnded) {
        // An empty hand-over returns once the pieces before it are written,
        // and so before their memory goes.
        sink({});
        result.finished = chain.trueEnd != nullptr || last.how == How::ended;
        if (result.finished)
          result.endBit = firstByte * 8 + (chain.trueEnd ? chain.trueEnd->after : last.pos);
        return result;
      }
      carryTail(last.pos, ahead, aheadLength);
      final = aheadFinal;
      current ^= 1;
    }
  }

  // Reads a round's bytes behind the room for a tail; fewer only at the end.
  size_t read(InputBuffer& buffer) {
    const size_t roundRead = owner.roundBytes();
    buffer.memory.resize(std::max(buffer.memory.size(), kTailRoom + roundRead + kPadding));
    size_t got = source(buffer.memory.data() + kTailRoom, roundRead);
    std::memset(buffer.memory.data() + kTailRoom + got, 0, kPadding);
    buffer.begin = kTailRoom;
    buffer.length = got;
    result.bytesRead += got;
    result.largestInput = std::max<uint64_t>(result.largestInput, got);
    return got;
  }

  // Splits the bytes at hand into at most one segment per thread, from
  // startBit on. The last segment may be half a segment longer, so that a
  // round of fresh bytes is covered whole; bytes beyond that wait for the
  // next round.
  void layOut() {
    const InputBuffer& input = buffers[current];
    const uint64_t segmentBits = uint64_t{owner.segmentBytes} * 8;
    const uint64_t available =
        final ? uint64_t{input.length} * 8 : uint64_t{input.length - std::min(input.length, kOverlap)} * 8;
    const uint64_t span = available - std::min(available, startBit);
    count = static_cast<int>(std::clamp<uint64_t>((span + segmentBits - 1) / segmentBits, 1,
                                                  static_cast<uint64_t>(owner.segmentsPerRound)));
    const uint64_t base = startBit & ~uint64_t{7};
    const uint64_t roundEnd = base + uint64_t(count) * segmentBits;
    coversBuffer = available <= roundEnd + segmentBits / 2;
    reachesDataEnd = final && coversBuffer;
    unsigned char* outBase = outputs[round & 1].get();
    for (int i = 0; i < count; i++) {
      Segment& segment = segments[static_cast<size_t>(i)];
      segment.begin = i == 0 ? startBit : base + uint64_t(i) * segmentBits;
      if (i + 1 < count) {
        segment.end = base + uint64_t(i + 1) * segmentBits;
      } else {
        segment.end = !coversBuffer ? roundEnd : final ? UINT64_MAX : available;
      }
      segment.out = outBase + static_cast<size_t>(i) * owner.outputCapacity;
      segment.produced = 0;
      segment.met = -1;
    }
  }

  // A worker's task: a group of up to kLanes segments from `first` on,
  // decoded together (each from its first bit to where it meets the next
  // segment's decoder, or to an end), and the groups after it that no thread
  // had taken when its last decoder reached them.
  void decodeGroup(int first) {
    bool firstTaken = false;
    while (first >= 0) {
      const int end = std::min(first + kLanes, count);
      try {
        first = decodeLanes(first, end, firstTaken);
      } catch (...) {
        // Noting an end failed for want of memory: the decoders before,
        // which wait for these segments' windows, are let go (the round is
        // given up).
        for (int index = first; index < end; index++) {
          Segment& self = segments[static_cast<size_t>(index)];
          if (self.windowRound.load(std::memory_order_relaxed) != round) publishWindow(self, self.begin);
        }
        throw;
      }
      firstTaken = true;
    }
  }

  // Segments first .. end-1 of one group; returns the next group's first
  // segment if the last decoder took it, else -1.
  int decodeLanes(int first, int end, bool firstTaken) {
    const InputBuffer& input = buffers[current];
    std::optional<SegmentDecoder> decoders[kLanes];
    SegmentDecoder* noting[kLanes] = {};
    uint64_t limits[kLanes] = {};
    SegmentDecoder::Notes notes[kLanes];
    const bool knownStart = first == 0 || firstTaken;
    // The first segment, if it starts on a true boundary, needs no window;
    // it decodes along with the others' windows all the same (noting into
    // its own, which nobody reads), so that all end together. An end
    // symbol there is the true end: then it starts again, not noting.
    std::vector<SegmentDecoder::EndMet> endsOfKnownStart;
    for (int index = first; index < end; index++) {
      Segment& self = segments[static_cast<size_t>(index)];
      const int lane = index - first;
      noting[lane] = &decoders[lane].emplace(owner.tables, input.data(), input.length, self.begin, self.out,
                                             self.out + owner.outputCapacity);
      if (lane == 0 && knownStart) {
        limits[lane] = windowLimit(self);
        notes[lane] = {self.marks.data(), self.begin, self.out, &endsOfKnownStart};
      } else {
        limits[lane] = startWindow(self);
        notes[lane] = {self.marks.data(), self.begin, self.out, &self.endsInWindow};
      }
    }
    SegmentDecoder::RunLanes<true>(noting, limits, notes, end - first);
    if (knownStart && !endsOfKnownStart.empty()) {
      decoders[0]->pos = segments[static_cast<size_t>(first)].begin;
      decoders[0]->out = segments[static_cast<size_t>(first)].out;
    }
    SegmentDecoder* running[kLanes];
    int runningCount = 0;
    for (int index = first; index < end; index++) {
      Segment& self = segments[static_cast<size_t>(index)];
      SegmentDecoder& decoder = *decoders[index - first];
      if ((index == first && knownStart) || finishWindow(self, decoder)) {
        limits[runningCount] = self.end;
        running[runningCount++] = &decoder;
      } else {
        decoders[index - first].reset();  // the segment ended within its window
      }
    }
    SegmentDecoder::RunLanes<false>(running, limits, nullptr, runningCount);
    int next = -1;
    for (int index = first; index < end; index++) {
      if (decoders[index - first]) next = walkToTheNextSegment(index, *decoders[index - first]);
    }
    return next;
  }

  // Makes a segment's window empty; returns where it ends.
  uint64_t startWindow(Segment& self) {
    std::fill_n(self.marks.begin(), windowBits / 64 + 2, 0);
    self.marks[0] = 1;
    self.endsInWindow.clear();
    return windowLimit(self);
  }

  // Where a segment's window ends: windowBits in, or at the segment's end.
  uint64_t windowLimit(const Segment& self) const { return std::min(self.begin + windowBits, self.end); }

  // Notes the rest of the segment's window code by code (the
  // decoders noted the bulk together), and tells the decoder before that
  // they are there; false if the segment ended within them.
  bool finishWindow(Segment& self, SegmentDecoder& decoder) {
    const uint64_t limit = windowLimit(self);
    int symbol = 0;
    while (decoder.pos < limit) {
      if (decoder.out == decoder.outEnd) break;
      uint64_t before = decoder.pos;
      symbol = decoder.next();
      if (symbol < 0) break;
      if (symbol == END_SYMBOL) {
        self.endsInWindow.push_back({before, static_cast<size_t>(decoder.out - self.out), decoder.pos});
        continue;
      }
      *decoder.out++ = static_cast<unsigned char>(symbol);
      uint64_t k = decoder.pos - self.begin;
      self.marks[k >> 6] |= uint64_t{1} << (k & 63);
    }
    publishWindow(self, decoder.pos);
    if (symbol < 0) {
      finish(self, dataEnd(), decoder);
      return false;
    }
    if (decoder.out == decoder.outEnd && decoder.pos < limit) {
      finish(self, How::stopped, decoder);
      return false;
    }
    return true;
  }

  void publishWindow(Segment& self, uint64_t windowEnd) {
    self.windowEnd = windowEnd;
    self.windowRound.store(round, std::memory_order_release);
    self.windowRound.notify_all();
  }

  // Decodes to the segment's end and on, code by code, until it stands on a
  // boundary the next segment's decoder noted, or past that decoder's window
  // (the next segment is then decoded again from here when the round's
  // chain is followed). A next segment that no thread has taken yet is taken
  // here: it starts where this walk stands, and its index is returned (else
  // -1).
  int walkToTheNextSegment(int index, SegmentDecoder& decoder) {
    Segment& self = segments[static_cast<size_t>(index)];
    switch (decoder.run(self.end)) {
      case SegmentDecoder::Outcome::endSymbol: return finish(self, How::ended, decoder);
      case SegmentDecoder::Outcome::outputFull: return finish(self, How::stopped, decoder);
      case SegmentDecoder::Outcome::dataEnd: return finish(self, dataEnd(), decoder);
      case SegmentDecoder::Outcome::reached: break;
    }
    const int next = index + 1;
    if (next == count) return finish(self, How::stopped, decoder);
    Segment& other = segments[static_cast<size_t>(next)];
    if (next % kLanes == 0 && owner.pool.claim(next / kLanes))
      return goOnInto(self, next, decoder, Link::continued);
    waitForRound(other.windowRound);
    // A segment taken by the walk before it starts where that walk stood,
    // which may lie past the bits this walk is at.
    while (decoder.pos <= other.windowEnd) {
      if (decoder.pos >= other.begin && other.marked(decoder.pos)) {
        self.met = next;
        self.link = Link::window;
        return finish(self, How::met, decoder);
      }
      if (decoder.out == decoder.outEnd) return finish(self, How::stopped, decoder);
      int symbol = decoder.next();
      if (symbol < 0) return finish(self, dataEnd(), decoder);
      if (symbol == END_SYMBOL) return finish(self, How::ended, decoder);
      *decoder.out++ = static_cast<unsigned char>(symbol);
    }
    return finish(self, How::missed, decoder);
  }

  // Ends this segment where the walk stands and makes the next one start
  // there, its window its first bit alone.
  int goOnInto(Segment& self, int next, const SegmentDecoder& decoder, Link link) {
    Segment& other = segments[static_cast<size_t>(next)];
    other.begin = decoder.pos;
    other.marks[0] = 1;
    other.endsInWindow.clear();
    publishWindow(other, other.begin);
    self.met = next;
    self.link = link;
    finish(self, How::met, decoder);
    return next;
  }

  static int finish(Segment& self, How how, const SegmentDecoder& decoder) {
    self.finish(how, decoder);
    return -1;
  }

  void waitForRound(const std::atomic<uint64_t>& reached) const {
#if defined(_WIN32)
    // The atomic wait of mingw-w64's library (GCC 12, no futex beneath it)
    // can miss a wake-up and sleep for ever: there the wait yields.
    while (reached.load(std::memory_order_acquire) != round) std::this_thread::yield();
#else
    for (uint64_t seen; (seen = reached.load(std::memory_order_acquire)) != round;) {
      reached.wait(seen, std::memory_order_acquire);
    }
#endif
  }

  // A code that runs past the bytes at hand ends the data only where the
  // bytes at hand end it.
  How dataEnd() const { return reachesDataEnd ? How::dataEnded : How::stopped; }

  // The chain of meetings from the round's first segment, whose start is
  // known. A segment whose decoder the walk before missed is decoded again
  // here, from where that walk stood (every window is complete by now, and
  // no segment is left to take).
  Chain followChain() {
    Chain chain;
    size_t skip = 0;
    int index = 0;
    for (;;) {
      const Segment& segment = segments[static_cast<size_t>(index)];
      size_t produced = chain.trueEnd != nullptr ? chain.trueEnd->produced : segment.produced;
      if (produced > skip) chain.pieces.push_back({segment.out + skip, produced - skip});
      if (chain.trueEnd != nullptr) break;
      if (segment.how == How::missed) {
        missedInRound = true;
        result.segmentsTakenOver++;
        index++;
        decodeAgain(index, segment.pos);
        skip = 0;
        continue;
      }
      if (segment.how != How::met) break;
      (segment.link == Link::window ? result.segmentsMet : result.segmentsContinued)++;
      const Segment& met = segments[static_cast<size_t>(segment.met)];
      if (segment.link == Link::window) farthestMeeting = std::max(farthestMeeting, segment.pos - met.begin);
      skip = met.codesBefore(segment.pos);
      for (const Segment::EndInWindow& end : met.endsInWindow) {
        if (end.at >= segment.pos) {
          chain.trueEnd = &end;
          break;
        }
      }
      index = segment.met;
    }
    chain.last = index;
    return chain;
  }

  // The windows of the next round: several times as long as the farthest
  // point where a decoder met the one after it in this round (text meets
  // within tens of bits, random bytes within thousands), and the longest
  // again after a round in which a decoder missed the next.
  void adaptWindow() {
    if (missedInRound) {
      windowBits = owner.windowBits;
    } else if (farthestMeeting > 0) {
      windowBits = std::clamp<uint64_t>(std::max(windowBits / 2, std::bit_ceil(8 * farthestMeeting)),
                                        kLeastWindowBits, owner.windowBits);
    }
    missedInRound = false;
    farthestMeeting = 0;
  }

  // Decodes segment `index` again from `from`, a true boundary, and on to
  // the segment after it.
  void decodeAgain(int index, uint64_t from) {
    Segment& self = segments[static_cast<size_t>(index)];
    self.begin = from;
    const InputBuffer& input = buffers[current];
    SegmentDecoder decoder(owner.tables, input.data(), input.length, self.begin, self.out,
                           self.out + owner.outputCapacity);
    walkToTheNextSegment(index, decoder);
  }

  // The next round's bytes: this buffer's from `stopBit` on, then the
  // `aheadLength` bytes read ahead into `ahead`.
  void carryTail(uint64_t stopBit, InputBuffer& ahead, size_t aheadLength) {
    const InputBuffer& input = buffers[current];
    const size_t stopByte = static_cast<size_t>(stopBit / 8);
    const size_t tail = input.length - stopByte;
    const unsigned char* tailData = input.data() + stopByte;
    if (aheadLength == 0) {
      ahead.memory.resize(std::max(ahead.memory.size(), kTailRoom + kPadding));
      ahead.begin = kTailRoom;
    }
    if (tail <= ahead.begin) {
      ahead.begin -= tail;
      std::memcpy(ahead.memory.data() + ahead.begin, tailData, tail);
    } else {
      spare.resize(std::max(spare.size(), tail + aheadLength + kPadding));
      std::memcpy(spare.data(), tailData, tail);
      std::memcpy(spare.data() + tail, ahead.data(), aheadLength);
      ahead.memory.swap(spare);
      ahead.begin = 0;
    }
    ahead.length = tail + aheadLength;
    std::memset(ahead.memory.data() + ahead.begin + ahead.length, 0, kPadding);
    result.largestInput = std::max<uint64_t>(result.largestInput, ahead.length);
    firstByte += stopByte;
    startBit = stopBit % 8;
  }

  const ParallelDecoder& owner;
  const ByteSource& source;
  std::vector<Segment> segments;
  std::unique_ptr<unsigned char[]> outputs[2];  // the rounds' output, in turn
  InputBuffer buffers[2];                       // the rounds' input, in turn
  std::vector<unsigned char> spare;             // for a tail too long for the room before the next input
  ParallelDecodeResult result;

  // The windows' length, and what the round's chain showed of it.
  uint64_t windowBits = owner.windowBits;
  uint64_t farthestMeeting = 0;
  bool missedInRound = false;

  // The round at hand, set between rounds only.
  uint64_t round = 0;
  int current = 0;         // its input: buffers[current]
  bool final = false;      // the data ends where that input ends
  uint64_t firstByte = 0;  // data byte of the input's first byte
  uint64_t startBit = 0;   // where the round starts, in its input
  int count = 0;           // segments
  bool coversBuffer = false;
  bool reachesDataEnd = false;
};

ParallelDecodeResult ParallelDecoder::decode(const ByteSource& source, const PieceSink& sink) {
  Run run(*this, source);
  return run.decode(sink);
}
