// The debug heap behind "/advanced": tracking of every block of the global
// operator new and delete with guard bytes, a check of all live blocks at
// every allocation and release, and a leak report at process exit.
//
// The heap's flag word selects what it does; 0 (the start) means nothing is
// tracked, and the replaced operators then cost one predictable branch more
// than malloc and free. Blocks of malloc itself are not tracked.
#pragma once

#include <cstddef>

inline constexpr int kHeapTrackAllocations = 0x01;  // guard bytes, registry of live blocks
inline constexpr int kHeapCheckAlways = 0x04;       // check every live block at each call
inline constexpr int kHeapLeakCheckAtExit = 0x20;   // report client blocks still live at exit

// Set the flags on the main thread before any other thread allocates. Blocks
// tracked once stay tracked until released, whatever the flags say later.
void SetDebugHeapFlags(int flags);
int DebugHeapFlags();

// Called for each leaked client block while the leak report is written.
using DebugHeapDumpClient = void (*)(const void* data, std::size_t size);
void SetDebugHeapDumpClient(DebugHeapDumpClient client);

// The client period: blocks allocated between Begin and End belong to the
// program (the runtime's one-time allocations before it, and the host's after
// it, do not). The leak report covers the client blocks and is written only
// once the period has ended: a program that leaves through exit() from inside
// its main still owns the blocks of its unfinished frames.
void BeginClientBlocks();
void EndClientBlocks();

// Tracked blocks still live; for tests and measurements.
std::size_t TrackedBlockCount();

// The leak report as it is written at exit (also callable by tests): the
// lines go to the debug output, the dump client is called for each leaked
// block, and tracking stops. Returns the number of leaked client blocks.
std::size_t ReportClientLeaks();
