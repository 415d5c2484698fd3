// How many threads the codec uses: the CPUs this process may run on (its
// affinity mask), capped by the environment variable VX_THREADS. One thread
// means the single-threaded paths.
//
// Every thread of the codec starts through StartCodecThread: a thread that
// the system cannot start (no memory for its stack, a process or thread
// limit) leaves the work to the threads that did start, or to the caller.
// The threads start with a small stack, and the C library's memory pools are
// kept few while the address space is limited.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <system_error>
#include <type_traits>
#include <utility>

#include "platform/threads.h"

// The thread count for the next compress or decompress.
int CodecThreads();

// Replaces the count from the affinity mask and VX_THREADS (tests and
// benchmarks ask for a count that the machine may not have); 0 goes back.
void OverrideCodecThreads(int threads);

// True while the codec may try to start one more thread (always, unless a
// test limited the starts).
bool CodecThreadMayStart();

// Lets only the next `starts` thread starts succeed, the later ones fail as
// when the system has no room for a thread; a negative count lifts the
// limit. For tests of the paths that run with fewer threads.
void LimitCodecThreadStarts(int starts);

// The stack each codec thread starts with: the coders' loops need under
// 16 KB; the rest is headroom. The sanitizers' builds take the default. The system's default (8 MB of address
// space a thread) would let a few threads use up a limited address space.
std::size_t CodecThreadStackBytes();

// A running thread on `body`, or a thread that is not joinable when none
// could be started.
template <class Body>
platform::SystemThread StartCodecThread(Body&& body) noexcept {
  using Held = std::decay_t<Body>;
  if (!CodecThreadMayStart()) return {};
  Held* held = new (std::nothrow) Held(std::forward<Body>(body));
  if (held == nullptr) return {};
  platform::SystemThread thread = platform::SystemThread::Start(
      [](void* given) {
        std::unique_ptr<Held> owned(static_cast<Held*>(given));
        (*owned)();
      },
      held, CodecThreadStackBytes());
  if (!thread.joinable()) delete held;
  return thread;
}

// Runs the threaded form of a pass. True when the system refused it memory
// or a thread (std::bad_alloc, std::system_error) while `handedOver` was
// still false: nothing of the pass reached the output, and the caller does
// the pass on its own thread instead. A refusal after that is rethrown.
template <class Work>
bool RefusedBeforeOutput(const bool& handedOver, Work&& work) {
  try {
    work();
    return false;
  } catch (const std::bad_alloc&) {
    if (handedOver) throw;
  } catch (const std::system_error&) {
    if (handedOver) throw;
  }
  return true;
}
