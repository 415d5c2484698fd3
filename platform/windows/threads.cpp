#include "platform/threads.h"

#include <process.h>
#include <windows.h>

#include <new>

namespace platform {

namespace {

struct StartOf {
  void (*entry)(void*);
  void* context;
};

unsigned __stdcall RunStart(void* given) {
  StartOf start = *static_cast<StartOf*>(given);
  delete static_cast<StartOf*>(given);
  start.entry(start.context);
  return 0;
}

}  // namespace

SystemThread SystemThread::Start(void (*entry)(void*), void* context, std::size_t stackBytes) noexcept {
  auto* start = new (std::nothrow) StartOf{entry, context};
  if (start == nullptr) return {};
  // The size is the stack's reservation, not memory committed up front.
  std::uintptr_t made = _beginthreadex(nullptr, static_cast<unsigned>(stackBytes), RunStart, start,
                                       STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (made == 0) {
    delete start;
    return {};
  }
  SystemThread thread;
  thread.handle = made;
  thread.started = true;
  return thread;
}

void SystemThread::join() noexcept {
  if (!started) return;
  HANDLE thread = reinterpret_cast<HANDLE>(handle);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  started = false;
}

// The Windows heap reserves no address space for each thread.
void KeepMemoryPoolsFew() noexcept {}

}  // namespace platform
