// The thread count of the codec suites: VX_TEST_THREADS, if set, forces it
// (the test registration runs every suite with 1, 2 and 8 threads).
#include <cstdlib>

#include "huffman/codec_threads.h"

namespace {

struct ThreadsFromEnvironment {
  ThreadsFromEnvironment() {
    if (const char* text = std::getenv("VX_TEST_THREADS")) OverrideCodecThreads(std::atoi(text));
  }
} threadsFromEnvironment;

}  // namespace
