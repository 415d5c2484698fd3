#include "huffman/parallel/parallel_encoder.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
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

// The tasks of a pass: one per thread of the pool (one on the caller's
// thread when the pool has none), each taking slices until none are left.
int TasksFor(const WorkerPool& pool) { return std::max(1, pool.size()); }

// The encode pass takes at most eight of them: its one writer is the bound,
// eight threads pack faster than it writes on every kind of input measured
// (skewed bytes, whose output is a quarter of the input, need about seven),
// and more only take cores and cache from the writer.
constexpr int kMostEncodeTasks = 8;
int EncodeTasksFor(const WorkerPool& pool) { return std::clamp(pool.size(), 1, kMostEncodeTasks); }

}  // namespace

CountResult CountInParallel(const OffsetSource& source, uint64_t expected, WorkerPool& pool,
                            uint64_t counts[256], uint64_t limit) {
  CountResult result;
  const int slices = static_cast<int>((expected + kSliceBytes - 1) / kSliceBytes);
  // Per slice: its length, or -1 if it could not be read.
  std::vector<long> lengths(static_cast<size_t>(slices), 0);
  std::atomic<int> nextSlice{0};
  std::mutex merging;
  uint64_t total[256] = {};
  pool.run(TasksFor(pool), [&](int) {
    // A buffer of the task's own, not a thread_local one: the C library ends
    // the process when it has no memory to register a thread's destructor,
    // where a failed allocation here is a std::bad_alloc the caller reports.
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[kSliceBytes]);
    uint64_t histogram[256] = {};
    for (int slice; (slice = nextSlice.fetch_add(1, std::memory_order_relaxed)) < slices;) {
      long got = ReadSlice(source, uint64_t(slice) * kSliceBytes, buffer.get(), kSliceBytes);
      lengths[static_cast<size_t>(slice)] = got;
      if (got > 0) AddHistogram(buffer.get(), static_cast<size_t>(got), histogram);
    }
    std::lock_guard<std::mutex> lock(merging);
    for (int v = 0; v < 256; v++) total[v] += histogram[v];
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
    AddHistogram(buffer.data(), static_cast<size_t>(got), total);
    offset += static_cast<uint64_t>(got);
    if (offset >= limit) break;
  }
  for (int v = 0; v < 256; v++) counts[v] += total[v];
  result.bytes = offset;
  result.tooLong = offset >= limit;
  return result;
}

namespace {

// The output of one slice, in a ring of them.
struct Slot {
  long length = 0;            // bytes read, -1 if the read failed
  size_t encoded = 0;         // bytes of the slice encoded
  unsigned char badByte = 0;  // the byte it stopped at, if not all are encoded
  uint64_t bits = 0;          // bits its codes take
  bool packed = false;
  size_t whole = 0;  // once placed: the whole bytes of out to hand over
  // Left uninitialised, so that only the pages the codes reach are touched;
  // kept from slice to slice.
  std::unique_ptr<unsigned char[]> out;
  size_t room = 0;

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

// The encode pass as one stream of slices. Each task takes the next slice,
// reads it into a buffer of its own and packs it into a slot of the ring
// from the slot's first bit, which gives the slice's exact bit count. The
// slices are placed in order: a placed slice's bits are moved up to their
// place within the byte the slice before it ends in, whose bits are joined
// into its first byte; the task that packs the next slice to place places
// it, and every packed one after it. The caller's thread hands the placed
// slices to the sink in order, which writes them before it returns (one
// writer, never idle while slices wait), and their slots are free again.
// No task waits for the others to end a round: a task waits only when every
// slot holds output not yet written.
struct ParallelEncoder::Pipeline {
  Pipeline(const ParallelEncoder& encoder, const OffsetSource& input, uint64_t inputLength)
      : table(encoder.table),
        pool(encoder.pool),
        source(input),
        length(inputLength),
        sliceBytes(encoder.sliceBytes),
        sliceCount((inputLength + sliceBytes - 1) / sliceBytes),
        endSlice(sliceCount),
        callerOnly(pool.size() == 0),
        slots(static_cast<size_t>(EncodeTasksFor(pool)) * kSlicesPerThread + 2),
        inputs(static_cast<size_t>(EncodeTasksFor(pool))) {
    // All the memory up front: memory that runs out does so before any
    // output, where the caller can still do the work on one thread.
    for (Slot& slot : slots) slot.makeRoom(sliceBytes + kRoomPastCodes, 0);
    for (auto& bytes : inputs) bytes.reset(new unsigned char[sliceBytes]);
  }

  EncodeResult encode(const PieceSink& sink) {
    if (!callerOnly) pool.start(EncodeTasksFor(pool), [this](int task) { work(task); });
    // A sink that throws ends the tasks before the slots go.
    struct Stop {
      Pipeline& pipeline;
      ~Stop() {
        if (std::uncaught_exceptions() == 0) return;
        pipeline.stop();
        if (!pipeline.callerOnly) pipeline.pool.drain();
      }
    } stopOnException{*this};
    handOver(sink);
    if (!callerOnly) pool.wait();  // a task that threw throws here
    probeForMore();
    result.bits = carry;
    result.count = carryBits;
    return result;
  }

  Slot& slotOf(uint64_t slice) { return slots[slice % slots.size()]; }

  size_t wantedAt(uint64_t slice) const {
    return static_cast<size_t>(std::min<uint64_t>(sliceBytes, length - slice * sliceBytes));
  }

  // A task: slices until none are left.
  void work(int task) {
    try {
      while (packNext(task, true)) {
      }
    } catch (...) {  // no memory, say: the others stop, and the caller reports it
      stop();
      throw;
    }
  }

