/*
 * Sends debug text to an installed sink, or else to standard error when a debugger is tracing the
 * process. The sink is an atomic pointer, so it can be replaced while other threads write. Without
 * a sink, each write asks the kernel's status record afresh, so a debugger attached later is
 * noticed.
 */
#include "platform/debug_output.h"

#include <fcntl.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

std::atomic<DebugOutputSink> debugSink{nullptr};

void WriteAllTo(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<size_t>(n);
  }
}

}  // namespace

bool IsDebuggerAttached() {
  // A stack buffer and plain system calls: this runs inside the heap checker.
  int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char status[4096];
  size_t used = 0;
  for (;;) {
    // One byte of the buffer is held back for the terminator that strstr needs.
    ssize_t n = ::read(fd, status + used, sizeof status - 1 - used);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    used += static_cast<size_t>(n);
    if (used == sizeof status - 1) break;
  }
  ::close(fd);
  status[used] = '\0';
  // The leading newline ties the match to the start of a line.
  const char* line = std::strstr(status, "\nTracerPid:");
  if (!line) return false;
  line += std::strlen("\nTracerPid:");
  while (*line == ' ' || *line == '\t') ++line;
  // The tracer's process id is 0 when there is none, so the first digit decides: "0" gives false,
  // "1234" gives true.
  return *line >= '1' && *line <= '9';
}

void WriteDebugOutput(std::string_view text) {
  if (DebugOutputSink sink = debugSink.load()) {
    sink(text);
    return;
  }
  if (IsDebuggerAttached()) WriteAllTo(STDERR_FILENO, text.data(), text.size());
}

void SetDebugOutputSink(DebugOutputSink sink) { debugSink = sink; }

}  // namespace platform
