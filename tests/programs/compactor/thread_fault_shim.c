// A test fixture preloaded into the compactor (LD_PRELOAD): threads past a
// number fail to start, as when the system has no room for their stacks.
//   VX_THREAD_STARTS   this many pthread_create calls succeed (counted over
//                      the process); the later ones fail with EAGAIN
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <stdlib.h>

typedef int (*CreateFunction)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static long startsLeft = -2;  // -2: not read yet; -1: no limit

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*body)(void*),
                   void* argument) {
  static CreateFunction realCreate = NULL;
  if (realCreate == NULL) realCreate = (CreateFunction)dlsym(RTLD_NEXT, "pthread_create");
  pthread_mutex_lock(&lock);
  if (startsLeft == -2) {
    const char* starts = getenv("VX_THREAD_STARTS");
    startsLeft = starts != NULL && *starts != '\0' ? strtol(starts, NULL, 10) : -1;
  }
  int refused = startsLeft == 0;
  if (startsLeft > 0) startsLeft--;
  pthread_mutex_unlock(&lock);
  if (refused) return EAGAIN;
  return realCreate(thread, attributes, body, argument);
}
