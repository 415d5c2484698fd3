// Which thread is waiting in a console read right now.
//
// Every read of console input (a line, or the one character of the exit
// prompt) runs inside a ConsoleReadScope. The graphics window thread asks
// IsConsoleReadInProgress to decide whether to show pending drawing while the
// program waits for the user. Both calls are a single atomic access.
#pragma once

#include <atomic>

namespace platform {

namespace detail {
inline std::atomic<int> consoleReadsInProgress{0};
}

class ConsoleReadScope {
 public:
  ConsoleReadScope() { detail::consoleReadsInProgress.fetch_add(1, std::memory_order_acq_rel); }
  ~ConsoleReadScope() { detail::consoleReadsInProgress.fetch_sub(1, std::memory_order_acq_rel); }
  ConsoleReadScope(const ConsoleReadScope&) = delete;
  ConsoleReadScope& operator=(const ConsoleReadScope&) = delete;
};

inline bool IsConsoleReadInProgress() {
  return detail::consoleReadsInProgress.load(std::memory_order_acquire) > 0;
}

}  // namespace platform
