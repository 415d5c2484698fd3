#include "huffman/parallel/parallel_encoder.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "huffman/byte_histogram.h"
#include "huffman/parallel/worker_pool.h"

namespace {

// Reads a whole slice (fewer bytes only at the end); -1 at a read error.
long ReadSlice(const OffsetSource& source, uint64_t offset, unsigned char* to, size_t length) {
  size_t got = 0;
  while (got < length) {
    long more = source(offset + got, to + got, length - got);
    if (more < 0) return -1;
    if (more == 0) break;
    got += static_cast<size_t>(more);
  }
  return static_cast<long>(got);
}

}  // namespace

CountResult CountInParallel(const OffsetSource& source, uint64_t expected, WorkerPool& pool,
                            uint64_t counts[256], uint64_t limit) {
  CountResult result;
  std::atomic<uint64_t> shared[256];
  for (auto& count : shared) count.store(0, std::memory_order_relaxed);
  const int slices = static_cast<int>((expected + kSliceBytes - 1) / kSliceBytes);
  // Per slice: its length, or -1 if it could not be read.
  std::vector<long> lengths(static_cast<size_t>(slices), 0);
  pool.run(slices, [&](int slice) {
    thread_local std::vector<unsigned char> buffer;
    buffer.resize(kSliceBytes);
    long got = ReadSlice(source, uint64_t(slice) * kSliceBytes, buffer.data(), kSliceBytes);
    lengths[static_cast<size_t>(slice)] = got;
    if (got <= 0) return;
    uint64_t histogram[256] = {};
    AddHistogram(buffer.data(), static_cast<size_t>(got), histogram);
    for (int v = 0; v < 256; v++) {
      if (histogram[v] != 0) shared[v].fetch_add(histogram[v], std::memory_order_relaxed);
    }
  });
  // The input ends at the first slice that came short (a slice after it
  // holds bytes only if the file changed meanwhile, which the encode pass
  // finds); a failed read ends the count.
  uint64_t offset = 0;
  bool ended = false;
  for (int slice = 0; slice < slices && !ended; slice++) {
    long got = lengths[static_cast<size_t>(slice)];
    if (got < 0) {
      result.readFailed = true;
      return result;
    }
    offset += static_cast<uint64_t>(got);
    ended = static_cast<size_t>(got) < kSliceBytes;
  }
  std::vector<unsigned char> buffer(kSliceBytes);
  // An input that grew since it was measured: the rest, on this thread.
  while (!ended) {
    long got = ReadSlice(source, offset, buffer.data(), kSliceBytes);
    if (got < 0) {
      result.readFailed = true;
      break;
    }
    if (got == 0) break;
    uint64_t histogram[256] = {};
    AddHistogram(buffer.data(), static_cast<size_t>(got), histogram);
    for (int v = 0; v < 256; v++) shared[v].fetch_add(histogram[v], std::memory_order_relaxed);
    offset += static_cast<uint64_t>(got);
    if (offset >= limit) break;
  }
  for (int v = 0; v < 256; v++) counts[v] += shared[v].load(std::memory_order_relaxed);
  result.bytes = offset;
  result.tooLong = offset >= limit;
  return result;
}

namespace {

struct Slice {
  long length = 0;     // bytes read, -1 if the read failed
  uint64_t bits = 0;   // bits this slice's bytes produce
  unsigned shift = 0;  // bits of the byte it starts in that come before it
  size_t encoded = 0;  // bytes of the slice encoded
  std::vector<unsigned char> out;
  size_t outBytes = 0;  // bytes of out in use, the last one possibly partial
  unsigned endCount = 0;
};

}  // namespace

// The encode pass, batch by batch: one batch is packed while the next is
// read and counted, in the same job, so that a job ends once per batch.
struct ParallelEncoder::Batches {
  Batches(const ParallelEncoder& encoder, const OffsetSource& input, uint64_t inputLength)
      : table(encoder.table),
        pool(encoder.pool),
        source(input),
        length(inputLength),
        slices(static_cast<size_t>(std::max(1, pool.size())) * kSlicesPerThread),
        batchBytes(uint64_t{slices} * kSliceBytes) {
    for (int which = 0; which < 2; which++) {
      sets[which].resize(slices);
      inputs[which].resize(slices * kSliceBytes);
    }
  }

  EncodeResult encode(const PieceSink& sink) {
    PiecesInUse inUse(sink);
    pool.run(slicesFrom(0), [this](int slice) { readAndCount(0, 0, slice); });
    for (uint64_t start = 0; start < length; start += batchBytes) {
      bool last = false;
      const int usable = placeSlices(start, last);
      const uint64_t nextStart = start + batchBytes;
      const int next = last ? 0 : slicesFrom(nextStart);
      pool.run(usable + next, [this, usable, nextStart](int task) {
        if (task < usable) {
          pack(task);
        } else {
          readAndCount(current ^ 1, nextStart, task - usable);
        }
      });
      sink(joinInOrder(usable));
      if (!result.complete || last) break;
      current ^= 1;
    }
    probeForMore();
    // An empty hand-over returns once the pieces before it are written, and
    // so before their memory goes.
    sink({});
    result.bits = carry;
    result.count = carryBits;
    return result;
  }

