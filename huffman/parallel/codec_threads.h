// How many threads the codec uses: the CPUs this process may run on (its
// affinity mask), capped by the environment variable VX_THREADS. One thread
// means the single-threaded paths.
#pragma once

// The thread count for the next compress or decompress.
int CodecThreads();

// Replaces the count from the affinity mask and VX_THREADS (tests and
// benchmarks ask for a count that the machine may not have); 0 goes back.
void OverrideCodecThreads(int threads);
