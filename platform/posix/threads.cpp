/*
 * Starts and joins pthreads with a chosen stack size, and limits malloc's arenas when address
 * space is limited. Start hands entry and context to the new thread in a small heap block. The
 * returned SystemThread keeps the id, and its started flag lets join wait only once.
 */
#include "platform/threads.h"

#include <pthread.h>
#include <sys/resource.h>

#include <limits.h>
#include <new>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

SystemThread SystemThread::Start(void (*entry)(void*), void* context, std::size_t stackBytes) noexcept {
  struct Start {
    void (*entry)(void*);
    void* context;
  };
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return {};
  const auto smallest = static_cast<std::size_t>(PTHREAD_STACK_MIN);
  // pthread_attr_setstacksize rejects sizes below PTHREAD_STACK_MIN, so a smaller request, 0
  // included, is raised to it.
  if (stackBytes < smallest) stackBytes = smallest;
  pthread_attr_setstacksize(&attributes, stackBytes);
  static_assert(sizeof(pthread_t) <= sizeof(std::uintptr_t));
  pthread_t id{};
  // The new thread frees what it was handed; a start that fails frees it here.
  auto* start = new (std::nothrow) Start{entry, context};
  int failed = start == nullptr ? 1
                                : pthread_create(
                                      &id, &attributes,
                                      [](void* given) -> void* {
                                        // Copying first lets the heap block go before entry runs,
                                        // however long entry takes.
                                        Start copy = *static_cast<Start*>(given);
                                        delete static_cast<Start*>(given);
                                        copy.entry(copy.context);
                                        return nullptr;
                                      },
                                      start);
  pthread_attr_destroy(&attributes);
  if (failed != 0) {
    delete start;
    return {};
  }
  SystemThread thread;
  thread.handle = static_cast<std::uintptr_t>(id);
  thread.started = true;
  return thread;
}

void SystemThread::join() noexcept {
  // Joining the same pthread twice is undefined, so an empty or already joined thread returns
  // here.
  if (!started) return;
  pthread_join(static_cast<pthread_t>(handle), nullptr);
  started = false;
}

void KeepMemoryPoolsFew() noexcept {
#if defined(__GLIBC__)
  rlimit limit{};
  // Only a finite soft limit triggers the cap; threads then share one arena.
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace platform
