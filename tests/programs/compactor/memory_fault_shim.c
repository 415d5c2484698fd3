// A test fixture preloaded into the compactor (LD_PRELOAD): large requests
// for memory fail, as when the address space is used up (operator new then
// throws std::bad_alloc). It replaces the C library's allocator functions,
// so it cannot go with a sanitizer's allocator.
//   VX_MEMORY_FAIL_FROM   requests of this many bytes or more fail
#define _GNU_SOURCE
#include <errno.h>
#include <stddef.h>
#include <stdlib.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* memory, size_t size);
extern void* __libc_memalign(size_t alignment, size_t size);

static size_t Limit(void) {
  static size_t limit = 0;  // 0: not read yet
  if (limit == 0) {
    const char* from = getenv("VX_MEMORY_FAIL_FROM");
    limit = from != NULL && *from != '\0' ? (size_t)strtoull(from, NULL, 10) : (size_t)-1;
    if (limit == 0) limit = 1;
  }
  return limit;
}

static int Refused(size_t size) {
  if (size < Limit()) return 0;
  errno = ENOMEM;
  return 1;
}

void* malloc(size_t size) { return Refused(size) ? NULL : __libc_malloc(size); }

void* calloc(size_t count, size_t size) {
  return count != 0 && Refused(count * size) ? NULL : __libc_calloc(count, size);
}

void* realloc(void* memory, size_t size) { return Refused(size) ? NULL : __libc_realloc(memory, size); }

void* aligned_alloc(size_t alignment, size_t size) {
  return Refused(size) ? NULL : __libc_memalign(alignment, size);
}

int posix_memalign(void** memory, size_t alignment, size_t size) {
  if (Refused(size)) return ENOMEM;
  void* got = __libc_memalign(alignment, size);
  if (got == NULL) return ENOMEM;
  *memory = got;
  return 0;
}
