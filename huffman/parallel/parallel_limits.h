// Where the parallel coders take over from the single-threaded ones: below
// these sizes, starting threads costs more than they give.
#pragma once

#include <cstdint>

// Input bytes from which compress counts and encodes on many threads.
constexpr uint64_t kParallelCompressFrom = 1 << 20;
// Bytes of bit data (after the table) from which decompress decodes on many
// threads.
constexpr uint64_t kParallelDecompressFrom = 1 << 20;
