// How many threads the codec uses: the CPUs this process may run on (its
// affinity mask), capped by the environment variable VX_THREADS. One thread
// means the single-threaded paths.
//
// Every thread of the codec starts through StartCodecThread: a thread that
// the system cannot start (no memory for its stack, a process or thread
// limit) leaves the work to the threads that did start, or to the caller.
#pragma once

#include <exception>
#include <thread>
#include <utility>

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

// A running thread on `body`, or a thread that is not joinable when none
// could be started.
template <class Body>
std::thread StartCodecThread(Body&& body) noexcept {
  if (!CodecThreadMayStart()) return {};
  try {
    return std::thread(std::forward<Body>(body));
  } catch (const std::exception&) {  // std::system_error, or no memory for its state
    return {};
  }
}
