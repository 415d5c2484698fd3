// The debug output channel on Windows: OutputDebugString, which a debugger
// (or a monitor of the channel) shows. Text is sent in pieces from a stack
// buffer, so writing allocates nothing.
#include "platform/debug_output.h"

#include <windows.h>

#include <atomic>
#include <cstring>

namespace platform {
namespace {

std::atomic<DebugOutputSink> debugSink{nullptr};

}  // namespace

bool IsDebuggerAttached() { return IsDebuggerPresent() != 0; }

void WriteDebugOutput(std::string_view text) {
  if (DebugOutputSink sink = debugSink.load()) {
    sink(text);
    return;
  }
  char piece[512];
  while (!text.empty()) {
    std::size_t length = text.size() < sizeof piece - 1 ? text.size() : sizeof piece - 1;
    std::memcpy(piece, text.data(), length);
    piece[length] = '\0';
    OutputDebugStringA(piece);
    text.remove_prefix(length);
  }
}

void SetDebugOutputSink(DebugOutputSink sink) { debugSink = sink; }

}  // namespace platform
