// Threads started with a stack of a chosen size (the system's default is
// 8 MB of address space a thread, enough to use up a limited address space
// with a few threads), and the C library's memory pools kept few when the
// address space is limited.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace platform {

// A joinable thread of the system, or an empty one. It must be joined before
// it is destroyed or replaced.
class SystemThread {
 public:
  SystemThread() = default;
  SystemThread(SystemThread&& other) noexcept
      : handle(other.handle), started(std::exchange(other.started, false)) {}
  SystemThread& operator=(SystemThread&& other) noexcept {
    handle = other.handle;
    started = std::exchange(other.started, false);
    return *this;
  }
  SystemThread(const SystemThread&) = delete;
  SystemThread& operator=(const SystemThread&) = delete;

  // Runs entry(context) on a new thread with `stackBytes` of stack; an
  // empty thread when the system refuses one (no memory, a thread limit).
  static SystemThread Start(void (*entry)(void*), void* context, std::size_t stackBytes) noexcept;

  bool joinable() const { return started; }
  void join() noexcept;

 private:
  std::uintptr_t handle = 0;
  bool started = false;
};

// Where the C library gives each thread a memory pool of its own that
// reserves address space up front, caps the number of pools while the
// process's address space is limited, so that the threads' pools cannot
// take the room their work needs. Nothing elsewhere.
void KeepMemoryPoolsFew() noexcept;

}  // namespace platform
