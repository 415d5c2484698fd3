// Figures for the host's frequent paths: the read-pending probe that the
// graphics window thread calls every 50 ms, operator new and delete as every
// program pays for them (checks off), and the same under "/advanced" with a
// growing number of live blocks, since each call checks every live block.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdlib>
#include <vector>

#include "host/console_host.h"
#include "host/debug_heap.h"
#include "platform/console_reads.h"

namespace {

void Escape(const void* p) { asm volatile("" : : "r"(p) : "memory"); }

// A read in progress, no input ready (standard input is an empty pipe for
// the run): the full probe, an atomic load and a poll with time-out 0.
void BM_ReadPendingProbe(benchmark::State& state) {
  int ends[2];
  if (::pipe(ends) != 0) {
    state.SkipWithError("no pipe");
    return;
  }
  int savedInput = ::dup(0);
  ::dup2(ends[0], 0);
  bool pending = false;
  {
    platform::ConsoleReadScope reading;
    for (auto _ : state) benchmark::DoNotOptimize(pending = IsConsoleReadPending());
  }
  ::dup2(savedInput, 0);
  ::close(savedInput);
  ::close(ends[0]);
  ::close(ends[1]);
  if (!pending) state.SkipWithError("the probe did not see the waiting read");
}
BENCHMARK(BM_ReadPendingProbe)->Unit(benchmark::kNanosecond);

void BM_MallocFree32(benchmark::State& state) {
  for (auto _ : state) {
    void* p = std::malloc(32);
    Escape(p);
    std::free(p);
  }
}
BENCHMARK(BM_MallocFree32);

// What every program pays: the debug heap's flag word is 0.
void BM_NewDelete32Unchecked(benchmark::State& state) {
  for (auto _ : state) {
    void* p = ::operator new(32);
    Escape(p);
    ::operator delete(p);
  }
}
BENCHMARK(BM_NewDelete32Unchecked);

// "/advanced": guard bytes, the registry, and a check of all live blocks at
// the allocation and again at the release.
void BM_NewDelete32Advanced(benchmark::State& state) {
  SetDebugHeapFlags(kHeapTrackAllocations | kHeapCheckAlways);
  std::vector<void*> live;
  for (long i = 0; i < state.range(0); ++i)
    live.push_back(::operator new(static_cast<std::size_t>(24 + i % 64)));
  for (auto _ : state) {
    void* p = ::operator new(32);
    Escape(p);
    ::operator delete(p);
  }
  for (void* p : live) ::operator delete(p);
  SetDebugHeapFlags(0);
  state.counters["live blocks"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_NewDelete32Advanced)->Arg(0)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
