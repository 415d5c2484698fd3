// A test fixture preloaded into the compactor (LD_PRELOAD): large requests
// for memory fail, as when the address space is used up (operator new then
// throws std::bad_alloc). It replaces the C library's allocator functions,
// so it cannot go with a sanitizer's allocator.
//   VX_MEMORY_FAIL_FROM         requests of this many bytes or more fail
//   VX_MEMORY_FAIL_ON_THREADS   every request fails on the threads started
//                               after this many (counted over the process),
//                               as when their arenas find no room
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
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

static __thread int threadRefused = 0;

static int Refused(size_t size) {
  if (size < Limit() && !threadRefused) return 0;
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

typedef int (*CreateFunction)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

struct Start {
  void* (*body)(void*);
  void* argument;
  int refused;
};

static void* RunStart(void* argument) {
  struct Start start = *(struct Start*)argument;
  free(argument);
  threadRefused = start.refused;
  return start.body(start.argument);
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*body)(void*),
                   void* argument) {
  static CreateFunction realCreate = NULL;
  static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
  static long startsLeft = -2;  // -2: not read yet; -1: no limit
  if (realCreate == NULL) realCreate = (CreateFunction)dlsym(RTLD_NEXT, "pthread_create");
  pthread_mutex_lock(&lock);
  if (startsLeft == -2) {
    const char* starts = getenv("VX_MEMORY_FAIL_ON_THREADS");
    startsLeft = starts != NULL && *starts != '\0' ? strtol(starts, NULL, 10) : -1;
  }
  int refused = startsLeft == 0;
  if (startsLeft > 0) startsLeft--;
  pthread_mutex_unlock(&lock);
  struct Start* start = __libc_malloc(sizeof *start);
  if (start == NULL) return EAGAIN;
  start->body = body;
  start->argument = argument;
  start->refused = refused;
  int failed = realCreate(thread, attributes, RunStart, start);
  if (failed != 0) free(start);
  return failed;
}
