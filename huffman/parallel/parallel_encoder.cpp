#include "huffman/parallel/parallel_encoder.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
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
    // A buffer of the task's own, not a thread_local one: the C library ends
    // the process when it has no memory to register a thread's destructor,
    // where a failed allocation here is a std::bad_alloc the caller reports.
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[kSliceBytes]);
    long got = ReadSlice(source, uint64_t(slice) * kSliceBytes, buffer.get(), kSliceBytes);
    lengths[static_cast<size_t>(slice)] = got;
    if (got <= 0) return;
    uint64_t histogram[256] = {};
    AddHistogram(buffer.get(), static_cast<size_t>(got), histogram);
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
  long length = 0;            // bytes read, -1 if the read failed
  size_t encoded = 0;         // bytes of the slice encoded
  unsigned char badByte = 0;  // the byte it stopped at, if not all are encoded
  uint64_t bits = 0;          // bits its codes take
  unsigned shift = 0;         // bits of the byte it starts in that come before it
  // Left uninitialised, so that only the pages the codes reach are touched;
  // kept from batch to batch.
  std::unique_ptr<unsigned char[]> out;
  size_t room = 0;
  size_t outBytes = 0;  // bytes of out in use, the last one possibly partial
  unsigned endCount = 0;

  // Room for at least `bytes`, the first `kept` of them kept.
  void makeRoom(size_t bytes, size_t kept) {
    if (room >= bytes) return;
    size_t more = std::max(bytes, room + room / 2);
    std::unique_ptr<unsigned char[]> larger(new unsigned char[more]);
    if (kept > 0) std::memcpy(larger.get(), out.get(), kept);
    out = std::move(larger);
    room = more;
  }
};

// Input bytes packed between two checks of a slice's output room; each adds
// at most 8 bytes.
constexpr size_t kPackChunk = 4096;
// Room past a slice's codes of up to 8 bits a byte: the packer's stores
// past the codes, and a chunk more before the room is checked again.
constexpr size_t kRoomPastCodes = 8 * kPackChunk + 16;
constexpr size_t kFirstRoom = kSliceBytes + kRoomPastCodes;

// Moves the `bits` bits at `at` up by `shift` (1 to 7) bits, in place, first
// bit lowest; the bytes they then take are returned. The byte after the bits
// is written.
size_t ShiftUp(unsigned char* at, uint64_t bits, unsigned shift) {
  const size_t before = static_cast<size_t>((bits + 7) / 8);
  const size_t after = static_cast<size_t>((bits + shift + 7) / 8);
  at[before] = 0;  // the packer's scratch, or room
  size_t b = after;
  // From the top down, eight bytes at a time: each takes the high bits of
  // the byte below it, which is moved after it.
  for (; b >= 9; b -= 8) {
    uint64_t word;
    std::memcpy(&word, at + b - 8, sizeof word);
    word = word << shift | static_cast<uint64_t>(at[b - 9] >> (8 - shift));
    std::memcpy(at + b - 8, &word, sizeof word);
  }
  for (; b > 1; b--) at[b - 1] = static_cast<unsigned char>(at[b - 1] << shift | at[b - 2] >> (8 - shift));
  at[0] = static_cast<unsigned char>(at[0] << shift);
  return after;
}

}  // namespace

// The encode pass, batch by batch, in one job per batch: a batch's slices
// are packed, each from the first bit of its own buffer, while the batch
// before, whose slices' bit counts are then known, is moved to its place
// within the bytes, and the next batch is read; the batch moved into place
// goes to the writer. Three batches of output are kept: the one being
// written, the one moved into place, the one being packed.
struct ParallelEncoder::Batches {
  Batches(const ParallelEncoder& encoder, const OffsetSource& input, uint64_t inputLength)
      : table(encoder.table),
        pool(encoder.pool),
        source(input),
        length(inputLength),
        slices(static_cast<size_t>(std::max(1, pool.size())) * kSlicesPerThread),
        batchBytes(uint64_t{slices} * kSliceBytes) {
    for (auto& set : sets) set.resize(slices);
    for (auto& bytes : inputs) bytes.resize(slices * kSliceBytes);
    // The room a whole slice's codes of up to 8 bits take, taken now: memory
    // that runs out does so before any output, where the caller can still
    // do the work on one thread.
    for (auto& set : sets) {
      for (Slice& slice : set) slice.makeRoom(kFirstRoom, 0);
    }
  }

  EncodeResult encode(const PieceSink& sink) {
    PiecesInUse inUse(sink);
    pool.run(slicesFrom(0), [this](int slice) { read(0, 0, slice); });
    int batch = 0;       // the batch packed in the next job
    uint64_t start = 0;  // its first byte
    int packs = slicesFrom(0);
    int shifts = 0;  // slices of the batch before it, placed, to move into place
    for (;;) {
      const uint64_t nextStart = start + batchBytes;
      const int reads = packs > 0 && !endsTheInput(batch, start) ? slicesFrom(nextStart) : 0;
      pool.run(packs + shifts + reads, [this, batch, packs, shifts, nextStart](int task) {
        if (task < packs) {
          pack(batch, task);
        } else if (task < packs + shifts) {
          moveIntoPlace(batch - 1, task - packs);
        } else {
          read(batch + 1, nextStart, task - packs - shifts);
        }
      });
      if (shifts > 0) {
        sink(joinInOrder(batch - 1, shifts));
        if (!result.complete) break;
      }
      if (packs == 0) break;
      bool last = false;
      shifts = place(batch, start, last);
      packs = last ? 0 : reads;
      batch++;
      start = nextStart;
    }
    probeForMore();
    // An empty hand-over returns once the pieces before it are written, and
    // so before their memory goes.
    sink({});
    result.bits = carry;
    result.count = carryBits;
    return result;
  }

