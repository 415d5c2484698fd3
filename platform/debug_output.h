// The debug output channel: diagnostics for developers ("ZIZAR: ..."), never
// the program's own output.
//
// While a debugger (any tracer: gdb, strace) is attached to the process the
// text goes to standard error, where the debugger's console shows it;
// otherwise it is dropped. Writing allocates nothing, so the heap checker can
// report through it.
#pragma once

#include <string_view>

namespace platform {

void WriteDebugOutput(std::string_view text);

// True while a tracer is attached (the TracerPid line of /proc/self/status).
bool IsDebuggerAttached();

// Tests catch the channel here instead; nullptr restores the normal channel.
using DebugOutputSink = void (*)(std::string_view text);
void SetDebugOutputSink(DebugOutputSink sink);

}  // namespace platform
