#include "huffman/codec_threads.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <thread>

#include "platform/system_info.h"
#include "platform/threads.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VX_CODEC_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VX_CODEC_SANITIZED 1
#endif
#endif

namespace {

std::atomic<int> overridden{0};
// Thread starts still allowed; -1 when there is no limit.
std::atomic<int> startsLeft{-1};

int AffinityThreads() {
  if (int count = platform::ProcessorsAllowed(); count > 0) return count;
  unsigned hardware = std::thread::hardware_concurrency();
  return hardware > 0 ? static_cast<int>(hardware) : 1;
}

// VX_THREADS as a positive whole number, or 0 when unset or not one (then
// it caps nothing).
int ThreadCap() {
  const char* text = std::getenv("VX_THREADS");
  if (text == nullptr || *text == '\0') return 0;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it, so a stale error would make a valid cap
  // look invalid.
  errno = 0;
  long value = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || value < 1) return 0;
  return value > 1024 ? 1024 : static_cast<int>(value);
}

}  // namespace

int CodecThreads() {
  int forced = overridden.load(std::memory_order_relaxed);
  if (forced > 0) return forced;
  int threads = AffinityThreads();
  int cap = ThreadCap();
  return cap > 0 && cap < threads ? cap : threads;
}

void OverrideCodecThreads(int threads) {
  // Negative counts are stored as 0 too, which CodecThreads reads as no override.
  overridden.store(threads > 0 ? threads : 0, std::memory_order_relaxed);
}

std::size_t CodecThreadStackBytes() {
#ifdef VX_CODEC_SANITIZED
  // The sanitizers' checks and redzones take several times the stack.
  return std::size_t{8} << 20;
#else
  // The coders' deepest calls run in 16 KB (their tests pass with that).
  return std::size_t{256} << 10;
#endif
}

bool CodecThreadMayStart() {
  static const bool poolsKeptFew = (platform::KeepMemoryPoolsFew(), true);
  (void)poolsKeptFew;
  int left = startsLeft.load(std::memory_order_relaxed);
  while (left >= 0) {
    if (left == 0) return false;
    if (startsLeft.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) return true;
  }
  return true;
}

void LimitCodecThreadStarts(int starts) {
  startsLeft.store(starts >= 0 ? starts : -1, std::memory_order_relaxed);
}