  void stop() {
    std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
    slotFreed.notify_all();
    slicePlaced.notify_all();
  }

  // Takes the next slice, reads and packs it, and places what can be
  // placed. False when no slice is left (or, unless `mayWait`, when no slot
  // is free).
  bool packNext(int task, bool mayWait) {
    uint64_t slice;
    {
      std::unique_lock<std::mutex> lock(mutex);
      auto slotFree = [this] { return nextSlice < released + slots.size(); };
      if (mayWait && !slotFree() && !stopping && nextSlice < endSlice) {
        waitingForSlots++;
        slotFreed.wait(lock, [&] { return slotFree() || stopping || nextSlice >= endSlice; });
        waitingForSlots--;
      }
      if (stopping || nextSlice >= endSlice || !slotFree()) return false;
      slice = nextSlice++;
    }
    Slot& slot = slotOf(slice);
    unsigned char* data = inputs[static_cast<size_t>(task)].get();
    slot.length = ReadSlice(source, slice * sliceBytes, data, wantedAt(slice));
    pack(data, slot);
    std::unique_lock<std::mutex> lock(mutex);
    slot.packed = true;
    if (slice == placed && !placing) placeInOrder(lock);
    return true;
  }

  // Packs a slice from the first bit of its slot, up to a byte without a
  // code; its bit count is what the packer gives.
  void pack(const unsigned char* data, Slot& s) {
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

  // Places the packed slices from the next one to place on, in order, up
  // to the first one not yet packed; the input ends at a slice that failed
  // (which is not placed), came short or stopped at a byte without a code.
  // Called with the lock held; one task places at a time.
  void placeInOrder(std::unique_lock<std::mutex>& lock) {
    placing = true;
    while (placed < endSlice && slotOf(placed).packed) {
      Slot& s = slotOf(placed);
      if (s.length < 0) {
        result.readFailed = true;
        endSlice = placed;
        break;
      }
      const unsigned shift = carryBits;
      const auto before = static_cast<unsigned char>(carry);
      lock.unlock();
      const size_t bytes =
          shift == 0 ? static_cast<size_t>((s.bits + 7) / 8) : ShiftUp(s.out.get(), s.bits, shift);
      const auto endBits = static_cast<unsigned>((shift + s.bits) % 8);
      if (bytes > 0) s.out[0] |= before;
      s.whole = bytes - (endBits > 0 ? 1 : 0);
      const unsigned char after = endBits > 0 ? s.out[s.whole] : 0;
      lock.lock();
      s.packed = false;  // for the slice the slot takes next
      carry = after;
      carryBits = endBits;
      result.bytesRead += s.encoded;
      if (s.encoded < static_cast<size_t>(s.length)) {
        result.complete = false;
        result.badByte = s.badByte;
        endSlice = placed + 1;
      } else if (static_cast<size_t>(s.length) < wantedAt(placed)) {
        endSlice = placed + 1;
      }
      placed++;
    }
    placing = false;
    slicePlaced.notify_one();
    // The slices past the end are not taken: tasks waiting for a slot go.
    if (endSlice < sliceCount && waitingForSlots > 0) slotFreed.notify_all();
  }

  // The caller's part: hands the placed slices to the sink in order, at
  // most half the ring at once, so that the other half takes the next
  // slices while the sink writes them.
  void handOver(const PieceSink& sink) {
    uint64_t handed = 0;
    for (;;) {
      uint64_t upTo;
      bool last;
      {
        std::unique_lock<std::mutex> lock(mutex);
        if (callerOnly) {
          lock.unlock();
          packNext(0, false);
          lock.lock();
        } else {
          slicePlaced.wait(lock, [&] { return placed > handed || placed >= endSlice || stopping; });
        }
        if (stopping) return;
        upTo = std::min<uint64_t>(placed, handed + slots.size() / 2);
        last = upTo >= endSlice;
      }
      std::vector<Piece> pieces;
      for (uint64_t slice = handed; slice < upTo; slice++) {
        const Slot& s = slotOf(slice);
        if (s.whole == 0) continue;
        pieces.push_back({s.out.get(), s.whole});
        result.bytesOut += s.whole;
        result.lastByte = s.out[s.whole - 1];
      }
      if (!pieces.empty()) sink(std::move(pieces));
      release(upTo);
      handed = upTo;
      if (last) break;
    }
  }

  // Frees the slots of the slices before `slice`.
  void release(uint64_t slice) {
    std::lock_guard<std::mutex> lock(mutex);
    if (slice <= released) return;
    released = slice;
    if (waitingForSlots > 0) slotFreed.notify_all();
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
  const size_t sliceBytes;
  const uint64_t sliceCount;
  uint64_t endSlice;      // slices from here on are not used
  const bool callerOnly;  // no thread in the pool: the caller packs too
  std::vector<Slot> slots;
  std::vector<std::unique_ptr<unsigned char[]>> inputs;  // one per task

  std::mutex mutex;
  std::condition_variable slotFreed;    // a slot came free, or the tasks stop
  std::condition_variable slicePlaced;  // for the caller
  uint64_t nextSlice = 0;               // the next slice to take
  uint64_t placed = 0;                  // slices placed
  uint64_t released = 0;                // slices whose slot is free
  bool placing = false;
  bool stopping = false;
  int waitingForSlots = 0;
  uint64_t carry = 0;  // the byte in progress after the slices placed
  unsigned carryBits = 0;
  EncodeResult result;
};

EncodeResult ParallelEncoder::encode(const OffsetSource& source, uint64_t length, const PieceSink& sink) {
  Pipeline pipeline(*this, source, length);
  return pipeline.encode(sink);
}
