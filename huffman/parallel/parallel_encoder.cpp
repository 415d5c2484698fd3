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

EncodeResult ParallelEncoder::encode(const OffsetSource& source, uint64_t length, const PieceSink& sink) {
  const size_t slices = static_cast<size_t>(std::max(1, pool.size())) * kSlicesPerThread;
  const uint64_t batchBytes = uint64_t{slices} * kSliceBytes;
  struct Slice {
    long length = 0;     // bytes read, -1 if the read failed
    uint64_t bits = 0;   // bits this slice's bytes produce
    unsigned shift = 0;  // bits of the byte it starts in that come before it
    size_t encoded = 0;  // bytes of the slice encoded
    std::vector<unsigned char> out;
    size_t outBytes = 0;  // bytes of out in use, the last one possibly partial
    unsigned endCount = 0;
  };
  // Two batches at a time: one is encoded while the next is read and
  // counted, in the same job, so that a job ends once per batch.
  std::vector<Slice> sets[2] = {std::vector<Slice>(slices), std::vector<Slice>(slices)};
  std::vector<unsigned char> batches[2] = {std::vector<unsigned char>(slices * kSliceBytes),
                                           std::vector<unsigned char>(slices * kSliceBytes)};
  PiecesInUse inUse(sink);
  auto slicesOf = [&](uint64_t start) {
    return start >= length ? 0
                           : static_cast<int>(std::min<uint64_t>(
                                 slices, (length - start + kSliceBytes - 1) / kSliceBytes));
  };
  // Reads and counts slice `slice` of the batch from `start`, into set `which`.
  auto prepare = [&](int which, uint64_t start, int slice) {
    Slice& s = sets[which][static_cast<size_t>(slice)];
    uint64_t from = start + uint64_t(slice) * kSliceBytes;
    size_t wanted = static_cast<size_t>(std::min<uint64_t>(kSliceBytes, length - from));
    unsigned char* data = batches[which].data() + static_cast<size_t>(slice) * kSliceBytes;
    s.length = ReadSlice(source, from, data, wanted);
    s.bits = 0;
    if (s.length <= 0) return;
    uint64_t histogram[256] = {};
    AddHistogram(data, static_cast<size_t>(s.length), histogram);
    for (int v = 0; v < 256; v++) s.bits += histogram[v] * table.codes[v].length;
  };
  // Packs slice `slice` of set `which` at its place within its first byte.
  auto pack = [&](int which, int slice) {
    Slice& s = sets[which][static_cast<size_t>(slice)];
    CodePacker packer(s.out.data(), 0, s.shift);
    const unsigned char* data = batches[which].data() + static_cast<size_t>(slice) * kSliceBytes;
    s.encoded = packer.encode(data, static_cast<size_t>(s.length), table);
    if (s.encoded < static_cast<size_t>(s.length)) {
      // Stopped early: the bytes in use are those packed so far.
      if (packer.count > 0) *packer.to = static_cast<unsigned char>(packer.bits);
      s.outBytes = static_cast<size_t>(packer.to - s.out.data()) + (packer.count > 0 ? 1 : 0);
      s.endCount = packer.count;
    } else {
      s.endCount = static_cast<unsigned>((s.shift + s.bits) % 8);
    }
  };

  EncodeResult result;
  uint64_t carry = 0;  // the byte in progress
  unsigned carryBits = 0;
  int current = 0;
  {
    int count = slicesOf(0);
    pool.run(count, [&](int slice) { prepare(0, 0, slice); });
  }
  for (uint64_t batchStart = 0; batchStart < length; batchStart += batchBytes) {
    std::vector<Slice>& set = sets[current];
    const int count = slicesOf(batchStart);
    // The slices up to the first one that failed or came short.
    int usable = 0;
    bool ended = false;
    unsigned shift = carryBits;
    for (; usable < count && !ended; usable++) {
      Slice& s = set[static_cast<size_t>(usable)];
      uint64_t from = batchStart + uint64_t(usable) * kSliceBytes;
      size_t wanted = static_cast<size_t>(std::min<uint64_t>(kSliceBytes, length - from));
      if (s.length < 0) {
        result.readFailed = true;
        break;
      }
      ended = static_cast<size_t>(s.length) < wanted;
      s.shift = shift;
      s.outBytes = static_cast<size_t>((shift + s.bits + 7) / 8);
      if (s.out.size() < s.outBytes + 16) s.out.resize(s.outBytes + 16);
      shift = static_cast<unsigned>((shift + s.bits) % 8);
    }
    const bool last = ended || result.readFailed;
    const int next = last ? 0 : slicesOf(batchStart + batchBytes);
    pool.run(usable + next, [&](int task) {
      if (task < usable) {
        pack(current, task);
      } else {
        prepare(current ^ 1, batchStart + batchBytes, task - usable);
      }
    });
    // Joined in order: each slice's first byte takes the bits before it.
    std::vector<Piece> pieces;
    for (int slice = 0; slice < usable; slice++) {
      Slice& s = set[static_cast<size_t>(slice)];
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
        result.badByte = batches[current][static_cast<size_t>(slice) * kSliceBytes + s.encoded];
        break;
      }
    }
    sink(std::move(pieces));
    if (!result.complete || last) break;
    current ^= 1;
  }
  // An input that grew since it was counted reads one byte more.
  if (result.complete && !result.readFailed && result.bytesRead == length) {
    unsigned char probe;
    long more = source(length, &probe, 1);
    if (more > 0) result.bytesRead++;
    if (more < 0) result.readFailed = true;
  }
  // An empty hand-over returns once the pieces before it are written, and so
  // before their memory goes.
  sink({});
  result.bits = carry;
  result.count = carryBits;
  return result;
}
