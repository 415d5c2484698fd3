#include "huffman/parallel_encoder.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "huffman/byte_histogram.h"
#include "huffman/worker_pool.h"

namespace {

// Reads a batch of up to `slices` slices into `buffer`; returns its length.
size_t ReadBatch(const ByteSource& source, std::vector<unsigned char>& buffer, size_t slices) {
  buffer.resize(slices * kSliceBytes);
  size_t got = 0;
  while (got < buffer.size()) {
    size_t more = source(buffer.data() + got, buffer.size() - got);
    if (more == 0) break;
    got += more;
  }
  return got;
}

size_t SlicesIn(size_t length) { return (length + kSliceBytes - 1) / kSliceBytes; }

}  // namespace

uint64_t CountInParallel(const ByteSource& source, WorkerPool& pool, uint64_t counts[256], uint64_t limit,
                         bool& tooLong) {
  const size_t slices = static_cast<size_t>(std::max(1, pool.size()));
  std::vector<unsigned char> batches[2];
  std::vector<std::array<uint64_t, 256>> partial(slices);
  uint64_t total = 0;
  tooLong = false;
  int current = 0;
  size_t length = ReadBatch(source, batches[0], slices);
  while (length > 0) {
    total += length;
    if (total >= limit) {
      tooLong = true;
      return total;
    }
    const unsigned char* data = batches[current].data();
    for (auto& histogram : partial) histogram.fill(0);
    pool.start(static_cast<int>(SlicesIn(length)), [&, data, length](int slice) {
      size_t from = static_cast<size_t>(slice) * kSliceBytes;
      AddHistogram(data + from, std::min(kSliceBytes, length - from), partial[static_cast<size_t>(slice)].data());
    });
    size_t next = ReadBatch(source, batches[current ^ 1], slices);
    pool.wait();
    for (const auto& histogram : partial) {
      for (int v = 0; v < 256; v++) counts[v] += histogram[static_cast<size_t>(v)];
    }
    current ^= 1;
    length = next;
  }
  return total;
}

EncodeResult ParallelEncoder::encode(const ByteSource& source, const PieceSink& sink) {
  const size_t slices = static_cast<size_t>(std::max(1, pool.size()));
  struct Slice {
    uint64_t bits = 0;    // bits this slice's bytes produce
    unsigned shift = 0;   // bits of the byte it starts in that come before it
    size_t encoded = 0;   // bytes of the slice encoded
    std::vector<unsigned char> out;
    size_t outBytes = 0;  // bytes of out in use, the last one possibly partial
    unsigned endCount = 0;
  };
  std::vector<Slice> sets[2] = {std::vector<Slice>(slices), std::vector<Slice>(slices)};
  std::vector<unsigned char> batches[2];
  EncodeResult result;
  uint64_t carry = 0;  // the byte in progress
  unsigned carryBits = 0;
  int current = 0;
  size_t length = ReadBatch(source, batches[0], slices);
  while (length > 0) {
    const unsigned char* data = batches[current].data();
    std::vector<Slice>& set = sets[current];
    const int count = static_cast<int>(SlicesIn(length));
    auto sliceLength = [length](int slice) {
      return std::min(kSliceBytes, length - static_cast<size_t>(slice) * kSliceBytes);
    };
    // The bits of every slice, from its counts.
    pool.run(count, [&, data](int slice) {
      uint64_t histogram[256] = {};
      AddHistogram(data + static_cast<size_t>(slice) * kSliceBytes, sliceLength(slice), histogram);
      uint64_t bits = 0;
      for (int v = 0; v < 256; v++) bits += histogram[v] * table.codes[v].length;
      set[static_cast<size_t>(slice)].bits = bits;
    });
    unsigned shift = carryBits;
    for (int slice = 0; slice < count; slice++) {
      Slice& s = set[static_cast<size_t>(slice)];
      s.shift = shift;
      s.outBytes = static_cast<size_t>((shift + s.bits + 7) / 8);
      if (s.out.size() < s.outBytes + 16) s.out.resize(s.outBytes + 16);
      shift = static_cast<unsigned>((shift + s.bits) % 8);
    }
    // Every slice packed at its place within its first byte, while the next
    // batch comes in.
    pool.start(count, [&, data](int slice) {
      Slice& s = set[static_cast<size_t>(slice)];
      CodePacker packer(s.out.data(), 0, s.shift);
      s.encoded = packer.encode(data + static_cast<size_t>(slice) * kSliceBytes, sliceLength(slice), table);
      if (s.encoded < sliceLength(slice)) {
        // Stopped early: the bytes in use are those packed so far.
        if (packer.count > 0) *packer.to = static_cast<unsigned char>(packer.bits);
        s.outBytes = static_cast<size_t>(packer.to - s.out.data()) + (packer.count > 0 ? 1 : 0);
        s.endCount = packer.count;
      } else {
        s.endCount = static_cast<unsigned>((s.shift + s.bits) % 8);
      }
    });
    size_t next = ReadBatch(source, batches[current ^ 1], slices);
    pool.wait();
    // Joined in order: each slice's first byte takes the bits before it.
    std::vector<Piece> pieces;
    for (int slice = 0; slice < count; slice++) {
      Slice& s = set[static_cast<size_t>(slice)];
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
      if (s.encoded < sliceLength(slice)) {
        result.complete = false;
        result.badByte = data[static_cast<size_t>(slice) * kSliceBytes + s.encoded];
        break;
      }
    }
    sink(std::move(pieces));
    if (!result.complete) break;
    current ^= 1;
    length = next;
  }
  // An empty hand-over returns once the pieces before it are written, and so
  // before their memory goes.
  sink({});
  result.bits = carry;
  result.count = carryBits;
  return result;
}
