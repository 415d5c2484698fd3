// The debug heap in process: which blocks it tracks, what survives a change
// of its flags, the guard check at allocation and release, and the leak
// report of the client period.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "fatal_exit.h"
#include "host/debug_heap.h"
#include "platform/debug_output.h"

namespace {

constexpr int kAdvanced = kHeapTrackAllocations | kHeapCheckAlways | kHeapLeakCheckAtExit;

// Writes one byte outside a block on purpose, for the heap check to find;
// the sanitizers are told to look away, so that the check is what finds it.
__attribute__((noinline, no_sanitize("address", "undefined"))) void ScribbleAt(char* block, long offset) {
  block[offset] = 'x';
}

// Keeps a block the test allocates from being elided with its release.
void Escape(const void* p) { asm volatile("" : : "r"(p) : "memory"); }

struct alignas(64) Wide {
  char bytes[64];
};

class DebugHeap : public ::testing::Test {
 protected:
  void TearDown() override { SetDebugHeapFlags(0); }
};

TEST_F(DebugHeap, EveryFormOfNewIsTrackedAndReleased) {
  SetDebugHeapFlags(kHeapTrackAllocations | kHeapCheckAlways);
  std::size_t before = TrackedBlockCount();
  char* array = new char[10];
  int* single = new int(7);
  int* quiet = new (std::nothrow) int(8);
  Wide* wide = new Wide;
  Wide* wides = new Wide[3];
  for (const void* p :
       {static_cast<const void*>(array), static_cast<const void*>(single), static_cast<const void*>(quiet),
        static_cast<const void*>(wide), static_cast<const void*>(wides)})
    Escape(p);
  EXPECT_EQ(TrackedBlockCount(), before + 5);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide) % 64, 0u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wides) % 64, 0u);
  EXPECT_EQ(static_cast<unsigned char>(array[3]), 0xCD);  // fresh bytes are marked
  delete[] array;
  delete single;
  delete quiet;
  delete wide;
  delete[] wides;
  EXPECT_EQ(TrackedBlockCount(), before);
}

TEST_F(DebugHeap, BlocksCrossingAChangeOfFlagsAreReleasedTheRightWay) {
  int* untracked = new int(1);  // made before tracking: plain malloc
  SetDebugHeapFlags(kHeapTrackAllocations | kHeapCheckAlways);
  std::size_t before = TrackedBlockCount();
  std::string* tracked = new std::string(100, 't');  // the object and its text
  Escape(tracked);
  Escape(untracked);
  EXPECT_EQ(TrackedBlockCount(), before + 2);
  delete untracked;
  EXPECT_EQ(TrackedBlockCount(), before + 2);
  SetDebugHeapFlags(0);
  delete tracked;  // tracked once, still found after tracking stopped
  EXPECT_EQ(TrackedBlockCount(), before);
}

TEST_F(DebugHeap, NothingIsTrackedWithoutTheFlag) {
  std::size_t before = TrackedBlockCount();
  SetDebugHeapFlags(kHeapCheckAlways | kHeapLeakCheckAtExit);
  char* block = new char[16];
  Escape(block);
  EXPECT_EQ(TrackedBlockCount(), before);
  delete[] block;
}

// GoogleTest's own simple expressions on Windows have no brackets.
#if defined(_WIN32)
#define NUMBER_PATTERN "\\d+"
#define HEX_PATTERN "\\w+"
#else
#define NUMBER_PATTERN "[0-9]+"
#define HEX_PATTERN "[0-9a-f]+"
#endif

TEST_F(DebugHeap, BrokenGuardEndsTheProgramAtTheNextAllocationOrRelease) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SetDebugHeapFlags(kAdvanced);
        char* block = new char[4];
        ScribbleAt(block, 4);
        ::operator delete(::operator new(1));  // a new-expression could be elided
      },
      ::testing::ExitedWithCode(kFatalExitStatus),
      "Error: Heap check failed\\. Memory after the end of block " NUMBER_PATTERN
      " \\(4 bytes at 0x" HEX_PATTERN "\\) was overwritten\\.");
  EXPECT_EXIT(
      {
        SetDebugHeapFlags(kAdvanced);
        char* block = new char[4];
        ScribbleAt(block, -1);
        delete[] block;
      },
      ::testing::ExitedWithCode(kFatalExitStatus),
      "Memory before the start of block " NUMBER_PATTERN " \\(4 bytes");
}

std::string reportText;
void CatchReport(std::string_view text) { reportText.append(text); }
int dumpCalls = 0;
const void* dumpedData = nullptr;
std::size_t dumpedSize = 0;
void CatchDump(const void* data, std::size_t size) {
  ++dumpCalls;
  dumpedData = data;
  dumpedSize = size;
}

TEST_F(DebugHeap, LeakReportCoversOnlyTheClientPeriod) {
  platform::SetDebugOutputSink(CatchReport);
  SetDebugHeapDumpClient(CatchDump);
  SetDebugHeapFlags(kAdvanced);
  char* runtimeOwn = new char[11];  // before the period: the runtime's
  BeginClientBlocks();
  char* leaked = new char[5];
  std::memcpy(leaked, "abcd", 5);
  char* released = new char[3];  // released in time
  Escape(released);
  delete[] released;
  EndClientBlocks();
  char* hostOwn = new char[7];  // after the period: the host's
  std::size_t reported = ReportClientLeaks();
  platform::SetDebugOutputSink(nullptr);
  SetDebugHeapDumpClient(nullptr);

  EXPECT_EQ(reported, 1u);
  EXPECT_EQ(DebugHeapFlags(), 0);  // the report ends tracking
  EXPECT_EQ(dumpCalls, 1);
  EXPECT_EQ(dumpedData, leaked);
  EXPECT_EQ(dumpedSize, 5u);
  EXPECT_EQ(reportText.rfind("ZIZAR: memory leaks detected: 1 block, 5 bytes.\n", 0), 0u) << reportText;
  EXPECT_NE(reportText.find(", 5 bytes at 0x"), std::string::npos) << reportText;
  EXPECT_NE(reportText.find(": <abcd > 61 62 63 64 00\n"), std::string::npos) << reportText;
  EXPECT_NE(reportText.find("ZIZAR: end of the leak report.\n"), std::string::npos);
  delete[] runtimeOwn;
  delete[] leaked;
  delete[] hostOwn;
  EXPECT_EQ(TrackedBlockCount(), 0u);
}

}  // namespace
