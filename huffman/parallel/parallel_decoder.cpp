#include "huffman/parallel/parallel_decoder.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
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

enum class How { met, stopped, ended, dataEnded };

struct Segment {
  uint64_t begin = 0;  // first bit, in the round's data
  uint64_t end = 0;    // where the next segment begins (or the round's limit)
  unsigned char* out = nullptr;
  size_t produced = 0;
  // Boundaries met from `begin` on: bit k for begin + k, up to windowEnd.
  std::vector<uint64_t> marks;
  uint64_t windowEnd = 0;
  std::atomic<uint64_t> windowRound{0};  // the round whose window is complete
  // End symbols met within the window: where each began, the bytes decoded
  // before it, and where it ended. A decoder that does not yet stand on the
  // true boundaries meets spurious ones (random data: about one in 512
  // codes); it goes on past them, and the first one after the point where
  // the decoder before meets this one is the true end.
  struct EndInWindow {
    uint64_t at;
    size_t produced;
    uint64_t after;
  };
  std::vector<EndInWindow> endsInWindow;
  How how = How::stopped;
  uint64_t pos = 0;  // where decoding stopped, or the meeting point
  int met = -1;      // the segment met, for How::met
  int takenOver = 0;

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
};

struct InputBuffer {
  std::vector<unsigned char> memory;
  size_t begin = 0;   // the data starts at memory[begin]
  size_t length = 0;  // bytes of data
  const unsigned char* data() const { return memory.data() + begin; }
};

}  // namespace

ParallelDecoder::ParallelDecoder(const DecodeTables& decodeTables, WorkerPool& workers, double meanCodeBits,
                                 size_t segmentOutput)
    : tables(decodeTables), pool(workers), threads(std::max(1, workers.size())) {
  double bits = std::clamp(meanCodeBits, 1.0, 56.0);
  size_t bytes = static_cast<size_t>(std::ceil(static_cast<double>(segmentOutput) * bits / 8));
  segmentBytes = std::clamp<size_t>(bytes, 2 * kWindowBits / 8, 1 << 20);
  // Room for twice the output a segment gives on average.
  outputCapacity = 2 * static_cast<size_t>(std::ceil(static_cast<double>(segmentBytes) * 8 / bits));
}

