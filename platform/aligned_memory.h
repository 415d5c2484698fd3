// Over-aligned blocks straight from the C runtime, for the debug heap (which
// replaces operator new and so cannot use it). A block of AllocateAligned is
// released by ReleaseAligned only: Windows keeps such blocks apart from
// malloc's.
#pragma once

#include <cstddef>
#include <cstdlib>
#if defined(_WIN32)
#include <malloc.h>
#endif

namespace platform {

// Null when there is no memory; `alignment` is a power of two.
inline void* AllocateAligned(std::size_t size, std::size_t alignment) {
#if defined(_WIN32)
  return _aligned_malloc(size, alignment);
#else
  void* p = nullptr;
  return ::posix_memalign(&p, alignment, size) == 0 ? p : nullptr;
#endif
}

inline void ReleaseAligned(void* p) {
#if defined(_WIN32)
  _aligned_free(p);
#else
  std::free(p);
#endif
}

}  // namespace platform
