// The replaced global operator new and delete, and the debug heap behind them.
//
// Fast when off: with the flag word 0 an allocation is one relaxed load and a
// branch in front of malloc, and a release one more in front of free, so
// programs that do not ask for "/advanced" pay nothing worth measuring.
//
// When tracking, a block is laid out as
//     [front guard, 16 bytes][the caller's bytes][back guard, 16 bytes]
// (with more room in front for over-aligned requests), and the registry keeps
// every live tracked block in a dense array, with a map from the caller's
// pointer to its slot. The check walks the dense array: two 16-byte
// comparisons per block, no pointer chasing through the registry itself.
// Registry invariant: slots[indexOf[p]].user == p for every tracked block p,
// and slots holds no other entries.
#include "host/debug_heap.h"

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/aligned_memory.h"
#include "platform/debug_output.h"
#include "vx/support.h"

namespace {

constexpr std::size_t kGuardSize = 16;
constexpr unsigned char kGuardByte = 0xFD;  // no man's land around a block
constexpr unsigned char kFreshByte = 0xCD;  // a new block's bytes
constexpr unsigned char kDeadByte = 0xDD;   // a released block's bytes
constexpr std::size_t kDefaultAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

// The registry's own memory comes from malloc, never from operator new.
template <typename T>
struct MallocAllocator {
  using value_type = T;
  MallocAllocator() = default;
  template <typename U>
  MallocAllocator(const MallocAllocator<U>&) {}
  T* allocate(std::size_t n) {
    if (void* p = std::malloc(n * sizeof(T))) return static_cast<T*>(p);
    throw std::bad_alloc();
  }
  void deallocate(T* p, std::size_t) { std::free(p); }
  friend bool operator==(const MallocAllocator&, const MallocAllocator&) { return true; }
};

struct LiveBlock {
  unsigned char* user;
  void* raw;
  std::size_t size;
  std::uint64_t serial;  // allocation order, from 1
  bool client;
  bool aligned;  // `raw` came from platform::AllocateAligned
};

struct Registry {
  std::vector<LiveBlock, MallocAllocator<LiveBlock>> slots;
  std::unordered_map<const void*, std::size_t, std::hash<const void*>, std::equal_to<const void*>,
                     MallocAllocator<std::pair<const void* const, std::size_t>>>
      indexOf;
};

std::atomic<int> heapFlags{0};
std::atomic<bool> everTracked{false};  // some block may be tracked: releases look it up
std::atomic<DebugHeapDumpClient> dumpClient{nullptr};
std::atomic<bool> clientPeriodOpen{false};
std::atomic<bool> clientPeriodEnded{false};

std::mutex registryLock;  // guards everything below
std::uint64_t nextSerial = 1;
Registry* registry = nullptr;  // made once, never destroyed: releases run until the very end
alignas(Registry) unsigned char registryStorage[sizeof(Registry)];

bool GuardIntact(const unsigned char* guard) {
  std::uint64_t half[2];
  std::memcpy(half, guard, sizeof half);
  constexpr std::uint64_t kPattern = 0xFDFDFDFDFDFDFDFDull;
  return half[0] == kPattern && half[1] == kPattern;
}

// A broken guard found by the check: which block, and which end.
struct HeapFault {
  bool found = false;
  bool beforeStart = false;
  std::uint64_t serial = 0;
  std::size_t size = 0;
  const void* user = nullptr;
};

HeapFault CheckAllBlocks() {
  HeapFault fault;
  for (const LiveBlock& block : registry->slots) {
    bool frontIntact = GuardIntact(block.user - kGuardSize);
    if (frontIntact && GuardIntact(block.user + block.size)) continue;
    fault.found = true;
    fault.beforeStart = !frontIntact;
    fault.serial = block.serial;
    fault.size = block.size;
    fault.user = block.user;
    break;
  }
  return fault;
}

// Stops all tracking and checking, so that the fatal error's own allocations
// go straight to malloc, then ends the program.
[[noreturn]] void FailHeapCheck(const HeapFault& fault) {
  heapFlags.store(0);
  char address[32];
  std::snprintf(address, sizeof address, "0x%" PRIxPTR, reinterpret_cast<std::uintptr_t>(fault.user));
  FatalError(std::string("Heap check failed. Memory ") +
             (fault.beforeStart ? "before the start" : "after the end") + " of block " +
             std::to_string(fault.serial) + " (" + std::to_string(fault.size) + " bytes at " + address +
             ") was overwritten.");
}

// Null when malloc has nothing; the caller runs the new-handler.
void* AllocateTracked(std::size_t size, std::size_t alignment, int flags) {
  std::unique_lock<std::mutex> hold(registryLock);
  if (flags & kHeapCheckAlways) {
    HeapFault fault = CheckAllBlocks();
    if (fault.found) {
      hold.unlock();
      FailHeapCheck(fault);
    }
  }
  std::size_t front = alignment > kGuardSize ? alignment : kGuardSize;
  std::size_t total = front + size + kGuardSize;
  if (total < size) return nullptr;  // size so large that the total wraps
  void* raw = nullptr;
  if (alignment <= kDefaultAlignment) {
    raw = std::malloc(total);
  } else {
    raw = platform::AllocateAligned(total, alignment);
  }
  if (!raw) return nullptr;
  unsigned char* user = static_cast<unsigned char*>(raw) + front;
  std::memset(user - kGuardSize, kGuardByte, kGuardSize);
  std::memset(user, kFreshByte, size);
  std::memset(user + size, kGuardByte, kGuardSize);
  LiveBlock block{user, raw, size, nextSerial++, clientPeriodOpen.load(), alignment > kDefaultAlignment};
  registry->slots.push_back(block);
  registry->indexOf.emplace(user, registry->slots.size() - 1);
  return user;
}

// True when `p` was a tracked block (now released).
bool ReleaseTracked(void* p) {
  std::unique_lock<std::mutex> hold(registryLock);
  if (!registry) return false;
  auto found = registry->indexOf.find(p);
  if (found == registry->indexOf.end()) return false;
  if (heapFlags.load(std::memory_order_relaxed) & kHeapCheckAlways) {
    HeapFault fault = CheckAllBlocks();
    if (fault.found) {
      hold.unlock();
      FailHeapCheck(fault);
    }
  }
  std::size_t slot = found->second;
  LiveBlock block = registry->slots[slot];
  registry->indexOf.erase(found);
  if (slot + 1 != registry->slots.size()) {
    registry->slots[slot] = registry->slots.back();
    registry->indexOf[registry->slots[slot].user] = slot;
  }
  registry->slots.pop_back();
  hold.unlock();
  std::memset(block.user, kDeadByte, block.size);
  if (block.aligned) {
    platform::ReleaseAligned(block.raw);
  } else {
    std::free(block.raw);
  }
  return true;
}

// Everything but the common case: tracking on, over-aligned requests, or
// malloc out of memory (then the new-handler runs, as the standard asks).
__attribute__((noinline)) void* AllocateSlowly(std::size_t size, std::size_t alignment) {
  for (;;) {
    void* p = nullptr;
    int flags = heapFlags.load(std::memory_order_relaxed);
    if (flags & kHeapTrackAllocations) {
      p = AllocateTracked(size, alignment, flags);
    } else if (alignment <= kDefaultAlignment) {
      p = std::malloc(size);
    } else {
      p = platform::AllocateAligned(size, alignment);
    }
    if (p) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

inline void* Allocate(std::size_t size, std::size_t alignment) {
  if (size == 0) size = 1;
  bool plain = heapFlags.load(std::memory_order_relaxed) == 0 && alignment <= kDefaultAlignment;
  if (__builtin_expect(plain, 1)) {
    if (void* p = std::malloc(size)) return p;
  }
  return AllocateSlowly(size, alignment);
}

void* AllocateNoThrow(std::size_t size, std::size_t alignment) noexcept {
  try {
    return Allocate(size, alignment);
  } catch (...) {
    return nullptr;
  }
}

inline void Release(void* p) noexcept {
  if (__builtin_expect(everTracked.load(std::memory_order_relaxed), 0) && p && ReleaseTracked(p)) return;
  std::free(p);
}

// For the over-aligned forms of delete: their blocks came from
// AllocateAligned unless the registry holds them.
inline void ReleaseOverAligned(void* p, std::align_val_t alignment) noexcept {
  if (static_cast<std::size_t>(alignment) <= kDefaultAlignment) return Release(p);
  if (everTracked.load(std::memory_order_relaxed) && p && ReleaseTracked(p)) return;
  platform::ReleaseAligned(p);
}

// A leaked block as the report shows it, copied while the registry is held:
// the lines are written without the lock, as the channel may allocate.
struct LeakedBlock {
  const void* user;
  std::size_t size;
  std::uint64_t serial;
  unsigned char firstBytes[16];
};

void WriteLeakLine(const LeakedBlock& block) {
  char line[200];
  int used = std::snprintf(line, sizeof line, "ZIZAR:   block %" PRIu64 ", %zu bytes at 0x%" PRIxPTR ": <",
                           block.serial, block.size, reinterpret_cast<std::uintptr_t>(block.user));
  std::size_t shown = block.size < sizeof block.firstBytes ? block.size : sizeof block.firstBytes;
  for (std::size_t i = 0; i < shown; ++i) {
    unsigned char c = block.firstBytes[i];
    line[used++] = (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : ' ';
  }
  used += std::snprintf(line + used, sizeof line - static_cast<std::size_t>(used), ">");
  for (std::size_t i = 0; i < shown; ++i)
    used += std::snprintf(line + used, sizeof line - static_cast<std::size_t>(used), " %02X",
                          block.firstBytes[i]);
  line[used++] = '\n';
  platform::WriteDebugOutput(std::string_view(line, static_cast<std::size_t>(used)));
}

__attribute__((destructor)) void ReportLeaksAtExit() {
  // Runs after every static destructor of the program and every atexit
  // handler, so blocks those release are not reported.
  if ((heapFlags.load() & kHeapLeakCheckAtExit) && clientPeriodEnded.load()) ReportClientLeaks();
}

}  // namespace

void SetDebugHeapFlags(int flags) {
  if (flags & kHeapTrackAllocations) {
    std::lock_guard<std::mutex> hold(registryLock);
    if (!registry) registry = new (registryStorage) Registry;
    everTracked.store(true);
  }
  heapFlags.store(flags);
}

int DebugHeapFlags() { return heapFlags.load(); }

void SetDebugHeapDumpClient(DebugHeapDumpClient client) { dumpClient = client; }

void BeginClientBlocks() { clientPeriodOpen = true; }

void EndClientBlocks() {
  clientPeriodOpen = false;
  clientPeriodEnded = true;
}

std::size_t TrackedBlockCount() {
  std::lock_guard<std::mutex> hold(registryLock);
  return registry ? registry->slots.size() : 0;
}

std::size_t ReportClientLeaks() {
  // From here on nothing new is tracked or checked: the dump client shows a
  // box, and its allocations are not the program's.
  heapFlags.store(0);
  std::vector<LeakedBlock, MallocAllocator<LeakedBlock>> leaks;
  std::size_t bytes = 0;
  {
    std::lock_guard<std::mutex> hold(registryLock);
    if (!registry) return 0;
    for (const LiveBlock& block : registry->slots) {
      if (!block.client) continue;
      LeakedBlock leak{block.user, block.size, block.serial, {}};
      std::memcpy(leak.firstBytes, block.user,
                  block.size < sizeof leak.firstBytes ? block.size : sizeof leak.firstBytes);
      leaks.push_back(leak);
      bytes += block.size;
    }
  }
  if (leaks.empty()) return 0;
  // Oldest first, as they were allocated.
  std::sort(leaks.begin(), leaks.end(),
            [](const LeakedBlock& a, const LeakedBlock& b) { return a.serial < b.serial; });
  char heading[120];
  int used = std::snprintf(heading, sizeof heading, "ZIZAR: memory leaks detected: %zu %s, %zu bytes.\n",
                           leaks.size(), leaks.size() == 1 ? "block" : "blocks", bytes);
  platform::WriteDebugOutput(std::string_view(heading, static_cast<std::size_t>(used)));
  for (const LeakedBlock& leak : leaks) WriteLeakLine(leak);
  platform::WriteDebugOutput("ZIZAR: end of the leak report.\n");
  if (DebugHeapDumpClient client = dumpClient.load()) {
    for (const LeakedBlock& leak : leaks) client(leak.user, leak.size);
  }
  return leaks.size();
}

// The replaced global operators: every form goes through Allocate / Release.
void* operator new(std::size_t size) { return Allocate(size, kDefaultAlignment); }
void* operator new[](std::size_t size) { return Allocate(size, kDefaultAlignment); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateNoThrow(size, kDefaultAlignment);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateNoThrow(size, kDefaultAlignment);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateNoThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateNoThrow(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t alignment) noexcept { ReleaseOverAligned(p, alignment); }
void operator delete[](void* p, std::align_val_t alignment) noexcept { ReleaseOverAligned(p, alignment); }
void operator delete(void* p, std::size_t, std::align_val_t alignment) noexcept {
  ReleaseOverAligned(p, alignment);
}
void operator delete[](void* p, std::size_t, std::align_val_t alignment) noexcept {
  ReleaseOverAligned(p, alignment);
}
void operator delete(void* p, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  ReleaseOverAligned(p, alignment);
}
void operator delete[](void* p, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  ReleaseOverAligned(p, alignment);
}