  std::vector<Slice>& setOf(int batch) { return sets[batch % 3]; }
  unsigned char* inputOf(int batch, int slice) {
    return inputs[batch % 2].data() + static_cast<size_t>(slice) * kSliceBytes;
  }

  // Slices in the batch that starts at `start`.
  int slicesFrom(uint64_t start) const {
    if (start >= length) return 0;
    return static_cast<int>(std::min<uint64_t>(slices, (length - start + kSliceBytes - 1) / kSliceBytes));
  }

  size_t wantedAt(uint64_t from) const {
    return static_cast<size_t>(std::min<uint64_t>(kSliceBytes, length - from));
  }

  // True if a slice of the batch could not be read or came short.
  bool endsTheInput(int batch, uint64_t start) {
    const int count = slicesFrom(start);
    for (int slice = 0; slice < count; slice++) {
      long got = setOf(batch)[static_cast<size_t>(slice)].length;
      if (got < 0 || static_cast<size_t>(got) < wantedAt(start + uint64_t(slice) * kSliceBytes)) return true;
    }
    return false;
  }

  // Reads slice `slice` of the batch that starts at `start`.
  void read(int batch, uint64_t start, int slice) {
    const uint64_t from = start + uint64_t(slice) * kSliceBytes;
    setOf(batch)[static_cast<size_t>(slice)].length =
        ReadSlice(source, from, inputOf(batch, slice), wantedAt(from));
  }

  // Packs a slice from the first bit of its buffer, up to a byte without a
  // code; its bit count is what the packer gives.
  void pack(int batch, int slice) {
    Slice& s = setOf(batch)[static_cast<size_t>(slice)];
    const unsigned char* data = inputOf(batch, slice);
    const size_t bytes = s.length > 0 ? static_cast<size_t>(s.length) : 0;
    size_t used = 0;
    CodePacker packer(nullptr, 0, 0);
    s.encoded = 0;
    // Room for codes of up to 8 bits a byte at first (the packer stores up
    // to 8 bytes past the codes).
    s.makeRoom(bytes + kRoomPastCodes, 0);
    while (s.encoded < bytes) {
      const size_t chunk = std::min(kPackChunk, bytes - s.encoded);
      s.makeRoom(used + 8 * chunk + 16, used);
      packer.to = s.out.get() + used;
      const size_t done = packer.encode(data + s.encoded, chunk, table);
      used = static_cast<size_t>(packer.to - s.out.get());
      s.encoded += done;
      if (done < chunk) break;
    }
    if (packer.count > 0) s.out[used] = static_cast<unsigned char>(packer.bits);
    if (s.encoded < bytes) s.badByte = data[s.encoded];
    s.bits = uint64_t{used} * 8 + packer.count;
  }

  // Gives each slice of the batch, up to the first one that failed, came
  // short or stopped at a byte without a code, its place within its first
  // byte; returns their number, `last` true if the input ends with them.
  int place(int batch, uint64_t start, bool& last) {
    const int count = slicesFrom(start);
    int usable = 0;
    bool ended = false;
    unsigned shift = carryAfterPlaced;
    for (; usable < count && !ended; usable++) {
      Slice& s = setOf(batch)[static_cast<size_t>(usable)];
      if (s.length < 0) {
        result.readFailed = true;
        break;
      }
      ended = static_cast<size_t>(s.length) < wantedAt(start + uint64_t(usable) * kSliceBytes) ||
              s.encoded < static_cast<size_t>(s.length);
      s.shift = shift;
      shift = static_cast<unsigned>((shift + s.bits) % 8);
    }
    carryAfterPlaced = shift;
    last = ended || result.readFailed;
    return usable;
  }

  // Moves a placed slice's bits up to its place within its first byte.
  void moveIntoPlace(int batch, int slice) {
    Slice& s = setOf(batch)[static_cast<size_t>(slice)];
    s.outBytes = s.shift == 0 ? static_cast<size_t>((s.bits + 7) / 8) : ShiftUp(s.out.get(), s.bits, s.shift);
    s.endCount = static_cast<unsigned>((s.shift + s.bits) % 8);
  }

  // The placed slices in order, each one's first byte joined with the bits
  // of the one before; the byte in progress after the last is carried.
  std::vector<Piece> joinInOrder(int batch, int usable) {
    std::vector<Piece> pieces;
    for (int slice = 0; slice < usable; slice++) {
      Slice& s = setOf(batch)[static_cast<size_t>(slice)];
      result.bytesRead += s.encoded;
      if (s.outBytes > 0) {
        s.out[0] |= static_cast<unsigned char>(carry);
        size_t whole = s.outBytes - (s.endCount > 0 ? 1 : 0);
        if (whole > 0) {
          pieces.push_back({s.out.get(), whole});
          result.bytesOut += whole;
          result.lastByte = s.out[whole - 1];
        }
        carry = s.endCount > 0 ? s.out[whole] : 0;
        carryBits = s.endCount;
      }
      if (s.encoded < static_cast<size_t>(s.length)) {
        result.complete = false;
        result.badByte = s.badByte;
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
  std::vector<Slice> sets[3];            // the slices of three batches in turn
  std::vector<unsigned char> inputs[2];  // the bytes of two in turn
  EncodeResult result;
  unsigned carryAfterPlaced = 0;  // the bits in the last byte of the slices placed so far
  uint64_t carry = 0;             // the byte in progress after the slices joined so far
  unsigned carryBits = 0;
};

EncodeResult ParallelEncoder::encode(const OffsetSource& source, uint64_t length, const PieceSink& sink) {
  Batches batches(*this, source, length);
  return batches.encode(sink);
}