  // Slices in the batch that starts at `start`.
  int slicesFrom(uint64_t start) const {
    if (start >= length) return 0;
    return static_cast<int>(std::min<uint64_t>(slices, (length - start + kSliceBytes - 1) / kSliceBytes));
  }

  size_t wantedAt(uint64_t from) const {
    return static_cast<size_t>(std::min<uint64_t>(kSliceBytes, length - from));
  }

  // Reads slice `slice` of the batch from `start` into set `which`, and the
  // bits its bytes produce.
  void readAndCount(int which, uint64_t start, int slice) {
    Slice& s = sets[which][static_cast<size_t>(slice)];
    const uint64_t from = start + uint64_t(slice) * kSliceBytes;
    unsigned char* data = inputs[which].data() + static_cast<size_t>(slice) * kSliceBytes;
    s.length = ReadSlice(source, from, data, wantedAt(from));
    s.bits = 0;
    if (s.length <= 0) return;
    uint64_t histogram[256] = {};
    AddHistogram(data, static_cast<size_t>(s.length), histogram);
    for (int v = 0; v < 256; v++) s.bits += histogram[v] * table.codes[v].length;
  }

  // Gives each slice of the current batch, up to the first one that failed
  // or came short, its place within its first byte and its output room;
  // returns their number, `last` true if the input ends with them.
  int placeSlices(uint64_t start, bool& last) {
    const int count = slicesFrom(start);
    int usable = 0;
    bool ended = false;
    unsigned shift = carryBits;
    for (; usable < count && !ended; usable++) {
      Slice& s = sets[current][static_cast<size_t>(usable)];
      if (s.length < 0) {
        result.readFailed = true;
        break;
      }
      ended = static_cast<size_t>(s.length) < wantedAt(start + uint64_t(usable) * kSliceBytes);
      s.shift = shift;
      s.outBytes = static_cast<size_t>((shift + s.bits + 7) / 8);
      if (s.out.size() < s.outBytes + 16) s.out.resize(s.outBytes + 16);
      shift = static_cast<unsigned>((shift + s.bits) % 8);
    }
    last = ended || result.readFailed;
    return usable;
  }

  // Packs slice `slice` of the current batch at its place within its first
  // byte.
  void pack(int slice) {
    Slice& s = sets[current][static_cast<size_t>(slice)];
    CodePacker packer(s.out.data(), 0, s.shift);
    const unsigned char* data = inputs[current].data() + static_cast<size_t>(slice) * kSliceBytes;
    s.encoded = packer.encode(data, static_cast<size_t>(s.length), table);
    if (s.encoded < static_cast<size_t>(s.length)) {
      // Stopped early: the bytes in use are those packed so far.
      if (packer.count > 0) *packer.to = static_cast<unsigned char>(packer.bits);
      s.outBytes = static_cast<size_t>(packer.to - s.out.data()) + (packer.count > 0 ? 1 : 0);
      s.endCount = packer.count;
    } else {
      s.endCount = static_cast<unsigned>((s.shift + s.bits) % 8);
    }
  }

  // The packed slices in order, each one's first byte joined with the bits
  // of the one before; the byte in progress after the last is carried.
  std::vector<Piece> joinInOrder(int usable) {
    std::vector<Piece> pieces;
    for (int slice = 0; slice < usable; slice++) {
      Slice& s = sets[current][static_cast<size_t>(slice)];
      result.bytesRead += s.encoded;
      if (s.outBytes > 0) {
        s.out[0] |= static_cast<unsigned char>(carry);
        size_t whole = s.outBytes - (s.endCount > 0 ? 1 : 0);
        if (whole > 0) {
          pieces.push_back({s.out.data(), whole});
          result.bytesOut += whole;
          result.lastByte = s.out[whole - 1];
        }
        carry = s.endCount > 0 ? s.out[whole] : 0;
        carryBits = s.endCount;
      }
      if (s.encoded < static_cast<size_t>(s.length)) {
        result.complete = false;
        result.badByte = inputs[current][static_cast<size_t>(slice) * kSliceBytes + s.encoded];
        break;
      }
    }
    return pieces;
  }

  // An input that grew since it was counted reads one byte more.
  void probeForMore() {
    if (!result.complete || result.readFailed || result.bytesRead != length) return;
    unsigned char probe;
    long more = source(length, &probe, 1);
    if (more > 0) result.bytesRead++;
    if (more < 0) result.readFailed = true;
  }

  const CodeTable& table;
  WorkerPool& pool;
  const OffsetSource& source;
  const uint64_t length;
  const size_t slices;  // per batch
  const uint64_t batchBytes;
  std::vector<Slice> sets[2];            // the slices of two batches in turn
  std::vector<unsigned char> inputs[2];  // their bytes
  int current = 0;                       // the batch being packed
  EncodeResult result;
  uint64_t carry = 0;  // the byte in progress
  unsigned carryBits = 0;
};

EncodeResult ParallelEncoder::encode(const OffsetSource& source, uint64_t length, const PieceSink& sink) {
  Batches batches(*this, source, length);
  return batches.encode(sink);
}
