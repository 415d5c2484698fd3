// Where the parallel coders take over from the single-threaded ones (below
// these sizes, starting threads costs more than they give), and the threads
// they take.
#pragma once

#include <cstdint>

// Input bytes from which compress counts and encodes on many threads.
constexpr uint64_t kParallelCompressFrom = 1 << 20;
// Bytes of bit data (after the table) from which decompress decodes on many
// threads.
constexpr uint64_t kParallelDecompressFrom = 1 << 20;
// The most threads decompress decodes on: the writer of the output is the
// bound well before that (each thread decodes about as fast as the output
// is written), and more threads only cut the rounds finer and take cores
// from the writer.
constexpr int kMostDecompressThreads = 8;