ParallelDecodeResult ParallelDecoder::decode(const ByteSource& source, const PieceSink& sink) {
  ParallelDecodeResult result;
  const size_t roundRead = segmentBytes * static_cast<size_t>(threads);
  std::vector<Segment> segments(static_cast<size_t>(threads));
  // Left uninitialised: only the pages that output reaches are touched.
  std::unique_ptr<unsigned char[]> outputs[2];
  for (auto& output : outputs) output.reset(new unsigned char[outputCapacity * static_cast<size_t>(threads)]);
  for (Segment& segment : segments) segment.marks.assign(kWindowBits / 64 + 2, 0);

  InputBuffer buffers[2];
  auto readInto = [&](InputBuffer& buffer) {
    buffer.memory.resize(std::max(buffer.memory.size(), kTailRoom + roundRead + kPadding));
    size_t got = source(buffer.memory.data() + kTailRoom, roundRead);
    std::memset(buffer.memory.data() + kTailRoom + got, 0, kPadding);
    buffer.begin = kTailRoom;
    buffer.length = got;
    result.bytesRead += got;
    return got;
  };

  int current = 0;
  bool final = readInto(buffers[0]) < roundRead;
  uint64_t firstByte = 0;  // data byte of the current buffer's first byte
  uint64_t startBit = 0;   // where this round starts, in the current buffer
  uint64_t round = 0;

  for (;;) {
    round++;
    InputBuffer& input = buffers[current];
    const unsigned char* data = input.data();
    const uint64_t dataBits = uint64_t{input.length} * 8;
    const uint64_t limit = final ? UINT64_MAX : (input.length - kOverlap) * 8;
    const uint64_t usable = final ? dataBits : limit;
    const uint64_t segmentBits = uint64_t{segmentBytes} * 8;
    int count = static_cast<int>(std::llround(static_cast<double>(usable - std::min(usable, startBit)) /
                                              static_cast<double>(segmentBits)));
    count = std::clamp(count, 1, threads);
    unsigned char* outBase = outputs[round & 1].get();
    for (int i = 0; i < count; i++) {
      Segment& segment = segments[static_cast<size_t>(i)];
      segment.begin = i == 0 ? startBit : uint64_t(i) * segmentBits;
      segment.end = i + 1 < count ? uint64_t(i + 1) * segmentBits : limit;
      segment.out = outBase + static_cast<size_t>(i) * outputCapacity;
      segment.produced = 0;
      segment.met = -1;
      segment.takenOver = 0;
    }

    auto decodeSegment = [&, data, count, round](int index) {
      Segment& self = segments[static_cast<size_t>(index)];
      SegmentDecoder decoder(tables, data, input.length, self.begin, self.out, self.out + outputCapacity);
      auto finish = [&](How how) {
        self.how = how;
        self.pos = decoder.pos;
        self.produced = static_cast<size_t>(decoder.out - self.out);
      };
      auto dataEnds = [&] { finish(final ? How::dataEnded : How::stopped); };
      if (index > 0) {
        // The window: every boundary of the first kWindowBits is noted.
        std::fill(self.marks.begin(), self.marks.end(), 0);
        self.marks[0] = 1;
        self.endsInWindow.clear();
        uint64_t windowLimit = std::min(self.begin + kWindowBits, self.end);
        int symbol = 0;
        while (decoder.pos < windowLimit) {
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
        self.windowEnd = decoder.pos;
        self.windowRound.store(round, std::memory_order_release);
        self.windowRound.notify_all();
        if (symbol < 0) return dataEnds();
        if (decoder.out == decoder.outEnd && decoder.pos < windowLimit) return finish(How::stopped);
      }
      int next = index + 1;
      uint64_t until = self.end;
      for (;;) {
        switch (decoder.run(until)) {
          case SegmentDecoder::Outcome::endSymbol: return finish(How::ended);
          case SegmentDecoder::Outcome::outputFull: return finish(How::stopped);
          case SegmentDecoder::Outcome::dataEnd: return dataEnds();
          case SegmentDecoder::Outcome::reached: break;
        }
        if (next == count) return finish(How::stopped);
        Segment& other = segments[static_cast<size_t>(next)];
#if defined(_WIN32)
        // The atomic wait of mingw-w64's library (GCC 12, no futex beneath
        // it) can miss a wake-up and sleep for ever: there the wait yields.
        while (other.windowRound.load(std::memory_order_acquire) != round) std::this_thread::yield();
#else
        for (uint64_t seen; (seen = other.windowRound.load(std::memory_order_acquire)) != round;) {
          other.windowRound.wait(seen, std::memory_order_acquire);
        }
#endif
        // Code by code until a boundary the next decoder met, or past its window.
        while (decoder.pos <= other.windowEnd) {
          if (other.marked(decoder.pos)) {
            self.met = next;
            return finish(How::met);
          }
          if (decoder.out == decoder.outEnd) return finish(How::stopped);
          int symbol = decoder.next();
          if (symbol < 0) return dataEnds();
          if (symbol == END_SYMBOL) return finish(How::ended);
          *decoder.out++ = static_cast<unsigned char>(symbol);
        }
        self.takenOver++;
        until = other.end;
        next++;
      }
    };
    pool.start(count, decodeSegment);

    // Meanwhile the next round's bytes come in.
    InputBuffer& ahead = buffers[current ^ 1];
    size_t aheadLength = 0;
    bool aheadFinal = final;
    if (!final) {
      aheadLength = readInto(ahead);
      aheadFinal = aheadLength < roundRead;
    }
    pool.wait();

    // The chain of meetings from the first segment.
    std::vector<Piece> pieces;
    size_t skip = 0;
    int index = 0;
    const Segment::EndInWindow* trueEnd = nullptr;
    for (;;) {
      Segment& segment = segments[static_cast<size_t>(index)];
      size_t produced = trueEnd != nullptr ? trueEnd->produced : segment.produced;
      if (produced > skip) pieces.push_back({segment.out + skip, produced - skip});
      if (trueEnd != nullptr) break;
      result.segmentsTakenOver += static_cast<uint64_t>(segment.takenOver);
      if (segment.how != How::met) break;
      Segment& met = segments[static_cast<size_t>(segment.met)];
      skip = met.codesBefore(segment.pos);
      for (const Segment::EndInWindow& end : met.endsInWindow) {
        if (end.at >= segment.pos) {
          trueEnd = &end;
          break;
        }
      }
      result.segmentsMet++;
      index = segment.met;
    }
    Segment& last = segments[static_cast<size_t>(index)];
    sink(std::move(pieces));
    if (trueEnd != nullptr || last.how == How::ended || last.how == How::dataEnded) {
      // An empty hand-over returns once the pieces before it are written,
      // and so before their memory goes.
      sink({});
      result.finished = trueEnd != nullptr || last.how == How::ended;
      if (result.finished) result.endBit = firstByte * 8 + (trueEnd != nullptr ? trueEnd->after : last.pos);
      return result;
    }

    // The next round starts where the chain stopped: the bytes from there on
    // are the tail of this buffer and then the bytes read ahead.
    uint64_t stopByte = last.pos / 8;
    size_t tail = input.length - static_cast<size_t>(stopByte);
    const unsigned char* tailData = data + stopByte;
    if (final) {
      // Nothing was read ahead: the tail is all there is.
      aheadLength = 0;
      ahead.memory.resize(std::max(ahead.memory.size(), kTailRoom + kPadding));
      ahead.begin = kTailRoom;
    }
    if (tail <= ahead.begin) {
      ahead.begin -= tail;
      std::memcpy(ahead.memory.data() + ahead.begin, tailData, tail);
    } else {
      std::vector<unsigned char> merged(tail + aheadLength + kPadding);
      std::memcpy(merged.data(), tailData, tail);
      std::memcpy(merged.data() + tail, ahead.data(), aheadLength);
      ahead.memory.swap(merged);
      ahead.begin = 0;
    }
    ahead.length = tail + aheadLength;
    std::memset(ahead.memory.data() + ahead.begin + ahead.length, 0, kPadding);
    firstByte += stopByte;
    startBit = last.pos % 8;
    final = aheadFinal;
    current ^= 1;
  }
}
